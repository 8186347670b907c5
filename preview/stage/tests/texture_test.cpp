// Texture lookups, and the normal map's bending of the shading normal.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "stage/normal_map.h"
#include "stage/texture.h"

namespace preview_test {
namespace {

using preview::Point2;
using preview::Rgb;
using preview::TexelImage;
using preview::Vec3;

// 2 x 2 texels, their red channels 0, 1 (top row) and 2, 3 (bottom row), and
// green the same as red, blue 10 times it.
TexelImage two_by_two()
{
    TexelImage image{2, 2, {}};
    for (float red : {0.0f, 1.0f, 2.0f, 3.0f})
        image.texels.push_back({red, red, 10.0f * red});
    return image;
}

// Texel centres at (0.25, 0.75) top left, (0.75, 0.75) top right,
// (0.25, 0.25) bottom left, (0.75, 0.25) bottom right; between them the
// lookup blends, and past the image's edges it wraps round to the opposite
// edge, so a tiled texture repeats without a seam.
TEST(TextureLookup, BlendsTheFourTexelsAroundAPointAndWrapsAtTheEdges)
{
    const TexelImage image = two_by_two();
    struct Row {
        const char* what;
        Point2 uv;
        float red;
    } const rows[] = {
        {"top left centre", {0.25f, 0.75f}, 0.0f},
        {"top right centre", {0.75f, 0.75f}, 1.0f},
        {"bottom left centre", {0.25f, 0.25f}, 2.0f},
        {"bottom right centre", {0.75f, 0.25f}, 3.0f},
        {"between the top two", {0.5f, 0.75f}, 0.5f},
        {"between the left two", {0.25f, 0.5f}, 1.0f},
        {"the middle of four", {0.5f, 0.5f}, 1.5f},
        {"a quarter of the way", {0.375f, 0.75f}, 0.25f},
        {"one repeat to the right", {1.75f, 0.75f}, 1.0f},
        {"repeats to the left and down", {-1.75f, -2.75f}, 2.0f},
        {"across the right edge: half the right and half the left column", {1.0f, 0.75f}, 0.5f},
        {"across the bottom edge: half the bottom and half the top row", {0.25f, 0.0f}, 1.0f},
        {"the corner of the image: all four", {0.0f, 0.0f}, 1.5f},
        {"far out, tiled 1000 times", {1000.25f, 1000.75f}, 0.0f},
        {"not a number: the bottom left texel", {std::nanf(""), 0.3f}, 2.0f},
    };
    for (const Row& row : rows) {
        const Rgb value = preview::texture_lookup(image, row.uv);
        EXPECT_FLOAT_EQ(value.r, row.red) << row.what;
        EXPECT_FLOAT_EQ(value.g, row.red) << row.what;
        EXPECT_FLOAT_EQ(value.b, 10.0f * row.red) << row.what;
    }
}

// The library must see a flat texture's colour as the same bits as the
// colour given as a value: no blend may round it.
TEST(TextureLookup, AFlatTextureGivesItsColourBitForBit)
{
    const Rgb colour{0.45f, 0.07f, 0.0811f};
    const TexelImage image{3, 5, std::vector<Rgb>(15, colour)};
    for (const Point2 uv : {Point2{0.1f, 0.2f}, Point2{0.77f, 0.31f}, Point2{-3.3f, 12.9f}, Point2{0.5f, 0.0f}}) {
        const Rgb value = preview::texture_lookup(image, uv);
        EXPECT_EQ(std::memcmp(&value, &colour, sizeof colour), 0) << uv.u << ", " << uv.v;
    }
}

// A hit on a surface facing +z whose texture runs right along +x and up
// along +y.
preview::Hit facing_camera()
{
    preview::Hit hit;
    hit.surface = preview::Surface::cloth;
    hit.normal = hit.geometric = {0.0f, 0.0f, 1.0f};
    return hit;
}

const preview::UvFrame kRightAlongX{{2.0f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f}};

TexelImage flat_map(Rgb texel) { return TexelImage{1, 1, {texel}}; }

TEST(NormalMap, TiltsTheNormalTowardsTheTexturesRightAndUp)
{
    struct Row {
        const char* what = nullptr;
        Rgb texel;
        float strength = 0.0f;
        Vec3 expected;
    } const rows[] = {
        {"to the right (u)", {1.0f, 0.5f, 1.0f}, 1.0f, {0.7071068f, 0.0f, 0.7071068f}},
        {"up (v)", {0.5f, 1.0f, 1.0f}, 1.0f, {0.0f, 0.7071068f, 0.7071068f}},
        {"to the left, half as far", {0.25f, 0.5f, 1.0f}, 1.0f, {-0.4472136f, 0.0f, 0.8944272f}},
        {"to the left at strength 2: twice as far", {0.25f, 0.5f, 1.0f}, 2.0f, {-0.7071068f, 0.0f, 0.7071068f}},
    };
    for (const Row& row : rows) {
        const Vec3 n = preview::mapped_normal(flat_map(row.texel), row.strength, facing_camera(), kRightAlongX);
        EXPECT_NEAR(n.x, row.expected.x, 1e-6f) << row.what;
        EXPECT_NEAR(n.y, row.expected.y, 1e-6f) << row.what;
        EXPECT_NEAR(n.z, row.expected.z, 1e-6f) << row.what;
    }
}

// Seen from behind, the normal is turned to the viewer and the texture is
// mirrored: up the texture stays up, so a thread's slope keeps its side.
TEST(NormalMap, SeenFromBehindStillTiltsUpTheTexture)
{
    preview::Hit hit = facing_camera();
    hit.normal = hit.geometric = {0.0f, 0.0f, -1.0f};
    const Vec3 n = preview::mapped_normal(flat_map({0.5f, 1.0f, 1.0f}), 1.0f, hit, kRightAlongX);
    EXPECT_NEAR(n.x, 0.0f, 1e-6f);
    EXPECT_NEAR(n.y, 0.7071068f, 1e-6f);
    EXPECT_NEAR(n.z, -0.7071068f, 1e-6f);
}

// Where the map says "no tilt", or cannot say where the texture runs, the
// shader gets the very normal it would without a map.
TEST(NormalMap, LeavesTheNormalAloneWhereItCannotOrNeedNotBendIt)
{
    preview::Hit hit = facing_camera();
    hit.normal = {0.0f, 0.6f, 0.8000001f}; // not quite unit: a blend of vertex normals
    struct Row {
        const char* what = nullptr;
        Rgb texel;
        float strength = 0.0f;
        preview::UvFrame frame;
    } const rows[] = {
        {"a flat texel", {0.5f, 0.5f, 1.0f}, 1.0f, kRightAlongX},
        {"strength 0", {1.0f, 0.0f, 0.5f}, 0.0f, kRightAlongX},
        {"no coordinates", {1.0f, 0.5f, 0.5f}, 1.0f, {}},
        {"coordinates running along the normal", {1.0f, 0.5f, 0.5f}, 1.0f, {{0.0f, 0.6f, 0.8f}, {0.0f, 0.0f, 0.0f}}},
        {"a texel pointing into the surface", {0.5f, 0.5f, 0.0f}, 1.0f, kRightAlongX},
        {"a tilt that would turn below the surface", {0.5f, 1.0f, 0.51f}, 4.0f, kRightAlongX},
    };
    for (const Row& row : rows) {
        const Vec3 n = preview::mapped_normal(flat_map(row.texel), row.strength, hit, row.frame);
        EXPECT_EQ(std::memcmp(&n, &hit.normal, sizeof n), 0) << row.what << ": " << n.x << ", " << n.y << ", " << n.z;
    }
}

} // namespace
} // namespace preview_test
