#include "platform/key_script.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

std::vector<key_code> keys_of(std::string_view script) {
  auto parsed = parse_key_script(script);
  if (auto* error = std::get_if<key_script_error>(&parsed)) ADD_FAILURE() << error->message;
  auto* keys = std::get_if<std::vector<key_code>>(&parsed);
  return keys ? *keys : std::vector<key_code>{};
}

std::string error_of(std::string_view script) {
  auto parsed = parse_key_script(script);
  auto* error = std::get_if<key_script_error>(&parsed);
  return error ? error->message : "(no error)";
}

TEST(key_script, reads_names_texts_and_raw_codes) {
  EXPECT_EQ(keys_of("Enter Esc Down F10 Ctrl-PgUp Alt-X Shift-Tab 0x1C0D"),
            (std::vector<key_code>{key::enter, key::escape, key::down, key::f10, key::ctrl_page_up, 0x2D00,
                                   key::shift_tab, 0x1C0D}));
  EXPECT_EQ(keys_of("\"Ab 1\""), (std::vector<key_code>{0x1E41, 0x3062, 0x3920, 0x0231}));
  EXPECT_EQ(keys_of("\"say \\\"hi\\\"\\n\""), keys_of("s a y Space 0x2822 h i 0x2822 Enter"));
}

TEST(key_script, names_ignore_case_and_comments_end_at_the_line_end) {
  EXPECT_EQ(keys_of("enter ESC pgdn ctrl-left # these are ignored: Up Down\nalt-1\n"),
            (std::vector<key_code>{key::enter, key::escape, key::page_down, key::ctrl_left, 0x7800}));
  EXPECT_EQ(keys_of("\"#\""), (std::vector<key_code>{0x0423}));
}

TEST(key_script, types_characters_outside_ascii_as_code_page_437) {
  EXPECT_EQ(keys_of("\"é│\""), (std::vector<key_code>{0x0082, 0x00B3}));
}

TEST(key_script, an_empty_script_has_no_keys) { EXPECT_TRUE(keys_of(" \n\t").empty()); }

TEST(key_script, names_the_token_it_does_not_know) {
  EXPECT_EQ(error_of("Enter Foo Esc"), "unknown key \"Foo\"");
  EXPECT_EQ(error_of("Ctrl-7"), "unknown key \"Ctrl-7\"");
  EXPECT_EQ(error_of("\"open"), "a quoted text is not closed");
}

}  // namespace
}  // namespace platform
