// The record editor: the form drawn, the moves between fields, the field and
// record checks with the field at which editing resumes, F10, Esc, and the
// accepted form in reverse video.
#include "textui/db_editor.h"

#include <gtest/gtest.h>

#include "screen_fixture.h"

namespace {

using textui_test::screen_test;

// Equality compares all four fields, so one check can show that an abandoned edit changed nothing.
struct sample_record {
  unsigned char flag = 1;
  int number = 24;
  std::optional<std::string> name;
  std::string title = "Tree";
  bool operator==(const sample_record&) const = default;
};

// Fields 1 to 5: a flag, a plain label, a number of 4 to 200, a name and a
// title of 10 characters. The record check refuses the number 13 (field 3).
class sample_form : public sample_record, public textui::record_editor<sample_record> {
 public:
  // sample_record is the first base, so the values exist before the fields are tied to them. The
  // fields work on the form's own copy: load fills it from the record and store writes it back,
  // which keeps the caller's record untouched until the form is accepted.
  explicit sample_form(textui::window_stack& stack) : record_editor(stack, 5, 5, 15, 45, 7, 0, 7) {
    add_field(std::make_unique<textui::yes_no_field>(1, 1, "Flag ", flag));
    add_field(std::make_unique<textui::text_field>(2, 1, "(a plain label)"));
    add_field(std::make_unique<textui::int_field>(3, 1, "Number ", number, 3, 4, 200));
    add_field(std::make_unique<textui::string_field>(4, 1, "Name ", name, 20));
    add_field(std::make_unique<textui::text_field>(5, 1, "Title ", sample_record::title, 10));
  }

  int checks = 0;

 protected:
  // 0 accepts the record; another number is the field at which editing resumes. The plain label
  // counts as field 2, so the number is field 3.
  int check() override {
    ++checks;
    if (number != 13) return 0;
    report_error("Not 13");
    return 3;
  }
  int load(const sample_record& record) override {
    static_cast<sample_record&>(*this) = record;
    return 1;
  }
  int store(sample_record& record) override {
    record = static_cast<const sample_record&>(*this);
    return 1;
  }
};

class db_editor_test : public screen_test {
 protected:
  textui::window_stack stack;
  sample_form form{stack};
  sample_record record;

  struct seen_state {
    int row, column;
    std::string form_rows;
  };
  // Edits the record with the keys of the script, keeping what the screen
  // showed at each wait for a key.
  int edit(const std::string& script) {
    seen.clear();
    platform::keyboard::get().replace_source(
        std::make_unique<textui_test::watched_keys>(textui_test::keys(script), [this] {
          // Rows 5 to 15 are the form's window, so a message shown over it is caught in form_rows
          // as well.
          seen.push_back({screen.cursor_row(), screen.cursor_column(), rows(5, 15)});
        }));
    return form.edit(record);
  }
  std::vector<seen_state> seen;
};

TEST_F(db_editor_test, draws_each_label_with_its_value_in_brackets_of_the_field_width) {
  record.name = "Ann";
  edit("Esc");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].form_rows,
            "     ╔═══════════════════════════════════════╗\n"
            "     ║                                       ║\n"
            "     ║ Flag [Y]                              ║\n"
            "     ║ (a plain label)                       ║\n"
            "     ║ Number [24 ]                          ║\n"
            "     ║ Name [Ann                 ]           ║\n"
            "     ║ Title [Tree      ]                    ║\n"
            "     ║                                       ║\n"
            "     ║                                       ║\n"
            "     ║                                       ║\n"
            "     ╚═══════════════════════════════════════╝\n");
  // The border is on row 5 and a blank row on 6, so the form's row 1 is screen row 7. Likewise
  // Flag begins in column 7, its bracket is in 12 and the value in 13.
  EXPECT_EQ(seen[0].row, 7);
  EXPECT_EQ(seen[0].column, 13) << "the cursor on the first character of the first field's value";
}

TEST_F(db_editor_test, enter_and_the_arrows_move_round_the_editable_fields) {
  edit("Up Up Down Down Down Enter Enter Esc");
  std::vector<int> rows;
  // Taking off 6 gives the row within the form, which here equals the field's number.
  for (const seen_state& state : seen) rows.push_back(state.row - 6);
  EXPECT_EQ(rows, (std::vector<int>{1, 5, 4, 5, 1, 3, 4, 5})) << "Up from the first goes to the last, Down from the "
                                                                 "last to the first, the plain label is passed by";
}

TEST_F(db_editor_test, escape_after_fields_were_changed_and_left_leaves_the_record_as_it_was) {
  // The screen is filled first, so that anything the form fails to put back shows up as a
  // difference.
  fill_pattern();
  const std::string before = whole_screen();
  record.name = "Ann";
  const sample_record original = record;
  EXPECT_EQ(edit("\"n\" Enter \"99\" Enter \"Bob\" Ctrl-End Down \"X\" Esc"), 0);
  EXPECT_EQ(record, original);
  EXPECT_EQ(form.checks, 0);
  EXPECT_EQ(whole_screen(), before) << "the form is taken off the screen";
}

