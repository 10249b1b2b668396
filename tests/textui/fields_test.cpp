// The field kinds of a form: how each turns its variable into text, checks an
// edited text and turns it back.
#include "textui/fields.h"

#include <gtest/gtest.h>

namespace {

using textui::edit_buffer;

// The check's message for the text, or "" when it is accepted; the buffer
// keeps what the check made of the text.
std::string checked(textui::text_field& field, edit_buffer& buffer, const std::string& text) {
  // check may rewrite the buffer, so a caller can look at buffer.text() afterwards to see the
  // normalised text.
  buffer.load(text);
  std::optional<std::string> message = field.check(buffer);
  return message.value_or("");
}

TEST(edit_buffer, holds_at_most_241_characters) {
  edit_buffer buffer;
  buffer.load(std::string(300, 'a'));
  EXPECT_EQ(buffer.text(), std::string(241, 'a'));
  // A second load replaces the text and does not append to it.
  buffer.load("short");
  EXPECT_EQ(buffer.text(), "short");
}

TEST(yes_no_field, takes_y_and_n_in_either_case_and_nothing_else) {
  // The field works on this variable itself: store writes it, and a later change made here is seen
  // by the next load.
  unsigned char flag = 0;
  textui::yes_no_field field(1, 1, "Graphic display ", flag);
  edit_buffer buffer;
  field.load(buffer);
  EXPECT_EQ(buffer.text(), "N");
  struct case_ {
    const char* typed;
    const char* message;
    const char* normalised;
  };
  // The text is put in upper case even when it is refused: "q" gives the message and leaves "Q" in
  // the buffer.
  for (case_ c : {case_{"y", "", "Y"}, case_{"N", "", "N"}, case_{"n", "", "N"}, case_{"q", "Must be Y or N", "Q"},
                  case_{"", "Must be Y or N", ""}}) {
    EXPECT_EQ(checked(field, buffer, c.typed), c.message) << c.typed;
    EXPECT_EQ(buffer.text(), c.normalised) << c.typed;
  }
  // check turns "y" into "Y" before store reads the buffer, which is the order an edited text goes
  // through.
  checked(field, buffer, "y");
  field.store(buffer);
  EXPECT_EQ(flag, 1);
  field.load(buffer);
  EXPECT_EQ(buffer.text(), "Y");
  buffer.load("N");
  field.store(buffer);
  EXPECT_EQ(flag, 0);
  flag = 7;
  field.load(buffer);
  EXPECT_EQ(buffer.text(), "Y") << "any flag that is not 0 is Y";
}

TEST(int_field, reads_the_text_as_the_c_library_does_and_keeps_to_its_range) {
  int number = 24;
  textui::int_field field(12, 30, "Symbol width    ", number, 3, 4, 200);
  edit_buffer buffer;
  field.load(buffer);
  EXPECT_EQ(buffer.text(), "24");
  struct case_ {
    const char* typed;
    const char* message;
    int stored;
  };
  const char* out_of_range = "Value out of range (4 - 200)";
  // Leading blanks and a sign are accepted and reading stops at the first character that is no
  // digit, so "12abc" is 12 and " +16" is 16. "abc" and "" read as 0, which is below 4 and so gets
  // the range message instead of one of its own. The number too long for an int is refused the
  // same way.
  for (case_ c :
       {case_{"4", "", 4}, case_{"200", "", 200}, case_{"12abc", "", 12}, case_{" +16", "", 16},
        case_{"3", out_of_range, 0}, case_{"201", out_of_range, 0}, case_{"abc", out_of_range, 0},
        case_{"", out_of_range, 0}, case_{"-8", out_of_range, 0}, case_{"99999999999999999999999", out_of_range, 0}}) {
    EXPECT_EQ(checked(field, buffer, c.typed), c.message) << c.typed;
    // A refused text is not stored, so the 0 in those rows is never compared.
    if (*c.message) continue;
    field.store(buffer);
    EXPECT_EQ(number, c.stored) << c.typed;
  }
}

TEST(int_field, with_no_range_takes_any_16_bit_number_but_the_lowest) {
  int number = 0;
  // A minimum and a maximum that are both 0 stand for no range; the field then sets the limits
  // checked below.
  textui::int_field field(1, 1, "N ", number, 6, 0, 0);
  EXPECT_EQ(field.minimum(), -32767);
  EXPECT_EQ(field.maximum(), 32767);
  edit_buffer buffer;
  EXPECT_EQ(checked(field, buffer, "-32767"), "");
  EXPECT_EQ(checked(field, buffer, "32767"), "");
  // One below the lowest limit: the range is symmetric, so -32768 is refused although it fits in
  // 16 bits.
  EXPECT_EQ(checked(field, buffer, "-32768"), "Value out of range (-32767 - 32767)");
  EXPECT_EQ(checked(field, buffer, "32768"), "Value out of range (-32767 - 32767)");
}

TEST(string_field, stores_none_for_the_empty_text_and_a_copy_of_any_other) {
  std::optional<std::string> name = "old";
  textui::string_field field(5, 1, "File name for saved diagram ", name, 20);
  edit_buffer buffer;
  field.load(buffer);
  EXPECT_EQ(buffer.text(), "old");
  buffer.load("");
  field.store(buffer);
  // The empty text and no value are the same thing to this field, in both directions.
  EXPECT_EQ(name, std::nullopt);
  field.load(buffer);
  EXPECT_EQ(buffer.text(), "") << "none is shown as the empty text";
  // "0" is an ordinary text here and stays distinct from none; the field gives it no meaning.
  buffer.load("0");
  field.store(buffer);
  EXPECT_EQ(name, "0");
}

TEST(char_field, stores_the_first_character_or_0) {
  char gender = 'F';
  textui::char_field field(2, 1, "Gender: ", gender);
  edit_buffer buffer;
  field.load(buffer);
  EXPECT_EQ(buffer.text(), "F");
  EXPECT_EQ(checked(field, buffer, "q"), "") << "any character passes the field; the record check judges it";
  field.store(buffer);
  EXPECT_EQ(gender, 'q');
  buffer.load("");
  field.store(buffer);
  // '\0' stands for the empty text, and the load below turns it back into "" and not into a text
  // of one character.
  EXPECT_EQ(gender, '\0');
  field.load(buffer);
  EXPECT_EQ(buffer.text(), "");
}

TEST(text_field, copies_the_text_both_ways_and_a_plain_label_edits_nothing) {
  std::string title = "Family A";
  textui::text_field field(8, 1, "Title ", title, 50);
  edit_buffer buffer;
  field.load(buffer);
  EXPECT_EQ(buffer.text(), "Family A");
  // Loading the buffer leaves title alone; only store changes the variable.
  buffer.load("Family B");
  field.store(buffer);
  EXPECT_EQ(title, "Family B");
  // Built without a variable, so there is nothing to edit: the length is 0 and the field is not
  // editable.
  textui::text_field label(6, 1, "(Leave blank for default or 0 for none) ");
  EXPECT_FALSE(label.editable());
  EXPECT_EQ(label.length(), 0);
  EXPECT_TRUE(field.editable());
}

}  // namespace
