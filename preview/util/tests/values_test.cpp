// Strict parsing of the flags' numbers, counts, sizes, colours and names:
// what is taken, and what each refusal says.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "util/failure.h"
#include "util/names.h"
#include "util/values.h"

namespace preview_test {
namespace {

// One row of the table: the test's name, a call that parses and may check its own result with
// EXPECT, and text that the refusal's message must contain.
struct Parse {
    const char* name;
    std::function<void()> parse;
    const char* refusal; // empty: taken
};

// GoogleTest prints a parameter with this in its failure output; only the name is printed, since a
// std::function has nothing readable to show.
void PrintTo(const Parse& p, std::ostream* out) { *out << p.name; }

class Values : public ::testing::TestWithParam<Parse> {};

// An empty refusal means the call must return normally. Otherwise it must throw a preview::Failure
// whose message contains the refusal as a substring, so a row may match only the end of a message.
// Other exception types are not caught here.
TEST_P(Values, AreTakenOrRefusedWithTheirProblem)
{
    const Parse& p = GetParam();
    if (std::string(p.refusal).empty()) {
        EXPECT_NO_THROW(p.parse());
        return;
    }
    try {
        p.parse();
        // Reached only when the parse returned instead of refusing.
        FAIL() << "taken";
    } catch (const preview::Failure& failure) {
        EXPECT_NE(std::string(failure.what()).find(p.refusal), std::string::npos) << failure.what();
    }
}

using namespace preview;

// Each row's name becomes its test's name, so names must be unique and made of letters, digits and
// underscores. Rows such as count_far_below check that a number beyond an int's range is reported
// on the side its sign gives.
INSTANTIATE_TEST_SUITE_P(
    Parsing, Values,
    ::testing::Values(
        Parse{"number_with_plus", [] { EXPECT_EQ(parse_number("+0.5", "--x"), 0.5f); }, ""},
        Parse{"number_negative_zero", [] { EXPECT_TRUE(std::signbit(parse_number("-0", "--x"))); }, ""},
        Parse{"number_with_trailing_text", [] { parse_number("0.5x", "--x"); }, "--x: '0.5x' is not a finite number"},
        Parse{"number_empty", [] { parse_number("", "--x"); }, "--x: '' is not a finite number"},
        Parse{"number_nan", [] { parse_number("nan", "--x"); }, "is not a finite number"},
        Parse{"number_too_large", [] { parse_number("1e40", "--x"); }, "1e40 is too large for a 32-bit float"},
        Parse{"number_too_small", [] { parse_number("1e-50", "--x"); }, "1e-50 is too close to 0"},
        Parse{"integer_out_of_range", [] { parse_integer("99999999999", "--n"); }, "out of range for a 32-bit"},
        Parse{"count_at_its_cap", [] { EXPECT_EQ(parse_count("64", "--n", 64), 64); }, ""},
        Parse{"count_over_its_cap", [] { parse_count("65", "--n", 64); }, "--n: 65 is too large; at most 64"},
        Parse{"count_zero", [] { parse_count("0", "--n", 64); }, "it must be 1 or more"},
        Parse{"count_far_below", [] { parse_count("-99999999999", "--n", 64); }, "it must be 1 or more"},
        Parse{"size_square", [] { EXPECT_EQ(parse_size("12", "--size").height, 12); }, ""},
        Parse{"size_largest", [] { EXPECT_EQ(parse_size("8192x1", "--size").width, kLargestSide); }, ""},
        Parse{"size_too_large", [] { parse_size("8193x1", "--size"); }, "at most 8192"},
        Parse{"size_half_given", [] { parse_size("12x", "--size"); }, "is not a size (N or WxH)"},
        Parse{"colour_grey", [] { EXPECT_EQ(parse_color("0.5", "--c").b, 0.5f); }, ""},
        Parse{"colour_alpha", [] { EXPECT_EQ(parse_color("1,1,1,0.25", "--c").a, 0.25f); }, ""},
        Parse{"colour_of_two", [] { parse_color("1,1", "--c"); }, "is not a colour (R,G,B or R,G,B,A"},
        Parse{"colour_channel_infinite", [] { parse_color("1,inf,1", "--c"); }, "'1,inf,1': inf is not a finite"},
        Parse{"light_colour_with_alpha", [] { parse_rgb("1,1,1,1", "--c"); }, "lights have no alpha"},
        Parse{"names_none", [] { EXPECT_TRUE(parse_names("none", "--l").empty()); }, ""},
        Parse{"names_with_a_hole", [] { parse_names("key,,rim", "--l"); }, "a comma-separated list of light names"}),
    [](const auto& row) { return std::string(row.param.name); });

enum class Fruit { apple, pear, plum };
// The table's order is the order that listed writes the names in.
constexpr Named<Fruit> kFruit[] = {{"apple", Fruit::apple}, {"pear", Fruit::pear}, {"plum", Fruit::plum}};

TEST(Names, GoBothWaysAndListForMessagesAndChoices)
{
    for (const Named<Fruit>& fruit : kFruit)
        EXPECT_EQ(value_named(kFruit, name_of(kFruit, fruit.value)), fruit.value);
    // The lookup is case-sensitive, so "Pear" finds nothing.
    EXPECT_FALSE(value_named(kFruit, "Pear"));
    // The second separator goes only before the last name; the first goes between all the others.
    EXPECT_EQ(listed(kFruit, ", ", " or "), "apple, pear or plum");
    EXPECT_EQ(listed(kFruit, ",", ","), "apple,pear,plum");
}

} // namespace
} // namespace preview_test
