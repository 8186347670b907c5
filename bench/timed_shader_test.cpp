// The library that times another inside whole renders: it hands every call on
// unchanged, asks for the instance calls that mark the render, and reports
// the calls it timed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "busy_call.h"
#include "case_runner.h"
#include "shader_library.h"
#include "test_library.h"

namespace napsheen_test {
namespace {

TEST(TimedShader, HandsEveryCallOnAndReportsThem)
{
    const std::string report = std::string(NAPSHEEN_BENCH_LIBRARY_DIR) + "/timed_shader_test_report.txt";
    std::remove(report.c_str());
    // Set while this program runs on one thread: nothing reads the
    // environment at the same time.
    ASSERT_EQ(setenv("NAPSHEEN_TIMED_LIBRARY", NAPSHEEN_LIBRARY_PATH, 1), 0); // NOLINT(concurrency-mt-unsafe)
    ASSERT_EQ(setenv("NAPSHEEN_TIMED_REPORT", report.c_str(), 1), 0);         // NOLINT(concurrency-mt-unsafe)
    const ShaderLibrary timed =
        load_shader_library(std::string(NAPSHEEN_BENCH_LIBRARY_DIR) + "/timed_shader.so");

    EXPECT_EQ(timed.version(), 2);
    miBoolean request = miFALSE;
    EXPECT_EQ(timed.init(nullptr, nullptr, &request), miTRUE);
    EXPECT_EQ(request, miTRUE);
    const ShadingCase c = busy_call(0);
    const std::vector<uint32_t> record = build_record_image(c);
    miState state{};
    miBoolean unused = miFALSE;
    EXPECT_EQ(timed.init(&state, reinterpret_cast<const napSheen_params*>(record.data()), &unused), miTRUE);
    constexpr int kCalls = 3;
    for (int call = 0; call < kCalls; ++call)
        EXPECT_TRUE(same_bits(run_case(c, timed.shade), run_case(c, library_under_test().shade)));
    EXPECT_EQ(timed.exit(&state, reinterpret_cast<const napSheen_params*>(record.data())), miTRUE);
    EXPECT_EQ(timed.exit(nullptr, nullptr), miTRUE);

    std::ifstream written(report);
    double shading_seconds = -1, render_seconds = -1;
    long long calls = 0;
    ASSERT_TRUE(written >> shading_seconds >> render_seconds >> calls);
    EXPECT_EQ(calls, kCalls);
    EXPECT_GT(render_seconds, 0.0);
    EXPECT_LT(shading_seconds, render_seconds);
    std::remove(report.c_str());
}

} // namespace
} // namespace napsheen_test
