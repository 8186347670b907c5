// The built-in shapes as the ray tracer gets them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <utility>

#include "stage/shapes.h"

namespace preview_test {
namespace {

struct NamedShape {
    const char* name;
    preview::Mesh (*make)();
};

void PrintTo(const NamedShape& shape, std::ostream* out) { *out << shape.name; }

class BuiltInShapes : public ::testing::TestWithParam<NamedShape> {};

// An edge of one triangle alone is an open edge of the surface. One that
// stands above the floor leaves a gap under the cloth, where a camera ray
// can reach floor that no light reaches: a black line along the edge.
TEST_P(BuiltInShapes, OpenEdgesReachTheFloor)
{
    // Edges by their ends' positions: the grids repeat a pole's vertex once
    // per column, and the edges between those copies are no edges at all.
    using Point = std::array<float, 3>;
    using Edge = std::pair<Point, Point>;
    const preview::Mesh mesh = GetParam().make();
    const auto point = [&mesh](uint32_t vertex) {
        const preview::Vec3 p = mesh.positions[vertex];
        return Point{p.x, p.y, p.z};
    };
    std::map<Edge, int> uses;
    for (const preview::Triangle& t : mesh.triangles)
        for (std::size_t i = 0; i < 3; ++i) {
            const Point a = point(t[i]), b = point(t[(i + 1) % 3]);
            if (a != b)
                ++uses[{std::min(a, b), std::max(a, b)}];
        }
    int open = 0;
    for (const auto& [edge, count] : uses)
        if (count == 1) {
            ++open;
            ASSERT_LE(std::max(edge.first[1], edge.second[1]), 0.0f)
                << "an open edge at (" << edge.first[0] << ", " << edge.first[1] << ", " << edge.first[2] << ")";
        }
    RecordProperty("open_edges", open);
}

INSTANTIATE_TEST_SUITE_P(Stage, BuiltInShapes,
                         ::testing::Values(NamedShape{"drape", preview::drape_mesh},
                                           NamedShape{"sphere", preview::sphere_mesh},
                                           NamedShape{"cushion", preview::cushion_mesh}),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace preview_test
