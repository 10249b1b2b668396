/*
 * Reads the words of a status line into a status_codes value. read_status_codes cuts the line at
 * spaces and tabs and hands each word to apply_code, which looks for its row in code_rules and
 * lets that row's function set the fields. A word without a row is no error: it is kept as written
 * in other_words. status_of picks the member's line and adds the proband flag stored with the
 * member, while status_line_holds searches the raw line and reads no codes.
 */
#include "pedigree/status_codes.h"

#include <algorithm>

#include "pedigree/person.h"

namespace {

// same_code raises only the word's letters, so a code put here in lower case would never match.
// The rows differ in code, so their order does not matter.
struct code_rule {
  std::string_view code;  // upper case
  bool takes_argument;
  // A text diagram shows the word as written (P and C it marks otherwise).
  bool written_in_text;
  void (*apply)(status_codes& codes, std::string_view argument);
};

// Codes and tags are ASCII; the locale has no say.
char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

std::string upper_cased(std::string_view text) {
  std::string upper_text(text);
  for (char& c : upper_text) c = upper(c);
  return upper_text;
}

// With the tag upper-cased, "MZ:a" and "mz:A" give equal twin_tag values, and a plain comparison
// can pair siblings.
void twins(status_codes& codes, twin_kind kind, std::string_view tag) {
  codes.twin = kind;
  codes.twin_tag = upper_cased(tag);
}

// A person with two twin codes is a twin of the first.
constexpr code_rule code_rules[] = {
    {"P", false, false, [](status_codes& codes, std::string_view) { codes.proband = true; }},
    {"C", false, false, [](status_codes& codes, std::string_view) { codes.consultand = true; }},
    {"MZ", true, true,
     [](status_codes& codes, std::string_view tag) {
       // "MZ:a DZ:b" stays monozygotic with tag A. The later word still counts as a code, so it
       // does not land in other_words. The loss codes have no such guard: after "SAB TOP" the loss
       // is a termination.
       if (codes.twin == twin_kind::none) twins(codes, twin_kind::monozygotic, tag);
     }},
    {"DZ", true, true,
     [](status_codes& codes, std::string_view tag) {
       if (codes.twin == twin_kind::none) twins(codes, twin_kind::dizygotic, tag);
     }},
    {"TW", true, true,
     [](status_codes& codes, std::string_view tag) {
       if (codes.twin == twin_kind::none) twins(codes, twin_kind::unknown, tag);
     }},
    {"AI", false, true, [](status_codes& codes, std::string_view) { codes.adopted_in = true; }},
    {"AO", false, true, [](status_codes& codes, std::string_view) { codes.adopted_out = true; }},
    {"PG", false, true, [](status_codes& codes, std::string_view) { codes.pregnancy = true; }},
    {"SB", false, true, [](status_codes& codes, std::string_view) { codes.stillbirth = true; }},
    {"SAB", false, true, [](status_codes& codes, std::string_view) { codes.loss = pregnancy_loss::miscarriage; }},
    {"TOP", false, true, [](status_codes& codes, std::string_view) { codes.loss = pregnancy_loss::termination; }},
    {"ECT", false, true, [](status_codes& codes, std::string_view) { codes.loss = pregnancy_loss::ectopic; }},
    {"CAR", false, true, [](status_codes& codes, std::string_view) { codes.carrier = true; }},
    {"NOCAR", false, true, [](status_codes& codes, std::string_view) { codes.not_carrier = true; }},
    {"PRE", false, true, [](status_codes& codes, std::string_view) { codes.presymptomatic = true; }},
    {"NC", false, true, [](status_codes& codes, std::string_view) { codes.no_children = true; }},
    {"INF", false, true, [](status_codes& codes, std::string_view) { codes.infertility = true; }},
    {"SEP", true, true, [](status_codes& codes, std::string_view id) { codes.separated_from.emplace_back(id); }},
    {"E", false, true, [](status_codes& codes, std::string_view) { codes.evaluated = true; }},
};

bool same_code(std::string_view word, std::string_view code) {
  return word.size() == code.size() &&
         std::equal(word.begin(), word.end(), code.begin(), [](char a, char b) { return upper(a) == b; });
}

// The rule the word names, applied; none for a word that is no code.
const code_rule* apply_code(std::string_view word, status_codes& codes) {
  // The first colon ends the code, so an argument may hold more of them: "SEP:1:2" gives the
  // identifier "1:2".
  const std::size_t colon = word.find(':');
  const bool has_argument = colon != std::string_view::npos;
  // "MZ:" has a colon but nothing after it, so it is no code and the caller keeps it as an
  // ordinary word.
  if (has_argument && colon + 1 == word.size()) return nullptr;
  // Without a colon the count is npos, and substr then takes the whole word.
  const std::string_view code = word.substr(0, colon);
  for (const code_rule& rule : code_rules) {
    // The colon must agree with the rule: "MZ" alone and "P:1" both match no row.
    if (rule.takes_argument != has_argument || !same_code(code, rule.code)) continue;
    rule.apply(codes, has_argument ? word.substr(colon + 1) : std::string_view());
    return &rule;
  }
  return nullptr;
}

void append_word(std::string& words, std::string_view word) {
  if (!words.empty()) words += ' ';
  words += word;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

status_codes read_status_codes(std::string_view line) {
  status_codes codes;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && is_blank(line[at])) ++at;
    std::size_t end = at;
    while (end < line.size() && !is_blank(line[end])) ++end;
    // Blanks at the end of the line lead here with nothing left to take; going on would append an
    // empty word and leave a stray blank in both word lists.
    if (end == at) break;
    const std::string_view word = line.substr(at, end - at);
    const code_rule* rule = apply_code(word, codes);
    if (!rule) append_word(codes.other_words, word);
    // "P SB uncle" leaves "uncle" in other_words and "SB uncle" here.
    if (!rule || rule->written_in_text) append_word(codes.written_words, word);
    at = end;
  }
  return codes;
}

bool status_line_holds(const tab_person& member, int status_line, std::string_view upper_text) {
  if (status_line < 2 || status_line > tab_person::text_line_count + 1) return false;
  const owned_text& line = member.text_lines[std::size_t(status_line - 2)];
  if (!line) return false;
  const std::string_view text(*line);
  // upper_text must come in upper case, as only the line's letters are raised. A hit may lie
  // inside a longer word, as "SEP:" does in "XSEP:1", so it does not prove that the code is there.
  return std::search(text.begin(), text.end(), upper_text.begin(), upper_text.end(),
                     [](char a, char b) { return upper(a) == b; }) != text.end();
}

status_codes status_of(const tab_person& member, int status_line) {
  status_codes codes;
  if (status_line >= 2 && status_line <= tab_person::text_line_count + 1) {
    const owned_text& line = member.text_lines[std::size_t(status_line - 2)];
    if (line) codes = read_status_codes(std::string_view(*line));
  }
  // This only sets the flag, so a P on the status line stands without it, and it counts even when
  // status_line names no line.
  if (member.linkage_proband) codes.proband = true;
  return codes;
}
