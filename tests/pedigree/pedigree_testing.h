#pragma once
// Helpers for the tests of the pedigree records and their readers: members
// described as one line of text, so that tables of cases compare whole records.

#include <string>
#include <vector>

#include "pedigree/person.h"

namespace pedigree_testing {

// "id|gender|diagnosis|father|mother|text 1|...|text 10" with none as "~",
// the trailing fields that are none left out.
inline std::string describe(const tab_person& member) {
  auto field = [](const owned_text& text) { return text ? *text : std::string("~"); };
  std::vector<std::string> fields{field(member.id), std::string(1, member.gender), std::to_string(member.diagnosis),
                                  field(member.father_id), field(member.mother_id)};
  for (const owned_text& text : member.text_lines) fields.push_back(field(text));
  while (fields.size() > 3 && fields.back() == "~") fields.pop_back();
  std::string line;
  for (const std::string& f : fields) line += (line.empty() ? "" : "|") + f;
  return line;
}

}  // namespace pedigree_testing
