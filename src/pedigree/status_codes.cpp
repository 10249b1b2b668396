#include "pedigree/status_codes.h"

#include <algorithm>
#include <cctype>

#include "pedigree/person.h"

namespace {

struct code_rule {
  std::string_view code;  // upper case
  bool takes_argument;
  void (*apply)(status_codes& codes, std::string_view argument);
};

constexpr code_rule code_rules[] = {
    {"P", false, [](status_codes& codes, std::string_view) { codes.proband = true; }},
    {"C", false, [](status_codes& codes, std::string_view) { codes.consultand = true; }},
};

bool same_code(std::string_view word, std::string_view code) {
  return word.size() == code.size() && std::equal(word.begin(), word.end(), code.begin(), [](char a, char b) {
           return std::toupper(static_cast<unsigned char>(a)) == b;
         });
}

// Applies the rule the word names; false for a word that is no code.
bool apply_code(std::string_view word, status_codes& codes) {
  const std::size_t colon = word.find(':');
  const bool has_argument = colon != std::string_view::npos;
  const std::string_view code = word.substr(0, colon);
  for (const code_rule& rule : code_rules) {
    if (rule.takes_argument != has_argument || !same_code(code, rule.code)) continue;
    rule.apply(codes, has_argument ? word.substr(colon + 1) : std::string_view());
    return true;
  }
  return false;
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
    if (end == at) break;
    const std::string_view word = line.substr(at, end - at);
    if (!apply_code(word, codes)) {
      if (!codes.other_words.empty()) codes.other_words += ' ';
      codes.other_words += word;
    }
    at = end;
  }
  return codes;
}

status_codes status_of(const tab_person& member, int status_line) {
  status_codes codes;
  if (status_line >= 2 && status_line <= tab_person::text_line_count + 1) {
    const owned_text& line = member.text_lines[std::size_t(status_line - 2)];
    if (line) codes = read_status_codes(std::string_view(*line));
  }
  if (member.linkage_proband) codes.proband = true;
  return codes;
}
