// The case runner and the binding benchmark write their results with
// replace_file, run after run into the same build tree.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <windows.h>

#include "replace_file.h"

namespace napsheen_test {
namespace {

std::string text_of(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(ResultFiles, WritesANewFileAndReplacesAnExistingOneLeavingNoTemporary)
{
    char folder[MAX_PATH];
    ASSERT_NE(GetTempPathA(MAX_PATH, folder), 0u);
    const std::string path = std::string(folder) + "napsheen-replace-file-test.txt";
    DeleteFileA(path.c_str());

    ASSERT_TRUE(replace_file(path, "first\n"));
    EXPECT_EQ(text_of(path), "first\n");
    ASSERT_TRUE(replace_file(path, "second\n"));
    EXPECT_EQ(text_of(path), "second\n");
    EXPECT_EQ(GetFileAttributesA((path + ".tmp").c_str()), INVALID_FILE_ATTRIBUTES);
    DeleteFileA(path.c_str());
}

} // namespace
} // namespace napsheen_test
