#pragma once
// The persons of SDF files exported from the FAMBASE database: one line
// each, of fixed columns (family, individual, gender, parents) followed by up
// to fifteen locus groups of a 4-column name and an 8-column value.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "pedigree/person.h"
#include "readers/fixed_text.h"

class fambase_person : public person {
 public:
  static constexpr int locus_limit = 15;
  static constexpr std::size_t fixed_part = 76;
  static constexpr std::size_t group_width = 12;
  // Lines are read with at most this many characters, the line end
  // included; the rest of a longer line is read as the next one.
  static constexpr std::size_t line_buffer = 500;

  struct locus_group {
    fixed_text<4> name;   // cut at its first blank
    fixed_text<8> value;  // cut at its first blank
  };

  fambase_person() = default;

  // Reads the next line as one record; lines of nothing but white space are
  // skipped. 1 when a record was read, 0 at the end of the file and after
  // code 8 "Out of memory in fambase_person::input()".
  int input(data_file& file) override { return read(file, nullptr); }
  // As input, the identifiers kept in texts when a store is given (one that
  // outlives the record), else copies of their own.
  int read(data_file& file, text_store* texts);

  // The fixed columns as they stand, blanks included.
  fixed_text<8> family_id;             // columns 1-8
  fixed_text<4> individual_id;         // columns 9-12
  fixed_text<1> column_13;             // not used
  fixed_text<48> columns_14_to_61;     // not used
  fixed_text<6> columns_62_to_67;      // not used
  fixed_text<1> gender_letter;         // column 68
  fixed_text<4> father_individual_id;  // columns 69-72, blank: no father
  fixed_text<4> mother_individual_id;  // columns 73-76, blank: no mother
  std::array<locus_group, locus_limit> loci;

 private:
  void take_fixed_part(std::string_view line);
  void take_locus_groups(std::string_view line);
  int take_identifiers(text_store* texts);
};
