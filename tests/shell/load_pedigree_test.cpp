// Loading pedigree files into stemma's pedigree: the format from the name,
// the members replaced, and what stays after a failure.
#include "shell/load_pedigree.h"

#include <gtest/gtest.h>

#include "platform/keyboard.h"
#include "platform/text_screen.h"
#include "settings_testing.h"
#include "stemma_runs.h"
#include "test_support.h"
#include "textui/error_window.h"

namespace {

using test_support::captured_errors;

// The extension may stand anywhere in the name, with its dot: ".DAT" is found inside DATA.DATUM,
// and FAM.PED.OLD is a PED file, while DAT without a dot matches nothing. With two extensions the
// order of testing decides, not their place in the name.
TEST(format_of_name, is_told_by_the_first_extension_found_in_the_upper_cased_name) {
  struct name_case {
    const char* name;
    std::optional<pedigree_format> format;
  } cases[] = {
      {"FAMILY.DAT", pedigree_format::dat},
      {"family.ped", pedigree_format::ped},
      {"Fam.Ppd", pedigree_format::ppd},
      {"EXPORT.SDF", pedigree_format::sdf},
      {"fam.ped.old", pedigree_format::ped},
      {"x.sdf.dat", pedigree_format::dat},  // DAT is tested first
      {"data.datum", pedigree_format::dat},
      {"/home/ann/fam.ppd", pedigree_format::ppd},
      {"FAMILY.TXT", std::nullopt},
      {"DAT", std::nullopt},
      {"/G3", std::nullopt},
      {"", std::nullopt},
  };
  for (const name_case& c : cases) EXPECT_EQ(format_of_name(c.name), c.format) << c.name;
}

// The items are separated by carets and numbered from 1, so the text and the numbers must be
// changed together. Item 0 gives no format.
TEST(format_of_menu_item, follows_the_order_of_the_menu) {
  EXPECT_EQ(std::string(format_menu_items),
            "DAT file (STEMMA)^SDF file (FAMBASE)^PED file (before MAKEPED)^PPD file (after MAKEPED)");
  EXPECT_EQ(format_of_menu_item(1), pedigree_format::dat);
  EXPECT_EQ(format_of_menu_item(2), pedigree_format::sdf);
  EXPECT_EQ(format_of_menu_item(3), pedigree_format::ped);
  EXPECT_EQ(format_of_menu_item(4), pedigree_format::ppd);
  EXPECT_EQ(format_of_menu_item(0), std::nullopt);
}

// Gives each test an empty pedigree with a session over it, a scratch folder for the files it
// writes, and a record of the errors reported. The session works on windows and members, so both
// are declared before it and outlive it.
class load_pedigree_test : public testing::Test {
 protected:
  standard_windows windows;
  tab_pedigree members{20};
  stemma_session session{windows, members};
  test_support::scratch_folder folder;
  captured_errors reported;

