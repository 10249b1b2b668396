#include "readers/fambase_person.h"

#include <algorithm>
#include <new>

#include "shared/data_file.h"
#include "shared/error_reporter.h"
#include "shared/text_scan.h"

namespace {

// The characters of the columns [start, start + width) of the line, ending
// early at the line end (a line as read ends at its first, if it has one).
std::string_view columns(std::string_view line, std::size_t start, std::size_t width) {
  std::size_t end = !line.empty() && line.back() == '\n' ? line.size() - 1 : line.size();
  if (start >= end) return {};
  return line.substr(start, std::min(width, end - start));
}

std::string_view up_to_blank(std::string_view text) {
  std::size_t length = 0;
  while (length < text.size() && !text_scan::is_space(text[length])) ++length;
  return text.substr(0, length);
}

}  // namespace

void fambase_person::take_fixed_part(std::string_view line) {
  struct fixed_field {
    std::string& text;
    std::size_t width;
  };
  std::size_t start = 0;
  for (fixed_field field :
       {fixed_field{family_id, 8}, fixed_field{individual_id, 4}, fixed_field{column_13, 1},
        fixed_field{columns_14_to_61, 48}, fixed_field{columns_62_to_67, 6}, fixed_field{gender_letter, 1},
        fixed_field{father_individual_id, 4}, fixed_field{mother_individual_id, 4}}) {
    field.text.assign(columns(line, start, field.width));
    start += field.width;
  }
}

void fambase_person::take_locus_groups(std::string_view line) {
  for (locus_group& group : loci) group = {};
  for (int k = 0; k < locus_limit; ++k) {
    std::size_t start = fixed_part + group_width * std::size_t(k);
    // A line that ends before a group has no more groups; one that ends
    // within a group gives it what the line holds.
    if (line.size() < start) break;
    loci[k].name.assign(up_to_blank(columns(line, start, 4)));
    loci[k].value.assign(up_to_blank(columns(line, start + 4, 8)));
  }
}

int fambase_person::take_identifiers(text_store* texts) {
  std::string_view family = text_scan::first_word(family_id);
  individual_id.assign(text_scan::first_word(individual_id));
  father_individual_id.assign(text_scan::first_word(father_individual_id));
  mother_individual_id.assign(text_scan::first_word(mother_individual_id));
  // The family's word and an individual's, each within its columns.
  char joined[8 + 4];
  auto join = [&](owned_text& field, const std::string& individual) {
    std::copy(individual.begin(), individual.end(), std::copy(family.begin(), family.end(), joined));
    return set_text(field, std::string_view(joined, family.size() + individual.size()), texts);
  };
  father_id.reset();
  mother_id.reset();
  if (!join(id, individual_id) || (!father_individual_id.empty() && !join(father_id, father_individual_id)) ||
      (!mother_individual_id.empty() && !join(mother_id, mother_individual_id)))
    return errors.report(8, "Out of memory in fambase_person::input()");
  // A line that ends before column 68 has no gender: it stays unknown.
  if (!gender_letter.empty()) gender = gender_letter[0];
  return 1;
}

int fambase_person::read(data_file& file, text_store* texts) {
  std::string_view line;
  do {
    if (!file.next_line(line, line_buffer)) return 0;
  } while (text_scan::is_blank(line));
  // A record read into this one before leaves nothing behind.
  gender = 'X';
  take_fixed_part(line);
  take_locus_groups(line);
  return take_identifiers(texts);
}
