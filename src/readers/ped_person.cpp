/*
 * Reads PED and PPD records, one line each, into a person. read() first has read_columns() scan a
 * line into numbers, sex and phenotypes, and then take_identifiers() build the texts that name the
 * person and the parents, which needs the numbers already set. The pedigree's digits and the last
 * parents' identifiers stay in the object between records, so reading successive lines into one
 * object spares repeated work.
 */
#include "readers/ped_person.h"

#include <algorithm>
#include <limits>
#include <new>

#include "shared/data_file.h"
#include "shared/error_reporter.h"
#include "shared/text_scan.h"

namespace {

// What scan_line() took before it stopped. Fields are taken in order, so their count tells how far
// the line went; out_of_range tells a number too large from a missing one.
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
  // The rest is optional: a PED line without phenotypes gives 5 fields, one with them 6.
  if (scan.run(line.rest, ped_person::rest_limit, [](char c) { return c == '\n'; })) ++line.fields;
  return line;
}

// The decimal digits of a number, at least min_digits of them, filled with
// zeros after the sign: "%0*d" without the cost of formatting. The end.
char* write_decimal(char* out, int number, int min_digits) {
  // Individual numbers: the identifiers are made for numbers below 1000.
  if (number >= 0 && number < 1000 && min_digits == 3) {
    out[0] = char('0' + number / 100);
    out[1] = char('0' + number / 10 % 10);
    out[2] = char('0' + number % 10);
    return out + 3;
  }
  // Negated as unsigned, since the lowest int has no positive counterpart.
  unsigned magnitude = number < 0 ? 0u - unsigned(number) : unsigned(number);
  if (number < 0) {
    *out++ = '-';
    // The sign counts towards the width: -5 with 3 digits gives -05.
    --min_digits;
  }
  char digits[10];
  int count = 0;
  do {
    digits[count++] = char('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  // A number longer than min_digits is written whole, so 1234 stays 1234. No terminating zero is
  // written; the caller needs the returned end.
  for (; count < min_digits; --min_digits) *out++ = '0';
  while (count > 0) *out++ = digits[--count];
  return out;
}

}  // namespace

ped_person& ped_person::operator=(const ped_person& source) {
  if (this == &source) return *this;
  person::operator=(source);
  pedigree_number = source.pedigree_number;
  individual_number = source.individual_number;
  father_number = source.father_number;
  mother_number = source.mother_number;
  phenotype_count = source.phenotype_count;
  // Only the phenotypes in use are copied; entries from phenotype_count on keep old characters and
  // must not be read.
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
    // Tested before the field count, as a line whose very first number is out of range has no
    // fields and would otherwise be skipped as text.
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
  // A front of 0 means no digits were written yet, as any number has at least one. Pedigree 12
  // leaves a front of 2, and individual 3 is written behind it: 12003.
  if (identifier_front_ == 0 || identifier_pedigree_ != pedigree_number) {
    identifier_pedigree_ = pedigree_number;
    identifier_front_ = std::size_t(write_decimal(identifier_, pedigree_number, 1) - identifier_);
  }
  struct identifier {
    owned_text& field;
    int number;
  };
  for (identifier wanted : {identifier{id, individual_number}, identifier{father_id, father_number},
                            identifier{mother_id, mother_number}}) {
    wanted.field.reset();
    // Parent number 0 means no parent and leaves the field reset; the person's own identifier is
    // made for any number.
    if (&wanted.field != &id && wanted.number == 0) continue;
    // Siblings follow one another and name the same parents: a parent's
    // identifier kept for the record before is taken again as it is.
    kept_parent* kept = &wanted.field == &id ? nullptr : &kept_parents_[&wanted.field == &father_id ? 0 : 1];
    if (kept && texts && kept->store == texts && kept->pedigree == pedigree_number && kept->number == wanted.number) {
      wanted.field.refer_to(*kept->text);
      continue;
    }
    char* end = write_decimal(identifier_ + identifier_front_, wanted.number, 3);
    if (!set_text(wanted.field, std::string_view(identifier_, std::size_t(end - identifier_)), texts)) {
      errors.report(8, "Out of memory in %s::input()", class_name);
      continue;
    }
    // The pointer can serve later records only because the text lies in the store. Without a store
    // the text belongs to the field, which the next record resets, so nothing is kept.
    if (kept && texts) *kept = {texts, pedigree_number, wanted.number, &*wanted.field};
  }
}

// Two or more white-space characters end a phenotype; a single one is dropped and joins its
// neighbours, so "1 2  3" gives 12 and 3.
void ped_person::split_phenotypes(std::string_view rest) {
  phenotype_count = 0;
  // An eleventh phenotype and later ones are read into this and dropped.
  fixed_text<phenotype_length> dropped;
  auto current = [&]() -> fixed_text<phenotype_length>& {
    return phenotype_count < phenotype_limit ? phenotypes[std::size_t(phenotype_count)] : dropped;
  };
  current().clear();
  auto finish = [&] {
    // At the limit the count stays, so current() goes on giving the dropped text. Below it the
    // next entry is cleared, as it may hold an earlier record's characters.
    if (phenotype_count < phenotype_limit) ++phenotype_count;
    current().clear();
  };
  std::size_t i = 0;
  while (i < rest.size()) {
    if (!text_scan::is_space(rest[i])) {
      // A longer phenotype is cut.
      current().push_back(rest[i]);
      ++i;
      continue;
    }
    std::size_t run = 0;
    while (i + run < rest.size() && text_scan::is_space(rest[i + run])) ++run;
    if (run >= 2) finish();
    i += run;
  }
  // The last phenotype has no separator behind it; the test keeps trailing white space from adding
  // an empty one.
  if (!current().empty()) finish();
}

int ped_person::read(data_file& file, text_store* texts) {
  column_numbers numbers;
  if (!read_columns(file, "PED", 4, 0, numbers)) return 0;
  // An identifier that finds no memory is reported there, yet the record still counts as read.
  take_identifiers("ped_person", texts);
  return 1;
}

int ppd_person::read(data_file& file, text_store* texts) {
  column_numbers numbers;
  if (!read_columns(file, "PPD", 7, 1, numbers)) return 0;
  first_offspring = numbers[4];
  next_paternal_sib = numbers[5];
  next_maternal_sib = numbers[6];
  // The one number after the sex character; the seven before it fill 0 to 6.
  proband = numbers[7];
  take_identifiers("ppd_person", texts);
  return 1;
}
