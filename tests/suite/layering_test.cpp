// The layering that the README's "Layout of the sources" states: its list
// names the folders of src/ lower ones first, and a folder uses only those
// listed before it. Every #include in src/ is read and checked against that
// order: one that points to a later folder (upward) or to a folder of the
// same item (sideways) is a fault, and so is a folder the list leaves out.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

namespace fs = std::filesystem;

const std::string layout_heading = "## Layout of the sources";

// The folders of src/ named in the README's layout, each with the number of
// its item in the list (folders of one item share it).
std::map<std::string, int> layer_of_folders(const std::string& readme) {
  std::map<std::string, int> layers;
  std::istringstream lines(readme);
  bool in_layout = false;
  int item = -1;
  const std::regex folder_name("`src/([a-z_]+)`");
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("## ", 0) == 0) in_layout = line == layout_heading;
    if (!in_layout) continue;
    if (line.rfind("- ", 0) == 0) ++item;
    if (item < 0 || (line.rfind("- ", 0) != 0 && line.rfind("  ", 0) != 0)) continue;
    for (std::sregex_iterator m(line.begin(), line.end(), folder_name), end; m != end; ++m)
      layers.emplace((*m)[1], item);
  }
  return layers;
}

// What a folder of that layer may use: the folders of the layers before it, in order.
std::string what_it_may_use(const std::map<std::string, int>& layers, int layer) {
  std::vector<std::pair<int, std::string>> earlier;
  for (const auto& [folder, l] : layers)
    if (l < layer) earlier.emplace_back(l, folder);
  std::sort(earlier.begin(), earlier.end());
  std::string names;
  for (const auto& [l, folder] : earlier) names += (names.empty() ? "" : ", ") + ("src/" + folder);
  return names.empty() ? "no other folder" : "only " + names;
}

// The folder of src/ that an include names, or "" for a header from outside
// (the C++ library, SDL, GoogleTest). A quoted name is looked for beside the
// including file first, as the compiler does, then from src/.
std::string included_folder(const fs::path& src, const fs::path& including, const std::string& name, bool quoted) {
  fs::path found;
  if (quoted && fs::exists(including.parent_path() / name))
    found = including.parent_path() / name;
  else if (fs::exists(src / name))
    found = src / name;
  if (found.empty()) return "";
  const fs::path relative = fs::weakly_canonical(found).lexically_relative(fs::weakly_canonical(src));
  if (relative.empty() || *relative.begin() == "..") return "";
  return relative.begin()->string();
}

// Every fault of the sources under src against the layout that the README
// text states, one message each, saying what to mend.
std::vector<std::string> layering_faults(const fs::path& src, const std::string& readme) {
  const std::map<std::string, int> layers = layer_of_folders(readme);
  std::vector<std::string> faults;
  if (layers.empty()) return {"the README has no list of src/ folders under \"" + layout_heading + "\""};
  std::vector<fs::path> folders, sources;
  for (const auto& entry : fs::directory_iterator(src))
    if (entry.is_directory()) folders.push_back(entry.path());
  std::sort(folders.begin(), folders.end());
  for (const fs::path& folder : folders) {
    if (!layers.count(folder.filename().string()))
      faults.push_back("src/" + folder.filename().string() + " is not in the README's \"" + layout_heading +
                       "\": add it to the list, after the folders it uses and before those that use it");
    for (const auto& file : fs::recursive_directory_iterator(folder))
      if (file.is_regular_file()) sources.push_back(file.path());
  }
  std::sort(sources.begin(), sources.end());
  const std::regex include_line(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  for (const fs::path& file : sources) {
    const std::string shown = "src/" + file.lexically_relative(src).string();
    const std::string folder = file.lexically_relative(src).begin()->string();
    if (!layers.count(folder)) continue;
    const int layer = layers.at(folder);
    std::ifstream in(file);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
      ++number;
      std::smatch include;
      if (!std::regex_search(line, include, include_line)) continue;
      const std::string used = included_folder(src, file, include[2], include[1] == "\"");
      if (used.empty() || used == folder || !layers.count(used)) continue;
      const std::string where = shown + ":" + std::to_string(number) + " includes " + include[1].str() +
                                include[2].str() + (include[1] == "\"" ? "\"" : ">") + ": ";
      if (layers.at(used) > layer)
        faults.push_back(where + "src/" + used + " is listed after src/" + folder +
                         " in the README's layout, and src/" + folder + " may use " + what_it_may_use(layers, layer) +
                         "; move what it needs down, or this code up");
      else if (layers.at(used) == layer)
        faults.push_back(where + "src/" + used + " and src/" + folder +
                         " stand side by side in the README's layout and may not use each other; "
                         "move what both need down into a folder listed before them");
    }
  }
  return faults;
}

