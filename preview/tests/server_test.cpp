// napsheen-preview --serve over HTTP: the served image and shader instance
// are the command line's, bit for bit; bad requests get 400 naming the
// field; no path reaches a file outside the page; a client that goes away
// mid-render stops that render; a page's newer edit cancels its older one;
// SIGTERM stops the server and removes its output folder.
#include <gtest/gtest.h>
#include <httplib.h>

#include <poll.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <nlohmann/json.hpp>
#include <thread>

#include "image/image_files.h"
#include "preview_runs.h"
#include "server_process.h"
#include "test_environment.h"

namespace preview_test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A look as the page sends it, and the same as command-line flags.
struct LookCase {
    const char* name;
    const char* query;
    Args flags;
};

void PrintTo(const LookCase& c, std::ostream* out) { *out << c.name; }

const LookCase kLooks[] = {
    {"preset_and_a_slider", "preset=velvet&retro-spread=0.4&size=48&spp=2",
     {"--preset", "velvet", "--retro-spread", "0.4", "--size", "48", "--spp", "2"}},
    {"colours_and_lights", "diffuse-color=0.5,0.2,0.2&sheen-color=0.9,0.8,0.7,0.5&key=point&key-angle=-20&rim=off&size=40x32",
     {"--diffuse-color", "0.5,0.2,0.2", "--sheen-color", "0.9,0.8,0.7,0.5", "--key", "point", "--key-angle=-20", "--rim",
      "off", "--size", "40x32"}},
    {"light_list", "light-mode=2&lights=key&sky=0.5&gather-samples=3&size=36&spp=3",
     {"--light-mode", "2", "--lights", "key", "--sky", "0.5", "--gather-samples", "3", "--size", "36", "--spp", "3"}},
    {"exposure_and_view", "preset=satin&exposure=1.5&view=clipping&size=32&spp=2",
     {"--preset", "satin", "--exposure", "1.5", "--view", "clipping", "--size", "32", "--spp", "2"}},
};

httplib::Result get(int port, const std::string& target)
{
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(120, 0);
    return client.Get(target);
}

json status(int port)
{
    const httplib::Result result = get(port, "/api/status");
    return result && result->status == 200 ? json::parse(result->body) : json::object();
}

