// The flags suggested for an unknown one.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "command_line/flag_suggestion.h"

namespace preview_test {
namespace {

// Seven flags whose help text matters, since "--samples" is expected to match by a word of the
// help rather than by spelling.
std::vector<preview::KnownFlag> known_flags()
{
    return {{"--size", "image size N or WxH"},
            {"--spp", "camera samples per pixel (default 16)"},
            {"--sky", "brightness of the sky"},
            {"--area-samples", "samples per area light and shading call"},
            {"--retro-spread", "width of the retro-reflective sheen"},
            {"--retro-weight", "weight of the retro-reflective sheen"},
            {"--output", "image file, .png or .exr"}};
}

// `flags` lists the expected suggestions in the order likely_flags returns them.
struct Suggestion {
    const char* unknown;
    std::vector<std::string> flags;
};

// Names each discovered test by its unknown flag rather than by its bytes.
void PrintTo(const Suggestion& suggestion, std::ostream* out) { *out << suggestion.unknown; }

class Suggestions : public ::testing::TestWithParam<Suggestion> {};

TEST_P(Suggestions, NameTheLikelyFlags)
{
    // Compares whole vectors, so both the order and the number of suggestions must match.
    EXPECT_EQ(preview::likely_flags(GetParam().unknown, known_flags()), GetParam().flags);
}

// The last two cases expect nothing: "--frobnicate" resembles no flag, and "--" leaves no name to
// compare.
INSTANTIATE_TEST_SUITE_P(
    Flags, Suggestions,
    ::testing::Values(Suggestion{"--sise", {"--size"}},                 // a letter wrong
                      Suggestion{"--Retro_Spread=0.3", {"--retro-spread"}}, // another spelling of the name
                      Suggestion{"--retro-sprad", {"--retro-spread"}},
                      Suggestion{"--retro-wieght", {"--retro-weight"}},
                      Suggestion{"--samples", {"--spp", "--area-samples"}}, // a word of their help
                      Suggestion{"-output", {"--output"}},
                      Suggestion{"--frobnicate", {}},
                      Suggestion{"--", {}}));

// "kitten" to "sitting" takes three edits (k to s, e to i, then adding g), "colour" to "color"
// takes one deletion, and "spp" to "" takes three deletions.
TEST(Suggestions, EditDistanceCountsEachEdit)
{
    EXPECT_EQ(preview::edit_distance("", ""), 0);
    EXPECT_EQ(preview::edit_distance("size", "size"), 0);
    EXPECT_EQ(preview::edit_distance("size", "sise"), 1);
    EXPECT_EQ(preview::edit_distance("spp", ""), 3);
    EXPECT_EQ(preview::edit_distance("kitten", "sitting"), 3);
    EXPECT_EQ(preview::edit_distance("colour", "color"), 1);
}

} // namespace
} // namespace preview_test
