/*
 * Checks an output path before rendering and then writes the image safely. check_output_path picks
 * the format from a case-insensitive extension, creates nothing, and lets a missing out/ pass
 * because writing will make it. write_image checks again, makes the folder if needed and writes
 * into a temporary file. It renames that file into place only after a full write, so a failure
 * leaves neither the file nor a newly made folder.
 */
#include "image/image_files.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "image/output_file.h"
#include "util/failure.h"

namespace preview {

namespace {

std::string lower_extension(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    // Each char is converted to unsigned char before tolower, as tolower requires, so ".PNG" and
    // ".Exr" are accepted.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

} // namespace

ImageFormat check_output_path(const std::string& path)
{
    namespace fs = std::filesystem;
    const std::string extension = lower_extension(path);
    if (extension != ".png" && extension != ".exr")
        throw Failure("--output: " + path + " has no .png or .exr extension; the format follows the extension");
    std::error_code error;
    if (fs::is_directory(path, error))
        throw Failure("--output: " + path + " is a folder");
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty())
        folder = ".";
    // A missing folder is accepted only when it is out/; permission is then checked on the working
    // folder, where out/ will be made.
    if (!fs::exists(folder, error)) {
        if (!made_when_missing(folder.string()))
            throw Failure("--output: the folder " + folder.string() +
                          " does not exist (only out/ is made when missing)");
        folder = "."; // out/ is made in the working folder
    }
    if (!fs::is_directory(folder, error))
        throw Failure("--output: " + folder.string() + " is not a folder");
    // Creating a file inside a folder needs both write and search permission on that folder.
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        throw Failure("--output: cannot write into " + folder.string() + ": " + std::generic_category().message(errno));
    return extension == ".png" ? ImageFormat::png : ImageFormat::exr;
}

void write_image(const std::string& path, const Image& image, const ImageText& text, const Display& display)
{
    // The check is repeated here so that write_image refuses a bad path even when called alone; it
    // also supplies the format.
    const ImageFormat format = check_output_path(path);
    try {
        // The folder is made before the temporary file, so on a throw the file's destructor runs
        // first and unlinks it, and the folder's destructor can then remove the now-empty folder.
        OutputFolder folder(std::filesystem::path(path).parent_path().string());
        TemporaryFile temporary(path);
        if (format == ImageFormat::png)
            write_png(temporary.descriptor(), image, text, display);
        else
            write_exr(temporary.descriptor(), image, text);
        temporary.move_into_place();
        // Called only after the rename succeeds, so a folder made here stays once it holds the
        // image.
        folder.keep();
    } catch (const std::exception& error) {
        throw Failure("cannot write " + path + ": " + error.what());
    }
}

} // namespace preview
