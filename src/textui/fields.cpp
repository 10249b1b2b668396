/*
 * Moves values between the variables of a form and its shared edit buffer: load writes the
 * variable as text, check judges or normalises the edited text, and store turns it back. A field
 * that edits something keeps a pointer to the caller's variable, so that variable must outlive the
 * field. Check has to run before store: the yes/no field stores 1 only for the upper-case Y that
 * its check produces.
 */
#include "textui/fields.h"

#include <cctype>
#include <new>

#include "shared/error_reporter.h"
#include "shared/text_scan.h"
#include "textui/error_hook.h"

namespace textui {
namespace {

// The number as the C library's conversion to integer reads it (white space,
// a sign, the digits up to the first other character; none gives 0), or none
// when it lies outside [minimum, maximum].
std::optional<int> number_within(std::string_view text, int minimum, int maximum) {
  text_scan::leading_number number = text_scan::read_number(text_scan::skip_space(text), minimum, maximum);
  // The value is compared with both int limits here, whatever the scan reported, so the conversion
  // to int below cannot lose anything.
  if (number.result == text_scan::number_result::out_of_range || number.value < minimum || number.value > maximum)
    return std::nullopt;
  return int(number.value);
}

}  // namespace

// Length 0 makes editable() false, and text_ stays null, so load gives the empty text and store
// does nothing.
text_field::text_field(int row, int column, std::string label) : text_field(row, column, std::move(label), 0) {}

text_field::text_field(int row, int column, std::string label, std::string& text, int length)
    : text_field(row, column, std::move(label), length) {
  text_ = &text;
}

text_field::text_field(int row, int column, std::string label, int length)
    : row_(row), column_(column), length_(length), label_(std::move(label)) {}

std::optional<std::string> text_field::check(edit_buffer&) { return std::nullopt; }

void text_field::store(const edit_buffer& buffer) {
  if (text_) *text_ = buffer.text();
}

void text_field::load(edit_buffer& buffer) const { buffer.load(text_ ? std::string_view(*text_) : ""); }

char_field::char_field(int row, int column, std::string label, char& character)
    : text_field(row, column, std::move(label), 1), character_(&character) {}

void char_field::store(const edit_buffer& buffer) { *character_ = buffer.text().empty() ? '\0' : buffer.text()[0]; }

// The mirror of store: a variable holding 0 loads as the empty text, so no NUL character gets into
// the buffer.
void char_field::load(edit_buffer& buffer) const {
  buffer.load(*character_ == '\0' ? std::string_view() : std::string_view(character_, 1));
}

yes_no_field::yes_no_field(int row, int column, std::string label, unsigned char& flag)
    : text_field(row, column, std::move(label), 1), flag_(&flag) {}

std::optional<std::string> yes_no_field::check(edit_buffer& buffer) {
  std::string& text = buffer.text();
  // Changed in the buffer itself, so that store later sees the capital. The cast matters because
  // toupper is undefined for a negative char.
  if (!text.empty()) text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
  if (text.empty() || (text[0] != 'Y' && text[0] != 'N')) return "Must be Y or N";
  return std::nullopt;
}

void yes_no_field::store(const edit_buffer& buffer) {
  *flag_ = !buffer.text().empty() && buffer.text()[0] == 'Y' ? 1 : 0;
}

void yes_no_field::load(edit_buffer& buffer) const { buffer.load(*flag_ ? "Y" : "N"); }

// The default range applies only when both limits are 0: limits 0 and 100 stand as given.
int_field::int_field(int row, int column, std::string label, int& number, int length, int minimum, int maximum)
    : text_field(row, column, std::move(label), length),
      number_(&number),
      minimum_(minimum == 0 && maximum == 0 ? -32767 : minimum),
      maximum_(minimum == 0 && maximum == 0 ? 32767 : maximum) {}

std::optional<std::string> int_field::check(edit_buffer& buffer) {
  if (!number_within(buffer.text(), minimum_, maximum_))
    return format_text("Value out of range (%d - %d)", minimum_, maximum_);
  return std::nullopt;
}

// Only a text that passed the check is stored.
void int_field::store(const edit_buffer& buffer) {
  *number_ = number_within(buffer.text(), minimum_, maximum_).value_or(*number_);
}

void int_field::load(edit_buffer& buffer) const { buffer.load(std::to_string(*number_)); }

string_field::string_field(int row, int column, std::string label, std::optional<std::string>& text, int length)
    : text_field(row, column, std::move(label), length), text_(&text) {}

string_field::string_field(int row, int column, std::string label, owned_text& text, int length)
    : text_field(row, column, std::move(label), length), record_text_(&text) {}

// One of the two pointers is set, depending on the constructor used; this text_ is separate from
// the base class's private one, which stays null here. The old text is dropped first, so an empty
// buffer leaves none.
void string_field::store(const edit_buffer& buffer) {
  text_ ? text_->reset() : record_text_->reset();
  if (buffer.text().empty()) return;
  try {
    if (text_) {
      text_->emplace(buffer.text());
    } else {
      *record_text_ = buffer.text();
    }
  } catch (const std::bad_alloc&) {
    // Cleared before the report, so the variable is already none when the hook runs.
    text_ ? text_->reset() : record_text_->reset();
    report_error(8, error_reporter::standard_text(8).c_str());
  }
}

void string_field::load(edit_buffer& buffer) const {
  if (text_) {
    buffer.load(*text_ ? std::string_view(**text_) : "");
  } else {
    buffer.load(*record_text_ ? (*record_text_)->view() : "");
  }
}

}  // namespace textui