// A render of minutes, started by another thread, has its turn (or 10 s have gone).
void wait_until_rendering(int port)
{
    for (int i = 0; i < 500 && status(port).value("rendering", 0u) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

preview::Image exr_of(const std::string& bytes, const std::string& path)
{
    std::ofstream(path, std::ios::binary) << bytes;
    return preview::read_exr(path);
}

class ServedLooks : public ::testing::TestWithParam<LookCase> {};

TEST_P(ServedLooks, ImageAndInstanceAreTheCommandLines)
{
    const std::string folder = test_folder();
    ServerProcess server(folder);
    const LookCase& look = GetParam();
    for (const char* quality : {"quick", "full"}) {
        SCOPED_TRACE(quality);
        const httplib::Result served =
            get(server.port(), std::string("/api/render?") + look.query + "&format=exr&quality=" + quality);
        ASSERT_TRUE(served);
        ASSERT_EQ(served->status, 200) << served->body;
        const Args spp = std::string(quality) == "quick" ? Args{"--spp", "1"} : Args{};
        EXPECT_TRUE(same_bits(exr_of(served->body, folder + "/served.exr"), render(look.flags + spp, quality)));
    }
    // The PNG shows the full image's light through the look's exposure and view, as the command line's does.
    const httplib::Result png = get(server.port(), std::string("/api/render?") + look.query);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->get_header_value("Content-Type"), "image/png");
    const std::string png_path = folder + "/served.png";
    std::ofstream(png_path, std::ios::binary) << png->body;
    const ProgramRun written = run_preview(look.flags + Args{"-q", "-o", folder + "/written.png"});
    ASSERT_EQ(written.exit_code, 0) << written.err;
    EXPECT_EQ(preview::read_png_pixels(png_path).rgb, preview::read_png_pixels(folder + "/written.png").rgb);
    const ProgramRun printed = run_preview(look.flags + Args{"--print-mi"});
    const httplib::Result mi = get(server.port(), std::string("/api/mi?") + look.query);
    ASSERT_TRUE(mi);
    EXPECT_EQ(mi->status, 200);
    EXPECT_EQ(mi->body, printed.out);
}

INSTANTIATE_TEST_SUITE_P(Server, ServedLooks, ::testing::ValuesIn(kLooks));

// A file given to --serve is read before the server listens: a bad one is
// refused at once, as the command line refuses it, and no page opens.
TEST(Server, RefusesABadFileBeforeItListens)
{
    const std::string folder = test_folder();
    std::ofstream(folder + "/empty.obj") << "# nothing\n";
    const struct {
        Args args;
        std::string says;
    } kBad[] = {{{"--mesh", folder + "/nowhere.obj"}, folder + "/nowhere.obj"},
                {{"--mesh", folder + "/empty.obj"}, folder + "/empty.obj"},
                {{"--environment", folder + "/nowhere.exr"}, folder + "/nowhere.exr"},
                {{"--preset", "satin"}, "--serve: --preset sets a look"}};
    for (const auto& bad : kBad) {
        SCOPED_TRACE(bad.says);
        const ProgramRun run = run_preview(Args{"--serve", "--port", "0"} + bad.args);
        EXPECT_EQ(run.exit_code, 2) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find(bad.says), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << "no address: the server did not start";
    }
}

// A model and an environment given to --serve: the page starts with them, and
// renders what the command line renders of them.
TEST(Server, OffersTheModelAndEnvironmentItWasStartedWith)
{
    const std::string folder = test_folder();
    const std::string model = std::string(NAPSHEEN_TEST_MESHES) + "/torus.obj";
    const std::string environment = folder + "/patch.exr";
    write_environment(environment, patch_environment(40.0f));
    ServerProcess server(folder, {"--mesh", model, "--environment", environment});
    const Args small = {"--size", "32", "--spp", "2"};
    const struct {
        const char* query;
        Args flags;
    } kServed[] = {{"size=32&spp=2", {"--mesh", model, "--environment", environment}},
                   {"size=32&spp=2&mesh=none&environment-rotation=90&background=blurred",
                    {"--environment", environment, "--environment-rotation", "90", "--background", "blurred"}}};
    for (const auto& served : kServed) {
        SCOPED_TRACE(served.query);
        const httplib::Result result =
            get(server.port(), std::string("/api/render?") + served.query + "&format=exr&quality=full");
        ASSERT_TRUE(result);
        ASSERT_EQ(result->status, 200) << result->body;
        EXPECT_TRUE(same_bits(exr_of(result->body, folder + "/served.exr"), render(served.flags + small, "flags")));
    }
}

// A served model without texture coordinates: the look's warnings, which the
// page lists above the images and beside the controls, say that the served
// textures and normal map have nothing to follow; a look without the model,
// or without them, has none. Asked before the scene is built and after.
TEST(Server, WarnsOfTexturesOnAModelWithoutCoordinates)
{
    const std::string folder = test_folder();
    const std::string model = std::string(NAPSHEEN_TEST_MESHES) + "/torus.obj";
    const std::string texture = folder + "/texture.png";
    preview::write_image(texture, preview::Image(4, 4));
    ServerProcess server(folder, {"--mesh", model, "--diffuse-texture", texture, "--normal-map", texture});
    const std::string why = ": the model given with --mesh does not have texture coordinates (vt) on every face corner";
    const json spoiled = {"--diffuse-texture reads a single texel for the whole model" + why,
                          "--normal-map has no effect" + why};
    const struct {
        const char* target;
        json warnings;
    } kAsked[] = {
        {"/api/warnings?size=32", spoiled},
        {"/api/render?size=32&spp=1", nullptr}, // builds the scene, which notes the model's coordinates
        {"/api/warnings?size=32", spoiled},
        {"/api/warnings?size=32&diffuse-texture=none&normal-map=given", json::array({spoiled[1]})},
        {"/api/warnings?size=32&mesh=none", json::array()},
        {"/api/warnings?size=32&diffuse-texture=none&normal-map=none", json::array()},
    };
    for (const auto& asked : kAsked) {
        SCOPED_TRACE(asked.target);
        const httplib::Result result = get(server.port(), asked.target);
        ASSERT_TRUE(result);
        ASSERT_EQ(result->status, 200) << result->body;
        if (!asked.warnings.is_null()) {
            EXPECT_EQ(json::parse(result->body).at("warnings"), asked.warnings);
        }
    }
}

struct BadRequest {
    const char* name;
    const char* target;
    int status;
    const char* field;
};

TEST(Server, BadRequestsNameTheField)
{
    const BadRequest kBad[] = {
        {"letters_for_a_number", "/api/render?retro-spread=abc", 400, "retro-spread"},
        {"empty_number", "/api/render?retro-weight=", 400, "retro-weight"},
        {"infinite_number", "/api/render?horizon-exponent=inf", 400, "horizon-exponent"},
        {"below_the_declared_minimum", "/api/render?retro-spread=-0.001", 400, "retro-spread"},
        {"above_the_declared_maximum", "/api/render?light-mode=3", 400, "light-mode"},
        {"colour_of_two", "/api/render?diffuse-color=0.5,0.2", 400, "diffuse-color"},
        {"unknown_preset", "/api/render?preset=tweed", 400, "preset"},
        {"unknown_light_type", "/api/render?key=spot", 400, "key"},
        {"unknown_light_listed", "/api/render?lights=key,sun", 400, "lights"},
        {"linked_light_that_is_off", "/api/render?rim=off&link=rim", 400, "link"},
        {"size_over_the_cap", "/api/render?size=2000", 400, "size"},
        {"size_zero", "/api/render?size=0", 400, "size"},
        {"samples_over_the_cap", "/api/render?spp=65", 400, "spp"},
        {"area_samples_over_the_cap", "/api/render?area-samples=17", 400, "area-samples"},
        {"gather_samples_over_the_cap", "/api/render?gather-samples=1000", 400, "gather-samples"},
        {"an_output_file", "/api/render?output=/tmp/x.png", 400, "output"},
        {"a_library", "/api/render?library=/tmp/evil.so", 400, "library"},
        {"a_scene_file", "/api/mi?mi=/etc/passwd", 400, "mi"},
        {"a_connection", "/api/render?connect=diffuse_color=checker", 400, "connect"},
        {"a_key_given_twice", "/api/render?spp=2&spp=3", 400, "spp"},
        {"unknown_quality", "/api/render?quality=best", 400, "quality"},
        {"unknown_format", "/api/render?format=tiff", 400, "format"},
        {"generation_not_a_number", "/api/render?gen=-1", 400, "gen"},
        {"client_with_a_slash", "/api/render?client=a/b", 400, "client"},
        {"albedo_of_a_bad_look", "/api/albedo?retro-weight=-1", 400, "retro-weight"},
        {"instance_of_a_bad_look", "/api/mi?sheen-color=red", 400, "sheen-color"},
        {"value_not_utf8", "/api/mi?preset=%ff", 400, "preset"},
        {"colour_not_utf8", "/api/render?diffuse-color=0.5,%c0%af,0", 400, "diffuse-color"},
        {"warnings_of_a_bad_look", "/api/warnings?retro-spread=-1", 400, "retro-spread"},
        {"warnings_of_a_scene_file", "/api/warnings?mi=/etc/passwd", 400, "mi"},
    };
    ServerProcess server(test_folder());
    for (const BadRequest& bad : kBad) {
        SCOPED_TRACE(bad.name);
        const httplib::Result result = get(server.port(), bad.target);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, bad.status) << result->body;
        ASSERT_EQ(result->get_header_value("Content-Type"), "application/json");
        const json body = json::parse(result->body);
        EXPECT_EQ(body.value("field", ""), bad.field) << result->body;
        EXPECT_FALSE(body.value("error", "").empty());
    }
}

