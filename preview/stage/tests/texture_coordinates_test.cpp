// Texture coordinates: on every built-in shape, from an OBJ's vt, and at the
// point a ray hits, where a texture is looked up.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "stage/obj_mesh.h"
#include "stage/ray_tracer.h"
#include "stage/shapes.h"
#include "util/sampling.h"

namespace preview_test {
namespace {

using preview::Mesh;
using preview::Point2;
using preview::Vec3;

struct NamedShape {
    const char* name;
    Mesh (*make)();
};

void PrintTo(const NamedShape& shape, std::ostream* out) { *out << shape.name; }

class ShapeCoordinates : public ::testing::TestWithParam<NamedShape> {};

// Every triangle has coordinates within [0, 1], and a texture is seen from
// outside as it is drawn, not mirrored: the frame (du, dv) turns the way the
// triangle's front does. Triangles whose coordinates have no area (at a
// pole, where a row of corners shares one) are counted apart.
TEST_P(ShapeCoordinates, CoverTheShapeUnmirroredWithinOneRepeat)
{
    const Mesh mesh = GetParam().make();
    ASSERT_EQ(mesh.uv_triangles.size(), mesh.triangles.size());
    for (const Point2& uv : mesh.uvs) {
        ASSERT_GE(uv.u, 0.0f);
        ASSERT_LE(uv.u, 1.0f);
        ASSERT_GE(uv.v, 0.0f);
        ASSERT_LE(uv.v, 1.0f);
    }
    std::size_t mirrored = 0, flat = 0;
    for (std::size_t i = 0; i < mesh.triangles.size(); ++i) {
        const preview::Triangle& t = mesh.triangles[i];
        const preview::Triangle& c = mesh.uv_triangles[i];
        const Vec3 front = cross(mesh.positions[t[1]] - mesh.positions[t[0]], mesh.positions[t[2]] - mesh.positions[t[0]]);
        const Point2 a = mesh.uvs[c[0]], b = mesh.uvs[c[1]], d = mesh.uvs[c[2]];
        const float uv_area = (b.u - a.u) * (d.v - a.v) - (d.u - a.u) * (b.v - a.v);
        if (std::fabs(uv_area) < 1e-12f || length(front) == 0.0f)
            ++flat;
        else if (uv_area < 0.0f)
            ++mirrored;
    }
    EXPECT_EQ(mirrored, 0u);
    EXPECT_LT(flat, mesh.triangles.size() / 50) << "only a pole's fan may have coordinates without area";
}

INSTANTIATE_TEST_SUITE_P(Stage, ShapeCoordinates,
                         ::testing::Values(NamedShape{"drape", preview::drape_mesh},
                                           NamedShape{"sphere", preview::sphere_mesh},
                                           NamedShape{"cushion", preview::cushion_mesh}),
                         [](const auto& row) { return std::string(row.param.name); });

// The distance between two u on a circle of length 1.
float around(float a, float b)
{
    const float d = std::fabs(a - b);
    return std::fmin(d, 1.0f - d);
}

// A ray at the sphere from outside hits it where its coordinates are the
// longitude and latitude of the point, on both sides of the seam too, where
// one position has u = 0 and u = 1: a shared coordinate there would blend
// the whole texture into one column of triangles.
TEST(HitCoordinates, AreTheSpheresLongitudeAndLatitude)
{
    const preview::RayTracer tracer(preview::sphere_mesh(), Mesh{});
    const Vec3 centre{0.0f, 1.0f, 0.0f};
    struct Row {
        float longitude, latitude; // degrees; longitude from +z towards +x
    };
    const Row rows[] = {{0.0f, 0.0f},    {0.3f, 10.0f},  {-0.3f, -10.0f}, {179.9f, 30.0f}, {-179.9f, 30.0f},
                        {90.0f, 45.0f},  {-90.0f, -45.0f}, {45.0f, 80.0f}, {120.0f, -60.0f}};
    for (const Row& row : rows) {
        const float lon = row.longitude * preview::kPi / 180.0f, lat = row.latitude * preview::kPi / 180.0f;
        const Vec3 out{std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon)};
        const preview::Hit hit = tracer.intersect({centre + out * 3.0f, -out});
        ASSERT_EQ(hit.surface, preview::Surface::cloth) << row.longitude << ", " << row.latitude;
        const float expected_u = row.longitude / 360.0f - std::floor(row.longitude / 360.0f);
        const float expected_v = 0.5f + row.latitude / 180.0f;
        EXPECT_LT(around(hit.uv.u, expected_u), 2e-3f) << row.longitude << ", " << row.latitude << ": u " << hit.uv.u;
        EXPECT_NEAR(hit.uv.v, expected_v, 2e-3f) << row.longitude << ", " << row.latitude;
    }
}

class ObjFile : public ::testing::Test {
protected:
    void TearDown() override { std::remove(path_.c_str()); }
    const std::string& write(const std::string& text)
    {
        std::ofstream(path_) << text;
        return path_;
    }
    std::string path_ = ::testing::TempDir() + "napsheen_uv_test.obj";
};

// A square of two triangles facing +z, its corners' coordinates given by vt
// and indexed apart from the positions and normals, u running from 0 to 2.
const char* const kSquare = R"(v -1 -1 0
v 1 -1 0
v 1 1 0
v -1 1 0
vt 0 0
vt 2 0
vt 2 1
vt 0 1
vn 0 0 1
f 1/1/1 2/2/1 3/3/1
f 1/1/1 3/3/1 4/4/1
)";

