// Adjust pedigree in stemma's own windows: members added through the person
// form, removed, edited and reordered, with the links dropped on the way in.
#include "shell/commands/commands.h"

#include <gtest/gtest.h>

#include "pedigree/pedigree.h"
#include "session_fixture.h"
#include "shell/load_pedigree.h"
#include "shell/pedparms.h"
#include "test_support.h"

namespace {

// Appends a member to the end of the pedigree and hands back a plain pointer for later checks.
// That pointer is taken before members.add, which receives the unique_ptr itself, and it may be
// used only while the member stays in the pedigree. A parent passed as null leaves that identifier
// unset, which is different from setting it to an empty text.
tab_person* new_member(tab_pedigree& members, const std::string& id, char gender, const char* father = nullptr,
                       const char* mother = nullptr) {
  auto member = std::make_unique<tab_person>();
  member->id = id;
  member->gender = gender;
  if (father) member->father_id = father;
  if (mother) member->mother_id = mother;
  tab_person* added = member.get();
  members.add(member);
  return added;
}

class adjust_pedigree_test : public shell_test::session_test {
 protected:
  adjust_pedigree_test() {
    // The two globals start from known values: relink_needed at 0 lets a test see the command
    // raise it. The saved copy of parms is made before this body runs, because members are
    // initialised first, so the destructor puts back the settings from before the test.
    parms.run_mode = 0;
    relink_needed = 0;
  }
  ~adjust_pedigree_test() override {
    parms = saved;
    relink_needed = 0;
  }

  // Runs the command with the keys of the script, which must end it.
  void adjust(const std::string& script) {
    // Emptied so that indexes into seen count from this run. An entry is taken at the wait before
    // a key is read, so seen[k] shows the effect of the first k keys; seen[0] is the screen before
    // the first key.
    seen.clear();
    platform::keyboard::get().replace_source(std::make_unique<textui_test::watched_keys>(
        textui_test::keys(script), [this] { seen.push_back(rows(0, 24)); }, true));
    adjust_pedigree(session);
  }
  // Identifiers in pedigree order, which is what promote and demote change. Positions run from 1
  // to count(), not from 0.
  std::vector<std::string> ids() const {
    std::vector<std::string> all;
    for (int position = 1; position <= members.count(); ++position)
      all.push_back(text_or_empty(members.member(position)->id));
    return all;
  }
  int screens_with(const std::string& text) const {
    int count = 0;
    // The comparison adds 0 or 1, so this counts screens holding the text and not how often it
    // occurs in one. A message that stays up over several keys is counted once for each of those
    // waits.
    for (const std::string& shown : seen) count += shown.find(text) != std::string::npos;
    return count;
  }

  // Must remain a member with an initialiser: a copy made after the constructor body had begun to
  // change parms would restore the wrong run_mode.
  const pedparms saved = parms;
  std::vector<std::string> seen;
};

TEST_F(adjust_pedigree_test, drops_the_links_and_asks_for_linking_again_even_when_nothing_changes) {
  new_member(members, "F1", 'M');
  new_member(members, "M1", 'F');
  tab_person* child = new_member(members, "C1", 'F', "F1", "M1");
  members.do_pointers();
  // The links are checked before the command runs, since without them the later checks for a null
  // father and no children would pass even if the command dropped nothing.
  ASSERT_TRUE(members.linked);
  ASSERT_NE(child->father, nullptr);
  adjust("Esc");
  EXPECT_FALSE(members.linked);
  EXPECT_EQ(child->father, nullptr);
  // The link is dropped from both ends: the child loses its father pointer and the father, at
  // position 1, loses the child. The identifiers in the records are a separate matter and stay.
  EXPECT_EQ(members.member(1)->child_count(), 0);
  EXPECT_EQ(relink_needed, 1);
  EXPECT_EQ(ids(), (std::vector<std::string>{"F1", "M1", "C1"}));
}

TEST_F(adjust_pedigree_test, shows_its_menu_sized_to_its_items_at_row_6_column_7) {
  adjust("Esc");
  // One key in the script means one wait, so the menu is drawn once. Rows and columns count from
  // 0: the frame's top is row 6, its left edge column 7. The inside is 15 wide, one more than the
  // 14 characters of "Promote member", and five items with two borders fill rows 6 to 12.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0],
            "╔═══════════════════════════════[ STEMMA  v1.3 ]═══════════════════════════════╗\n"
            "║Use cursor keys and ENTER to select                                           ║\n"
            "║or ESC to abort                                                               ║\n"
            "║                                                                              ║\n"
            "╚══════════════════════════════════════════════════════════════════════════════╝\n"
            "\n"
            "       ╔═══════════════╗\n"
            "       ║Add member     ║\n"
            "       ║Remove member  ║\n"
            "       ║Edit member    ║\n"
            "       ║Promote member ║\n"
            "       ║Demote member  ║\n"
            "       ╚═══════════════╝\n"
            "\n\n\n\n\n\n\n\n\n\n\n\n");
}

