// The settings form and the person form: their fields on the screen, the
// settings and person checks with the field at which editing resumes, and
// records left exactly as they were unless the user accepted a change.
#include "shell/forms.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "screen_fixture.h"
#include "settings_testing.h"

namespace {

using settings_testing::describe;

// One "field=value" line per field of a person, so that a mismatch shows which.
std::string describe(const tab_person& p) {
  // A text that is set is printed in quotes and one that is absent as the bare word none, so an
  // empty text and a missing one give different lines and a test can tell them apart.
  auto text = [](const owned_text& t) { return t ? "\"" + *t + "\"" : std::string("none"); };
  // This overload takes a person and stands beside the one for settings brought in above; the
  // argument's type picks between them. Column, row and placed are included although the person
  // form has no field for them, so a form that disturbed them would be caught too.
  std::string all = "id=" + text(p.id) + "\nfather_id=" + text(p.father_id) + "\nmother_id=" + text(p.mother_id) +
                    "\ngender=" + std::string(1, p.gender) + "\ndiagnosis=" + std::to_string(p.diagnosis) +
                    "\ncolumn=" + std::to_string(p.column) + "\nrow=" + std::to_string(p.row) +
                    "\nplaced=" + std::to_string(p.placed) + "\n";
  for (int k = 0; k < tab_person::text_line_count; ++k)
    all += "line " + std::to_string(k + 2) + "=" + text(p.text_lines[std::size_t(k)]) + "\n";
  return all;
}

// Runs a form against a scripted keyboard and keeps what the user would have seen. edit_settings
// and edit_person first call watch, which empties seen and installs the script, and then run the
// form until it returns 1 for accepted or 0 for given up. The record passed in is changed in
// place, so a test compares it before and after, and looks into seen for messages and cursor
// positions along the way.
class forms_test : public textui_test::screen_test {
 protected:
  stemma_forms forms;

  struct seen_state {
    int row, column;
    std::string screen;
  };
  // An entry is made before its key is handed over, so seen[n] shows the effect of the first n
  // keys of the script. With the keys Down, Down, 1, 1, 0, Enter, Space, the message raised by
  // Enter is in seen[6], the state in which the form waits for Space. Quoted text in a script
  // counts one key for each character.
  std::vector<seen_state> seen;

