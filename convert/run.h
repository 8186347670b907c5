// A whole run of napsheen-convert: read, fit, write all or nothing.
#ifndef NAPSHEEN_CONVERT_RUN_H
#define NAPSHEEN_CONVERT_RUN_H

#include <ostream>
#include <string>

#include "command_line.h"

namespace napsheen::convert {

// The file names' stem for an instance: its name with every character but
// letters, digits, '.', '_' and '-' turned into '_' (and a leading '.' too).
std::string file_stem(const std::string& instance_name);

// A MaterialX element name from a stem: letters, digits and '_', not
// starting with a digit.
std::string mtlx_name(const std::string& stem);

// Converts every chosen instance and writes its files into
// options.output; a line per instance on `out` unless quiet. Throws
// InputError (and the reader's errors) before anything is written, and
// std::runtime_error or Interrupted with nothing left behind.
void run_conversion(const Options& options, std::ostream& out);

} // namespace napsheen::convert

#endif