TEST_F(adjust_pedigree_test, adds_members_one_after_another_until_the_form_is_given_up) {
  new_member(members, "A", 'M');
  // Enter chooses Add member, then F10 accepts a form and Space answers the wait that follows it.
  // A fresh form comes up at once, so Esc after "D" gives up only that form and returns to the
  // sub-menu, and the last Esc leaves the command.
  adjust("Enter  \"B\" Down \"f\" F10 Space  \"C\" Down \"M\" Down \"102\" F10 Space  \"D\" Esc  Esc");
  EXPECT_EQ(ids(), (std::vector<std::string>{"A", "B", "C"})) << "appended in turn; the one given up is not";
  EXPECT_EQ(members.member(2)->gender, 'F');
  EXPECT_EQ(members.member(3)->diagnosis, 102);
  // The lookup by identifier must know members added during the command, not just those present
  // when it began.
  EXPECT_EQ(session.find_member("C"), 3);
  EXPECT_NE(seen[1].find("║Press F10 to accept edit , ESC to abort"), std::string::npos) << seen[1];
  EXPECT_NE(seen.back().find("║Add member     ║"), std::string::npos) << "the sub-menu again";
}

TEST_F(adjust_pedigree_test, each_new_member_starts_from_an_empty_form) {
  adjust("Enter  \"B\" Down \"f\" Down \"3\" Down \"F1\" Down \"M1\" F10 Space  Esc Esc");
  ASSERT_EQ(seen.size(), 16u);
  // Fourteen keys come before this screen: Enter, then "B", "f", "3", "F1" and "M1" as seven
  // characters with four Downs between them, then F10 and Space. So seen[14] is the second form,
  // before anything is typed in it.
  const std::string& second_form = seen[14];
  EXPECT_NE(second_form.find("║ ID         : [                    ]"), std::string::npos) << second_form;
  EXPECT_NE(second_form.find("║ Gender: [X]        Diagnosis: [0  ]"), std::string::npos) << second_form;
  EXPECT_NE(second_form.find("║ Father's ID: [                    ]"), std::string::npos) << second_form;
}

TEST_F(adjust_pedigree_test, every_choice_of_a_member_in_an_empty_pedigree_says_so_and_comes_back) {
  // The menu comes back on the line chosen last, so one Down before each Enter steps through
  // Remove, Edit, Promote and Demote in turn. Space dismisses the message.
  adjust("Down Enter Space  Down Enter Space  Down Enter Space  Down Enter Space  Esc");
  EXPECT_EQ(screens_with("Pedigree is empty"), 4);
  EXPECT_TRUE(ids().empty());
}

TEST_F(adjust_pedigree_test, promote_moves_the_member_chosen_to_the_start_and_demote_to_the_end) {
  for (const char* id : {"A", "B", "C"}) new_member(members, id, 'M');
  // The letter p moves to Promote member and "C" to that member in the list. The first Esc ends
  // the sub-command, the second the command.
  adjust("p Enter \"C\" Enter Esc  Esc");
  EXPECT_EQ(ids(), (std::vector<std::string>{"C", "A", "B"})) << "the third of A, B, C promoted";
  members.clear();
  for (const char* id : {"A", "B", "C"}) new_member(members, id, 'M');
  // The members were replaced directly and not through a command, so the session has to forget the
  // ones it knew before it is asked to find any again.
  session.forget_members();
  adjust("d Enter \"A\" Enter Esc  Esc");
  EXPECT_EQ(ids(), (std::vector<std::string>{"B", "C", "A"})) << "A of A, B, C demoted";
}

TEST_F(adjust_pedigree_test, each_sub_command_goes_on_until_esc_finding_members_where_they_are_now) {
  for (const char* id : {"A", "B", "C", "D"}) new_member(members, id, 'M');
  adjust("p Enter \"C\" Enter \"D\" Enter \"A\" Enter Esc  Esc");
  // Promoting C gives C A B D, then D gives D C A B, then A gives A D C B. A position remembered
  // from before an earlier move would pick the wrong member.
  EXPECT_EQ(ids(), (std::vector<std::string>{"A", "D", "C", "B"}));
  // The list is on screen for the seven keys from "C" to the first Esc; the two keys before them
  // and the last Esc go to the menu.
  EXPECT_EQ(screens_with("║Select an individual to move to start of list (ESC when finished)"), 7);
}

TEST_F(adjust_pedigree_test, remove_keeps_the_parents_named_by_the_others) {
  new_member(members, "F1", 'M');
  new_member(members, "M1", 'F');
  tab_person* child = new_member(members, "C1", 'F', "F1", "M1");
  adjust("r Enter \"M1\" Enter Esc  Esc");
  EXPECT_EQ(ids(), (std::vector<std::string>{"F1", "C1"}));
  // Removing M1 leaves her identifier in the child's record although no member has it any more.
  // Positions close up behind her, so C1 moves from 3 to 2 and the lookup has to follow.
  EXPECT_EQ(child->mother_id, "M1");
  EXPECT_EQ(child->father_id, "F1");
  EXPECT_EQ(session.find_member("C1"), 2);
  EXPECT_NE(seen[2].find("║Select an individual to remove (ESC when finished)"), std::string::npos) << seen[2];
}

