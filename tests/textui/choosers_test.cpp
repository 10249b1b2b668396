// Choosing files and records: the directory listing, the file name dialogue
// with its remembered pattern, and the choice of a record by its key,
// driven by key scripts and seen as whole screens.
#include "textui/choosers.h"

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "screen_fixture.h"
#include "test_support.h"
#include "textui/error_window.h"

namespace {

using textui::dir;
using textui_test::screen_test;

// A whole screen from its first rows: the rows below them are blank.
std::string padded(std::string rows) {
  // Each row ends in a newline, so counting them tells how many rows are given: the 14 rows down
  // to the input window's lower border get screen_rows - 14 empty ones.
  for (auto lines = std::count(rows.begin(), rows.end(), '\n'); lines < platform::screen_rows; ++lines) rows += '\n';
  return rows;
}

std::vector<std::string> names_of(const dir& listing) {
  std::vector<std::string> names;
  for (const textui::dir_entry& entry : listing.entries()) names.push_back(entry.name);
  return names;
}

// A folder of pedigree files and others, the current folder while the test runs.
class files_test : public screen_test {
 protected:
  // The names cover both cases of letters, a dot file, and dir.dat, a folder whose name would
  // match *.dat. The members are built before this body runs, so the test starts with the filled
  // folder as the current one.
  files_test() {
    for (const char* name : {"FAM1.PED", "fam2.ped", "Zeta.DAT", "alpha.dat", ".hidden.dat", "notes.txt"})
      test_support::write_file(folder / name, name);
    std::filesystem::create_directory(folder / "dir.dat");
    std::filesystem::create_directory(folder / "data");
    test_support::write_file(folder / "data/FAM3.PED", "");
    test_support::write_file(folder / "data/x.txt", "");
  }

  // The order matters: here is destroyed first, so the test leaves the scratch folder before it is
  // removed.
  test_support::scratch_folder folder;
  test_support::current_folder here{folder.path()};
};

TEST_F(files_test, a_listing_holds_the_regular_visible_files_that_match_sorted_in_byte_order) {
  dir listing;
  EXPECT_EQ(listing.fill("*.*"), textui::dir_result::ok);
  // Capitals have smaller byte values than small letters, so Zeta.DAT comes before alpha.dat. The
  // dot file and the folders data and dir.dat are left out.
  EXPECT_EQ(names_of(listing),
            (std::vector<std::string>{"FAM1.PED", "Zeta.DAT", "alpha.dat", "fam2.ped", "notes.txt"}));
  EXPECT_EQ(listing.count(), 5);
  listing.fill("*.PED");
  EXPECT_EQ(names_of(listing), (std::vector<std::string>{"FAM1.PED", "fam2.ped"})) << "wildcards ignore case";
  listing.fill("?eta.*");
  EXPECT_EQ(names_of(listing), std::vector<std::string>{"Zeta.DAT"});
  listing.fill("*.xyz");
  EXPECT_EQ(listing.count(), 0) << "filling empties the listing first";
}

// A pattern without a file part, such as data/ or data, lists all regular files of that folder,
// and a backslash separates like a slash. The last case gives an absolute path.
TEST_F(files_test, a_pattern_may_name_a_folder) {
  struct folder_case {
    const char* pattern;
    std::vector<std::string> names;
  } cases[] = {
      {"data/*.PED", {"FAM3.PED"}},
      {"data\\*.ped", {"FAM3.PED"}},
      {"data/", {"FAM3.PED", "x.txt"}},
      {"data", {"FAM3.PED", "x.txt"}},
  };
  for (const folder_case& c : cases) {
    dir listing;
    EXPECT_EQ(listing.fill(c.pattern), textui::dir_result::ok) << c.pattern;
    EXPECT_EQ(names_of(listing), c.names) << c.pattern;
  }
  dir absolute;
  absolute.fill(folder / "data/*.*");
  EXPECT_EQ(names_of(absolute), (std::vector<std::string>{"FAM3.PED", "x.txt"}));
}

TEST_F(files_test, a_folder_that_cannot_be_read_is_reported) {
  std::string message;
  error_modes modes;
  modes.handler([&](const std::string& text) { message = text; });
  dir listing;
  EXPECT_EQ(listing.fill("missing/*.*"), textui::dir_result::unreadable);
  EXPECT_EQ(message, "Could not read folder missing/: No such file or directory");
  // notes.txt exists but is a regular file, so reading fails for another reason than with the
  // missing folder, and the message must give that reason.
  EXPECT_EQ(listing.fill("notes.txt/*.*"), textui::dir_result::unreadable);
  EXPECT_EQ(message, "Could not read folder notes.txt/: Not a directory");
  EXPECT_EQ(errors.code(), 2);
}

// Only the last separator divides: a\b/c\*.ped gives a/b/c/ and *.ped. Without one the folder is
// empty and the whole pattern is the name. A colon is no separator, so C:FAM.DAT stays whole.
TEST(split_at_folder, keeps_the_folder_up_to_the_last_separator_with_slashes) {
  struct split_case {
    const char* pattern;
    const char* folder;
    const char* name;
  } cases[] = {
      {"*.*", "", "*.*"},
      {"data/*.PED", "data/", "*.PED"},
      {"/home/ann/x/*.dat", "/home/ann/x/", "*.dat"},
      {"a\\b/c\\*.ped", "a/b/c/", "*.ped"},
      {"C:FAM.DAT", "", "C:FAM.DAT"},
  };
  for (const split_case& c : cases) {
    textui::split_pattern split = textui::split_at_folder(c.pattern);
    EXPECT_EQ(split.folder, c.folder) << c.pattern;
    EXPECT_EQ(split.name, c.name) << c.pattern;
  }
}

// stemma's input window, list menu and error window.
class dialogue_test : public files_test {
 protected:
  // Errors are shown in error_window and wait for a key, so a script that causes one needs a Space
  // at that point.
  dialogue_test() { errors.set_handler(textui::text_mode_error_handler(error_window)); }

