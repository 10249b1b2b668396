#pragma once
// The typed fields of a form. Each knows its place on the form, its label,
// the variable it edits and how to turn that variable into text (load), check
// an edited text (check) and turn the text back (store). The fields of a form
// share one edit buffer; the record editor (db_editor) edits them.

#include <optional>
#include <string>
#include <string_view>

#include "shared/owned_text.h"

namespace textui {

// The one edit buffer that the fields of a form share: at most 241
// characters. A variable whose text is longer is loaded cut; the record
// editor then stores it back only when the user changed that field.
class edit_buffer {
 public:
  static constexpr std::size_t capacity = 241;

  edit_buffer() { text_.reserve(capacity + 1); }
  // Takes the first capacity characters of the text.
  void load(std::string_view text) { text_.assign(text.substr(0, capacity)); }
  std::string& text() { return text_; }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// A field of a form. As such, a text field: the variable is a text, shown in
// brackets length characters wide; length 0 (and no variable) makes it a
// plain label that is never edited.
class text_field {
 public:
  // A plain label.
  text_field(int row, int column, std::string label);
  text_field(int row, int column, std::string label, std::string& text, int length);
  virtual ~text_field() = default;
  text_field(const text_field&) = delete;
  text_field& operator=(const text_field&) = delete;

  // None when the edited text is acceptable, else the message to show. May
  // normalise the text (a yes/no field turns it to upper case).
  virtual std::optional<std::string> check(edit_buffer& buffer);
  // Turns the edited text into the variable.
  virtual void store(const edit_buffer& buffer);
  // Turns the variable into text.
  virtual void load(edit_buffer& buffer) const;

  int row() const { return row_; }
  int column() const { return column_; }
  int length() const { return length_; }
  bool editable() const { return length_ != 0; }
  const std::string& label() const { return label_; }

 protected:
  // For the other kinds, which keep a variable of their own.
  text_field(int row, int column, std::string label, int length);

 private:
  int row_, column_;
  int length_;
  std::string label_;
  std::string* text_ = nullptr;
};

// One character; the empty text stores 0.
class char_field : public text_field {
 public:
  char_field(int row, int column, std::string label, char& character);
  void store(const edit_buffer& buffer) override;
  void load(edit_buffer& buffer) const override;

 private:
  char* character_;
};

// A flag shown as "Y" or "N"; the check takes a lower-case letter too.
class yes_no_field : public text_field {
 public:
  yes_no_field(int row, int column, std::string label, unsigned char& flag);
  std::optional<std::string> check(edit_buffer& buffer) override;
  void store(const edit_buffer& buffer) override;
  void load(edit_buffer& buffer) const override;

 private:
  unsigned char* flag_;
};

// A signed 16-bit number within [minimum, maximum]; both 0 mean -32767 to
// 32767. The text is read as the C library's conversion to integer reads it
// ("12abc" is 12, no digits 0).
class int_field : public text_field {
 public:
  int_field(int row, int column, std::string label, int& number, int length, int minimum, int maximum);
  std::optional<std::string> check(edit_buffer& buffer) override;
  void store(const edit_buffer& buffer) override;
  void load(edit_buffer& buffer) const override;

  int minimum() const { return minimum_; }
  int maximum() const { return maximum_; }

 private:
  int* number_;
  int minimum_, maximum_;
};

// An owned text or none: none is shown as the empty text, and the empty text
// stores none. A copy that cannot be made is reported (code 8, "no memory")
// through the widgets' error hook and leaves none.
class string_field : public text_field {
 public:
  string_field(int row, int column, std::string label, std::optional<std::string>& text, int length);
  // The same for a text of a record (a member's identifiers and text lines).
  string_field(int row, int column, std::string label, owned_text& text, int length);
  void store(const edit_buffer& buffer) override;
  void load(edit_buffer& buffer) const override;

 private:
  std::optional<std::string>* text_ = nullptr;
  owned_text* record_text_ = nullptr;
};

}  // namespace textui
