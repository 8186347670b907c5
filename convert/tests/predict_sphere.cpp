// napsheen_convert_predict: what a target should render, by the converter's
// own models, for the browser checks to compare with: a unit sphere at the
// origin seen by a pinhole camera on +z looking at it (three.js's
// PerspectiveCamera and the preview's camera at elevation 0), under one
// distant light placed as the preview places its lights, of irradiance pi
// (napSheen's light 1), plus the ambient term.
//
//   napsheen_convert_predict SCENE INSTANCE SIZE FOV DISTANCE SUBPIXELS OUT
//
// writes OUT.bin, 32-bit little-endian floats, rows from the bottom as WebGL
// reads them back: n.v at each pixel's centre (0 off the sphere), n.l for
// each named light, then an RGB image per target and named light; and
// OUT.json, which lists them. Each pixel of an image is the average over
// SUBPIXELS x SUBPIXELS points evenly spread over it (the footprint a
// renderer's camera samples cover); n.v and n.l are at its centre. The
// targets: napsheen, the fitted ones by their report keys (the values as
// written), and open_pbr_materialx_glsl.
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "conversion.h"
#include "source_material.h"

namespace {

using namespace napsheen::convert;

Color3 target_radiance(const std::string& target, const Conversion& conversion, const Directions& d)
{
    const NapSheenMaterial& material = conversion.source.material;
    if (target == "napsheen")
        return napsheen_reflected(material, d);
    if (target == "open_pbr_materialx_glsl") {
        const SheenFit& fit = result_for(conversion, TargetId::open_pbr).fit;
        return reflected(open_pbr_materialx_glsl_terms(fit.roughness, d), fit.base_color, fit.sheen_color);
    }
    for (const TargetResult& result : conversion.targets)
        if (target == result.model->key)
            return reflected(result.model->terms(result.fit.roughness, d), result.fit.base_color,
                             result.fit.sheen_color);
    throw std::runtime_error("no target " + target);
}

void append(std::string& bytes, float value)
{
    char raw[sizeof value];
    std::memcpy(raw, &value, sizeof value);
    bytes.append(raw, sizeof value);
}

int run(int argc, char** argv)
{
    if (argc != 8)
        throw std::runtime_error("usage: napsheen_convert_predict SCENE INSTANCE SIZE FOV DISTANCE SUBPIXELS OUT");
    const int size = std::stoi(argv[3]);
    const double fov = std::stod(argv[4]), distance = std::stod(argv[5]);
    const int subpixels = std::stoi(argv[6]);
    const std::string out = argv[7];

    const NapSheenDeclaration declaration = read_declaration(NAPSHEEN_DECLARATION);
    const SourceInstance source = read_instances(argv[1], declaration, {argv[2]}).front();
    const Conversion conversion = convert_instance(source, FitSettings{});

    // Where a ray through (column, row), in pixels from the bottom left, meets the sphere.
    struct Hit {
        bool hit = false;
        Vec3 normal, to_viewer;
    };
    const double half = std::tan(0.5 * fov * kPi / 180.0);
    const Vec3 camera{0.0, 0.0, distance};
    const auto hit = [&](double column, double row) {
        const Vec3 ray = normalized({(2.0 * column / size - 1.0) * half, (2.0 * row / size - 1.0) * half, -1.0});
        const double b = dot(camera, ray), c = dot(camera, camera) - 1.0; // |camera + t ray| = 1
        if (b * b - c <= 0.0)
            return Hit{};
        return Hit{true, camera + ray * (-b - std::sqrt(b * b - c)), ray * -1.0};
    };
    std::vector<Hit> centres, points; // points: subpixels^2 per pixel, pixel by pixel
    std::string bytes;
    for (int row = 0; row < size; ++row)
        for (int column = 0; column < size; ++column) {
            centres.push_back(hit(column + 0.5, row + 0.5));
            append(bytes, centres.back().hit ? static_cast<float>(dot(centres.back().normal, centres.back().to_viewer))
                                             : 0.0f);
            for (int j = 0; j < subpixels; ++j)
                for (int i = 0; i < subpixels; ++i)
                    points.push_back(hit(column + (i + 0.5) / subpixels, row + (j + 0.5) / subpixels));
        }
    const std::size_t per_pixel = static_cast<std::size_t>(subpixels) * static_cast<std::size_t>(subpixels);

    nlohmann::json index;
    index["width"] = size;
    index["height"] = size;
    index["planes"] = nlohmann::json::array({{{"name", "view_cosine"}, {"channels", 1}}});
    for (const NamedLight& light : named_lights()) {
        const Vec3 to_light = light_direction(light.angle_degrees, light.elevation_degrees);
        for (const Hit& centre : centres)
            append(bytes, centre.hit ? static_cast<float>(dot(centre.normal, to_light)) : 0.0f);
        index["planes"].push_back({{"name", std::string("light_cosine/") + light.key}, {"channels", 1}});
    }
    std::vector<std::string> targets = {"napsheen"};
    for (const TargetResult& result : conversion.targets)
        targets.emplace_back(result.model->key);
    targets.emplace_back("open_pbr_materialx_glsl");
    for (const std::string& target : targets)
        for (const NamedLight& light : named_lights()) {
            const Vec3 to_light = light_direction(light.angle_degrees, light.elevation_degrees);
            for (std::size_t pixel = 0; pixel < centres.size(); ++pixel) {
                Color3 sum;
                for (std::size_t k = pixel * per_pixel; k < (pixel + 1) * per_pixel; ++k)
                    if (points[k].hit)
                        sum = sum + source.material.ambient +
                              target_radiance(target, conversion,
                                              in_normal_frame(points[k].normal, points[k].to_viewer, to_light));
                for (int c = 0; c < 3; ++c)
                    append(bytes, static_cast<float>(sum[c] / static_cast<double>(per_pixel)));
            }
            index["planes"].push_back({{"name", target + "/" + light.key},
                                       {"target", target},
                                       {"light", light.key},
                                       {"angle", light.angle_degrees},
                                       {"elevation", light.elevation_degrees},
                                       {"channels", 3}});
        }
    std::ofstream(out + ".bin", std::ios::binary) << bytes;
    std::ofstream(out + ".json") << index.dump(1) << '\n';
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "napsheen_convert_predict: " << error.what() << '\n';
        return 2;
    }
}