  textui::window_stack stack;
  // The border takes one cell on each side, so columns 6 to 73 leave 66 for text. The list menu
  // has 17 columns and 15 rows inside its border and lies partly over the input window. stack must
  // be declared before the windows built on it.
  textui::window input_window{stack, 7, 6, 13, 73, 7, 0};
  textui::menu list_menu{stack, 8, 7, 24, 25, 7, 0};
  textui::window error_window{stack, 6, 2, 24, 77, 0x70, 0};
  textui::file_name_dialogue dialogue{input_window, list_menu};

  // The dialogue with the keys of the script; the screen at each wait for a key is kept in seen.
  int ask(std::string& name, const std::string& script) {
    // Emptied for each ask, so seen[n] is the screen just before key n of this script, counted
    // from 0. The dialogue object lives on between asks, and with it the pattern typed last.
    seen.clear();
    platform::keyboard::get().replace_source(std::make_unique<textui_test::watched_keys>(
        textui_test::keys(script), [&] { seen.push_back(whole_screen()); }));
    return dialogue.ask(name);
  }
  std::vector<std::string> seen;
};

TEST_F(dialogue_test, a_typed_name_is_taken_as_typed) {
  std::string name;
  EXPECT_EQ(ask(name, "\"FAM.DAT\" Enter"), 1);
  EXPECT_EQ(name, "FAM.DAT");
  EXPECT_EQ(seen.front(), padded("\n\n\n\n\n\n\n"
                                 "      ╔══════════════════════════════════════════════════════════════════╗\n"
                                 "      ║Enter filename or leave blank to choose from list:                ║\n"
                                 "      ║                                                                  ║\n"
                                 "      ║                                                                  ║\n"
                                 "      ║                                                                  ║\n"
                                 "      ║                                                                  ║\n"
                                 "      ╚══════════════════════════════════════════════════════════════════╝\n"));
  name.clear();
  EXPECT_EQ(ask(name, "\"  FAM.DAT \" Enter"), 1);
  EXPECT_EQ(name, "  FAM.DAT ") << "blanks before and after are kept";
  name = "OLD.DAT";
  // The X lands at the end, so the line read again has its cursor behind the name offered.
  EXPECT_EQ(ask(name, "Up Down \"X\" Enter"), 1);
  EXPECT_EQ(name, "OLD.DATX") << "the name held is offered; Up and Down read the line again";
}

TEST_F(dialogue_test, a_name_stops_at_the_line_editors_limit_of_the_window) {
  std::string name;
  // 70 letters are typed for the 66 columns inside the border; the last four are refused with a
  // beep each.
  EXPECT_EQ(ask(name, "\"" + std::string(70, 'n') + "\" Enter"), 1);
  EXPECT_EQ(name, std::string(66, 'n'));
  EXPECT_EQ(screen.beeps(), 4);
}

TEST_F(dialogue_test, a_blank_name_and_a_blank_pattern_list_every_file_of_the_current_folder) {
  std::string name;
  // Five keys give five screens: the blank name, the offered *.*, the line emptied by Ctrl-Home,
  // the list on its first entry and the list after Down. The second entry is Zeta.DAT.
  EXPECT_EQ(ask(name, "Enter Ctrl-Home Enter Down Enter"), 1);
  EXPECT_EQ(name, "Zeta.DAT");
  EXPECT_EQ(dialogue.pattern(), "*.*") << "a blank pattern is *.*";
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[1], padded("\n\n\n\n\n\n\n"
                            "      ╔══════════════════════════════════════════════════════════════════╗\n"
                            "      ║Enter filespec for list to choose from:                           ║\n"
                            "      ║(*.* to choose from all files in subdirectory)                    ║\n"
                            "      ║                                                                  ║\n"
                            "      ║*.*                                                               ║\n"
                            "      ║                                                                  ║\n"
                            "      ╚══════════════════════════════════════════════════════════════════╝\n"))
      << "the pattern starts as *.*";
  EXPECT_EQ(seen[3], padded("\n\n\n\n\n\n\n"
                            "      ╔══════════════════════════════════════════════════════════════════╗\n"
                            "      ║╔═════════════════╗list to choose from:                           ║\n"
                            "      ║║FAM1.PED         ║ all files in subdirectory)                    ║\n"
                            "      ║║Zeta.DAT         ║                                               ║\n"
                            "      ║║alpha.dat        ║                                               ║\n"
                            "      ║║fam2.ped         ║                                               ║\n"
                            "      ╚║notes.txt        ║═══════════════════════════════════════════════╝\n"
                            "       ║                 ║\n"
                            "       ║                 ║\n"
                            "       ║                 ║\n"
                            "       ║                 ║\n"
                            "       ║                 ║\n"
                            "       ║                 ║\n"
                            "       ║                 ║\n"
                            "       ║                 ║\n"
                            "       ║                 ║\n"
                            "       ║                 ║\n"
                            "       ╚═════════════════╝\n"));
}