TEST(source_layering, every_include_in_src_points_down_the_readmes_layout) {
  const std::vector<std::string> faults =
      layering_faults(fs::path(SOURCE_FOLDER) / "src", test_support::read_file(SOURCE_FOLDER "/README.md"));
  std::string shown;
  for (const std::string& fault : faults) shown += fault + "\n";
  EXPECT_TRUE(faults.empty()) << shown;
}

TEST(source_layering, the_readme_lists_the_folders_lower_ones_first) {
  const std::map<std::string, int> layers = layer_of_folders(test_support::read_file(SOURCE_FOLDER "/README.md"));
  EXPECT_LT(layers.at("platform"), layers.at("shared"));
  EXPECT_LT(layers.at("textui"), layers.at("shell"));
  EXPECT_EQ(layers.at("viewer"), layers.at("printer"));
  EXPECT_EQ(layers.at("viewer"), layers.at("picture_tools"));
}

// A small tree of sources with one fault of each kind.
TEST(source_layering, finds_includes_upward_and_sideways_and_folders_left_out) {
  test_support::scratch_folder tree;
  const std::string readme = "# A suite\n\n" + layout_heading +
                             "\n\nLower folders first.\n\n"
                             "- `src/low`: the bottom, with `graphics/`.\n"
                             "- `src/middle`: above it; `src/` is\n"
                             "  not a folder.\n"
                             "- `src/one` (a program), `src/two`\n"
                             "  (another): side by side.\n"
                             "- `tests/`: the tests, mirroring `src/`.\n\n"
                             "## Later\n\n- `src/later`: not in the layout.\n";
  for (const char* folder : {"low/graphics", "middle", "one", "two", "later"})
    fs::create_directories(tree / (std::string("src/") + folder));
  test_support::write_file(tree / "src/low/graphics/screen.h", "#pragma once\n");
  test_support::write_file(tree / "src/low/low.h", "#pragma once\n#include \"low/graphics/screen.h\"\n");
  test_support::write_file(tree / "src/low/low.cpp",
                           "#include \"low/low.h\"\n#include <vector>\n#include \"middle/middle.h\"\n");
  test_support::write_file(tree / "src/middle/middle.h",
                           "#include \"local.h\"\n#include <low/low.h>\n#include \"two/two.h\"\n");
  test_support::write_file(tree / "src/middle/local.h", "#include \"../low/low.h\"\n");
  test_support::write_file(tree / "src/one/main.cpp", "#include \"middle/middle.h\"\n  #  include \"two/two.h\"\n");
  test_support::write_file(tree / "src/two/two.h", "// #include \"one/main.cpp\" is no include\n");
  test_support::write_file(tree / "src/later/x.h", "#include \"low/low.h\"\n");
  EXPECT_EQ(layering_faults(tree / "src", readme),
            (std::vector<std::string>{
                "src/later is not in the README's \"## Layout of the sources\": add it to the list, after the "
                "folders it uses and before those that use it",
                "src/low/low.cpp:3 includes \"middle/middle.h\": src/middle is listed after src/low in the README's "
                "layout, and src/low may use no other folder; move what it needs down, or this code up",
                "src/middle/middle.h:3 includes \"two/two.h\": src/two is listed after src/middle in the README's "
                "layout, and src/middle may use only src/low; move what it needs down, or this code up",
                "src/one/main.cpp:2 includes \"two/two.h\": src/two and src/one stand side by side in the README's "
                "layout and may not use each other; move what both need down into a folder listed before them",
            }));
}

}  // namespace
