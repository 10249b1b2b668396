#include "readers/ped_person.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <new>

#include "shared/data_file.h"
#include "shared/error_reporter.h"
#include "shared/text_scan.h"

namespace {

struct scanned_line {
  std::size_t fields = 0;
  bool out_of_range = false;
  std::array<int, 8> numbers{};
  std::size_t numbers_read = 0;
  char sex = 0;
  std::string_view rest;
};

bool scan_number(text_scan::scanner& scan, scanned_line& line) {
  long value = 0;
  switch (scan.number(value, std::numeric_limits<short>::min(), std::numeric_limits<short>::max())) {
    case text_scan::number_result::read:
      line.numbers[line.numbers_read++] = int(value);
      ++line.fields;
      return true;
    case text_scan::number_result::out_of_range: line.out_of_range = true; return false;
    case text_scan::number_result::absent: break;
  }
  return false;
}

// The fields of a line as scanf would take them: numbers, the sex character
// after white space, more numbers, then the rest of the line after white
// space, cut at rest_limit characters.
scanned_line scan_line(std::string_view text, std::size_t numbers_before_sex, std::size_t numbers_after_sex) {
  scanned_line line;
  text_scan::scanner scan(text);
  for (std::size_t k = 0; k < numbers_before_sex; ++k)
    if (!scan_number(scan, line)) return line;
  scan.skip_space();
  if (!scan.character(line.sex)) return line;
  ++line.fields;
  for (std::size_t k = 0; k < numbers_after_sex; ++k)
    if (!scan_number(scan, line)) return line;
  scan.skip_space();
  if (scan.run(line.rest, ped_person::rest_limit, [](char c) { return c == '\n'; })) ++line.fields;
  return line;
}

// "%d%03d" of the pedigree and individual numbers, without the cost of
// formatting: the individual number takes at least three characters, its
// sign included, filled with zeros after the sign.
class linkage_id {
 public:
  linkage_id(int pedigree_number, int individual_number) {
    char* end = std::to_chars(text_, text_ + sizeof text_, pedigree_number).ptr;
    char* individual = end;
    end = std::to_chars(end, text_ + sizeof text_, individual_number).ptr;
    std::size_t digits = std::size_t(end - individual);
    if (digits < 3) {
      std::size_t sign = individual_number < 0 ? 1 : 0;
      std::size_t zeros = 3 - digits;
      std::copy_backward(individual + sign, end, end + zeros);
      std::fill_n(individual + sign, zeros, '0');
      end += zeros;
    }
    length_ = std::size_t(end - text_);
  }
  std::string_view view() const { return {text_, length_}; }

 private:
  // A sign and five digits for each of the two 16-bit numbers.
  char text_[16];
  std::size_t length_;
};

}  // namespace

ped_person& ped_person::operator=(const ped_person& source) {
  if (this == &source) return *this;
  person::operator=(source);
  pedigree_number = source.pedigree_number;
  individual_number = source.individual_number;
  father_number = source.father_number;
  mother_number = source.mother_number;
  phenotype_count = source.phenotype_count;
  for (int k = 0; k < phenotype_count; ++k) phenotypes[k] = source.phenotypes[k];
  return *this;
}

int ped_person::read_columns(data_file& file, const char* format_name, std::size_t numbers_before_sex,
                             std::size_t numbers_after_sex, column_numbers& numbers) {
  std::string_view text;
  scanned_line line;
  for (;;) {
    if (!file.next_line(text, line_buffer)) return 0;
    line = scan_line(text, numbers_before_sex, numbers_after_sex);
    if (line.out_of_range)
      return errors.report(2, "Number out of range in %s file, line %ld\n", format_name, file.line_number());
    if (line.fields > 0) break;
    if (!text_scan::is_blank(text)) ++skipped_text_lines;
  }
  if (line.fields < numbers_before_sex + 1 + numbers_after_sex)
    return errors.report(2, "Bad %s file format", format_name);
  numbers = line.numbers;
  pedigree_number = numbers[0];
  individual_number = numbers[1];
  father_number = numbers[2];
  mother_number = numbers[3];
  gender = line.sex == '1' ? 'M' : 'F';
  split_phenotypes(line.rest);
  return 1;
}

void ped_person::take_identifiers(const char* class_name, text_store* texts) {
  struct identifier {
    owned_text& field;
    int number;
  };
  for (identifier wanted : {identifier{id, individual_number}, identifier{father_id, father_number},
                            identifier{mother_id, mother_number}}) {
    wanted.field.reset();
    if (&wanted.field != &id && wanted.number == 0) continue;
    if (!set_text(wanted.field, linkage_id(pedigree_number, wanted.number).view(), texts))
      errors.report(8, "Out of memory in %s::input()", class_name);
  }
}

void ped_person::split_phenotypes(std::string_view rest) {
  phenotype_count = 0;
  // An eleventh phenotype and later ones are read into this and dropped.
  std::string dropped;
  auto current = [&]() -> std::string& {
    return phenotype_count < phenotype_limit ? phenotypes[std::size_t(phenotype_count)] : dropped;
  };
  current().clear();
  auto finish = [&] {
    if (phenotype_count < phenotype_limit) ++phenotype_count;
    current().clear();
  };
  std::size_t i = 0;
  while (i < rest.size()) {
    if (!text_scan::is_space(rest[i])) {
      // A longer phenotype is cut.
      if (current().size() < phenotype_length) current().push_back(rest[i]);
      ++i;
      continue;
    }
    std::size_t run = 0;
    while (i + run < rest.size() && text_scan::is_space(rest[i + run])) ++run;
    if (run >= 2) finish();
    i += run;
  }
  if (!current().empty()) finish();
}

int ped_person::read(data_file& file, text_store* texts) {
  column_numbers numbers;
  if (!read_columns(file, "PED", 4, 0, numbers)) return 0;
  take_identifiers("ped_person", texts);
  return 1;
}

int ppd_person::read(data_file& file, text_store* texts) {
  column_numbers numbers;
  if (!read_columns(file, "PPD", 7, 1, numbers)) return 0;
  first_offspring = numbers[4];
  next_paternal_sib = numbers[5];
  next_maternal_sib = numbers[6];
  proband = numbers[7];
  take_identifiers("ppd_person", texts);
  return 1;
}