// The plot's work does not grow with the albedo: a colour of any size is
// answered at once, and with no undefined behaviour (the sanitizer build
// runs this too).
TEST(Server, AlbedoOfAnyColourIsAnswered)
{
    ServerProcess server(test_folder());
    for (const char* colour : {"100000", "100000000", "-100000", "3e38,0,1e-38"}) {
        SCOPED_TRACE(colour);
        const httplib::Result result = get(server.port(), std::string("/api/albedo?diffuse-color=") + colour);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 200) << result->body;
        EXPECT_EQ(result->get_header_value("Content-Type"), "image/png");
    }
    EXPECT_EQ(server.stop(), 0);
}

TEST(Server, ServesThePageAndNoOtherFile)
{
    ServerProcess server(test_folder());
    for (const char* page : {"/", "/index.html", "/app.js", "/style.css", "/look.js", "/pins.js", "/zoom.js",
                             "/probe.js", "/exr.js"}) {
        const std::string answer = raw_exchange(server.port(), std::string("GET ") + page +
                                                                   " HTTP/1.1\r\n" + host_line(server.port()) +
                                                                   "Connection: close\r\n\r\n");
        EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << page;
    }
    const char* kAttempts[] = {
        "/../../../../etc/passwd",
        "/%2e%2e/%2e%2e/%2e%2e/etc/passwd",
        "/..%2f..%2f..%2fetc%2fpasswd",
        "/web/../../CMakeLists.txt",
        "/app.js/../../../../etc/passwd",
        "//etc/passwd",
        "/index.html%00.png",
        "/./index.html/..",
        "/CMakeLists.txt",
        "/web_assets.cpp",
        "/napSheen.so",
        "/api/../../../etc/passwd",
    };
    for (const char* attempt : kAttempts) {
        SCOPED_TRACE(attempt);
        const std::string answer = raw_exchange(server.port(), std::string("GET ") + attempt +
                                                                   " HTTP/1.1\r\n" + host_line(server.port()) +
                                                                   "Connection: close\r\n\r\n");
        EXPECT_TRUE(answer.rfind("HTTP/1.1 404", 0) == 0 || answer.rfind("HTTP/1.1 400", 0) == 0) << answer;
        EXPECT_EQ(answer.find("root:"), std::string::npos);
        EXPECT_EQ(answer.find("cmake_minimum_required"), std::string::npos);
    }
}

