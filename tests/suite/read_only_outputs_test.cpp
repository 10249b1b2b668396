// Every output of every program is written by one road: a file marked
// read-only is refused, whatever program writes it and whatever it holds.
// It is left as it was, nothing is left beside it, the run says which file
// it could not write and ends with a failure.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

struct output_case {
  std::string what;
  std::string program;
  std::vector<std::string> arguments;
  std::string target;      // made read-only, holding "old"
  std::string said;        // on standard error or on a screen; empty: nothing to say it with
  int exit_status;         // the program's failure status (the menus end with Quit's 0)
  std::string input = {};  // typed at the prompt
  std::string keys = {};   // a key script, when not empty
};

std::vector<output_case> cases() {
  const std::string load = "l Enter \"FAMILY.DAT\" Enter ";
  return {
      {"a text diagram",
       "stemma",
       {"FAMILY.DAT", "/p0"},
       "GEORGE.TRE",
       "Could not write the diagram file GEORGE.TRE: Permission denied",
       1,
       "GEORGE\n"},
      {"an MSP picture",
       "stemma",
       {"FAMILY.DAT"},
       "GEORGE.MSP",
       "Could not save the picture as GEORGE.MSP: Permission denied",
       1,
       "GEORGE\n"},
      {"a PNG picture",
       "stemma",
       {"FAMILY.DAT", "/fGEORGE.png"},
       "GEORGE.png",
       "Could not save the picture as GEORGE.png: Permission denied",
       1,
       "GEORGE\n"},
      {"an SVG drawing",
       "stemma",
       {"FAMILY.DAT", "/fGEORGE.svg"},
       "GEORGE.svg",
       "Could not save the picture as GEORGE.svg: Permission denied",
       1,
       "GEORGE\n"},
      {"a key picture",
       "stemma",
       {},
       "KEY.MSP",
       "Could not save the picture as KEY.MSP: Permission denied",
       1,
       "",
       "m Enter \"KEY.TXT\" Enter Ctrl-End \"KEY.MSP\" Enter Esc Space q Enter"},
      {"a pedigree file",
       "stemma",
       {},
       "NEW.DAT",
       "Could not open file NEW.DAT: Permission denied",
       1,
       "",
       // The error window's message, then the message window's ("Could not open file NEW.DAT").
       load + "s Enter End Ctrl-Home \"NEW.DAT\" Enter Space Space q Enter"},
      {"a configuration file",
       "stemma",
       {},
       "NEW.CFG",
       "Error writing file NEW.CFG: Permission denied",
       1,
       "",
       "c Enter s Enter Ctrl-End \"NEW.CFG\" Enter Space Esc q Enter"},
      {"an edited text",
       "stemma",
       {},
       "NEW.TXT",
       "Could not open NEW.TXT",
       0,
       "",
       "e Enter Down Enter \"text\" Esc Enter \"NEW.TXT\" Enter Space Esc Down Enter q Enter"},
      {"a snapshot of the screen", "picshow", {"in.msp"}, "screens/0001.pbm", "", 0, "", "Esc"},
      {"a print file", "hardpic", {"in.msp", "out.ps", "/PS"}, "out.ps", "Could not open out.ps", EACCES},
      {"a joined picture",
       "sidejoin",
       {"in.msp", "in.msp", "out.msp"},
       "out.msp",
       "Could not replace out.msp with the new picture: Permission denied",
       EACCES},
      {"a joined PNG picture",
       "stackpic",
       {"in.msp", "in.msp", "out.png"},
       "out.png",
       "Could not replace out.png with the new picture: Permission denied",
       EACCES},
      {"a reframed picture",
       "reframe",
       {"in.msp", "8", "8", "8", "8"},
       "in.msp",
       "Could not replace in.msp with the new picture: Permission denied",
       EACCES},
  };
}

// The pedigree, a picture and a key file, and a folder for the screens.
struct output_folder : test_support::scratch_folder {
  output_folder() {
    test_support::write_file(*this / "FAMILY.DAT",
                             test_support::read_file(std::string(STEMMA_SAMPLES) + "/FAMILY.DAT"));
    test_support::write_file(*this / "in.msp", test_support::msp_bytes(test_support::pattern_pixels(64, 20, 1)));
    test_support::write_file(*this / "KEY.TXT", "Key\n0 Unaffected\n1 Affected\n");
    std::filesystem::create_directory(*this / "screens");
  }
  // What the run showed on its screens.
  std::string screens() const {
    std::string all;
    for (const std::string& name : test_support::folder_names(*this / "screens"))
      if (name.ends_with(".txt")) all += test_support::read_file(*this / ("screens/" + name));
    return all;
  }
};

unsigned mode_of(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(read_only_outputs, are_refused_alike_by_every_program) {
  for (const output_case& c : cases()) {
    output_folder folder;
    if (!test_support::file_exists(folder / c.target)) test_support::write_file(folder / c.target, "old");
    const std::string held = test_support::read_file(folder / c.target);
    ::chmod((folder / c.target).c_str(), 0444);
    const std::vector<std::string> before = test_support::folder_names(folder.path());
    test_support::run_options options;
    options.folder = folder.path();
    options.input = c.input;
    options.environment = {{"STEMMA_SNAPSHOT", folder / "screens"}, {"STEMMA_DISPLAY", "none"}};
    if (!c.keys.empty()) {
      test_support::write_file(folder / "keys.txt", c.keys);
      options.environment["STEMMA_KEYS"] = folder / "keys.txt";
    }
    const test_support::run_result result =
        test_support::run(test_support::program_path(c.program), c.arguments, options);
    ::unlink((folder / "keys.txt").c_str());
    EXPECT_EQ(result.exit_status, c.exit_status) << c.what << ": " << result.err;
    EXPECT_TRUE(test_support::read_file(folder / c.target) == held) << c.what;
    EXPECT_EQ(mode_of(folder / c.target), 0444u) << c.what;
    EXPECT_EQ(test_support::folder_names(folder.path()), before) << c.what;
    if (!c.said.empty()) {
      EXPECT_TRUE((result.err + folder.screens()).find(c.said) != std::string::npos)
          << c.what << ": " << result.err << folder.screens();
    }
  }
}

}  // namespace
