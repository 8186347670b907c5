// Writes a plain weave's colour texture and normal map, made by code:
// make_weave_texture COLOR.png NORMALS.exr
#include <exception>
#include <filesystem>
#include <iostream>

#include "weave_texture.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: make_weave_texture COLOR.png NORMALS.exr\n";
        return 2;
    }
    try {
        for (const std::filesystem::path out : {argv[1], argv[2]})
            if (out.has_parent_path())
                std::filesystem::create_directories(out.parent_path());
        preview_test::write_weave(argv[1], argv[2]);
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "make_weave_texture: " << error.what() << '\n';
        return 1;
    }
}