TEST(Server, ClientGoneMidRenderStopsItsRender)
{
    ServerProcess server(test_folder());
    const uint64_t stopped_before = status(server.port()).value("renders_stopped", 0u);
    {
        // A render of minutes, its client gone before the answer.
        std::promise<void> sent;
        std::thread client([&] {
            const std::string request =
                "GET /api/render?size=1024&spp=64&area-samples=16&gather-samples=32 HTTP/1.1\r\n" +
                host_line(server.port()) + "\r\n";
            const int fd = connect_to(server.port());
            if (fd >= 0) {
                send(fd, request.data(), request.size(), MSG_NOSIGNAL);
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                close(fd);
            }
            sent.set_value();
        });
        sent.get_future().wait();
        client.join();
    }
    // Bounded wait for the server to notice; a render left running would take minutes.
    bool noticed = false;
    for (int i = 0; i < 600 && !noticed; ++i) {
        noticed = status(server.port()).value("renders_stopped", 0u) > stopped_before;
        if (!noticed)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(noticed) << "the render of the client that left was not stopped";
    const httplib::Result next = get(server.port(), "/api/render?size=24&spp=1");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->status, 200);
    EXPECT_EQ(server.stop(), 0);
}

TEST(Server, NewerEditOfAPageCancelsItsOlder)
{
    ServerProcess server(test_folder());
    auto older = std::async(std::launch::async, [&] {
        return get(server.port(), "/api/render?size=1024&spp=64&area-samples=16&client=page&gen=1");
    });
    wait_until_rendering(server.port());
    const httplib::Result newer = get(server.port(), "/api/render?size=24&spp=1&client=page&gen=2");
    ASSERT_TRUE(newer);
    EXPECT_EQ(newer->status, 200);
    EXPECT_EQ(newer->get_header_value("X-Napsheen-Generation"), "2");
    const httplib::Result cancelled = older.get();
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->status, 409) << cancelled->body;
    const httplib::Result stale = get(server.port(), "/api/render?size=24&spp=1&client=page&gen=1");
    ASSERT_TRUE(stale);
    EXPECT_EQ(stale->status, 409);
    const httplib::Result other_page = get(server.port(), "/api/render?size=24&spp=1&client=other&gen=1");
    ASSERT_TRUE(other_page);
    EXPECT_EQ(other_page->status, 200);
}

// The page refines a full image pass by pass: each step adds one pass to the
// last one's sums, and the image of N passes so reached is the command
// line's --passes N, bit for bit: the first pass re-shaded from the recorded
// stage, the others rendered.
struct RefinementCase {
    const char* name;
    const char* query;
    Args flags;
    int passes;
};

void PrintTo(const RefinementCase& c, std::ostream* out) { *out << c.name; }

const RefinementCase kRefinements[] = {
    {"default_stage", "size=40&spp=2", {"--size", "40", "--spp", "2"}, 4},
    {"area_lights_and_sky", "preset=velvet&key=area&area-samples=2&sky=0.6&gather-samples=2&size=36x28&spp=3",
     {"--preset", "velvet", "--key", "area", "--area-samples", "2", "--sky", "0.6", "--gather-samples", "2", "--size",
      "36x28", "--spp", "3"},
     3},
    {"one_sample_a_pass", "preset=satin&shape=cushion&size=32&spp=1",
     {"--preset", "satin", "--shape", "cushion", "--size", "32", "--spp", "1"}, 5},
};

class RefinedLooks : public ::testing::TestWithParam<RefinementCase> {};