TEST_F(dialogue_test, the_pattern_typed_last_is_offered_again) {
  std::string name;
  EXPECT_EQ(ask(name, "Enter Ctrl-Home \"*.ped\" Enter Enter"), 1);
  EXPECT_EQ(name, "FAM1.PED");
  name.clear();
  // The first Enter leaves the name blank, the second takes the pattern remembered from the ask
  // above. It lists FAM1.PED and fam2.ped, so one Down reaches the second.
  EXPECT_EQ(ask(name, "Enter Enter Down Enter"), 1);
  EXPECT_EQ(name, "fam2.ped");
  EXPECT_NE(seen[1].find("      ║*.ped    "), std::string::npos) << seen[1];
}

// FAM3.PED comes first in each of these lists, so Enter takes it. The name gets the folder in
// front, with a slash even where the pattern had a backslash or no separator, so that it can be
// opened from the current folder.
TEST_F(dialogue_test, a_file_chosen_from_a_folder_is_named_with_the_folder) {
  struct folder_case {
    const char* pattern;
    const char* name;
  } cases[] = {
      {"data/*.PED", "data/FAM3.PED"},
      {"data\\\\*.PED", "data/FAM3.PED"},  // a backslash, escaped in the key script
      {"data", "data/FAM3.PED"},
  };
  for (const folder_case& c : cases) {
    std::string name;
    EXPECT_EQ(ask(name, std::string("Enter Ctrl-Home \"") + c.pattern + "\" Enter Enter"), 1);
    EXPECT_EQ(name, c.name) << c.pattern;
  }
}

