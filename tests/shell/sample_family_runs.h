#pragma once
// What the runs of stemma on the sample family share: its switches for text
// diagrams, a folder holding it, and what a run leaves and echoes.

#include <map>
#include <string>
#include <vector>

#include "stemma_runs.h"
#include "test_support.h"

namespace sample_family_runs {

// What a run that reaches the main menu with no keyboard ends with (status 2).
inline const std::string no_keyboard =
    "stemma: a key is needed, but no keyboard can give one (no terminal, or the key script has run out)\n";

inline const std::vector<std::string> sample_switches = {"/p0", "/e0", "/l-4/l-5"};

inline std::vector<std::string> sample_arguments(std::vector<std::string> more = {}) {
  std::vector<std::string> arguments = {"FAMILY.DAT"};
  arguments.insert(arguments.end(), sample_switches.begin(), sample_switches.end());
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

struct sample_folder : test_support::scratch_folder {
  sample_folder() { stemma_runs::put(*this, "FAMILY.DAT", stemma_runs::sample_path("FAMILY.DAT")); }
};

// The files a run left beside the pedigree.
inline std::vector<std::string> written_files(const test_support::scratch_folder& folder) {
  std::vector<std::string> names;
  for (const std::string& name : test_support::folder_names(folder.path()))
    if (name != "FAMILY.DAT" && name != "keys.txt") names.push_back(name);
  return names;
}

// The echo of a text diagram where no screen shows it: each line whole, as
// in the file, with a line feed for its end.
inline std::string echo_of(const std::string& diagram) {
  std::string echo;
  std::size_t start = 0;
  while (start < diagram.size()) {
    std::size_t end = diagram.find("\r\n", start);
    echo += diagram.substr(start, end - start) + "\n";
    start = end + 2;
  }
  return echo;
}

// The locale of a run whose echo is compared with code page 437 text.
inline const std::map<std::string, std::string> cp437_locale{{"LC_ALL", "C"}};

}  // namespace sample_family_runs
