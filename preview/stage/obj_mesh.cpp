/*
 * Reads a user's OBJ model into a Mesh in two passes over the file. First the whole text is loaded
 * and scanned, so that non-finite vertex numbers and face indices too large for an int are
 * rejected before tinyobjloader can silently change them. Then tinyobjloader parses the file again
 * from a stream, splitting polygons into triangles. Its corners are checked against the vertex
 * count and the triangle cap, and mesh vertices are shared through a hash map keyed by position
 * and normal index. Last, extreme sizes are rescaled, an all-degenerate model is refused and
 * missing normals are computed; every problem throws a Failure naming "--mesh" and the path.
 */
#include "stage/obj_mesh.h"

#include <tiny_obj_loader.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdlib>
#include <fstream>
#include <unordered_map>

#include "stage/input_file.h"
#include "util/failure.h"

namespace preview {

namespace {

Failure problem(const std::string& path, const std::string& what) { return Failure("--mesh: " + path + " " + what); }

std::string whole_file(const std::string& path)
{
    const std::uintmax_t bytes = input_file_size("--mesh", path);
    // The size is checked before the buffer is allocated, so an oversized file fails without
    // reserving its bytes; `>> 20` reports whole MiB, rounded down.
    if (bytes > kMostObjBytes)
        throw problem(path, "is too large (" + std::to_string(bytes >> 20) + " MiB; at most " +
                                std::to_string(kMostObjBytes >> 20) + " MiB)");
    std::ifstream in(path, std::ios::binary);
    std::string text(static_cast<std::size_t>(bytes), '\0');
    if (!in.read(text.data(), static_cast<std::streamsize>(bytes)))
        throw problem(path, "cannot be read");
    // Besides marking a binary file, this guarantees the only '\0' is the terminator, which the
    // line scans in check_numbers treat as the end of the text.
    if (text.find('\0') != std::string::npos)
        throw problem(path, "is not an OBJ model: it holds binary data");
    return text;
}

// '\r' counts as a blank so that CRLF line endings end a word just as a space does.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Whether `word` ("7", "-2", "7/1/3", "7//3") has only indices that fit an
// int: tinyobjloader's own reading wraps a larger one round to a vertex
// that exists, and would render a face the file does not describe.
bool indices_fit(const std::string& word)
{
    std::size_t start = 0;
    // `<=` visits the field after the last slash too: "7//3" is read as the fields "7", "" and
    // "3", and an empty field passes.
    while (start <= word.size()) {
        // With no further slash, find gives npos and min clips it to the word's end; start then
        // becomes size + 1, and the loop stops.
        const std::size_t end = std::min(word.find('/', start), word.size());
        std::size_t digits = start < end && (word[start] == '-' || word[start] == '+') ? start + 1 : start;
        while (digits < end && word[digits] == '0')
            ++digits; // leading zeros say nothing of the size
        const std::string magnitude = word.substr(digits, end - digits);
        // Ten-digit magnitudes have equal length, so comparing the strings compares the numbers:
        // "3000000000" is refused, while "-2147483648" has the magnitude "2147483648" and is
        // refused as well.
        if (magnitude.size() > 10 || (magnitude.size() == 10 && magnitude > "2147483647"))
            return false;
        start = end + 1;
    }
    return true;
}

// tinyobjloader reads "nan" and "inf" as 0 and overflows to infinity, so the
// numbers of every vertex and normal line, and the indices of every face,
// are checked here first, in place.
void check_numbers(const std::string& path, const std::string& text)
{
    // Counts lines from 1 for the error messages.
    int number = 0;
    // The next line starts after the next '\n'. On a last line without one, find returns npos and
    // npos + 1 would wrap to 0, which is why the check at the loop's end breaks instead.
    for (std::size_t start = 0; start < text.size(); start = text.find('\n', start) + 1) {
        ++number;
        const char* p = text.c_str() + start;
        while (blank(*p))
            ++p;
        // Each keyword must be followed by a blank, so "vn" is not taken as "v", and lines such as
        // "vp" or "vertex" are not checked at all.
        const bool vertex = p[0] == 'v' && blank(p[1]);
        const bool normal = p[0] == 'v' && p[1] == 'n' && blank(p[2]);
        const bool texture = p[0] == 'v' && p[1] == 't' && blank(p[2]);
        const bool face = p[0] == 'f' && blank(p[1]);
        if (vertex || normal || texture || face) {
            p += vertex || face ? 1 : 2;
            for (;;) {
                while (blank(*p))
                    ++p;
                // A '#' starts a comment; the rest of the line holds no numbers.
                if (*p == '\0' || *p == '\n' || *p == '#')
                    break;
                const char* word = p;
                while (*p != '\0' && *p != '\n' && !blank(*p))
                    ++p;
                const std::string number_text(word, p);
                if (face && !indices_fit(number_text))
                    throw problem(path, "line " + std::to_string(number) + ": '" + number_text.substr(0, 40) +
                                            "' has an index beyond any model's vertices");
                // strtof reads "nan" and "inf" as they are, and turns an overflowing number such
                // as "1e39" into infinity, so each of these is refused here; texture coordinates
                // are checked too.
                if (!face && !std::isfinite(std::strtof(number_text.c_str(), nullptr)))
                    throw problem(path, "line " + std::to_string(number) + ": '" + number_text +
                                            "' is not a finite number (a vertex must have finite coordinates)");
            }
        }
        if (text.find('\n', start) == std::string::npos)
            break;
    }
}

Vec3 at(const std::vector<tinyobj::real_t>& values, int index)
{
    // Values are stored flat as x, y, z; callers must keep index within range, which read_obj_mesh
    // checks before each call.
    const auto i = static_cast<std::size_t>(index) * 3;
    return {values[i], values[i + 1], values[i + 2]};
}

// A model whose size is far from 1 brought to size 1 about its centre, in
// double: the normal and area computations square the cross product of two
// edges, which overflows float beyond an extent of about 1e9 (and loses the
// model below 1e-9). Ordinary models keep their coordinates bit for bit.
void to_unit_size_if_extreme(Mesh& mesh)
{
    double low[3], high[3];
    for (int axis = 0; axis < 3; ++axis) {
        low[axis] = std::numeric_limits<double>::infinity();
        high[axis] = -low[axis];
    }
    for (const Vec3& p : mesh.positions) {
        const double xyz[3] = {static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.z)};
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], xyz[axis]);
            high[axis] = std::max(high[axis], xyz[axis]);
        }
    }
    const double size = std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
    // No positions leave size at negative infinity, and a single point leaves it at 0; both return
    // here. Example of a rescale: an x extent of 0 to 2e7 puts its centre at 1e7, so x = 2e7
    // becomes (2e7 - 1e7) / 2e7 = 0.5.
    if (!(size > 0.0) || (size >= 1e-3 && size <= 1e6))
        return;
    const auto unit = [&](float value, int axis) {
        // The shift and the division are done in double, and only the result is rounded to float.
        // Normals are left alone, since a shift and a uniform scale keep directions.
        return static_cast<float>((static_cast<double>(value) - 0.5 * (low[axis] + high[axis])) / size);
    };
    for (Vec3& p : mesh.positions)
        p = {unit(p.x, 0), unit(p.y, 1), unit(p.z, 2)};
}

