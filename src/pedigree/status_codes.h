#pragma once
// A person's status codes: the words of the numbered text line that the
// settings name as the status line (words separated by blanks, in any case),
// read into one small value, with what a PPD file's proband column says.
// Each code is a row of one table in status_codes.cpp; a code with an
// argument is written CODE:ARGUMENT, and its rule takes the argument.

#include <string>
#include <string_view>

class tab_person;

struct status_codes {
  // P: the proband, the person through whom the family came to notice.
  bool proband = false;
  // C: the consultand, the person who asks for advice.
  bool consultand = false;
  // The words that are no code, in their order, one blank between them.
  std::string other_words;

  bool operator==(const status_codes&) const = default;
};

// The codes of one status line.
status_codes read_status_codes(std::string_view line);

// The codes of a member: those of its numbered line status_line (2 to 11,
// text line status_line - 1; 0 or any other number: none), and the proband
// of a PPD file's proband column.
status_codes status_of(const tab_person& member, int status_line);