TEST_P(RefinedLooks, EachPassAddsToTheLastAndEndsAsTheCommandLinesImage)
{
    const std::string folder = test_folder();
    ServerProcess server(folder);
    const RefinementCase& look = GetParam();
    const uint64_t before = status(server.port()).value("passes_rendered", 0u);
    preview::Image stepped;
    for (int passes = 1; passes <= look.passes; ++passes) {
        const httplib::Result step = get(server.port(), std::string("/api/render?") + look.query +
                                                            "&format=exr&client=page&gen=1&passes=" + std::to_string(passes));
        ASSERT_TRUE(step);
        ASSERT_EQ(step->status, 200) << step->body;
        EXPECT_EQ(step->get_header_value("X-Napsheen-Samples"),
                  std::to_string(passes * std::stoi(look.flags.back())));
        stepped = exr_of(step->body, folder + "/stepped.exr");
        if (passes == 2) { // a step on the way is the command line's image too
            EXPECT_TRUE(same_bits(stepped, render(look.flags + Args{"--passes", "2"}, "two")));
        }
    }
    EXPECT_TRUE(same_bits(stepped, render(look.flags + Args{"--passes", std::to_string(look.passes)}, "one_shot")));
    EXPECT_FALSE(same_bits(stepped, render(look.flags, "one_pass"))) << "the passes added nothing";
    // One pass a step: none rendered again.
    EXPECT_EQ(status(server.port()).value("passes_rendered", 0u) - before, static_cast<uint64_t>(look.passes));
    // Asked again, the image of as many passes is the kept sums', with no work.
    const httplib::Result again = get(server.port(), std::string("/api/render?") + look.query +
                                                         "&format=exr&passes=" + std::to_string(look.passes));
    ASSERT_TRUE(again);
    EXPECT_TRUE(same_bits(exr_of(again->body, folder + "/again.exr"), stepped));
    EXPECT_EQ(status(server.port()).value("passes_rendered", 0u) - before, static_cast<uint64_t>(look.passes));
}

INSTANTIATE_TEST_SUITE_P(Server, RefinedLooks, ::testing::ValuesIn(kRefinements));

double luminance(preview::Rgb c) { return static_cast<double>(0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b); }

// The image's noise as its error against an image of many more passes: the
// root mean square of the luminance's error over the mean luminance.
double measured_noise(const preview::Image& image, const preview::Image& reference)
{
    double square_error = 0.0, sum = 0.0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const double error = luminance(image.rgb(x, y)) - luminance(reference.rgb(x, y));
            square_error += error * error;
            sum += luminance(reference.rgb(x, y));
        }
    return std::sqrt(square_error / sum * image.width * image.height / sum);
}

// Each refined image tells its noise, estimated from its last two passes;
// the estimate is the size of the image's error, and drops as passes come.
TEST(Server, ARefinedImageEstimatesItsNoise)
{
    const std::string folder = test_folder();
    ServerProcess server(folder);
    const Args flags{"--preset", "velvet", "--size", "48", "--spp", "2", "--sky", "0.8"};
    const preview::Image reference = render(flags + Args{"--passes", "64"}, "reference");
    std::vector<double> estimates;
    for (int passes = 1; passes <= 8; ++passes) {
        const httplib::Result step =
            get(server.port(), "/api/render?preset=velvet&size=48&spp=2&sky=0.8&format=exr&passes=" + std::to_string(passes));
        ASSERT_TRUE(step);
        ASSERT_EQ(step->status, 200) << step->body;
        if (passes == 1) {
            EXPECT_FALSE(step->has_header("X-Napsheen-Noise")) << "one pass cannot tell its noise";
            continue;
        }
        estimates.push_back(std::stod(step->get_header_value("X-Napsheen-Noise")));
        const double measured = measured_noise(exr_of(step->body, folder + "/step.exr"), reference);
        SCOPED_TRACE(passes);
        EXPECT_GT(estimates.back(), 0.7 * measured);
        EXPECT_LT(estimates.back(), 1.4 * measured);
    }
    EXPECT_LT(estimates.back(), 0.7 * estimates.front()) << "the noise did not drop from 2 passes to 8";
}

// Passes are capped with the samples per pixel: at most the page's most
// samples in all, whatever a request asks.
TEST(Server, RefinementBeyondThePagesSamplesIsRefused)
{
    ServerProcess server(test_folder());
    for (const char* query : {"spp=8&passes=9", "spp=64&passes=2", "passes=0", "passes=-1", "passes=2x", "passes=",
                              "passes=99999"}) {
        SCOPED_TRACE(query);
        const httplib::Result refused = get(server.port(), std::string("/api/render?size=16&") + query);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 400);
        EXPECT_EQ(json::parse(refused->body).value("field", ""), "passes");
    }
    EXPECT_EQ(status(server.port()).value("passes_rendered", 1u), 0u);
}

// A newer edit stops the page's refinement at once, mid-pass, and the next
// step of the old look starts from its first pass again.
TEST(Server, ANewerEditStopsARefinement)
{
    ServerProcess server(test_folder());
    const std::string look = "/api/render?size=1024&spp=8&area-samples=16&key=area&client=page";
    auto refining = std::async(std::launch::async, [&] { return get(server.port(), look + "&gen=1&passes=8"); });
    wait_until_rendering(server.port());
    const httplib::Result newer = get(server.port(), "/api/render?size=24&quality=quick&client=page&gen=2");
    ASSERT_TRUE(newer);
    EXPECT_EQ(newer->status, 200);
    const httplib::Result stopped = refining.get();
    ASSERT_TRUE(stopped);
    EXPECT_EQ(stopped->status, 409) << stopped->body;
    EXPECT_LT(status(server.port()).value("passes_rendered", 8u), 8u);
}