bool has_area(const Mesh& mesh)
{
    // Returns at the first triangle with a non-zero cross product.
    for (const Triangle& t : mesh.triangles) {
        const Vec3 p0 = mesh.positions[t[0]];
        if (length(cross(mesh.positions[t[1]] - p0, mesh.positions[t[2]] - p0)) > 0.0f)
            return true;
    }
    return false;
}

} // namespace

Mesh read_obj_mesh(const std::string& path)
{
    check_numbers(path, whole_file(path)); // the text is let go before the model is read

    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warnings, errors;
    std::ifstream in(path, std::ios::binary);
    // The final true asks tinyobjloader to triangulate; a null material reader leaves materials
    // unread. Only the first line of its errors is reported.
    if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warnings, &errors, &in, nullptr, true))
        throw problem(path, "is not a readable OBJ model: " + errors.substr(0, errors.find('\n')));

    std::size_t corners = 0;
    bool every_corner_has_a_normal = true, every_corner_has_a_uv = true;
    const int vertex_count = static_cast<int>(attrib.vertices.size() / 3);
    const int normal_count = static_cast<int>(attrib.normals.size() / 3);
    const int uv_count = static_cast<int>(attrib.texcoords.size() / 2);
    for (const tinyobj::shape_t& shape : shapes)
        for (const tinyobj::index_t& corner : shape.mesh.indices) {
            // Indices are zero-based here, so the message adds 1 to match the file's numbering:
            // index 9 with 5 vertices reads "vertex 10, but only 5 vertices".
            if (corner.vertex_index < 0 || corner.vertex_index >= vertex_count)
                throw problem(path, "has a face with vertex " + std::to_string(corner.vertex_index + 1) +
                                        ", but only " + std::to_string(vertex_count) + " vertices");
            // All or nothing: one corner without a normal, or with a zero-length normal, drops the
            // file's normals for the whole model. The range tests come first, so `at` only sees
            // valid indices.
            every_corner_has_a_normal = every_corner_has_a_normal && corner.normal_index >= 0 &&
                                        corner.normal_index < normal_count &&
                                        length(at(attrib.normals, corner.normal_index)) > 0.0f;
            every_corner_has_a_uv =
                every_corner_has_a_uv && corner.texcoord_index >= 0 && corner.texcoord_index < uv_count;
            ++corners;
        }
    if (corners == 0)
        throw problem(path, "has no faces: is it an OBJ model?");
    // Triangulation leaves three corners per triangle.
    if (corners / 3 > kMostObjTriangles)
        throw problem(path, "has too many triangles (" + std::to_string(corners / 3) + "; at most " +
                                std::to_string(kMostObjTriangles) + ")");

    // One mesh vertex per position, or per position and normal when the file
    // gives normals. The texture coordinates, when every corner has one, are
    // indexed per corner apart from them, as the file indexes them.
    Mesh mesh;
    // The coordinates are copied whole and in file order, so uv_triangles can keep the file's
    // texcoord indices unchanged.
    if (every_corner_has_a_uv)
        for (std::size_t i = 0; i + 1 < attrib.texcoords.size(); i += 2)
            mesh.uvs.push_back({attrib.texcoords[i], attrib.texcoords[i + 1]});
    std::unordered_map<uint64_t, uint32_t> vertex_of;
    vertex_of.reserve(static_cast<std::size_t>(vertex_count));
    for (const tinyobj::shape_t& shape : shapes)
        for (std::size_t i = 0; i + 2 < shape.mesh.indices.size(); i += 3) {
            Triangle triangle{}, uv_triangle{};
            for (std::size_t k = 0; k < 3; ++k) {
                const tinyobj::index_t& corner = shape.mesh.indices[i + k];
                uv_triangle[k] = static_cast<uint32_t>(corner.texcoord_index);
                // The vertex index fills the high 32 bits and the normal index the low ones. When
                // the file's normals are unused, the low bits are 0 and each position gives
                // exactly one mesh vertex. Vertex 5 with normals 2 and 3 gives two mesh vertices
                // at one position, which keeps a hard edge.
                const uint64_t key = static_cast<uint64_t>(corner.vertex_index) << 32 |
                                     static_cast<uint32_t>(every_corner_has_a_normal ? corner.normal_index : 0);
                // A new key gets the next mesh vertex index; a key already seen returns its
                // earlier index, and nothing is appended.
                const auto [where, added] = vertex_of.try_emplace(key, static_cast<uint32_t>(mesh.positions.size()));
                if (added) {
                    mesh.positions.push_back(at(attrib.vertices, corner.vertex_index));
                    if (every_corner_has_a_normal)
                        mesh.normals.push_back(normalized(at(attrib.normals, corner.normal_index)));
                }
                triangle[k] = where->second;
            }
            mesh.triangles.push_back(triangle);
            if (every_corner_has_a_uv)
                mesh.uv_triangles.push_back(uv_triangle);
        }
    // The rescale runs before the area test, so a tiny model whose cross products would underflow
    // in float still counts as having area.
    to_unit_size_if_extreme(mesh);
    if (!has_area(mesh))
        throw problem(path, "has no triangle with an area: every face is degenerate");
    // On this path mesh.normals is still empty, since no normal was appended above.
    if (!every_corner_has_a_normal)
        compute_smooth_normals(mesh);
    return mesh;
}

} // namespace preview