  // Positions count from 1, which leaves 0 free for find_member to say that there is no such
  // member.
  std::vector<std::string> ids() const {
    std::vector<std::string> all;
    for (int position = 1; position <= members.count(); ++position)
      all.push_back(text_or_empty(members.member(position)->id));
    return all;
  }
};

TEST_F(load_pedigree_test, replaces_the_members_and_shows_the_count_read) {
  test_support::write_file(folder / "OLD.PED", "1 1 0 0 1\n");
  ASSERT_EQ(load_pedigree(session, folder / "OLD.PED"), 1);
  // Cleared between the two loads, so that the 1 expected below can only have been set by the
  // second.
  relink_needed = 0;
  ASSERT_EQ(load_pedigree(session, std::string(SHELL_TEST_DATA) + "/small.ped"), 1);
  EXPECT_EQ(ids(), (std::vector<std::string>{"1001", "1002", "1003", "1004"}));
  EXPECT_EQ(relink_needed, 1);
  // Loading does not link the members; it only marks the links as needing to be made, and
  // do_pointers is a separate step.
  EXPECT_FALSE(members.linked);
  EXPECT_EQ(session.find_member("1003"), 3);
  // The count stands just inside the window's left edge, and the blanks after it are part of what
  // is compared.
  EXPECT_EQ(platform::text_screen::get().rows_text({1, 0, 1, 12})[0], "║4 read OK   ");
  EXPECT_TRUE(reported.list.empty());
}

// Members are found by identifier, however many there are; of two with one
// identifier (pedigree 11, individual 1 and pedigree 1, individual 1001 are
// both 11001) the first.
TEST_F(load_pedigree_test, members_are_found_by_identifier_the_first_of_two_alike) {
  std::string records;
  for (int k = 1; k <= 100; ++k) records += "1 " + std::to_string(k) + " 0 0 1\n";
  records += "11 1 0 0 2\n1 1001 0 0 1\n";
  test_support::write_file(folder / "MANY.PED", records);
  ASSERT_EQ(load_pedigree(session, folder / "MANY.PED"), 1);
  for (int k = 1; k <= 100; ++k) {
    // The expected identifier is the pedigree number followed by the individual number padded to
    // three digits: individual 7 gives 1007 and individual 100 gives 1100.
    const std::string id = "1" + std::string(k < 10 ? "00" : k < 100 ? "0" : "") + std::to_string(k);
    EXPECT_EQ(session.find_member(id), k) << id;
  }
  // The two members alike are at positions 101 and 102. The number 1101 would be individual 101 of
  // pedigree 1, who is not in the file.
  EXPECT_EQ(session.find_member("11001"), 101);
  EXPECT_EQ(session.find_member("1101"), 0);
  EXPECT_EQ(session.find_member(""), 0);
}

// The count is written only when something will show it: whatever waits for
// a key while the file is read finds the count of the members read so far,
// and the notes of what only the whole file shows come with the whole count.
TEST_F(load_pedigree_test, whatever_waits_for_a_key_while_reading_sees_the_count_read_so_far) {
  platform::text_screen& screen = platform::text_screen::get();
  std::vector<std::string> counts;
  // The hook runs whenever a key is waited for and copies the count off the screen at that moment.
  // It refers to local variables, so it has to be removed before the test ends; the checks before
  // the removal are of the kind that let the test go on.
  const int hook = platform::keyboard::get().add_wait_hook([&] {
    counts.push_back(screen.rows_text({1, 1, 1, 20})[0]);
  });
  error_modes shown;
  // Errors go to the real error window here, because it waits for a key and so sets off the hook,
  // which merely recording them would not do.
  shown.handler(textui::text_mode_error_handler(windows.error_window));
  test_support::write_file(folder / "BAD.DAT",
                           stemma_runs::dat_record("A1", "M,0") + stemma_runs::dat_record("A2", "F,0") +
                               stemma_runs::dat_record("A3", "M,0") + stemma_runs::dat_record("B1", "U,0"));
  EXPECT_EQ(load_pedigree(session, folder / "BAD.DAT"), 0);
  // The fourth record is refused for its gender U, so the one wait happens with three members
  // read.
  EXPECT_EQ(counts, std::vector<std::string>{"3 read OK           "});
  // Lines 3 and 5 give 11001 again.
  counts.clear();
  errors.clear_code();
  test_support::write_file(folder / "DUP.PED",
                           "1 1001 0 0 1\n1 2 0 0 2\n11 1 0 0 2\n1 3 0 0 1\n1 1001 0 0 1\n1 4 0 0 1\n");
  EXPECT_EQ(load_pedigree(session, folder / "DUP.PED"), 1);
  platform::keyboard::get().remove_wait_hook(hook);
  // Two repeats give two notes, and both show 6 because they come after the whole file has been
  // read. Repeated identifiers do not make the load fail, and all six members are kept.
  EXPECT_EQ(counts, (std::vector<std::string>{"6 read OK           ", "6 read OK           "}));
  EXPECT_EQ(members.count(), 6);
  EXPECT_EQ(screen.rows_text({1, 1, 1, 20})[0], "6 read OK           ");
}

TEST_F(load_pedigree_test, a_file_that_cannot_be_opened_leaves_the_pedigree_as_it_was) {
  test_support::write_file(folder / "OLD.PED", "1 1 0 0 1\n");
  ASSERT_EQ(load_pedigree(session, folder / "OLD.PED"), 1);
  // The file is opened before the old members are given up, so a wrong name costs nothing: the
  // load returns 0 and 1001 is still there.
  EXPECT_EQ(load_pedigree(session, folder / "NONE.PED"), 0);
  EXPECT_EQ(ids(), std::vector<std::string>{"1001"});
  ASSERT_EQ(reported.list.size(), 1u);
  EXPECT_EQ(reported.list[0].code, 2);
}

TEST_F(load_pedigree_test, an_error_while_reading_keeps_the_members_read_before_it) {
  // The third line has too few fields. Reading stops there, so the complete fourth line is not
  // taken either, and the load returns 0 although two members are now in the pedigree.
  test_support::write_file(folder / "BAD.PED", "1 1 0 0 1\n1 2 0 0 2\n1 3 1\n1 4 1 2 1\n");
  EXPECT_EQ(load_pedigree(session, folder / "BAD.PED"), 0);
  EXPECT_EQ(ids(), (std::vector<std::string>{"1001", "1002"}));
  ASSERT_EQ(reported.list.size(), 1u);
  EXPECT_EQ(reported.list[0], (captured_errors::report{2, "Bad PED file format"}));
}

}  // namespace
