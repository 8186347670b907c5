// The declaration as documents present it: the comment above a line, a
// description's first sentence and the rest, and the range text of each kind
// of parameter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documented_shader.h"
#include "scene_language/scene_file.h"

namespace napsheen_test {
namespace {

namespace mi = napsheen::mi;

TEST(CommentAbove, JoinsTheCommentLinesRightAboveALine)
{
    const std::vector<std::string> lines = {
        "# A file's heading.",         // 1
        "",                            // 2: a blank line ends a comment
        "  # Width of the lobe.",      // 3
        "  #",                         // 4: an empty comment line adds nothing
        "  #   Smaller is tighter.",   // 5
        "  #: softmin 0.05",           // 6: an annotation ends it too
        "  # The value below.",        // 7
        "scalar \"spread\",",          // 8
        "scalar \"weight\",",          // 9: no comment right above
    };
    EXPECT_EQ(mi::comment_above(lines, 8), "The value below.");
    EXPECT_EQ(mi::comment_above(lines, 6), "Width of the lobe. Smaller is tighter.");
    EXPECT_EQ(mi::comment_above(lines, 9), "");
    EXPECT_EQ(mi::comment_above(lines, 2), "A file's heading.");
    EXPECT_EQ(mi::comment_above(lines, 1), "");
    EXPECT_EQ(mi::comment_above(lines, 40), ""); // past the end
}

TEST(Description, SplitsAtTheFirstSentence)
{
    const std::string text = "Width of the lobe: max(I.D, 0) to 1/spread. At 0 it vanishes. Below 0 it is infinite.";
    EXPECT_EQ(mi::summary(text), "Width of the lobe: max(I.D, 0) to 1/spread.");
    EXPECT_EQ(mi::details(text), "At 0 it vanishes. Below 0 it is infinite.");
    EXPECT_EQ(mi::summary("One sentence only."), "One sentence only.");
    EXPECT_EQ(mi::details("One sentence only."), "");
    EXPECT_EQ(mi::summary(""), "");
}

TEST(RangeText, SaysTheSliderAndTheLimits)
{
    const std::string file = "declare shader color \"s\" (\n"
                             "    # A weight. More is brighter.\n"
                             "    scalar \"weight\" default 0.5, #: min 0 softmax 1\n"
                             "    scalar \"both\" default 0.5,   #: min -1 max 2\n"
                             "    integer \"mode\" default 0,    #: min 0 max 2\n"
                             "    color \"tint\" default 1 1 1,\n"
                             "    array light \"lights\"\n"
                             ")\nend declare\n"
                             "gui \"gui_s\" {\n"
                             "    control \"weight\" \"scalar\" (\"uiName\" \"Weight\", \"range\" 0 1)\n"
                             "    control \"both\" \"scalar\" (\"range\" 0 1)\n"
                             "    control \"mode\" \"integer\" (\"range\" 0 2, \"items\" \"Off\" \"On\" \"Both\")\n"
                             "}\n";
    const std::string path = testing::TempDir() + "/documented.mi";
    {
        std::FILE* out = std::fopen(path.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fputs(file.c_str(), out);
        std::fclose(out);
    }
    const mi::DocumentedShader shader = mi::read_documented_shader(path, "s");
    ASSERT_EQ(shader.parameters.size(), 5u);
    EXPECT_EQ(shader.parameters[0].label, "Weight");
    EXPECT_EQ(shader.parameters[1].label, "both"); // no uiName: the name
    EXPECT_EQ(shader.parameters[0].description, "A weight. More is brighter.");
    EXPECT_EQ(shader.parameters[1].description, "");
    EXPECT_EQ(mi::range_text(shader.parameters[0]), "0 to 1, at least 0");
    EXPECT_EQ(mi::range_text(shader.parameters[1]), "0 to 1, at least -1, at most 2");
    EXPECT_EQ(mi::range_text(shader.parameters[2]), "0: Off, 1: On, 2: Both");
    EXPECT_EQ(mi::range_text(shader.parameters[3]), ""); // no gui control
    EXPECT_EQ(mi::range_text(shader.parameters[4]), "");
    const std::string table = mi::parameter_table(shader);
    EXPECT_NE(table.find("| Weight | `weight` | scalar | 0.5 | 0 to 1, at least 0 | A weight. |\n"), std::string::npos)
        << table;
    EXPECT_NE(table.find("| lights | `lights` | array light | none |  |  |\n"), std::string::npos) << table;
    EXPECT_NE(table.find("- `weight`: More is brighter.\n"), std::string::npos) << table;
    EXPECT_THROW(mi::read_documented_shader(path, "other"), mi::SyntaxError);
}

} // namespace
} // namespace napsheen_test
