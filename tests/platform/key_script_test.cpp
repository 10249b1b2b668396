/*
 * Parses scripts of key names, quoted texts and raw codes into BIOS key codes, and checks the way
 * back from code to name. parse_key_script returns either the keys or an error; keys_of and
 * error_of unwrap one side each, so that a test can compare plain values.
 */
#include "platform/key_script.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

std::vector<key_code> keys_of(std::string_view script) {
  auto parsed = parse_key_script(script);
  // ADD_FAILURE records the parser's message and carries on, which works in a function that
  // returns a value, where an ASSERT would not compile. The caller then gets an empty list.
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
  // The parser sees a backslash before the inner quotes and before the n: the first gives the
  // quote character, 0x2822, the second Enter. On the right, single letters are key names of their
  // own.
  EXPECT_EQ(keys_of("\"say \\\"hi\\\"\\n\""), keys_of("s a y Space 0x2822 h i 0x2822 Enter"));
}

TEST(key_script, names_ignore_case_and_comments_end_at_the_line_end) {
  EXPECT_EQ(keys_of("enter ESC pgdn ctrl-left # these are ignored: Up Down\nalt-1\n"),
            (std::vector<key_code>{key::enter, key::escape, key::page_down, key::ctrl_left, 0x7800}));
  // Within quotes, '#' is a character to type and starts no comment.
  EXPECT_EQ(keys_of("\"#\""), (std::vector<key_code>{0x0423}));
}

TEST(key_script, types_characters_outside_ascii_as_code_page_437) {
  // These characters have no scan code, so the high byte is 0.
  EXPECT_EQ(keys_of("\"é│\""), (std::vector<key_code>{0x0082, 0x00B3}));
}

TEST(key_script, names_every_key_of_the_menus_and_editors_and_each_name_reads_back) {
  struct named_key {
    const char* name;
    key_code code;
  } keys[] = {
      {"Enter", 0x1C0D},     {"Esc", 0x011B},       {"Up", 0x4800},         {"Down", 0x5000},
      {"Left", 0x4B00},      {"Right", 0x4D00},     {"PgUp", 0x4900},       {"PgDn", 0x5100},
      {"Home", 0x4700},      {"End", 0x4F00},       {"Ins", 0x5200},        {"Del", 0x5300},
      {"Backspace", 0x0E08}, {"Tab", 0x0F09},       {"F1", 0x3B00},         {"F2", 0x3C00},
      {"F3", 0x3D00},        {"F4", 0x3E00},        {"F5", 0x3F00},         {"F6", 0x4000},
      {"F10", 0x4400},       {"Ctrl-Left", 0x7300}, {"Ctrl-Right", 0x7400}, {"Ctrl-Home", 0x7700},
      {"Ctrl-End", 0x7500},  {"Ctrl-PgUp", 0x8400}, {"Ctrl-PgDn", 0x7600},  {"Ctrl-Backspace", 0x0E7F},
      {"Ctrl-F4", 0x6100},   {"Alt-R", 0x1300},     {"Alt-S", 0x1F00},      {"Alt-X", 0x2D00},
      {"Alt-A", 0x1E00},     {"Alt-M", 0x3200},     {"Alt-1", 0x7800},      {"Ctrl-A", 0x1E01},
      {"Shift-Tab", 0x0F00}, {"Space", 0x3920},     {"a", 0x1E61},          {"Alt-Backspace", 0x0E00},
  };
  std::string script;
  std::vector<key_code> codes;
  for (const named_key& k : keys) {
    // key_name must give the exact spelling in the table, though the parser ignores case. The
    // names then form one script, separated by spaces, which must give back the same codes in the
    // same order.
    EXPECT_EQ(key_name(k.code), k.name);
    script += std::string(k.name) + " ";
    codes.push_back(k.code);
  }
  EXPECT_EQ(keys_of(script), codes);
}

TEST(key_script, an_empty_script_has_no_keys) { EXPECT_TRUE(keys_of(" \n\t").empty()); }

TEST(key_script, names_the_token_it_does_not_know) {
  EXPECT_EQ(error_of("Enter Foo Esc"), "unknown key \"Foo\"");
  // A known prefix does not make a key: the whole token is refused and quoted as written.
  EXPECT_EQ(error_of("Ctrl-7"), "unknown key \"Ctrl-7\"");
  EXPECT_EQ(error_of("\"open"), "a quoted text is not closed");
}

}  // namespace
}  // namespace platform
