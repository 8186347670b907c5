// Bad meshes, environments and stage flags: one line naming the problem,
// exit code 2, and no file left where the output would have gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "preview_runs.h"
#include "test_environment.h"

namespace preview_test {
namespace {

namespace fs = std::filesystem;

// The files the cases refer to, made in the test's folder.
void make_inputs(const std::string& folder)
{
    // Each file is written in binary mode through a temporary stream, which is closed and flushed
    // at the end of the statement, so every file is complete before any case reads it.
    const auto text = [&folder](const char* name, const char* content) {
        std::ofstream(folder + "/" + name, std::ios::binary) << content;
    };
    // Zero-byte inputs, which the cases expect to be refused as empty before any parsing.
    text("empty.obj", "");
    text("empty.exr", "");
    // Readable text with no vertex or face lines, so the refusal names the missing faces rather
    // than the format.
    text("words.obj", "this is a letter, not a model\n");
    text("nan.obj", "v 0 0 0\nv 1 0 0\nv nan 1 0\nf 1 2 3\n");
    // 1e39 is above the largest float (about 3.4e38), so it cannot be read as a finite
    // single-precision number.
    text("overflow.obj", "v 0 0 0\nv 1 0 0\nv 0 1e39 0\nf 1 2 3\n");
    text("missing-vertex.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n");
    // Three collinear vertices on the x axis give a triangle of zero area.
    text("flat.obj", "v 0 0 0\nv 1 0 0\nv 2 0 0\nf 1 2 3\n");
    // This index is larger than the largest 64-bit unsigned value (about 1.8e19).
    text("index-overflow.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 99999999999999999999\n");
    text("index-wraps.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\n\nf 1 2 4294967299\n");
    text("normal-index-wraps.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2//1 3//4294967297\n");
    text("text.exr", "this is text\n");
    // The length 12 is needed because the literal holds a nul: without it the string would end
    // after "v 0 0 0\n", 8 bytes, and lose the four binary bytes.
    std::ofstream(folder + "/binary.obj", std::ios::binary) << std::string("v 0 0 0\n\0\x01\x02\x03", 12);
    // Larger than any model read, at no cost on disk.
    std::ofstream(folder + "/huge.obj").close();
    // resize_file needs an existing file, hence the empty stream opened and closed above. 600 <<
    // 20 bytes is 600 MiB, over the 512 MiB the case expects as the limit.
    fs::resize_file(folder + "/huge.obj", (600ull << 20));

    // 9000 texels wide, which the case expects to be refused as too large, with the size quoted.
    write_environment(folder + "/wide.exr", preview::Image(9000, 2));
    preview::Image not_a_number = uniform_environment({1.0f, 1.0f, 1.0f});
    // One texel's green channel only, so the message must count exactly 1 texel.
    not_a_number.at(3, 4)[1] = std::nanf("");
    write_environment(folder + "/nan.exr", not_a_number);
    write_environment(folder + "/whole.exr", patch_environment(0.0f));
    // cut.exr keeps the first half of a valid file's bytes, so it starts like OpenEXR but cannot
    // be read to its end.
    const auto bytes = fs::file_size(folder + "/whole.exr");
    fs::copy_file(folder + "/whole.exr", folder + "/cut.exr");
    fs::resize_file(folder + "/cut.exr", bytes / 2);
}

struct BadStage {
    const char* name;
    Args args;         // "@" stands for the test's folder
    const char* names; // what the message must name
};

// Found by argument-dependent lookup, so gtest prints just the case name instead of the raw bytes
// of the struct.
void PrintTo(const BadStage& c, std::ostream* out) { *out << c.name; }

class BadStageInputs : public ::testing::TestWithParam<BadStage> {};

TEST_P(BadStageInputs, OneLineExitTwoNoOutput)
{
    const std::string folder = test_folder();
    // The inputs are made again for every case, in the folder test_folder() returns.
    make_inputs(folder);
    expect_refused(GetParam().args, GetParam().names, folder);
    // Removed after each case so the file sized at 600 MiB does not stay behind in the folder.
    fs::remove(folder + "/huge.obj");
}

// The generated test names come from each row's name, so every name must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Stage, BadStageInputs,
    ::testing::Values(
        BadStage{"mesh_missing", {"--mesh", "@/nowhere.obj"}, "@/nowhere.obj does not exist"},
        BadStage{"mesh_is_a_folder", {"--mesh", "@"}, "is not a file"},
        BadStage{"mesh_empty", {"--mesh", "@/empty.obj"}, "empty.obj is empty"},
        BadStage{"mesh_binary", {"--mesh", "@/binary.obj"}, "binary.obj is not an OBJ model"},
        BadStage{"mesh_not_a_model", {"--mesh", "@/words.obj"}, "words.obj has no faces"},
        BadStage{"mesh_nan_vertex", {"--mesh", "@/nan.obj"}, "line 3: 'nan' is not a finite number"},
        BadStage{"mesh_overflowing_vertex", {"--mesh", "@/overflow.obj"}, "'1e39' is not a finite number"},
        BadStage{"mesh_face_without_its_vertex", {"--mesh", "@/missing-vertex.obj"}, "vertex 9, but only 3"},
        BadStage{"mesh_without_area", {"--mesh", "@/flat.obj"}, "no triangle with an area"},
        BadStage{"mesh_index_overflowing", {"--mesh", "@/index-overflow.obj"},
                 "index-overflow.obj line 4: '99999999999999999999' has an index beyond"},
        BadStage{"mesh_index_that_wraps", {"--mesh", "@/index-wraps.obj"},
                 "index-wraps.obj line 6: '4294967299' has an index beyond"},
        BadStage{"mesh_normal_index_that_wraps", {"--mesh", "@/normal-index-wraps.obj"},
                 "line 5: '3//4294967297' has an index beyond"},
        BadStage{"mesh_huge", {"--mesh", "@/huge.obj"}, "huge.obj is too large (600 MiB; at most 512 MiB)"},
        BadStage{"mesh_empty_path", {"--mesh", ""}, "--mesh: the path is empty"},
        BadStage{"mesh_and_shape", {"--mesh", "@/nan.obj", "--shape", "sphere"}, "--shape and --mesh"},
        BadStage{"environment_missing", {"--environment", "@/nowhere.exr"}, "@/nowhere.exr does not exist"},
        BadStage{"environment_empty", {"--environment", "@/empty.exr"}, "empty.exr is empty"},
        BadStage{"environment_not_exr", {"--environment", "@/text.exr"}, "text.exr is not an OpenEXR image"},
        BadStage{"environment_cut_short", {"--environment", "@/cut.exr"}, "cut.exr cannot be read"},
        BadStage{"environment_nan", {"--environment", "@/nan.exr"}, "nan.exr has 1 texel that is not a finite number"},
        BadStage{"environment_huge", {"--environment", "@/wide.exr"}, "wide.exr is too large (9000x2"},
        BadStage{"unknown_shape", {"--shape", "teapot"}, "--shape: 'teapot' is not a shape"},
        BadStage{"unknown_backdrop", {"--backdrop", "curtain"}, "--backdrop: 'curtain'"},
        BadStage{"fov_zero", {"--fov", "0"}, "--fov: 0 is out of range"},
        BadStage{"fov_wide", {"--fov", "170"}, "--fov: 170 is out of range"},
        BadStage{"camera_overhead", {"--camera-elevation", "90"}, "--camera-elevation"},
        BadStage{"camera_angle_text", {"--camera-angle", "left"}, "--camera-angle: 'left'"},
        BadStage{"distance_zero", {"--distance", "0"}, "--distance: 0 is out of range"},
        BadStage{"environment_samples_zero", {"--environment-samples", "0"}, "--environment-samples"},
        BadStage{"environment_samples_huge", {"--environment-samples", "100000"}, "at most 1024"},
        BadStage{"gallery_and_sweep", {"--gallery", "--sweep", "retro_spread=0:1:2"}, "--gallery and --sweep"},
        BadStage{"gallery_and_albedo", {"--gallery", "--albedo"}, "--gallery and --albedo"},
        BadStage{"gallery_and_preset", {"--gallery", "--preset", "velvet"}, "--preset has no effect"},
        BadStage{"gallery_too_large", {"--gallery", "--size", "4000"}, "at most 8192x8192"},
        BadStage{"fill_light_type", {"--fill", "laser"}, "--fill: 'laser'"},
        BadStage{"environment_light_off", {"--sky", "0", "--lights", "environment"}, "environment"}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace preview_test
