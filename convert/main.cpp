// napsheen-convert: carries napSheen instances to glTF 2.0 and MaterialX,
// with the match measured (docs/migrate.md). Exit code 2 for any problem the
// user can act on, with one line on standard error and no file written.
#include <csignal>
#include <iostream>
#include <unistd.h>

#include "command_line.h"
#include "run.h"
#include "source_material.h"
#include "staged_output.h"

namespace {

// napSheen.mi installed beside the program, else the source tree's.
std::string default_declaration()
{
    std::string self(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (length > 0) {
        self.resize(static_cast<std::size_t>(length));
        std::string beside = self.substr(0, self.find_last_of('/') + 1) + "napSheen.mi";
        if (::access(beside.c_str(), R_OK) == 0)
            return beside;
    }
    return NAPSHEEN_DECLARATION;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace napsheen::convert;
    try {
        std::optional<Options> options = parse_command_line(argc, argv);
        if (!options)
            return 0;
        if (options->declaration.empty())
            options->declaration = default_declaration();
        watch_for_interruption();
        std::signal(SIGXFSZ, SIG_IGN); // a file-size limit fails the write instead of ending the program
        run_conversion(*options, std::cout);
        return 0;
    } catch (const Interrupted& interrupted) {
        std::cerr << "napsheen-convert: interrupted" << std::endl;
        end_by_signal(interrupted.signal);
    } catch (const std::logic_error& error) {
        std::cerr << "napsheen-convert: internal error: " << error.what() << std::endl;
        return 1;
    } catch (const std::exception& error) { // the reader's SyntaxError, InputError, a failed write
        std::cerr << "napsheen-convert: " << error.what() << std::endl;
        return 2;
    }
}
