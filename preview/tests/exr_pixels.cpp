// Prints the linear R, G, B of an EXR's pixels, one line each, read by
// OpenEXR: what the page's own reading of the server's EXR is checked
// against. Usage: exr_pixels FILE.exr X,Y...
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

#include "image/image_files.h"

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: exr_pixels FILE.exr X,Y...\n";
        return 2;
    }
    try {
        const preview::Image image = preview::read_exr(argv[1]);
        for (int i = 2; i < argc; ++i) {
            const std::string point = argv[i];
            const std::size_t comma = point.find(',');
            const int x = std::stoi(point.substr(0, comma));
            const int y = std::stoi(point.substr(comma + 1));
            if (comma == std::string::npos || x < 0 || y < 0 || x >= image.width || y >= image.height) {
                std::cerr << "exr_pixels: " << point << " is not a pixel of the " << image.width << "x"
                          << image.height << " image\n";
                return 2;
            }
            const preview::Rgb c = image.rgb(x, y);
            std::printf("%.9g %.9g %.9g\n", static_cast<double>(c.r), static_cast<double>(c.g),
                        static_cast<double>(c.b));
        }
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "exr_pixels: " << error.what() << '\n';
        return 1;
    }
}
