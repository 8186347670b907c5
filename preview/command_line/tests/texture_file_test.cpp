// How a texture file's values become linear: a PNG's sRGB codes.
#include <gtest/gtest.h>

#include "command_line/texture_file.h"

namespace preview_test {
namespace {

// The sRGB curve: linear below code 11, a power of 2.4 above; values from
// the sRGB standard's formula, worked out by hand.
TEST(TextureFile, DecodesAPngsCodesFromSrgb)
{
    struct Row {
        int code;
        float linear;
    } const rows[] = {{0, 0.0f}, {10, 0.0030352698f}, {11, 0.0033465358f}, {64, 0.0512694f},
                      {128, 0.2158605f}, {188, 0.5028865f}, {255, 1.0f}};
    for (const Row& row : rows)
        EXPECT_NEAR(preview::srgb_code_to_linear(static_cast<uint8_t>(row.code)), row.linear, 2e-7f) << row.code;
}

} // namespace
} // namespace preview_test
