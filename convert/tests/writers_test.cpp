// The written files: the glTF container and its values, the sphere they
// carry, the names files and MaterialX elements get.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include <nlohmann/json.hpp>

#include "gltf_writer.h"
#include "run.h"
#include "source_material.h"
#include "sphere_mesh.h"

namespace napsheen::convert {
namespace {

using Json = nlohmann::json;

// Reads a preset from the test presets, replaces its ambient term (0.002 per channel unless
// given), and fits with 2000 samples to keep the tests quick; the declaration is read once and
// kept in a static.
Conversion conversion_of(const std::string& name, const Color3& ambient = {0.002, 0.002, 0.002})
{
    static const NapSheenDeclaration declaration = read_declaration(NAPSHEEN_DECLARATION);
    SourceInstance source =
        read_instances(std::string(NAPSHEEN_CONVERT_TEST_WORK) + "/presets.mi", declaration, {name}).front();
    source.material.ambient = ambient;
    FitSettings quick;
    quick.samples = 2000;
    return convert_instance(source, quick);
}

// Little-endian: bytes are taken from at+3 down to at, so the first byte lands lowest; bytes 02 00
// 00 00 give 2.
std::uint32_t u32(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// Each digit adds 6 bits and a byte is emitted whenever 8 or more are pending; "AQ==" gives 0 then
// 16, 12 bits, and emits 16 >> 4 = 1 before stopping at '='.
std::string base64_decoded(const std::string& text)
{
    const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    std::uint32_t group = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=')
            break;
        // Bits shifted past the top of the 32-bit group are dropped, which is harmless because
        // only the pending low bits are ever emitted.
        group = group << 6 | static_cast<std::uint32_t>(digits.find(c));
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>((group >> bits) & 0xff);
        }
    }
    return bytes;
}

// The binary container as glTF 2.0 lays it out (a header, a JSON chunk, a BIN chunk), holding the
// same document and bytes as the .gltf.
TEST(Writers, GlbAndGltfHoldTheSameDocument)
{
    const Conversion conversion = conversion_of("satin");
    const std::string glb = glb_bytes(conversion, "test");
    // 28 bytes is the 12-byte header plus two 8-byte chunk headers, the least a two-chunk file can
    // be.
    ASSERT_GE(glb.size(), 28u);
    EXPECT_EQ(glb.substr(0, 4), "glTF");
    EXPECT_EQ(u32(glb, 4), 2u);
    // The header's length field must equal the whole file's size.
    EXPECT_EQ(u32(glb, 8), glb.size());
    const std::uint32_t json_length = u32(glb, 12);
    EXPECT_EQ(glb.substr(16, 4), "JSON");
    // Chunk lengths must be multiples of 4, so each chunk stays 4-byte aligned.
    EXPECT_EQ(json_length % 4, 0u);
    // The BIN chunk header follows the 12-byte header, the 8-byte JSON chunk header and the JSON
    // data.
    const std::size_t bin_at = 20 + json_length;
    const std::uint32_t bin_length = u32(glb, bin_at);
    EXPECT_EQ(glb.substr(bin_at + 4, 4), std::string("BIN\0", 4));
    EXPECT_EQ(bin_length % 4, 0u);
    // The BIN chunk must end exactly at the end of the file.
    EXPECT_EQ(bin_at + 8 + bin_length, glb.size());

    Json from_glb = Json::parse(glb.substr(20, json_length)); // trailing spaces are JSON whitespace
    Json from_gltf = Json::parse(gltf_text(conversion, "test"));
    const std::string uri = from_gltf["buffers"][0]["uri"];
    const std::string prefix = "data:application/octet-stream;base64,";
    ASSERT_EQ(uri.substr(0, prefix.size()), prefix);
    EXPECT_EQ(base64_decoded(uri.substr(prefix.size())), glb.substr(bin_at + 8, bin_length));
    // The .gltf carries its buffer as a base64 data URI; once that is removed, the two documents
    // must be identical.
    from_gltf["buffers"][0].erase("uri");
    EXPECT_EQ(from_glb, from_gltf);
    // The declared buffer length equals the BIN chunk length itself.
    EXPECT_EQ(from_glb["buffers"][0]["byteLength"], bin_length);
}

TEST(Writers, GltfCarriesTheFitWithoutAHighlight)
{
    const Conversion conversion = conversion_of("default");
    const TargetResult& fit = result_for(conversion, TargetId::gltf);
    const Json j = Json::parse(gltf_text(conversion, "test"));
    const Json& material = j["materials"][0];
    EXPECT_EQ(material["name"], "default");
    // The fitted base colour is written unchanged, with an alpha of 1.
    EXPECT_EQ(material["pbrMetallicRoughness"]["baseColorFactor"],
              Json::array({fit.fit.base_color.r, fit.fit.base_color.g, fit.fit.base_color.b, 1.0}));
    EXPECT_EQ(material["pbrMetallicRoughness"]["metallicFactor"], 0.0);
    const Json& sheen = material["extensions"]["KHR_materials_sheen"];
    EXPECT_EQ(sheen["sheenColorFactor"],
              Json::array({fit.fit.sheen_color.r, fit.fit.sheen_color.g, fit.fit.sheen_color.b}));
    EXPECT_EQ(sheen["sheenRoughnessFactor"], fit.fit.roughness);
    // A specular factor of 0 turns the dielectric highlight off, so only the fitted base and sheen
    // reflect.
    EXPECT_EQ(material["extensions"]["KHR_materials_specular"]["specularFactor"], 0.0);
    // The ambient term given to conversion_of becomes the emissive factor.
    EXPECT_EQ(material["emissiveFactor"], Json::array({0.002, 0.002, 0.002}));
    EXPECT_EQ(j["extensionsUsed"], Json::array({"KHR_materials_sheen", "KHR_materials_specular"}));
    EXPECT_EQ(j["meshes"][0]["primitives"][0]["material"], 0);
}

// glTF's emissiveFactor stops at 1: a brighter ambient term goes through
// KHR_materials_emissive_strength, declared as used.
TEST(Writers, BrightAmbientKeepsItsStrength)
{
    const Json j = Json::parse(gltf_text(conversion_of("felt", {2.5, 1.25, 0.5}), "test"));
    const Json& material = j["materials"][0];
    // The ambient {2.5, 1.25, 0.5} is divided by its largest channel, 2.5, into {1, 0.5, 0.2}, and
    // 2.5 becomes the strength.
    EXPECT_EQ(material["emissiveFactor"], Json::array({1.0, 0.5, 0.2}));
    EXPECT_EQ(material["extensions"]["KHR_materials_emissive_strength"]["emissiveStrength"], 2.5);
    EXPECT_NE(std::find(j["extensionsUsed"].begin(), j["extensionsUsed"].end(), "KHR_materials_emissive_strength"),
              j["extensionsUsed"].end());
}

// Unit normals, no degenerate triangle, every triangle facing out.
TEST(Writers, SphereMeshIsClosedAndFacesOut)
{
    // From the coarsest grid a sphere can have up to a fine one.
    for (const auto& [segments, rings] : {std::pair{3, 2}, std::pair{8, 5}, std::pair{96, 48}}) {
        SCOPED_TRACE(testing::Message() << segments << " x " << rings);
        const SphereMesh mesh = sphere_mesh(segments, rings);
        const auto point = [&](std::uint16_t i) {
            // Positions are flat x, y, z floats, so vertex i starts at 3i.
            const std::size_t at = std::size_t{3} * i;
            return Vec3{static_cast<double>(mesh.positions[at]), static_cast<double>(mesh.positions[at + 1]),
                        static_cast<double>(mesh.positions[at + 2])};
        };
        for (std::size_t v = 0; v < mesh.positions.size() / 3; ++v) {
            const Vec3 p = point(static_cast<std::uint16_t>(v));
            EXPECT_NEAR(dot(p, p), 1.0, 1e-6);
        }
        // For 3 segments and 2 rings this expects 2*3*2 - 2*3 = 6 triangles, or 18 indices.
        EXPECT_EQ(mesh.indices.size(), std::size_t{3} * (std::size_t{2} * segments * rings - std::size_t{2} * segments));
        double area = 0.0;
        for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
            const Vec3 a = point(mesh.indices[t]), b = point(mesh.indices[t + 1]), c = point(mesh.indices[t + 2]);
            const Vec3 normal = cross(b - a, c - a);
            // With the sphere at the origin, an outward triangle's normal points the same way as
            // its vertex sum.
            EXPECT_GT(dot(normal, a + b + c), 0.0) << "triangle " << t / 3;
            // Half the cross product's length is the triangle's area.
            area += 0.5 * std::sqrt(dot(normal, normal));
        }
        if (segments == 96) {
            // Only the fine mesh is close enough to 4 pi, about 12.566, for the 0.02 tolerance.
            EXPECT_NEAR(area, 4.0 * kPi, 0.02); // the triangles cover the sphere once
        }
    }
}

TEST(Writers, NamesAreSafeForFilesAndMaterialX)
{
    const std::pair<const char*, const char*> stems[] = {
        {"velvet", "velvet"}, {"my cloth/1", "my_cloth_1"}, {"../up", "_.._up"}, {"", "_"}, {"a-b.c", "a-b.c"}};
    for (const auto& [name, stem] : stems)
        EXPECT_EQ(file_stem(name), stem) << name;
    // For MaterialX, '-' and '.' become '_', and a name starting with a digit gains the prefix
    // "m_".
    const std::pair<const char*, const char*> names[] = {{"velvet", "velvet"}, {"a-b.c", "a_b_c"}, {"2nd", "m_2nd"}};
    for (const auto& [stem, name] : names)
        EXPECT_EQ(mtlx_name(stem), name) << stem;
}

} // namespace
} // namespace napsheen::convert