// A full render of one page gives way to another page's quick image, which
// comes first, then goes on to its own answer.
TEST(Server, AFullRenderGivesWayToAnotherPagesQuickImage)
{
    ServerProcess server(test_folder());
    std::atomic<bool> full_answered{false};
    auto full = std::async(std::launch::async, [&] {
        httplib::Result result = get(server.port(), "/api/render?size=48&spp=64&area-samples=16&client=other&gen=1");
        full_answered = true;
        return result;
    });
    wait_until_rendering(server.port());
    const httplib::Result quick = get(server.port(), "/api/render?size=24&quality=quick&client=page&gen=1");
    ASSERT_TRUE(quick);
    EXPECT_EQ(quick->status, 200);
    EXPECT_FALSE(full_answered) << "the quick image waited for the other page's full one";
    const httplib::Result finished = full.get();
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->status, 200) << finished->body;
    EXPECT_EQ(finished->get_header_value("X-Napsheen-Quality"), "full");
}

TEST(Server, StopsOnSigtermLeavingNothingBehind)
{
    const std::string folder = test_folder();
    ServerProcess server(folder);
    for (const char* target : {"/api/render?size=16&spp=1", "/api/render?size=16&format=exr", "/api/albedo"}) {
        const httplib::Result result = get(server.port(), target);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 200) << target;
    }
    EXPECT_EQ(server.stop(), 0);
    EXPECT_TRUE(fs::is_empty(folder)) << "the server left files in its TMPDIR " << folder;
}

TEST(Server, EverySignalThatEndsARunStopsItCleanly)
{
    for (const int signal : {SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM}) {
        SCOPED_TRACE(sigabbrev_np(signal));
        const std::string folder = test_folder();
        ServerProcess server(folder);
        EXPECT_EQ(server.stop(30, signal), 0);
        EXPECT_TRUE(fs::is_empty(folder));
    }
}

TEST(Server, SigtermStopsARenderInProgress)
{
    ServerProcess server(test_folder());
    auto long_render = std::async(std::launch::async, [&] {
        return get(server.port(), "/api/render?size=1024&spp=64&area-samples=16&gather-samples=32");
    });
    wait_until_rendering(server.port());
    // That render alone takes minutes; the server stops within a tile of it.
    EXPECT_EQ(server.stop(30), 0);
    const httplib::Result answer = long_render.get();
    EXPECT_TRUE(!answer || answer->status == 409);
}

// What a page elsewhere, a rebound name or a client with a body may send:
// each refused before any work, naming the header at fault.
TEST(Server, RequestsFromElsewhereAreRefusedBeforeAnyWork)
{
    ServerProcess server(test_folder());
    const int port = server.port();
    const std::string own = "127.0.0.1:" + std::to_string(port);
    const std::string maximal = "/api/render?size=1024&spp=64&area-samples=16&gather-samples=32";
    struct Hostile {
        const char* name;
        std::string request;
        const char* status;
        const char* field;
    };
    const Hostile kHostile[] = {
        {"rebound_name", "GET " + maximal + " HTTP/1.1\r\nHost: evil.example:" + std::to_string(port) + "\r\n\r\n",
         "400", "Host"},
        {"no_host", "GET " + maximal + " HTTP/1.0\r\n\r\n", "400", "Host"},
        {"cross_site_image", "GET " + maximal + " HTTP/1.1\r\nHost: " + own + "\r\nSec-Fetch-Site: cross-site\r\n\r\n",
         "403", "Sec-Fetch-Site"},
        {"other_origin", "GET /api/albedo?diffuse-color=100000000 HTTP/1.1\r\nHost: " + own +
                             "\r\nOrigin: http://evil.example\r\n\r\n",
         "403", "Origin"},
        {"other_referer", "GET " + maximal + " HTTP/1.1\r\nHost: " + own + "\r\nReferer: http://evil.example/\r\n\r\n",
         "403", "Referer"},
        // The body is announced and never sent: the answer comes before it.
        {"gigabyte_body", "POST /api/render HTTP/1.1\r\nHost: " + own + "\r\nContent-Length: 1073741824\r\n\r\n",
         "405", "method"},
        {"body_with_a_get", "GET /api/mi HTTP/1.1\r\nHost: " + own + "\r\nContent-Length: 1073741824\r\n\r\n", "413",
         "body"},
        {"chunked_body", "GET /api/mi HTTP/1.1\r\nHost: " + own + "\r\nTransfer-Encoding: chunked\r\n\r\n", "413",
         "body"},
        {"not_http", "GARBAGE\r\n\r\n", "400", "request"},
    };
    for (const Hostile& hostile : kHostile) {
        SCOPED_TRACE(hostile.name);
        const std::string answer = raw_exchange(port, hostile.request);
        ASSERT_EQ(answer.rfind(std::string("HTTP/1.1 ") + hostile.status, 0), 0u) << answer;
        const std::size_t body = answer.find("\r\n\r\n");
        ASSERT_NE(body, std::string::npos);
        EXPECT_EQ(json::parse(answer.substr(body + 4)).value("field", ""), hostile.field) << answer;
    }
    const json counts = status(port);
    EXPECT_EQ(counts.value("renders_done", 1u), 0u) << counts.dump();
    EXPECT_EQ(counts.value("waiting", 1u), 0u) << counts.dump();
}

