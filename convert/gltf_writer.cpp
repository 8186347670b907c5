/*
 * Writes a conversion as glTF 2.0, either as text with the buffer embedded in base64 or as the
 * binary GLB container. document assembles the JSON and, in the same pass, fills the output buffer
 * with the sphere's positions, those same positions again as normals, and 16-bit indices, back to
 * back. Its accessors and buffer views address that layout by offset. gltf_text and glb_bytes
 * differ only in how they attach the buffer: a data URI on buffers[0], or a BIN chunk after the
 * JSON.
 */
#include "gltf_writer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include <nlohmann/json.hpp>

#include "material_values.h"
#include "sphere_mesh.h"

namespace napsheen::convert {

namespace {

using Json = nlohmann::ordered_json;

// Indices are written as unsigned shorts, so the sphere these counts produce must stay within
// 65536 vertices.
constexpr int kSegments = 96, kRings = 48;
constexpr int kArrayBuffer = 34962, kElementArrayBuffer = 34963, kFloat = 5126, kUnsignedShort = 5123;

template <typename T>
void append(std::string& bytes, const std::vector<T>& values)
{
    const std::size_t at = bytes.size();
    bytes.resize(at + values.size() * sizeof(T));
    std::memcpy(&bytes[at], values.data(), values.size() * sizeof(T)); // glTF is little-endian, as this machine
}

Json array(const Color3& c) { return Json::array({c.r, c.g, c.b}); }

// Reads only the glTF target's result. Base alpha is fixed at 1, and the emissive strength
// extension is added only when the ambient's strength exceeds 1; otherwise emissiveFactor alone
// carries the ambient term.
Json material_json(const Conversion& conversion)
{
    const TargetResult& gltf = result_for(conversion, TargetId::gltf);
    const Emission glow = emission(conversion.source.material.ambient);

    Json extensions;
    extensions["KHR_materials_sheen"] = {{"sheenColorFactor", array(gltf.fit.sheen_color)},
                                         {"sheenRoughnessFactor", gltf.fit.roughness}};
    extensions["KHR_materials_specular"] = {{"specularFactor", 0.0}};
    if (glow.strength > 1.0)
        extensions["KHR_materials_emissive_strength"] = {{"emissiveStrength", glow.strength}};

    Json fields = Json::object();
    // The source's fields are copied by name into extras; ordered_json keeps them in the order
    // they are inserted.
    for (const auto& [name, value] : conversion.source.fields)
        fields[name] = value;
    Json material;
    material["name"] = conversion.source.name;
    material["pbrMetallicRoughness"] = {
        {"baseColorFactor", {gltf.fit.base_color.r, gltf.fit.base_color.g, gltf.fit.base_color.b, 1.0}},
        {"metallicFactor", 0.0},
        {"roughnessFactor", 1.0}};
    material["emissiveFactor"] = array(glow.color);
    material["extensions"] = extensions;
    material["extras"] = {{"napSheen",
                           {{"instance", conversion.source.name},
                            {"fields", fields},
                            {"relative_rms_error", written_value(gltf.error)},
                            {"grade", std::string(1, gltf.grade->letter)}}}};
    return material;
}

// The document, and its one buffer's bytes into `buffer`.
Json document(const Conversion& conversion, const std::string& generator, std::string& buffer)
{
    const SphereMesh mesh = sphere_mesh(kSegments, kRings);
    const std::size_t vertices = mesh.positions.size() / 3;
    // Layout: positions at 0, normals at vector_bytes, indices at 2 * vector_bytes; the buffer
    // views below must follow this order.
    buffer.clear();
    append(buffer, mesh.positions);
    append(buffer, mesh.positions); // the normals of a unit sphere
    append(buffer, mesh.indices);
    const std::size_t index_bytes = mesh.indices.size() * sizeof(std::uint16_t);
    // Zero-pads to a multiple of 4, as GLB's BIN chunk needs; only the index tail can be
    // unaligned. For example, 3 indices take 6 bytes and are padded to 8.
    buffer.resize((buffer.size() + 3) / 4 * 4, '\0');

    // glTF requires min and max on a POSITION accessor, so they are gathered per axis, starting
    // from the first vertex.
    std::array<float, 3> low{}, high{};
    for (int axis = 0; axis < 3; ++axis) {
        low[axis] = high[axis] = mesh.positions[axis];
        for (std::size_t v = 0; v < vertices; ++v) {
            low[axis] = std::min(low[axis], mesh.positions[3 * v + axis]);
            high[axis] = std::max(high[axis], mesh.positions[3 * v + axis]);
        }
    }
    const Json bounds_low = Json::array({low[0], low[1], low[2]}), bounds_high = Json::array({high[0], high[1], high[2]});
    const std::size_t vector_bytes = vertices * 3 * sizeof(float);

    Json j;
    j["asset"] = {{"version", "2.0"}, {"generator", generator}};
    j["extensionsUsed"] = Json::array({"KHR_materials_sheen", "KHR_materials_specular"});
    j["scene"] = 0;
    j["scenes"] = Json::array({{{"name", conversion.source.name}, {"nodes", {0}}}});
    j["nodes"] = Json::array({{{"name", conversion.source.name}, {"mesh", 0}}});
    j["meshes"] = Json::array(
        {{{"name", conversion.source.name},
          {"primitives", Json::array({{{"attributes", {{"POSITION", 0}, {"NORMAL", 1}}}, {"indices", 2}, {"material", 0}}})}}});
    j["materials"] = Json::array({material_json(conversion)});
    // Declares the emissive strength extension only if material_json used it, so extensionsUsed
    // matches the material.
    if (j["materials"][0]["extensions"].contains("KHR_materials_emissive_strength"))
        j["extensionsUsed"].push_back("KHR_materials_emissive_strength");
    j["accessors"] = Json::array({
        {{"bufferView", 0}, {"componentType", kFloat}, {"count", vertices}, {"type", "VEC3"}, {"min", bounds_low}, {"max", bounds_high}},
        {{"bufferView", 1}, {"componentType", kFloat}, {"count", vertices}, {"type", "VEC3"}},
        {{"bufferView", 2}, {"componentType", kUnsignedShort}, {"count", mesh.indices.size()}, {"type", "SCALAR"}},
    });
    j["bufferViews"] = Json::array({
        {{"buffer", 0}, {"byteOffset", 0}, {"byteLength", vector_bytes}, {"target", kArrayBuffer}},
        {{"buffer", 0}, {"byteOffset", vector_bytes}, {"byteLength", vector_bytes}, {"target", kArrayBuffer}},
        {{"buffer", 0}, {"byteOffset", 2 * vector_bytes}, {"byteLength", index_bytes}, {"target", kElementArrayBuffer}},
    });
    j["buffers"] = Json::array({{{"byteLength", buffer.size()}}});
    return j;
}

// Each 3 bytes become 4 characters, with '=' where a group runs short. For 4 bytes, the second
// group holds one byte and ends in two '=', giving 8 characters, matching the (4 + 2) / 3 * 4
// reserved.
std::string base64(const std::string& bytes)
{
    static const char* const digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t group = static_cast<std::uint8_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            group |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            group |= static_cast<std::uint8_t>(bytes[i + 2]);
        text += digits[(group >> 18) & 63];
        text += digits[(group >> 12) & 63];
        text += i + 1 < bytes.size() ? digits[(group >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? digits[group & 63] : '=';
    }
    return text;
}

// Lowest byte first, the order of every GLB header and chunk field.
void append_u32(std::string& bytes, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes += static_cast<char>((value >> shift) & 0xff);
}

} // namespace

std::string gltf_text(const Conversion& conversion, const std::string& generator)
{
    std::string buffer;
    Json j = document(conversion, generator, buffer);
    // The URI can only be added after document returns, because that is when the buffer is filled;
    // byteLength already counts the raw bytes.
    j["buffers"][0]["uri"] = "data:application/octet-stream;base64," + base64(buffer);
    return j.dump(1, '\t') + "\n";
}

// The binary container: a 12-byte header, the JSON chunk padded with spaces
// and the BIN chunk padded with zeros, each to 4 bytes.
std::string glb_bytes(const Conversion& conversion, const std::string& generator)
{
    std::string buffer;
    std::string json = document(conversion, generator, buffer).dump();
    // Pads the JSON chunk with spaces to 4 bytes, so 101 bytes becomes 104; the BIN chunk was
    // already aligned by document.
    json.resize((json.size() + 3) / 4 * 4, ' ');
    const std::uint32_t total = static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + buffer.size());
    std::string bytes;
    bytes.reserve(total);
    append_u32(bytes, 0x46546C67); // "glTF"
    append_u32(bytes, 2);
    append_u32(bytes, total);
    append_u32(bytes, static_cast<std::uint32_t>(json.size()));
    append_u32(bytes, 0x4E4F534A); // "JSON"
    bytes += json;
    append_u32(bytes, static_cast<std::uint32_t>(buffer.size()));
    append_u32(bytes, 0x004E4942); // "BIN\0"
    bytes += buffer;
    return bytes;
}

} // namespace napsheen::convert