TEST_F(ObjFile, CoordinatesComeFromVtAndAreBlendedAtTheHit)
{
    const Mesh mesh = preview::read_obj_mesh(write(kSquare));
    ASSERT_EQ(mesh.uv_triangles.size(), 2u);
    const preview::RayTracer tracer(mesh, Mesh{});
    struct Row {
        float x, y, u, v;
    } const rows[] = {{0.0f, 0.0f, 1.0f, 0.5f}, {-0.5f, 0.5f, 0.5f, 0.75f}, {0.9f, -0.9f, 1.9f, 0.05f}};
    for (const Row& row : rows) {
        preview::UvFrame frame{};
        const preview::Hit hit = tracer.intersect({{row.x, row.y, 5.0f}, {0.0f, 0.0f, -1.0f}}, &frame);
        ASSERT_EQ(hit.surface, preview::Surface::cloth);
        EXPECT_NEAR(hit.uv.u, row.u, 1e-5f) << row.x << ", " << row.y;
        EXPECT_NEAR(hit.uv.v, row.v, 1e-5f) << row.x << ", " << row.y;
        // u runs twice as fast as x, v as fast as y: the frame says how far the point moves per unit.
        EXPECT_NEAR(frame.du.x, 1.0f, 1e-5f);
        EXPECT_NEAR(frame.du.y, 0.0f, 1e-5f);
        EXPECT_NEAR(frame.dv.x, 0.0f, 1e-5f);
        EXPECT_NEAR(frame.dv.y, 2.0f, 1e-5f);
    }
}

TEST_F(ObjFile, WithoutCoordinatesOnEveryCornerHasNone)
{
    // The second face's corners name no vt.
    const Mesh mesh = preview::read_obj_mesh(write("v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvt 0 0\nvt 1 0\nvt 0 1\n"
                                                   "f 1/1 2/2 3/3\nf 2 4 3\n"));
    EXPECT_TRUE(mesh.uv_triangles.empty());
    const preview::Hit hit = preview::RayTracer(mesh, Mesh{}).intersect({{0.2f, 0.2f, 1.0f}, {0.0f, 0.0f, -1.0f}});
    ASSERT_EQ(hit.surface, preview::Surface::cloth);
    EXPECT_EQ(hit.uv.u, 0.0f);
    EXPECT_EQ(hit.uv.v, 0.0f);
}

TEST_F(ObjFile, RefusesACoordinateThatIsNotAFiniteNumber)
{
    try {
        preview::read_obj_mesh(write("v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 nan\nvt 1 0\nvt 0 1\nf 1/1 2/2 3/3\n"));
        FAIL() << "read a vt of nan";
    } catch (const std::exception& failure) {
        EXPECT_NE(std::string(failure.what()).find("'nan' is not a finite number"), std::string::npos)
            << failure.what();
    }
}

// Appending a part with coordinates to one without, and the reverse, keeps
// one coordinate triangle per triangle, the part's own where it has them.
TEST(MeshCoordinates, AppendKeepsOneCoordinateTrianglePerTriangle)
{
    Mesh plain;
    plain.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    plain.triangles = {{0, 1, 2}};
    Mesh textured = plain;
    textured.uvs = {{0.25f, 0.5f}, {0.75f, 0.5f}, {0.25f, 1.0f}};
    textured.uv_triangles = {{0, 1, 2}};

    Mesh first = plain;
    preview::append(first, textured);
    ASSERT_EQ(first.uv_triangles.size(), 2u);
    EXPECT_EQ(first.uvs[first.uv_triangles[0][1]].u, 0.0f);
    EXPECT_EQ(first.uvs[first.uv_triangles[1][1]].u, 0.75f);

    Mesh second = textured;
    preview::append(second, plain);
    ASSERT_EQ(second.uv_triangles.size(), 2u);
    EXPECT_EQ(second.uvs[second.uv_triangles[0][1]].u, 0.75f);
    EXPECT_EQ(second.uvs[second.uv_triangles[1][2]].v, 0.0f);

    Mesh neither = plain;
    preview::append(neither, plain);
    EXPECT_TRUE(neither.uv_triangles.empty());
    EXPECT_TRUE(neither.uvs.empty());
}

} // namespace
} // namespace preview_test