TEST_F(adjust_pedigree_test, edit_changes_a_member_only_when_the_form_is_accepted) {
  new_member(members, "A", 'M');
  tab_person* b = new_member(members, "B", 'F');
  b->text_lines[0] = "born 1950";
  // The first edit changes the gender and the diagnosis and is then given up with Esc; the second
  // passes over the gender and sets 105. The list returns after either outcome, which seen[9]
  // shows for the first.
  adjust("e Enter \"B\" Enter Down \"m\" Enter \"4\" Esc  \"B\" Enter Down Down \"105\" F10 Space  Esc  Esc");
  EXPECT_EQ(b->gender, 'F') << "the first edit was given up";
  EXPECT_EQ(b->diagnosis, 105);
  EXPECT_EQ(b->text_lines[0], "born 1950");
  EXPECT_NE(seen[2].find("║Select an individual to edit (ESC when finished)"), std::string::npos) << seen[2];
  EXPECT_NE(seen[4].find("║Press F10 to accept edit , ESC to abort"), std::string::npos) << seen[4];
  EXPECT_NE(seen[9].find("║Select an individual to edit (ESC when finished)"), std::string::npos) << seen[9];
}

TEST_F(adjust_pedigree_test, remembers_the_sub_command_and_the_member_chosen_last) {
  for (const char* id : {"A", "B", "C", "D"}) new_member(members, id, 'M');
  std::vector<int> menu_line, list_line;
  // The highlighted line of the command's menu (rows 7 to 11) and of the list menu (from row 9).
  auto highlighted = [this](int first_row, int rows_count, int column) {
    for (int line = 1; line <= rows_count; ++line)
      if (screen.cell(first_row + line - 1, column).attribute == 0x70) return line;
    return 0;
  };
  // This test installs its own key source because the texts kept by adjust do not show which line
  // is highlighted; that takes the attributes of the screen cells. Both menus are measured at each
  // wait, so only the value for the menu then on screen means anything.
  platform::keyboard::get().replace_source(std::make_unique<textui_test::watched_keys>(
      textui_test::keys("e Enter \"C\" Enter Esc Esc  Enter Enter Esc  Esc"),
      [&] {
        menu_line.push_back(highlighted(7, 5, 8));
        list_line.push_back(highlighted(9, 4, 8));
      },
      true));
  adjust_pedigree(session);
  ASSERT_EQ(menu_line.size(), 10u);
  // The six keys e, Enter, "C", Enter, Esc, Esc lead back to the sub-menu, so index 6 is its first
  // screen after the edit. Edit member is its third line.
  EXPECT_EQ(menu_line[6], 3) << "the menu comes back on Edit member";
  EXPECT_EQ(list_line[8], 3) << "the member list starts at the member chosen last";
}

// A DAT record as stemma writes it: 14 lines ended with CR LF.
std::string dat_record(const std::string& id, const std::string& gender_and_diagnosis, const std::string& parents,
                       const std::string& first_text = "") {
  std::string record = id + "\r\n" + gender_and_diagnosis + "\r\n" + parents + "\r\n" + first_text + "\r\n";
  // Four lines are written already; nine empty ones here and the last one below make 14.
  for (int k = 2; k <= 10; ++k) record += "\r\n";
  return record + "\r\n";
}

TEST_F(adjust_pedigree_test, a_member_added_to_100000_is_saved_last_and_every_other_record_as_it_was) {
  std::string original;
  for (int k = 1; k <= 100000; ++k) {
    // The first two records have no parents; from the third on they name earlier numbers, as P10
    // names P5 and P4. Diagnoses run from 0 to 109, so values such as 15, which the person form
    // refuses, must also load and be saved unchanged.
    std::string parents = k > 2 ? "P" + std::to_string(k / 2) + ",P" + std::to_string(k / 2 - 1) : ",";
    original += dat_record("P" + std::to_string(k), std::string(k % 2 ? "M," : "F,") + std::to_string(k % 110), parents,
                           k % 7 ? "" : "born " + std::to_string(1900 + k % 100));
  }
  test_support::write_file(folder / "BIG.DAT", original);
  ASSERT_EQ(load_pedigree(session, folder / "BIG.DAT"), 1);
  ASSERT_EQ(members.count(), 100000);
  adjust("Enter  \"NEW1\" Down \"m\" Down \"1\" Down \"P7\" Down \"P8\" F10 Space  Esc  Esc");
  ASSERT_EQ(save_pedigree(members, folder / "OUT.DAT"), 1);
  const std::string saved = test_support::read_file(folder / "OUT.DAT");
  const std::string added = dat_record("NEW1", "M,1", "P7,P8");
  // The sizes must agree before the new record is cut from the end. The comparison below goes
  // through EXPECT_TRUE, so a mismatch does not print two texts of 100000 records.
  ASSERT_EQ(saved.size(), original.size() + added.size());
  EXPECT_TRUE(saved.compare(0, original.size(), original) == 0) << "every record as it was";
  EXPECT_EQ(saved.substr(original.size()), added);
}

}  // namespace