  // Installs the keys of the script, keeping the screen at each wait for a key.
  void watch(const std::string& script) {
    // Emptied for each run, so that the indexes a test uses count from the start of its latest
    // script even when it edits several times.
    seen.clear();
    // The callback holds this fixture and reads its screen and seen, so the key source must not be
    // asked for a key after the fixture is gone.
    platform::keyboard::get().replace_source(
        std::make_unique<textui_test::watched_keys>(textui_test::keys(script), [this] {
          seen.push_back({screen.cursor_row(), screen.cursor_column(), rows(0, 24)});
        }));
  }
  int edit_settings(pedparms& settings, const std::string& script) {
    watch(script);
    return forms.settings.edit(settings);
  }
  int edit_person(tab_person& person, const std::string& script) {
    watch(script);
    return forms.person.edit(person);
  }
  // The row of the form (counted inside its frame) that the cursor was on.
  int form_row(const seen_state& state) const { return state.row - 6; }
  bool shows(const seen_state& state, const std::string& text) const {
    return state.screen.find(text) != std::string::npos;
  }
};

// A save-file name read from a configuration file is written only in the
// current folder until the user changes it; accepting the form as it is
// leaves it so.
TEST_F(forms_test, a_save_file_name_changed_in_the_form_is_the_users_own) {
  pedparms settings;
  settings.save_file = "A.TRE";
  settings.save_file_from_configuration = true;
  // F10 ends the editing, but the form then waits for one more key before it returns 1. Scripts
  // that accept a form therefore end with F10 and a further Enter or Space.
  ASSERT_EQ(edit_settings(settings, "F10 Enter"), 1);
  EXPECT_TRUE(diagram_name_kept_in_folder(settings)) << "accepted as it was";
  // Four Downs lead from the first field to the save-file name. Typing overwrites from the start
  // of the field, so the B replaces only the A and the name becomes B.TRE.
  ASSERT_EQ(edit_settings(settings, "Down Down Down Down \"B\" F10 Enter"), 1);
  EXPECT_EQ(settings.save_file.value_or("none"), "B.TRE");
  EXPECT_FALSE(diagram_name_kept_in_folder(settings));
}

TEST_F(forms_test, the_settings_form_shows_every_setting_at_its_place) {
  pedparms settings;
  EXPECT_EQ(edit_settings(settings, "Esc"), 0);
  ASSERT_EQ(seen.size(), 1u);
  // The picture covers rows 0 to 24: five empty rows, the frame in rows 5 to 23 and a last empty
  // row. Rows come back without trailing blanks, so a stray character anywhere to the right of the
  // frame would also fail the comparison. It fixes the defaults of a new record as well, since
  // nothing was set beforehand.
  EXPECT_EQ(seen[0].screen,
            "\n\n\n\n\n"
            "     ╔═════════════════════════════════════════════════════════════════════╗\n"
            "     ║                                                                     ║\n"
            "     ║ Graphic display [Y]                                                 ║\n"
            "     ║ Conceal sex [N]              Conceal diagnosis [N]                  ║\n"
            "     ║ Codes for Epson printer (text mode only) [Y]                        ║\n"
            "     ║                                                                     ║\n"
            "     ║ File name for saved diagram [                    ]                  ║\n"
            "     ║ (Leave blank for default or 0 for none)                             ║\n"
            "     ║                                                                     ║\n"
            "     ║ Title [                                                  ]          ║\n"
            "     ║                                                                     ║\n"
            "     ║ Numbers of lines to show [1,2,3,4,5                              ]  ║\n"
            "     ║                                                                     ║\n"
            "     ║ Symbol height     [24 ]      Symbol width    [24 ]                  ║\n"
            "     ║ Gap height        [16 ]      Gap width       [16 ]                  ║\n"
            "     ║ Extra line height [12 ]                                             ║\n"
            "     ║ Generations to print [6  ]   Show all members [N]                   ║\n"
            "     ║ Max generations  [8  ]       Max columns      [200 ]                ║\n"
            "     ╚═════════════════════════════════════════════════════════════════════╝\n"
            "\n");
  // Rows count from 0: the frame's top edge is row 5, an empty line follows in row 6, and the
  // first field is in row 7.
  EXPECT_EQ(seen[0].row, 7);
  EXPECT_EQ(seen[0].column, 24) << "just after the [ that follows \"Graphic display \"";
}

TEST_F(forms_test, the_person_form_shows_the_identifiers_and_the_ten_text_lines) {
  tab_person person;
  person.id = "A12";
  person.gender = 'F';
  person.diagnosis = 102;
  person.father_id = "F1";
  person.mother_id = "F2";
  person.text_lines[0] = "born 1950";
  person.text_lines[9] = "last line";
  EXPECT_EQ(edit_person(person, "Esc"), 0);
  ASSERT_EQ(seen.size(), 1u);
  // The two text lines that are set are the first and the last, so the picture shows both ends of
  // the numbering: text_lines[0] beside 2 and text_lines[9] beside 11. Absent texts appear as
  // blank fields.
  EXPECT_EQ(seen[0].screen,
            "\n\n\n\n\n"
            "     ╔═════════════════════════════════════════════════╗\n"
            "     ║                                                 ║\n"
            "     ║ ID         : [A12                 ]             ║\n"
            "     ║ Gender: [F]        Diagnosis: [102]             ║\n"
            "     ║ Father's ID: [F1                  ]             ║\n"
            "     ║ Mother's ID: [F2                  ]             ║\n"
            "     ║                                                 ║\n"
            "     ║ Text lines (line 1 is ID):                      ║\n"
            "     ║  2 [born 1950           ]                       ║\n"
            "     ║  3 [                    ]                       ║\n"
            "     ║  4 [                    ]                       ║\n"
            "     ║  5 [                    ]                       ║\n"
            "     ║  6 [                    ]                       ║\n"
            "     ║  7 [                    ]                       ║\n"
            "     ║  8 [                    ]                       ║\n"
            "     ║  9 [                    ]                       ║\n"
            "     ║ 10 [                    ]                       ║\n"
            "     ║ 11 [last line           ]                       ║\n"
            "     ╚═════════════════════════════════════════════════╝\n"
            "\n");
}

// Fields 9 to 12 of the settings form: symbol height and width, gap height and width.
TEST_F(forms_test, symbol_and_gap_widths_that_do_not_total_a_multiple_of_8_go_back_to_the_symbol_width) {
  pedparms settings;
  std::string script;
  for (int k = 0; k < 8; ++k) script += "Enter ";   // fields 1 to 5, 7, 8, 9: on field 10
  // 20 + 16 = 36 leaves 4 over when divided by 8, so the form is refused; the Space dismisses the
  // message. The cursor is then back on the symbol width, where 24 is typed without any movement,
  // and 24 + 16 = 40 passes.
  script += "\"20\" Enter Enter \"16\" F10 Space";  // symbol width 20, gap width 16: refused
  script += " \"24\" F10 Space";                    // 24 and 16 are accepted
  EXPECT_EQ(edit_settings(settings, script), 1);
  EXPECT_EQ(settings.symbol_width, 24);
  EXPECT_EQ(settings.gap_width, 16);
  // The script has 20 keys: eight Enters, then 20, two Enters, 16, F10 and Space, which makes 16,
  // then 24, F10 and Space. The first F10 is key 14 counting from 0, so entry 15 shows the refusal
  // and entry 16 the form after the message has gone.
  ASSERT_EQ(seen.size(), 20u);
  const seen_state& refused = seen[15];
  EXPECT_TRUE(shows(refused, "║ ║Symbol and gap width must total a multiple of 8")) << refused.screen;
  const seen_state& resumed = seen[16];
  EXPECT_EQ(form_row(resumed), 12);
  // The form's text starts one column after column 6 of the screen: the label begins at 6 + 30 =
  // 36, its 16 characters put the bracket in column 52, and the cursor stands in 53.
  EXPECT_EQ(resumed.column, 6 + 30 + 16 + 1) << "on \"Symbol width    \"";
  EXPECT_TRUE(shows(resumed, "Symbol width    [20 ]")) << resumed.screen;
}

TEST_F(forms_test, a_line_list_naming_line_20_goes_back_to_the_line_list_and_one_accepted_is_rebuilt) {
  pedparms settings;
  // Up from the first field wraps to the last, Max columns, and nine more Ups reach the line list.
  // Ctrl-End clears from the cursor to the end of the field, which here is the whole list. After
  // the refusal the second list is typed with no movement, so it lands right only if the cursor
  // has returned to this field.
  EXPECT_EQ(edit_settings(settings,
                          "Up Up Up Up Up Up Up Up Up Up Ctrl-End \"1,3,20\" F10 Space"
                          " Ctrl-End \"3, 1\" F10 Space"),
            1);
  // Ten Ups, Ctrl-End, six characters and F10 are keys 0 to 17, so entry 18 shows the refusal and
  // entry 19 the resumed form.
  ASSERT_EQ(seen.size(), 26u);
  const seen_state& refused = seen[18];
  EXPECT_TRUE(shows(refused, "║ ║Only 11 lines")) << refused.screen;
  EXPECT_EQ(form_row(seen[19]), 10) << "on \"Numbers of lines to show \"";
  EXPECT_EQ(settings.line_list, "1,3");
  EXPECT_EQ(settings.show_line, (std::array<int, 11>{1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(forms_test, the_save_file_name_is_none_when_left_blank_and_0_as_typed) {
  pedparms settings;
  settings.save_file = "OLD.MSP";
  // The three blanks overwrite OLD and Ctrl-End removes the rest of the name. An entirely blank
  // field is stored as no name at all, whereas 0 is kept as text, so the two choices explained on
  // the form stay distinct.
  EXPECT_EQ(edit_settings(settings, "Enter Enter Enter Enter \"   \" Ctrl-End F10 Space"), 1);
  EXPECT_EQ(settings.save_file, std::nullopt);
  EXPECT_EQ(edit_settings(settings, "Enter Enter Enter Enter \"0\" F10 Space"), 1);
  EXPECT_EQ(settings.save_file, "0");
  EXPECT_EQ(edit_settings(settings, "Enter Enter Enter Enter Ctrl-End \" tree.msp  x\" F10 Space"), 1);
  EXPECT_EQ(settings.save_file, "tree.msp") << "the first word";
}

TEST_F(forms_test, the_title_takes_50_characters_and_a_number_field_its_range) {
  pedparms settings;
  const std::string fifty_one(51, 't');
  EXPECT_EQ(edit_settings(settings, "Enter Enter Enter Enter Enter \"" + fifty_one + "\" F10 Space"), 1);
  EXPECT_EQ(settings.title, std::string(50, 't'));
  // Up wraps to Max columns. Its range is checked when the field is left with Enter, not when the
  // form is accepted: 9999 is above 5000, and once Space has dismissed the message the field holds
  // 200 again.
  EXPECT_EQ(edit_settings(settings, "Up \"9999\" Enter Space Esc"), 0);
  ASSERT_EQ(seen.size(), 8u);
  EXPECT_TRUE(shows(seen[6], "Value out of range (1 - 5000)")) << seen[6].screen;
  EXPECT_TRUE(shows(seen[7], "Max columns      [200 ]")) << "the old value again";
}

TEST_F(forms_test, escape_after_changes_leaves_the_settings_exactly_as_they_were) {
  pedparms settings = settings_testing::changed_record();
  settings.symbol_width = 28;
  settings.gap_width = 12;
  const std::string before = describe(settings);
  // Escape comes straight after the 2 has been typed, while that field is still being edited, and
  // after several others were left with Enter. Neither kind of change may reach the record.
  EXPECT_EQ(edit_settings(settings,
                          "\"N\" Enter \"Y\" Enter \"Y\" Enter Enter \"new\" Enter \"New title\" Enter"
                          " \"11\" Enter \"100\" Enter Down \"2\" Esc"),
            0);
  EXPECT_EQ(describe(settings), before);
}

TEST_F(forms_test, a_settings_form_accepted_untouched_changes_nothing_it_shows) {
  pedparms settings = settings_testing::changed_record();
  // 28 + 12 = 40 is a multiple of 8, so the widths pass the check and the form can be accepted
  // without touching them.
  settings.symbol_width = 28;
  settings.gap_width = 12;
  settings.generations = 6;
  settings.max_rows = 8;
  // Accepting the form rebuilds the line list, as when "3, 1" becomes "1,3". Rebuilding it first
  // gives a list already in that form, so a difference afterwards can only come from the form
  // itself.
  settings.rebuild_line_list();
  const std::string before = describe(settings);
  EXPECT_EQ(edit_settings(settings, "F10 Space"), 1);
  EXPECT_EQ(describe(settings), before);
}

TEST(person_check, applies_its_rules_in_order_with_their_messages_and_fields) {
  // One person and the expected outcome. Fields are numbered as on the form: 1 identifier, 2
  // gender, 3 diagnosis, 4 father's identifier, 5 mother's identifier. Field 0 with an empty
  // message means the person is accepted.
  struct case_ {
    const char* id;
    char gender;
    int diagnosis;
    const char* father;
    const char* mother;
    const char* message;
    int field;
  };
  // Identifiers of 20 characters, the most a field holds, and of 21.
  const char* const twenty = "ABCDEFGHIJKLMNOPQRST";
  const char* const twenty_one = "ABCDEFGHIJKLMNOPQRSTU";
  // The rows also fix the order of the rules. With blanks in both parents' identifiers the
  // mother's is reported, so hers is tested before the father's. An identifier of 21 characters
  // gets the same message as one with blanks. A mother of blanks alone counts as absent, which
  // leaves just one parent.
  const case_ cases[] = {
      {"A1", 'M', 0, nullptr, nullptr, "", 0},
      {twenty, 'M', 0, twenty, twenty, "", 0},
      {"A1", 'F', 9, nullptr, nullptr, "", 0},
      {"A1", 'F', 109, nullptr, nullptr, "", 0},
      {"A1", 'F', 100, nullptr, nullptr, "", 0},
      {"A1", 'F', 10, nullptr, nullptr, "Diagnosis must be 0-9 (plus 100 if dead)", 3},
      {"A1", 'F', 110, nullptr, nullptr, "Diagnosis must be 0-9 (plus 100 if dead)", 3},
      {"A1", 'F', 0, twenty_one, twenty, "Must have no blanks in father's ID", 4},
      {"A1", 'F', 0, twenty, twenty_one, "Must have no blanks in mother's ID", 5},
      {nullptr, 'M', 0, nullptr, nullptr, "Must have ID with no embedded blanks", 1},
      {"  ", 'M', 0, nullptr, nullptr, "Must have ID with no embedded blanks", 1},
      {"Ann Smith", 'M', 0, nullptr, nullptr, "Must have ID with no embedded blanks", 1},
      {"ABCDEFGHIJKLMNOPQRSTU", 'M', 0, nullptr, nullptr, "Must have ID with no embedded blanks", 1},
      {"A1", 'q', 0, nullptr, nullptr, "Gender must be M, F or X", 2},
      {"A1", 'F', 15, nullptr, nullptr, "Diagnosis must be 0-9 (plus 100 if dead)", 3},
      {"A1", 'F', 105, nullptr, nullptr, "", 0},
      {"A1", 'F', 0, "F1", "F 2", "Must have no blanks in mother's ID", 5},
      {"A1", 'F', 0, "F 1", "F 2", "Must have no blanks in mother's ID", 5},
      {"A1", 'F', 0, "F 1", "F2", "Must have no blanks in father's ID", 4},
      {"A1", 'F', 0, "F1", nullptr, "Cannot have just one parent's ID", 4},
      {"A1", 'F', 0, nullptr, "F2", "Cannot have just one parent's ID", 4},
      {"A1", 'F', 0, "F1", "  ", "Cannot have just one parent's ID", 4},
      // The first rule that fails is the one shown.
      {"A 1", 'q', 15, "F 1", "F 2", "Must have ID with no embedded blanks", 1},
  };
  for (const case_& c : cases) {
    tab_person person;
    // A null pointer leaves the identifier absent, which is a different case from the row whose
    // identifier is two blanks; both must be refused.
    if (c.id) person.id = c.id;
    person.gender = c.gender;
    person.diagnosis = c.diagnosis;
    if (c.father) person.father_id = c.father;
    if (c.mother) person.mother_id = c.mother;
    std::vector<std::string> shown;
    int field = person_check(person, [&](const std::string& message) { shown.push_back(message); });
    EXPECT_EQ(field, c.field) << (c.id ? c.id : "none") << " " << c.message;
    // A refusal gives exactly one message, since the check stops at the first rule that fails, and
    // an accepted person gives none.
    EXPECT_EQ(shown, c.field ? std::vector<std::string>{c.message} : std::vector<std::string>{}) << c.message;
  }
}

TEST(person_check, trims_the_identifiers_to_their_words_and_turns_the_gender_to_upper_case) {
  tab_person person;
  person.id = "  A12 ";
  person.gender = 'm';
  person.father_id = " F1";
  person.mother_id = "F2  ";
  // The check writes its corrections back into the person it is given, so a caller sees the
  // trimmed identifiers and the capital M after it returns.
  EXPECT_EQ(person_check(person, [](const std::string& message) { ADD_FAILURE() << message; }), 0);
  EXPECT_EQ(person.id, "A12");
  EXPECT_EQ(person.gender, 'M');
  EXPECT_EQ(person.father_id, "F1");
  EXPECT_EQ(person.mother_id, "F2");
  // Both parents are blank, which counts as having no parents and not as having just one. Gender
  // and diagnosis are left as a new record has them, so those defaults must pass the check too.
  tab_person orphan;
  orphan.id = "C1";
  orphan.father_id = "   ";
  orphan.mother_id = "";
  EXPECT_EQ(person_check(orphan, [](const std::string& message) { ADD_FAILURE() << message; }), 0);
  EXPECT_EQ(orphan.father_id, std::nullopt) << "a blank identifier is no identifier";
  EXPECT_EQ(orphan.mother_id, std::nullopt);
}

TEST_F(forms_test, a_new_person_is_entered_field_by_field) {
  tab_person person;
  EXPECT_EQ(edit_person(person,
                        "\"C1\" Enter \"f\" Enter \"102\" Enter \"F1\" Enter \"F2\" Enter"
                        " \"born 1950\" Enter Enter \"affected\" F10 Space"),
            1);
  tab_person expected;
  expected.id = "C1";
  expected.gender = 'F';
  expected.diagnosis = 102;
  expected.father_id = "F1";
  expected.mother_id = "F2";
  expected.text_lines[0] = "born 1950";
  expected.text_lines[2] = "affected";
  EXPECT_EQ(describe(person), describe(expected));
}

TEST_F(forms_test, the_person_check_resumes_at_the_field_it_names) {
  struct case_ {
    const char* keys;
    int form_row;
    const char* message;
  };
  // From field 1: Down moves to the gender, then the diagnosis, the father's
  // and the mother's identifier.
  for (case_ c : {case_{"Down Down Down Down \"F 2\" F10", 4, "Must have no blanks in mother's ID"},
                  case_{"Down Down Down \"F1\" F10", 3, "Cannot have just one parent's ID"},
                  case_{"Down Down \"15\" F10", 2, "Diagnosis must be 0-9 (plus 100 if dead)"},
                  case_{"Down \"q\" F10", 2, "Gender must be M, F or X"},
                  case_{"\"A 1\" F10", 1, "Must have ID with no embedded blanks"}}) {
    // The person starts out valid apart from what the script types, so the refusal comes from the
    // rule under test. The first case leaves the father absent, yet the blank in the mother's
    // identifier is reported, because that rule comes before the one about a single parent.
    tab_person person;
    person.id = "A1";
    const std::string before = describe(person);
    EXPECT_EQ(edit_person(person, std::string(c.keys) + " Space Esc"), 0) << c.keys;
    ASSERT_GE(seen.size(), 2u);
    // The last two keys are Space and Esc, so the last entry but one shows the message and the
    // last one the resumed form, however long the typed text was. Gender and diagnosis share row
    // 2, so for them the row does not tell which field was resumed.
    const seen_state& refused = seen[seen.size() - 2];
    EXPECT_TRUE(shows(refused, c.message)) << refused.screen;
    EXPECT_EQ(form_row(seen.back()), c.form_row) << c.keys;
    EXPECT_EQ(describe(person), before);
  }
}

TEST_F(forms_test, a_diagnosis_of_110_is_refused_by_the_field_itself) {
  tab_person person;
  person.id = "A1";
  // The field accepts 0 to 109 and rejects 110 as soon as Enter is pressed. A number such as 15
  // passes the field and is refused only by the person check after F10. After the message 105 is
  // typed in the same field.
  EXPECT_EQ(edit_person(person, "Down Down \"110\" Enter Space \"105\" F10 Space"), 1);
  EXPECT_TRUE(shows(seen[6], "Value out of range (0 - 109)")) << seen[6].screen;
  EXPECT_EQ(person.diagnosis, 105);
}

TEST_F(forms_test, a_person_at_the_edges_of_the_fields_is_taken_as_typed) {
  const std::string twenty = "ABCDEFGHIJKLMNOPQRST";
  for (const char* diagnosis : {"9", "109"}) {
    tab_person person;
    // A 21st character does not go into a field of 20. (Esc gives up a form refused.)
    EXPECT_EQ(edit_person(person, "\"" + twenty + "U\" Enter \"m\" Enter \"" + diagnosis + "\" Enter \"F" +
                                      twenty.substr(1) + "\" Enter \"M" + twenty.substr(1) + "\" F10 Space Esc"),
              1)
        << diagnosis;
    EXPECT_EQ(person.id, twenty);
    EXPECT_EQ(person.gender, 'M');
    EXPECT_EQ(person.diagnosis, std::atoi(diagnosis));
    EXPECT_EQ(person.father_id, "F" + twenty.substr(1));
    EXPECT_EQ(person.mother_id, "M" + twenty.substr(1));
  }
}

TEST_F(forms_test, escape_after_changes_leaves_the_person_exactly_as_they_were) {
  tab_person person;
  person.id = "A12";
  person.gender = 'F';
  person.diagnosis = 3;
  person.father_id = "F1";
  person.mother_id = "F2";
  person.text_lines[1] = "line three";
  // These three have no field on the form; they are given values so that the comparison would show
  // them being reset.
  person.column = 4;
  person.row = 2;
  person.placed = 1;
  const std::string before = describe(person);
  EXPECT_EQ(edit_person(person,
                        "\"B\" Enter \"M\" Enter \"9\" Enter Ctrl-End Enter Ctrl-End Enter Enter"
                        " Ctrl-End Enter \"new\" Esc"),
            0);
  EXPECT_EQ(describe(person), before);
}

TEST_F(forms_test, emptying_a_text_line_makes_it_none) {
  tab_person person;
  person.id = "A1";
  person.text_lines[3] = "to go";
  EXPECT_EQ(edit_person(person, "Up Up Up Up Up Up Up Ctrl-End F10 Space"), 1);
  EXPECT_EQ(person.text_lines[3], std::nullopt);
}

TEST_F(forms_test, texts_longer_than_the_form_survive_unless_the_user_changes_them) {
  tab_person person;
  person.id = "A1";
  person.gender = 'F';
  person.text_lines[0] = "a phenotype text of more than twenty characters";
  person.text_lines[1] = std::string(300, 'p');
  person.text_lines[2] = "another long text, changed by the user";
  tab_person expected;
  expected = person;
  expected.gender = 'M';
  expected.text_lines[2] = "Xnother long text, changed by the user";
  EXPECT_EQ(edit_person(person, "Down \"M\" Enter Enter Enter Enter Enter Enter \"X\" F10 Space"), 1);
  EXPECT_EQ(describe(person), describe(expected));
  EXPECT_TRUE(shows(seen[1], "║  3 [pppppppppppppppppppp]")) << "shown cut";
}

}  // namespace
