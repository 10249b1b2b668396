#include "readers/fambase_person.h"

#include <cstring>
#include <new>

#include "shared/data_file.h"
#include "shared/error_reporter.h"
#include "shared/text_scan.h"

namespace {

// The line without its line end, where the columns of a line end.
std::string_view columns_of(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  return line;
}

}  // namespace

void fambase_person::take_fixed_part(std::string_view line) {
  std::string_view columns = columns_of(line);
  std::size_t start = 0;
  auto take = [&](auto& field) {
    field.take_columns(columns, start);
    start += field.capacity;
  };
  take(family_id);
  take(individual_id);
  take(column_13);
  take(columns_14_to_61);
  take(columns_62_to_67);
  take(gender_letter);
  take(father_individual_id);
  take(mother_individual_id);
}

void fambase_person::take_locus_groups(std::string_view line) {
  for (locus_group& group : loci) {
    group.name.clear();
    group.value.clear();
  }
  std::string_view columns = columns_of(line);
  for (int k = 0; k < locus_limit; ++k) {
    std::size_t start = fixed_part + group_width * std::size_t(k);
    // A line that ends before a group has no more groups; one that ends
    // within a group gives it what the line holds.
    if (line.size() < start) break;
    locus_group& group = loci[std::size_t(k)];
    group.name.take_columns(columns, start);
    group.name.cut_at_blank();
    group.value.take_columns(columns, start + group.name.capacity);
    group.value.cut_at_blank();
  }
}

int fambase_person::take_identifiers(text_store* texts) {
  std::string_view family = text_scan::first_word(family_id);
  individual_id.keep_first_word();
  father_individual_id.keep_first_word();
  mother_individual_id.keep_first_word();
  // The family's word and an individual's, each within its columns.
  char joined[decltype(family_id)::capacity + decltype(individual_id)::capacity];
  auto join = [&](owned_text& field, std::string_view individual) {
    std::memcpy(joined, family.data(), family.size());
    std::memcpy(joined + family.size(), individual.data(), individual.size());
    return set_text(field, std::string_view(joined, family.size() + individual.size()), texts);
  };
  father_id.reset();
  mother_id.reset();
  if (!join(id, individual_id) || (!father_individual_id.empty() && !join(father_id, father_individual_id)) ||
      (!mother_individual_id.empty() && !join(mother_id, mother_individual_id)))
    return errors.report(8, "Out of memory in fambase_person::input()");
  // A line that ends before column 68 has no gender: it stays unknown.
  if (!gender_letter.empty()) gender = gender_letter.view()[0];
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