TEST_F(db_editor_test, f10_accepts_the_field_then_checks_the_record_and_resumes_at_the_field_named) {
  // The first F10 is refused for 13 and Space ends the message. 20 then overwrites both digits,
  // the second F10 is accepted, and the last Space ends the display of the accepted form.
  EXPECT_EQ(edit("Down \"13\" F10 Space \"20\" F10 Space"), 1);
  EXPECT_EQ(record.number, 20);
  EXPECT_EQ(form.checks, 2) << "a following F10 checks again";
  ASSERT_EQ(seen.size(), 9u);
  const std::string& refused = seen[4].form_rows;  // waiting on the check's message
  EXPECT_NE(refused.find("║ ║Not 13"), std::string::npos) << refused;
  EXPECT_EQ(seen[5].row - 6, 3) << "back on the number field";
  EXPECT_NE(seen[5].form_rows.find("Number [13 ]"), std::string::npos) << "the form keeps the value refused";
  EXPECT_EQ(seen[5].form_rows.find("Not 13"), std::string::npos) << "the message window is gone";
}

TEST_F(db_editor_test, a_field_whose_check_fails_shows_why_and_its_old_value_again) {
  // q is typed over Y and Enter has it checked; seen[2] holds the message, and Space leads back to
  // the field.
  EXPECT_EQ(edit("\"q\" Enter Space Esc"), 0);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_NE(seen[2].form_rows.find("Must be Y or N"), std::string::npos) << seen[2].form_rows;
  EXPECT_NE(seen[3].form_rows.find("Flag [Y]"), std::string::npos) << seen[3].form_rows;
  EXPECT_EQ(seen[3].row - 6, 1) << "the same field again";
}

TEST_F(db_editor_test, a_value_is_shown_normalised_once_accepted) {
  record.flag = 0;
  EXPECT_EQ(edit("\"y\" Enter F10 Space"), 1);
  EXPECT_EQ(record.flag, 1);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_NE(seen[2].form_rows.find("Flag [Y]"), std::string::npos) << seen[2].form_rows;
}

TEST_F(db_editor_test, the_accepted_form_stays_in_reverse_video_until_a_key) {
  fill_pattern();
  const std::string before = whole_screen();
  std::vector<std::string> attributes;
  // Row 5 is the top border and row 8 the plain label. The local list hides the method of the same
  // name, so the method is called through this.
  platform::keyboard::get().replace_source(std::make_unique<textui_test::watched_keys>(
      textui_test::keys("F10 Space"),
      [&] { attributes.push_back(this->attributes(5, 5, 45) + "|" + this->attributes(8, 5, 45)); }));
  EXPECT_EQ(form.edit(record), 1);
  ASSERT_EQ(attributes.size(), 2u);
  // Columns 5 to 45 are 41 cells: the first is written here and the loop adds 40.
  std::string all_reverse = "70";
  for (int column = 6; column <= 45; ++column) all_reverse += " 70";
  EXPECT_EQ(attributes[1], all_reverse + "|" + all_reverse) << "border, labels, values and blanks";
  EXPECT_NE(attributes[0], attributes[1]) << "not before the form was accepted";
  EXPECT_EQ(whole_screen(), before) << "then the form is taken off the screen";
  EXPECT_EQ(form.attribute(), 7);
  EXPECT_EQ(form.border_attribute(), 7);
}

TEST_F(db_editor_test, a_text_longer_than_the_buffer_is_kept_unless_the_user_changes_it) {
  std::string long_title;
  for (int k = 0; k < 300; ++k) long_title += char('a' + k % 26);
  record.sample_record::title = long_title;
  // Up from the first field goes round to the title, Enter goes on to the flag and Up comes back,
  // so the title is left twice without a change.
  EXPECT_EQ(edit("Up Enter Up F10 Space"), 1);
  EXPECT_EQ(record.sample_record::title, long_title) << "passed over twice, never changed";
  EXPECT_NE(seen[1].form_rows.find("Title [abcdefghij]"), std::string::npos) << "shown cut to the field";
  EXPECT_EQ(edit("Up \"X\" F10 Space"), 1);
  // X replaces the first letter and 240 letters follow it: the buffer held 241 of the 300
  // characters, and a changed text is stored without the other 59.
  EXPECT_EQ(record.sample_record::title, "X" + long_title.substr(1, 240)) << "changed: what the buffer held";
}

TEST_F(db_editor_test, a_field_changed_and_changed_back_is_left_as_it_was) {
  // 250 characters are more than the 241 the buffer holds, so storing the line would shorten the
  // title. The full length shows that the text is compared, not just whether keys were typed.
  const std::string long_title(250, 'z');
  record.sample_record::title = long_title;
  EXPECT_EQ(edit("Up \"y\" Left \"z\" F10 Space"), 1);
  EXPECT_EQ(record.sample_record::title, long_title);
}

TEST_F(db_editor_test, starts_in_overwrite_mode_and_keeps_the_mode_between_edits) {
  record.name = "Ann";
  // Up twice from the flag goes by way of the title to the name.
  EXPECT_EQ(edit("Up Up \"B\" F10 Space"), 1);
  EXPECT_EQ(record.name, "Bnn") << "overwrite at the start";
  EXPECT_EQ(edit("Up Up Ins \"C\" F10 Space"), 1);
  EXPECT_EQ(record.name, "CBnn");
  EXPECT_EQ(edit("Up Up \"D\" F10 Space"), 1);
  EXPECT_EQ(record.name, "DCBnn") << "still inserting in the next edit";
}

TEST_F(db_editor_test, a_field_takes_no_more_than_its_length) {
  // Ctrl-End clears Tree; ten letters then fill the field, and K and L are not taken.
  EXPECT_EQ(edit("Up Ctrl-End \"abcdefghijKL\" F10 Space"), 1);
  EXPECT_EQ(record.sample_record::title, "abcdefghij");
}

}  // namespace
