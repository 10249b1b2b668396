// Control characters from outside shown as caret escapes; every other byte as it is.
#include "platform/visible_text.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(visible_text, control_characters_become_caret_escapes_and_all_else_stays) {
  const std::pair<std::string, std::string> cases[] = {
      {"Adding F1, father of C1\n", "Adding F1, father of C1\n"},
      {"\x1b]0;PWNED\a\x1b[31mRED", "^[]0;PWNED^G^[[31mRED"},
      {std::string("\0\x01\x1f\x7f", 4), "^@^A^_^?"},
      {"tab\tand return\r\n", "tab^Iand return^M\n"},
      {"\xc2\x9b"
       "31m and \xc2\x80",
       "M-^[31m and M-^@"},
      {"M\xc3\xbcller \xc2\xa0 \x81 \xc2", "M\xc3\xbcller \xc2\xa0 \x81 \xc2"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(with_visible_controls(text), shown) << shown;
}

}  // namespace
}  // namespace platform
