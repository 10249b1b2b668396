#pragma once
// A person's status codes: the words of the numbered text line that the
// settings name as the status line (words separated by blanks, in any case),
// read into one small value, with what a PPD file's proband column says.
// Each code is a row of one table in status_codes.cpp; a code with an
// argument is written CODE:ARGUMENT (the argument not empty), and its rule
// takes the argument.

#include <string>
#include <string_view>
#include <vector>

class tab_person;

// MZ, DZ, TW: monozygotic, dizygotic twins, twins of unknown zygosity.
enum class twin_kind : unsigned char { none, monozygotic, dizygotic, unknown };
// SAB, TOP, ECT: a miscarriage, a termination, an ectopic pregnancy.
enum class pregnancy_loss : unsigned char { none, miscarriage, termination, ectopic };

struct status_codes {
  // P: the proband, the person through whom the family came to notice.
  bool proband = false;
  // C: the consultand, the person who asks for advice.
  bool consultand = false;
  // The words that are no code, in their order, one blank between them.
  std::string other_words;
  // Every word but P and C (which a text diagram marks otherwise), as
  // written, in order, one blank between them: what a text diagram shows.
  std::string written_words;
  // MZ:tag, DZ:tag, TW:tag: siblings with the same code and tag (the tag
  // compared in any case, kept upper-cased here) are twins, or triplets.
  twin_kind twin = twin_kind::none;
  std::string twin_tag;
  bool adopted_in = false;   // AI
  bool adopted_out = false;  // AO
  bool pregnancy = false;    // PG
  bool stillbirth = false;   // SB
  pregnancy_loss loss = pregnancy_loss::none;
  bool carrier = false;         // CAR
  bool not_carrier = false;     // NOCAR: no carrier, whatever the pedigree suggests
  bool presymptomatic = false;  // PRE
  bool no_children = false;     // NC: no children by choice
  bool infertility = false;     // INF
  bool evaluated = false;       // E
  // SEP:ID: the relationships with these spouses (identifiers as written) have ended.
  std::vector<std::string> separated_from;

  bool operator==(const status_codes&) const = default;
};

// The codes of one status line.
status_codes read_status_codes(std::string_view line);

// The codes of a member: those of its numbered line status_line (2 to 11,
// text line status_line - 1; 0 or any other number: none), and the proband
// of a PPD file's proband column.
status_codes status_of(const tab_person& member, int status_line);

// Whether the member's status line holds the text, in any case: a quick test
// before reading the codes of a line that few lines hold ("SEP:").
bool status_line_holds(const tab_person& member, int status_line, std::string_view upper_text);
