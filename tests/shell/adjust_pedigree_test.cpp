// Adjust pedigree in stemma's own windows: members added through the person
// form, removed, edited and reordered, with the links dropped on the way in.
#include "shell/commands/commands.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "pedigree/pedigree.h"
#include "screen_fixture.h"
#include "shell/load_pedigree.h"
#include "shell/pedparms.h"
#include "test_support.h"
#include "textui/error_window.h"

namespace {

// Keys from a script, the screen kept at each wait. A script that runs out
// fails the test instead of ending the test program.
class script_keys : public platform::key_source {
 public:
  script_keys(std::vector<platform::key_code> keys, std::function<void()> watcher)
      : keys_(std::move(keys)), watcher_(std::move(watcher)) {}
  std::optional<platform::key_code> next_key() override {
    watcher_();
    if (next_ >= keys_.size()) throw std::runtime_error("the key script ran out");
    return keys_[next_++];
  }
  bool key_waiting() override { return false; }
  void discard_waiting() override {}

 private:
  std::vector<platform::key_code> keys_;
  std::size_t next_ = 0;
  std::function<void()> watcher_;
};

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

class adjust_pedigree_test : public textui_test::screen_test {
 protected:
  adjust_pedigree_test() {
    modes.exiting(false).handler(textui::text_mode_error_handler(windows.error_window));
    parms.run_mode = 0;
    relink_needed = 0;
  }
  ~adjust_pedigree_test() override {
    parms = saved;
    relink_needed = 0;
  }

  // Runs the command with the keys of the script, which must end it.
  void adjust(const std::string& script) {
    seen.clear();
    platform::keyboard::get().replace_source(
        std::make_unique<script_keys>(textui_test::keys(script), [this] { seen.push_back(rows(0, 24)); }));
    adjust_pedigree(session);
  }
  std::vector<std::string> ids() const {
    std::vector<std::string> all;
    for (int position = 1; position <= members.count(); ++position)
      all.push_back(text_or_empty(members.member(position)->id));
    return all;
  }
  int screens_with(const std::string& text) const {
    int count = 0;
    for (const std::string& shown : seen) count += shown.find(text) != std::string::npos;
    return count;
  }

  const pedparms saved = parms;
  standard_windows windows;
  tab_pedigree members{20};
  stemma_session session{windows, members};
  error_modes modes;
  std::vector<std::string> seen;
};

TEST_F(adjust_pedigree_test, drops_the_links_and_asks_for_linking_again_even_when_nothing_changes) {
  new_member(members, "F1", 'M');
  new_member(members, "M1", 'F');
  tab_person* child = new_member(members, "C1", 'F', "F1", "M1");
  members.do_pointers();
  ASSERT_TRUE(members.linked);
  ASSERT_NE(child->father, nullptr);
  adjust("Esc");
  EXPECT_FALSE(members.linked);
  EXPECT_EQ(child->father, nullptr);
  EXPECT_EQ(members.member(1)->child_count(), 0);
  EXPECT_EQ(relink_needed, 1);
  EXPECT_EQ(ids(), (std::vector<std::string>{"F1", "M1", "C1"}));
}

TEST_F(adjust_pedigree_test, shows_its_menu_sized_to_its_items_at_row_6_column_7) {
  adjust("Esc");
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
  adjust("Enter  \"B\" Down \"f\" F10 Space  \"C\" Down \"M\" Down \"102\" F10 Space  \"D\" Esc  Esc");
  EXPECT_EQ(ids(), (std::vector<std::string>{"A", "B", "C"})) << "appended in turn; the one given up is not";
  EXPECT_EQ(members.member(2)->gender, 'F');
  EXPECT_EQ(members.member(3)->diagnosis, 102);
  EXPECT_EQ(session.find_member("C"), 3);
  EXPECT_NE(seen[1].find("║Press F10 to accept edit , ESC to abort"), std::string::npos) << seen[1];
  EXPECT_NE(seen.back().find("║Add member     ║"), std::string::npos) << "the sub-menu again";
}

TEST_F(adjust_pedigree_test, each_new_member_starts_from_an_empty_form) {
  adjust("Enter  \"B\" Down \"f\" Down \"3\" Down \"F1\" Down \"M1\" F10 Space  Esc Esc");
  ASSERT_EQ(seen.size(), 16u);
  const std::string& second_form = seen[14];
  EXPECT_NE(second_form.find("║ ID         : [                    ]"), std::string::npos) << second_form;
  EXPECT_NE(second_form.find("║ Gender: [X]        Diagnosis: [0  ]"), std::string::npos) << second_form;
  EXPECT_NE(second_form.find("║ Father's ID: [                    ]"), std::string::npos) << second_form;
}

TEST_F(adjust_pedigree_test, every_choice_of_a_member_in_an_empty_pedigree_says_so_and_comes_back) {
  adjust("Down Enter Space  Down Enter Space  Down Enter Space  Down Enter Space  Esc");
  EXPECT_EQ(screens_with("Pedigree is empty"), 4);
  EXPECT_TRUE(ids().empty());
}

// A DAT record as stemma writes it: 14 lines ended with CR LF.
std::string dat_record(const std::string& id, const std::string& gender_and_diagnosis, const std::string& parents,
                       const std::string& first_text = "") {
  std::string record = id + "\r\n" + gender_and_diagnosis + "\r\n" + parents + "\r\n" + first_text + "\r\n";
  for (int k = 2; k <= 10; ++k) record += "\r\n";
  return record + "\r\n";
}

TEST_F(adjust_pedigree_test, a_member_added_to_100000_is_saved_last_and_every_other_record_as_it_was) {
  test_support::scratch_folder folder;
  std::string original;
  for (int k = 1; k <= 100000; ++k) {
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
  ASSERT_EQ(saved.size(), original.size() + added.size());
  EXPECT_TRUE(saved.compare(0, original.size(), original) == 0) << "every record as it was";
  EXPECT_EQ(saved.substr(original.size()), added);
}

}  // namespace
