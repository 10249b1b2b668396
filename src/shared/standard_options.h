#pragma once
// The two options that every program of the suite answers as Linux programs
// do, wherever they stand on its command line: --help (the program's usage
// or help text) and --version (its name and the suite's version). Each is
// written to standard output and the program ends with status 0, before it
// reads or shows anything else.

#include <string>
#include <string_view>
#include <vector>

enum class standard_option { none, help, version };

// The version of the suite, which each of its six programs reports.
inline constexpr const char* suite_version = "1.3";

// The first of --help and --version among the arguments (the program's own
// name is not among them); none when neither stands there. Only the exact
// spellings count: "-h", "--HELP" and "--help=x" are ordinary arguments.
standard_option standard_option_in(const std::vector<std::string>& arguments);

// "stemma 1.3" for the program named.
std::string version_line(std::string_view program);

// Writes the answer to standard output: the help text, or the version line,
// and a newline. Returns the exit status: 0, or 1 after a report when
// standard output could not take the text.
int answer_standard_option(standard_option asked, std::string_view program, std::string_view help);
