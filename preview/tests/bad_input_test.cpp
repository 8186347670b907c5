// Every kind of bad input: one line naming the problem, exit code 2, and no
// file left where the output would have gone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "preview_runs.h"

namespace preview_test {
namespace {

namespace fs = std::filesystem;

struct BadInput {
    const char* name;
    Args args;          // "@" stands for the test's folder
    const char* names;  // what the message must name
};

void PrintTo(const BadInput& c, std::ostream* out) { *out << c.name; }

class BadInputs : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputs, OneLineExitTwoNoOutput)
{
    const std::string folder = test_folder();
    std::ofstream(folder + "/not-a-library.so") << "this is text\n";
    std::ofstream(folder + "/a-file") << "in the way\n";
    fs::create_directories(folder + "/a-folder.png");
    expect_refused(GetParam().args, GetParam().names, folder);
}

INSTANTIATE_TEST_SUITE_P(
    Preview, BadInputs,
    ::testing::Values(
        BadInput{"unknown_flag", {"--frobnicate"}, "--frobnicate"},
        BadInput{"unknown_argument", {"stray"}, "stray"},
        BadInput{"letters_for_a_number", {"--retro-spread", "abc"}, "--retro-spread: 'abc'"},
        // An empty or missing value never takes the next flag as its value.
        BadInput{"empty_value", {"--retro-spread=", "--size=32"}, "--retro-spread: the value is empty"},
        BadInput{"empty_colour", {"--diffuse-color=", "--spp", "2"}, "--diffuse-color: the value is empty"},
        BadInput{"value_missing_before_a_flag", {"--retro-spread", "--size=32"},
                 "--retro-spread: no value given; the next word, '--size=32', is a flag"},
        BadInput{"output_missing_before_a_flag", {"--preset", "velvet", "-o", "--quiet"}, "-o: no value given"},
        BadInput{"number_with_a_tail", {"--retro-weight", "0.4x"}, "--retro-weight: '0.4x'"},
        BadInput{"infinite_number", {"--horizon-exponent", "inf"}, "--horizon-exponent"},
        BadInput{"integer_with_a_fraction", {"--light-mode", "1.5"}, "--light-mode: '1.5'"},
        BadInput{"colour_of_two", {"--diffuse-color", "0.5,0.2"}, "--diffuse-color: '0.5,0.2'"},
        BadInput{"colour_with_a_gap", {"--sheen-color", "0.5,,0.2"}, "--sheen-color"},
        BadInput{"light_colour", {"--key-color", "warm"}, "--key-color: 'warm'"},
        BadInput{"size_zero", {"--size", "0"}, "--size"},
        BadInput{"size_negative", {"--size=-3"}, "--size"},
        BadInput{"height_zero", {"--size", "64x0"}, "--size"},
        BadInput{"size_malformed", {"--size", "64by64"}, "--size"},
        BadInput{"size_too_large", {"--size", "9000x10"}, "at most 8192"},
        BadInput{"sheet_too_large", {"--sweep", "retro_spread=0:1:64", "--sweep", "retro_weight=0:1:64", "--size", "200"},
                 "contact sheet"},
        BadInput{"samples_zero", {"--spp", "0"}, "--spp"},
        BadInput{"samples_negative", {"--spp=-4"}, "--spp"},
        BadInput{"threads_zero", {"--threads", "0"}, "--threads"},
        BadInput{"area_samples_zero", {"--area-samples", "0"}, "--area-samples"},
        BadInput{"gather_samples_zero", {"--gather-samples", "0"}, "--gather-samples"},
        BadInput{"light_size_zero", {"--light-size", "0"}, "--light-size"},
        BadInput{"missing_library", {"--library", "@/nowhere/napSheen.so"}, "@/nowhere/napSheen.so"},
        BadInput{"not_a_library", {"--library", "@/not-a-library.so"}, "not-a-library.so"},
        BadInput{"library_of_another_version", {"--library", NAPSHEEN_FAKE_V3}, "version 3"},
        BadInput{"library_without_shading", {"--library", NAPSHEEN_FAKE_INCOMPLETE}, "does not export napSheen"},
        BadInput{"output_extension", {"-o", "@/out.tif"}, ".png or .exr"},
        BadInput{"output_under_a_file", {"-o", "@/a-file/out.png"}, "a-file"},
        BadInput{"output_is_a_folder", {"-o", "@/a-folder.png"}, "is a folder"},
        BadInput{"unknown_preset", {"--preset", "tweed"}, "tweed"},
        BadInput{"unknown_pattern", {"--connect", "diffuse_color=plaid"}, "plaid"},
        BadInput{"connect_unknown_field", {"--connect", "shine=checker"}, "shine"},
        BadInput{"connect_an_integer", {"--connect", "light_mode=checker"}, "light_mode"},
        BadInput{"connect_malformed_value", {"--connect", "retro_weight=checker:lots"}, "lots"},
        BadInput{"connect_twice", {"--connect", "retro_weight=checker", "--connect", "retro-weight=stripes"},
                 "twice"},
        BadInput{"sweep_without_count", {"--sweep", "retro_spread=0:1"}, "FIELD=FROM:TO:N"},
        BadInput{"sweep_unknown_field", {"--sweep", "fuzz=0:1:3"}, "fuzz"},
        BadInput{"sweep_of_no_swatches", {"--sweep", "retro_spread=0:1:0"}, "--sweep"},
        BadInput{"sweep_colour_malformed", {"--sweep", "sheen_color=0,0:1,1,1:3"}, "0,0"},
        BadInput{"three_sweeps",
                 {"--sweep", "retro_spread=0:1:2", "--sweep", "retro_weight=0:1:2", "--sweep", "light_mode=0:1:2"},
                 "at most twice"},
        BadInput{"sweep_and_albedo", {"--sweep", "retro_spread=0:1:2", "--albedo"}, "--albedo"},
        BadInput{"unknown_light_listed", {"--lights", "key,sun"}, "sun"},
        BadInput{"light_listed_but_off", {"--rim", "off", "--lights", "rim"}, "rim"},
        BadInput{"unknown_light_linked", {"--link", "sun"}, "sun"},
        BadInput{"unknown_light_type", {"--key", "laser"}, "laser"},
        BadInput{"missing_font", {"--sweep", "retro_spread=0:1:2", "--font", "@/no-font.ttf"}, "no-font.ttf"},
        // An unknown flag is named, with the flags it most likely meant.
        BadInput{"unknown_flag_by_its_help", {"--samples", "64"}, "--samples: no such flag; did you mean --spp"},
        BadInput{"unknown_flag_misspelt", {"--sise", "64"}, "--sise: no such flag; did you mean --size?"},
        BadInput{"unknown_flag_underscored", {"--retro_spread", "0.3"}, "did you mean --retro-spread?"},
        BadInput{"unknown_flag_british", {"--diffuse-colour=1"},
                 "--diffuse-colour: no such flag; did you mean --diffuse-color?"},
        BadInput{"flag_without_dashes", {"size", "64"}, "'size': an argument without a flag; did you mean --size?"},
        // A number of the right form but out of range says so.
        BadInput{"size_beyond_an_integer", {"--size", "99999999999"}, "--size: 99999999999 is too large"},
        BadInput{"colour_beyond_a_float", {"--diffuse-color", "1e40,0,0"}, "1e40 is too large for a 32-bit float"},
        BadInput{"number_below_a_float", {"--retro-spread", "1e-50"}, "1e-50 is too close to 0"},
        BadInput{"integer_beyond_an_integer", {"--light-mode", "99999999999"}, "out of range for a 32-bit integer"},
        BadInput{"samples_beyond_the_cap", {"--spp", "2147483647"}, "--spp: 2147483647 is too large; at most 4096"},
        BadInput{"area_samples_beyond_the_cap", {"--area-samples", "2147483647"}, "at most 1024"},
        BadInput{"gather_samples_beyond_the_cap", {"--gather-samples", "99999999999"}, "at most 1024"},
        BadInput{"swatches_beyond_the_cap", {"--sweep", "retro_spread=0:1:65"}, "at most 64"},
        BadInput{"light_colour_with_alpha", {"--key-color", "1,1,1,1"}, "--key-color: '1,1,1,1' has four values"},
        // Only out/ is made when missing: another missing folder is most likely a typo.
        BadInput{"output_folder_missing", {"-o", "@/typo/out.png"}, "the folder @/typo does not exist"},
        BadInput{"output_folders_missing_and_a_font",
                 {"--sweep", "retro_spread=0:1:2", "--font", "@/no-font.ttf", "-o", "@/nd/a/b/x.png"},
                 "the folder @/nd/a/b does not exist"},
        BadInput{"sweep_labels_cannot_fit", {"--sweep", "sheen_color=0,0,0:1,1,1:3", "--size", "8"},
                 "labels do not fit swatches 8 pixels wide"}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace preview_test