TEST_F(dialogue_test, giving_up_the_list_leaves_the_pattern_in_the_name) {
  std::string name;
  EXPECT_EQ(ask(name, "Enter Ctrl-Home \"*.dat\" Enter Esc"), 0);
  EXPECT_EQ(name, "*.dat");
  name = "KEPT.DAT";
  // Ctrl-Home must empty the line first: with KEPT.DAT still in it, Enter would take that name and
  // no pattern would be asked for.
  EXPECT_EQ(ask(name, "Ctrl-Home Enter Esc"), 0) << "Esc at the pattern";
  EXPECT_EQ(name, "") << "as emptied before the pattern was asked for";
  name = "KEPT.DAT";
  EXPECT_EQ(ask(name, "\"X\" Esc"), 0);
  EXPECT_EQ(name, "KEPT.DAT") << "Esc at the name puts the name back";
}

TEST_F(dialogue_test, a_pattern_that_matches_nothing_shows_no_files_match) {
  std::string name;
  EXPECT_EQ(ask(name, "Enter Ctrl-Home \"*.xyz\" Enter Space"), 0);
  // Enter, Ctrl-Home, the five characters of *.xyz and Enter are keys 0 to 7. The ninth wait,
  // seen[8], is the one on the message, which Space ends.
  ASSERT_EQ(seen.size(), 9u);
  // Read after the dialogue has returned: the cells the menu covered show the input window's text
  // again, cut to the menu's 19 columns, border included.
  EXPECT_EQ(screen.rows_text({8, 7, 10, 25}),
            (std::vector<std::string>{"Enter filespec for ", "(*.* to choose from", "                   "}))
      << "the list menu is hidden again";
  EXPECT_NE(seen[8].find("      ║╔═════════════════╗"), std::string::npos) << seen[8];
  EXPECT_NE(seen[8].find("      ║║No files match   ║"), std::string::npos) << seen[8];
}

TEST_F(dialogue_test, a_folder_that_cannot_be_read_is_reported_and_the_pattern_asked_again) {
  std::string name;
  EXPECT_EQ(ask(name, "Enter Ctrl-Home \"missing/*.*\" Enter Space Ctrl-Home \"data/*.*\" Enter Down Enter"), 1);
  EXPECT_EQ(name, "data/x.txt");
  ASSERT_GE(seen.size(), 16u);
  EXPECT_NE(seen[14].find("  ║Could not read folder missing/: No such file or directory"), std::string::npos)
      << seen[14];
  EXPECT_NE(seen[15].find("      ║missing/*.*"), std::string::npos) << "asked again\n" << seen[15];
}

// The two bytes after M are one letter in UTF-8. Reading the file by the name returned shows that
// no byte was changed on the way. No other file here begins with M in either case, so the first
// entry is the right one.
TEST_F(dialogue_test, a_name_with_bytes_beyond_ascii_is_chosen_by_its_exact_bytes) {
  const std::string odd = "M\xC3\xBCller.dat";
  test_support::write_file(folder / odd, "x");
  std::string name;
  EXPECT_EQ(ask(name, "Enter Ctrl-Home \"M*\" Enter Enter"), 1);
  EXPECT_EQ(name, odd);
  EXPECT_EQ(test_support::read_file(name), "x");
}

// Records with keys, for the choice by key.
class keys : public textui::keyed_records {
 public:
  explicit keys(std::vector<std::string> all) : all_(std::move(all)) {}
  int count() const override { return int(all_.size()); }
  // Positions count from 1, so position 2 is all_[1], and a position must lie within 1 to count().
  // The pointer refers into all_ and is good only while this object lives.
  const std::string* key(int position) const override { return &all_[std::size_t(position - 1)]; }

 private:
  std::vector<std::string> all_;
};