// Sixteen clients that send their headers a line at a time hold no thread
// for long: the server cuts each off, and answers others meanwhile.
TEST(Server, SlowClientsStopNoServiceForOthers)
{
    ServerProcess server(test_folder());
    const int port = server.port();
    constexpr int kSlowClients = 16;
    constexpr int kMostLines = 60; // a line each 500 ms: 30 s, far beyond the server's deadline
    std::atomic<int> slow_running{kSlowClients};
    std::atomic<int> cut_off{0};
    std::vector<std::thread> slow;
    slow.reserve(kSlowClients);
    for (int i = 0; i < kSlowClients; ++i)
        slow.emplace_back([&] {
            const int fd = connect_to(port);
            std::string line = "GET /api/status HTTP/1.1\r\n" + host_line(port);
            for (int sent = 0; fd >= 0 && sent < kMostLines; ++sent) {
                if (send(fd, line.data(), line.size(), MSG_NOSIGNAL) < 0) {
                    ++cut_off;
                    break;
                }
                line = "X-Slow-" + std::to_string(sent) + ": 1\r\n";
                pollfd watched{fd, POLLIN, 0};
                if (poll(&watched, 1, 500) > 0) { // the server has closed, or answered the refusal
                    ++cut_off;
                    break;
                }
            }
            if (fd >= 0)
                close(fd);
            --slow_running;
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // every slow client connected
    int answered_meanwhile = 0;
    for (int probe = 0; probe < 10; ++probe) {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(60, 0);
        const httplib::Result result = client.Get("/api/status");
        if (result && result->status == 200 && slow_running == kSlowClients)
            ++answered_meanwhile;
    }
    for (std::thread& thread : slow)
        thread.join();
    EXPECT_EQ(answered_meanwhile, 10) << "the slow clients held the server";
    EXPECT_EQ(cut_off, kSlowClients) << "a slow client kept its connection for all its lines";
}

// Sends `head` on a new connection, then `more` every `every` until the
// server ends the connection or `most` more have gone; then waits for the
// answer and the end of the connection, as a browser's image does, or with
// `abandon` waits `every` and goes. False when the client gave up first:
// the server held it for 30 s.
bool hostile_exchange(int port, const std::string& head, const std::string& more = "",
                      std::chrono::milliseconds every = std::chrono::milliseconds(0), int most = 0,
                      bool abandon = false)
{
    const int fd = connect_to(port);
    if (fd < 0)
        return true;
    bool open = send(fd, head.data(), head.size(), MSG_NOSIGNAL) >= 0;
    for (int sent = 0; open && sent < most; ++sent) {
        pollfd watched{fd, POLLIN, 0};
        open = poll(&watched, 1, static_cast<int>(every.count())) == 0 &&
               send(fd, more.data(), more.size(), MSG_NOSIGNAL) >= 0;
    }
    if (abandon)
        std::this_thread::sleep_for(every);
    char answer[4096];
    ssize_t got = 0;
    while (!abandon && (got = recv(fd, answer, sizeof answer, 0)) > 0) {
    }
    const bool gave_up = got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    close(fd);
    return !gave_up;
}

// Every kind of hostile request at once, a few connections each, made again
// as each ends: the page's own quick images keep coming, and no hostile
// render is left running.
TEST(Server, AWellBehavedPageKeepsGettingItsImagesUnderHostileLoad)
{
    ServerProcess server(test_folder());
    const int port = server.port();
    const std::string own = host_line(port);
    const std::string maximal = "/api/render?size=1024&spp=64&area-samples=16&gather-samples=32";
    const std::string megabyte(1 << 20, 'x');
    const std::vector<std::function<bool()>> kHostile = {
        [&] { return hostile_exchange(port, "GET " + maximal + " HTTP/1.1\r\n" + own + "Sec-Fetch-Site: cross-site\r\n\r\n"); },
        [&] { return hostile_exchange(port, "GET " + maximal + " HTTP/1.1\r\n" + own + "Origin: http://evil.example\r\n\r\n"); },
        [&] {
            return hostile_exchange(port, "GET " + maximal + " HTTP/1.1\r\nHost: evil.example:" + std::to_string(port) + "\r\n\r\n");
        },
        [&] { // slow headers
            return hostile_exchange(port, "GET /api/status HTTP/1.1\r\n" + own, "X-Slow: 1\r\n", std::chrono::milliseconds(500), 40);
        },
        [&] { // a gigabyte body, sent as fast as the server takes it
            return hostile_exchange(port, "POST /api/render HTTP/1.1\r\n" + own + "Content-Length: 1073741824\r\n\r\n", megabyte,
                             std::chrono::milliseconds(1), 64);
        },
        [&] { // a maximal render of our own origin, abandoned
            return hostile_exchange(port, "GET " + maximal + "&client=gone HTTP/1.1\r\n" + own + "\r\n", "",
                             std::chrono::milliseconds(300), 0, true);
        },
    };
    std::atomic<bool> page_done{false};
    std::atomic<int> held{0};
    std::vector<std::thread> hostile;
    for (const std::function<bool()>& kind : kHostile)
        for (int connection = 0; connection < 3; ++connection)
            hostile.emplace_back([&page_done, &held, &kind] {
                for (int attempt = 0; attempt < 50 && !page_done; ++attempt)
                    held += kind() ? 0 : 1;
            });
    int images = 0;
    for (int generation = 1; generation <= 8; ++generation) {
        httplib::Client page("127.0.0.1", port);
        page.set_read_timeout(60, 0);
        const httplib::Result image = page.Get("/api/render?size=64&quality=quick&client=page&gen=" +
                                               std::to_string(generation) + "&retro-spread=0." + std::to_string(generation));
        if (image && image->status == 200 && image->get_header_value("Content-Type") == "image/png")
            ++images;
    }
    page_done = true;
    for (std::thread& thread : hostile)
        thread.join();
    EXPECT_EQ(images, 8) << "the page did not get its images";
    EXPECT_EQ(held, 0) << "hostile requests held by the server until their clients gave up";
    // The abandoned renders are stopped: nothing is left running or waiting.
    json counts;
    for (int i = 0; i < 600; ++i) {
        counts = status(port);
        if (counts.value("rendering", 1u) == 0 && counts.value("waiting", 1u) == 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(counts.value("rendering", 1u), 0u) << counts.dump();
    EXPECT_EQ(counts.value("waiting", 1u), 0u) << counts.dump();
    EXPECT_EQ(server.stop(), 0);
}

struct BadServeFlags {
    const char* name;
    Args args;
    const char* names;
};

TEST(Server, BadServeFlagsExitTwo)
{
    httplib::Server busy;
    const int taken = busy.bind_to_any_port("127.0.0.1");
    const BadServeFlags kBad[] = {
        {"a_look_with_serve", {"--serve", "--preset", "velvet"}, "--preset"},
        {"an_output_with_serve", {"--serve", "-o", "x.png"}, "--output"},
        {"port_too_large", {"--serve", "--port", "70000"}, "--port"},
        {"port_not_a_number", {"--serve", "--port", "http"}, "--port"},
        {"port_without_serve", {"--port", "8080"}, "--port"},
        {"address_without_serve", {"--address", "127.0.0.1"}, "--address"},
        {"port_in_use", {"--serve", "--port", std::to_string(taken)}, "cannot listen"},
    };
    for (const BadServeFlags& bad : kBad) {
        SCOPED_TRACE(bad.name);
        const ProgramRun run = run_preview(bad.args);
        EXPECT_EQ(run.exit_code, 2) << run.err;
        EXPECT_NE(run.err.find(bad.names), std::string::npos) << run.err;
    }
}

TEST(Server, AnotherAddressThanLoopbackWarns)
{
    // Only bound, never sent to: the test speaks to nothing but loopback.
    const ProgramRun run = run_program({"/bin/sh", "-c",
                                        std::string("exec timeout --preserve-status -s TERM 2 ") +
                                            NAPSHEEN_PREVIEW +
                                            " --serve --port 0 --address 0.0.0.0"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.err.find("warning: listening on 0.0.0.0"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("http://0.0.0.0:"), std::string::npos) << run.out;
    // Beyond loopback the page's address carries the token of this start.
    const std::size_t token = run.out.find("/?token=");
    ASSERT_NE(token, std::string::npos) << run.out;
    EXPECT_EQ(run.out.find_first_not_of("0123456789abcdef", token + 8), token + 8 + 32) << run.out;
}

} // namespace
} // namespace preview_test
