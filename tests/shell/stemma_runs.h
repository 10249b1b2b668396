#pragma once
// Running the real stemma in a scratch folder, with the pedigree files and
// the hand-made diagrams and the kept pictures of the tests.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "peer_pictures.h"
#include "test_support.h"

namespace stemma_runs {

inline std::string data_path(const std::string& name) { return std::string(SHELL_TEST_DATA) + "/" + name; }
inline std::string sample_path(const std::string& name) { return std::string(STEMMA_SAMPLES) + "/" + name; }
inline std::string data(const std::string& name) { return test_support::read_file(data_path(name)); }

// Copies a test or sample file into the folder under a name of its own.
inline void put(const test_support::scratch_folder& folder, const std::string& name, const std::string& from) {
  test_support::write_file(folder / name, test_support::read_file(from));
}

// Runs stemma in the folder with these arguments, the input as the lines
// typed at the prompt and, when not empty, a key script.
inline test_support::run_result run(const test_support::scratch_folder& folder,
                                    const std::vector<std::string>& arguments, const std::string& input,
                                    const std::string& keys = "",
                                    const std::map<std::string, std::string>& environment = {}) {
  test_support::run_options options;
  options.folder = folder.path();
  options.input = input;
  options.environment = environment;
  options.timeout_seconds = 30;
  if (!keys.empty()) {
    test_support::write_file(folder / "keys.txt", keys);
    options.environment["STEMMA_KEYS"] = folder / "keys.txt";
  }
  return test_support::run(test_support::program_path("stemma"), arguments, options);
}

// One whole record of a DAT file: identifier, gender and diagnosis, parents,
// ten empty text lines and the separator.
inline std::string dat_record(const std::string& id, const std::string& gender, const std::string& parents = ",") {
  return id + "\n" + gender + "\n" + parents + "\n" + std::string(11, '\n');
}

// A text diagram as lines, CR LF shown, so that a mismatch shows where.
inline std::string shown(const std::string& bytes) {
  std::string text;
  for (char c : bytes) {
    if (c == '\r') {
      text += "<CR>";
    } else if (static_cast<unsigned char>(c) < 32 && c != '\n') {
      text += "<" + std::to_string(static_cast<unsigned char>(c)) + ">";
    } else {
      text += c;
    }
  }
  return text;
}

inline void expect_file(const test_support::scratch_folder& folder, const std::string& name,
                        const std::string& golden) {
  ASSERT_TRUE(test_support::file_exists(folder / name)) << name << " was not written";
  std::string written = test_support::read_file(folder / name);
  std::string expected = data(golden);
  EXPECT_EQ(shown(written), shown(expected)) << name << " differs from " << golden;
}

// A picture written in the folder, compared with a picture kept in the test
// data, pixel by pixel and byte for byte. STEMMA_REMAKE_PICTURES=1 writes the
// kept picture afresh, to be looked at before it is kept.
inline void expect_picture(const test_support::scratch_folder& folder, const std::string& name,
                           const std::string& kept) {
  ASSERT_TRUE(test_support::file_exists(folder / name)) << name << " was not written";
  const std::string drawn = test_support::read_file(folder / name);
  if (std::getenv("STEMMA_REMAKE_PICTURES")) test_support::write_file(data_path(kept), drawn);
  const std::string expected = data(kept);
  EXPECT_EQ(test_support::difference(test_support::pixels_from_msp(expected), test_support::pixels_from_msp(drawn)), "")
      << name << " differs from " << kept;
  EXPECT_TRUE(drawn == expected) << name << ": bytes differ from " << kept;
}

// A PNG picture written in the folder, as Pillow reads it, compared pixel
// by pixel with a picture kept in the test data.
inline void expect_png_of(const test_support::scratch_folder& folder, const std::string& name,
                          const std::string& kept) {
  ASSERT_TRUE(test_support::file_exists(folder / name)) << name << " was not written";
  EXPECT_EQ(test_support::difference(test_support::pixels_from_msp(data(kept)),
                                     test_support::png_pixels_in_pillow(folder / name)),
            "")
      << name << " and " << kept;
}

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Every snapshot of the text screen a run left in the folder (0001.txt, ...), in order.
inline std::string all_snapshots(const std::string& folder) {
  std::string all;
  for (const std::string& name : test_support::folder_names(folder))
    if (name.size() == 8 && name.ends_with(".txt") && name[0] >= '0' && name[0] <= '9')
      all += test_support::read_file(folder + "/" + name);
  return all;
}

}  // namespace stemma_runs