class choose_by_key_test : public dialogue_test {
 protected:
  // Gives the position of the record chosen, or 0 when there is none. initial is the position at
  // which the list starts, empty the message for a collection without records. textui_test::keys
  // is written in full below because plain keys is the class above.
  int choose(const keys& records, const std::string& script, int initial = 0, const char* empty = "No members") {
    seen.clear();
    platform::keyboard::get().replace_source(std::make_unique<textui_test::watched_keys>(
        textui_test::keys(script), [&] { seen.push_back(whole_screen()); }));
    return textui::choose_by_key(input_window, "ID of member", list_menu, empty, initial, records);
  }
  keys three{{"A1", "B2", "C3"}};
};

// Blanks before the word and whatever follows it are dropped: "C3 and more" looks for C3, the
// third record.
TEST_F(choose_by_key_test, takes_the_first_word_of_the_answer_exactly) {
  EXPECT_EQ(choose(three, "\"  B2  \" Enter"), 2);
  EXPECT_NE(seen.front().find("\n      ║Enter ID of member or leave blank to choose from list:            ║\n"),
            std::string::npos)
      << seen.front();
  EXPECT_EQ(choose(three, "\"C3 and more\" Enter"), 3);
  EXPECT_EQ(choose(three, "Esc"), 0);
}

TEST_F(choose_by_key_test, a_key_not_found_is_reported_and_asked_for_again) {
  // b2 differs from B2 in case and so is not found. Its two characters and Enter are keys 0 to 2,
  // the error is in seen[3], and after Space the question is back in seen[4].
  EXPECT_EQ(choose(three, "\"b2\" Enter Space \"B2\" Enter"), 2);
  ASSERT_EQ(seen.size(), 7u);
  EXPECT_NE(seen[3].find("  ║b2 not found          "), std::string::npos) << seen[3];
  EXPECT_NE(seen[4].find("      ║Enter ID of member or leave blank to choose from list:  "), std::string::npos)
      << seen[4];
  EXPECT_NE(seen[4].find("\n      ║                         "), std::string::npos) << "an empty answer again";
  EXPECT_EQ(errors.code(), 2);
}

TEST_F(choose_by_key_test, a_blank_answer_lists_the_keys_from_the_initial_one) {
  // Three blanks count as no answer, so the list opens. It starts at position 2, so Enter alone
  // takes B2.
  EXPECT_EQ(choose(three, "\"   \" Enter Enter", 2), 2);
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[4], padded("\n\n\n\n\n\n\n"
                            "      ╔══════════════════════════════════════════════════════════════════╗\n"
                            "      ║╔═════════════════╗or leave blank to choose from list:            ║\n"
                            "      ║║A1               ║                                               ║\n"
                            "      ║║B2               ║                                               ║\n"
                            "      ║║C3               ║                                               ║\n"
                            "      ║║                 ║                                               ║\n"
                            "      ╚║                 ║═══════════════════════════════════════════════╝\n"
                            "       ║                 ║\n"
                            "       ║                 ║\n"
                            "       ║                 ║\n"
                            "       ║                 ║\n"
                            "       ║                 ║\n"
                            "       ║                 ║\n"
                            "       ║                 ║\n"
                            "       ║                 ║\n"
                            "       ║                 ║\n"
                            "       ║                 ║\n"
                            "       ╚═════════════════╝\n"));
  // The menu's upper border is on row 8, so A1 is on row 9 and B2 on row 10. Columns 8 to 10 are
  // the first three cells inside the border.
  EXPECT_EQ(attributes(10, 8, 10), "70 70 70") << "B2 is highlighted";
  EXPECT_EQ(choose(three, "Enter Down Enter", 1), 2);
  EXPECT_EQ(choose(three, "Enter Esc", 1), 0);
}

TEST_F(choose_by_key_test, an_empty_collection_reports_the_message_given_or_no_items) {
  std::string message;
  // This handler returns at once instead of waiting for a key. The scripts below can be empty
  // because an empty collection is reported without asking for a key first.
  errors.set_handler([&](const std::string& text) { message = text; });
  keys none{{}};
  EXPECT_EQ(choose(none, ""), 0);
  EXPECT_EQ(message, "No members");
  EXPECT_EQ(errors.code(), 2);
  EXPECT_EQ(choose(none, "", 0, nullptr), 0);
  EXPECT_EQ(message, "No items");
}

}  // namespace
