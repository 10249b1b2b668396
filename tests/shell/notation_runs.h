#pragma once
// What the tests of the standard notation on the real stemma share: the
// default picture sizes, the environment of an unseen run, and drawing one
// diagram both as a PNG picture and as an SVG drawing.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "stemma_runs.h"

namespace notation_runs {

inline constexpr int char_height = 16;  // the default graphics screen's character cell
inline constexpr int symbol_size = 24;  // the default symbol width and height

inline const std::map<std::string, std::string> unseen{{"STEMMA_DISPLAY", "none"}, {"LC_ALL", "C"}};

// Both pictures of one diagram: the PNG picture (the bitmap writer's pixels)
// and the SVG drawing, NAME.png and NAME.svg.
inline void draw_both(const test_support::scratch_folder& folder, const std::vector<std::string>& arguments,
                      const std::string& id, const std::string& name) {
  for (const char* kind : {".png", ".svg"}) {
    std::vector<std::string> with_file = arguments;
    with_file.push_back("/f" + name + kind);
    auto result = stemma_runs::run(folder, with_file, id + "\n", "", unseen);
    ASSERT_EQ(result.exit_status, 0) << result.err;
    ASSERT_EQ(result.err, "");
  }
}

}  // namespace notation_runs
