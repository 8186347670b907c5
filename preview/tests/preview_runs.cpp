#include "preview_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>

#include "image/image_files.h"

namespace preview_test {

std::string test_folder()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    for (char& c : name)
        if (c == '/')
            c = '_';
    std::string folder = std::string(NAPSHEEN_TEST_WORK) + "/" + name;
    static std::string emptied; // emptied once per test, at its first call
    if (emptied != folder) {
        std::filesystem::remove_all(folder);
        emptied = folder;
    }
    std::filesystem::create_directories(folder);
    return folder;
}

ProgramRun run_preview(const Args& args, const RunSettings& settings)
{
    return run_program(Args{NAPSHEEN_PREVIEW} + args, settings);
}

preview::Image render(const Args& args, const std::string& name)
{
    const std::string path = test_folder() + "/" + name + ".exr";
    const ProgramRun run = run_preview(args + Args{"--quiet", "-o", path});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    if (run.exit_code != 0)
        return {};
    return preview::read_exr(path);
}

Args operator+(Args a, const Args& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string expand(const std::string& arg, const std::string& folder)
{
    const std::size_t at = arg.find('@');
    return at == std::string::npos ? arg : arg.substr(0, at) + folder + arg.substr(at + 1);
}

void expect_refused(const Args& args, const std::string& names, const std::string& folder)
{
    namespace fs = std::filesystem;
    const auto before = std::distance(fs::directory_iterator(folder), fs::directory_iterator());
    Args expanded = {"--size", "16", "--spp", "1", "-o", folder + "/out.png"};
    for (const std::string& arg : args)
        expanded.push_back(expand(arg, folder));
    const ProgramRun run = run_preview(expanded);

    EXPECT_EQ(run.exit_code, 2) << run.err;
    EXPECT_EQ(run.err.rfind("napsheen-preview: ", 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find(expand(names, folder)), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), before)
        << "a file was left in " << folder;
}

double cloth_mean(const preview::Image& image)
{
    double sum = 0.0;
    int pixels = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.at(x, y)[3] == 1.0f) {
                const preview::Rgb c = image.rgb(x, y);
                sum += (static_cast<double>(c.r) + static_cast<double>(c.g) + static_cast<double>(c.b)) / 3.0;
                ++pixels;
            }
    return pixels > 0 ? sum / pixels : 0.0;
}

std::vector<std::string> folder_entries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string text_named(const preview::ImageText& text, const std::string& key)
{
    for (const auto& [name, value] : text)
        if (name == key)
            return value;
    return "";
}

bool same_bits(const preview::Image& a, const preview::Image& b)
{
    return a.width == b.width && a.height == b.height && !a.pixels.empty() &&
           std::memcmp(a.pixels.data(), b.pixels.data(), a.pixels.size() * sizeof(float)) == 0;
}

std::vector<int> distance_to_background(const preview::Image& image)
{
    const int w = image.width, h = image.height;
    const auto at = [w](int x, int y) {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
    };
    std::vector<int> distance(at(0, h), -1);
    std::deque<std::pair<int, int>> frontier;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (image.at(x, y)[3] < 0.5f) {
                distance[at(x, y)] = 0;
                frontier.emplace_back(x, y);
            }
    // Breadth first from the background; a cloth filling the frame is far from it everywhere.
    while (!frontier.empty()) {
        const auto [x, y] = frontier.front();
        frontier.pop_front();
        const int next = distance[at(x, y)] + 1;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                    continue;
                int& d = distance[at(nx, ny)];
                if (d < 0) {
                    d = next;
                    frontier.emplace_back(nx, ny);
                }
            }
    }
    return distance;
}

double mean_at_distance(const preview::Image& image, const std::vector<int>& distance, int nearest, int farthest)
{
    std::vector<bool> mask(distance.size());
    for (std::size_t i = 0; i < distance.size(); ++i)
        mask[i] = image.pixels[4 * i + 3] == 1.0f && distance[i] >= nearest && distance[i] <= farthest;
    return masked_mean(image, mask);
}

double masked_mean(const preview::Image& image, const std::vector<bool>& mask)
{
    double sum = 0.0;
    int pixels = 0;
    for (std::size_t i = 0; i < mask.size(); ++i)
        if (mask[i]) {
            sum += (static_cast<double>(image.pixels[4 * i]) + static_cast<double>(image.pixels[4 * i + 1]) +
                    static_cast<double>(image.pixels[4 * i + 2])) / 3.0;
            ++pixels;
        }
    return pixels > 0 ? sum / pixels : 0.0;
}

} // namespace preview_test
