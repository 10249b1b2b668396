#pragma once
// The persons of LINKAGE pedigree files: one line each, before MAKEPED (PED:
// pedigree, individual, father, mother, sex, phenotypes) and after it (PPD:
// with the three pointer columns after the parents and the proband column
// after the sex).

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "pedigree/person.h"
#include "readers/fixed_text.h"

class ped_person : public person {
 public:
  static constexpr int phenotype_limit = 10;
  static constexpr std::size_t phenotype_length = 10;
  // Lines are read with at most this many characters; the rest of a longer
  // line is read as the next one.
  static constexpr std::size_t line_buffer = 500;
  static constexpr std::size_t rest_limit = 100;

  ped_person() = default;
  // The person part, the five numbers and the phenotypes in use; from a
  // ppd_person its four further columns are dropped.
  ped_person& operator=(const ped_person& source);

  // Reads the next person of a PED file. Lines that do not start with a
  // number are skipped. 1 when a person was read, 0 at the end of the file
  // or after a report: code 2 "Bad PED file format" for a line with too few
  // fields, code 2 for a number that does not fit in 16 bits.
  int input(data_file& file) override { return read(file, nullptr); }
  // As input, the identifiers kept in texts when a store is given (one that
  // outlives the record), else copies of their own.
  int read(data_file& file, text_store* texts);

  int phenotype_count = 0;
  int pedigree_number = 0;
  int individual_number = 0;
  int father_number = 0;  // 0: no father in the file
  int mother_number = 0;
  std::array<fixed_text<phenotype_length>, phenotype_limit> phenotypes;
  // Lines skipped so far that were not blank (headings, or records that do
  // not start with a number).
  long skipped_text_lines = 0;

 protected:
  // The most numbers a line holds: seven before the sex column, one after.
  using column_numbers = std::array<int, 8>;
  // Reads the next line that starts with a number: the numbers of the
  // columns before and after the sex column into numbers, and the first four
  // of them (pedigree, individual, father, mother), the gender and the
  // phenotypes into the record. As input.
  int read_columns(data_file& file, const char* format_name, std::size_t numbers_before_sex,
                   std::size_t numbers_after_sex, column_numbers& numbers);
  // The identifiers from the numbers ("%d%03d" of pedigree and individual).
  void take_identifiers(const char* class_name, text_store* texts);
  // The pedigree number last written into identifier_, and the characters
  // it took: the lines of a family follow one another.
  int identifier_pedigree_ = 0;
  std::size_t identifier_front_ = 0;
  // A sign and five digits for each of the two 16-bit numbers.
  char identifier_[16] = {};
  // The father's and the mother's identifier last kept in a store, with the
  // numbers that made them.
  struct kept_parent {
    const text_store* store = nullptr;
    int pedigree = 0;
    int number = 0;
    const stored_text* text = nullptr;
  };
  std::array<kept_parent, 2> kept_parents_{};
  // Splits the rest of a line into phenotypes: a single white-space
  // character is dropped, a run of two or more ends a phenotype.
  void split_phenotypes(std::string_view rest);
};

class ppd_person : public ped_person {
 public:
  ppd_person() = default;

  // As ped_person::input, for a PPD line ("Bad PPD file format").
  int input(data_file& file) override { return read(file, nullptr); }
  int read(data_file& file, text_store* texts);

  int next_paternal_sib = 0;
  int next_maternal_sib = 0;
  int first_offspring = 0;
  int proband = 0;
};
