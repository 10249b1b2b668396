#pragma once
// Reading a pedigree file one member at a time, in any of its four formats.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pedigree/pedigree.h"
#include "pedigree/person.h"
#include "shared/data_file.h"

class ped_person;
class ppd_person;
class fambase_person;

// DAT: the program's own file; PED and PPD: LINKAGE pedigree files before and
// after MAKEPED; SDF: exports of the FAMBASE database.
enum class pedigree_format { dat, ped, ppd, sdf };

// Tells the user something about the file that is not an error: reading goes on.
using reader_note = std::function<void(const std::string& note)>;

// Reads the members of one open pedigree file in turn, through one temporary
// record of the format's reader for the whole file. Of a PED or PPD file it
// notes a file with lines of text that gave no member at all and, once the
// reading is over, the records that give an identifier given before (each
// once, with its line and the line that gave it first).
class member_reader {
 public:
  // Makes the temporary record: code 8 "Out of memory making temp ..." when
  // it cannot be had, and then nothing is read.
  member_reader(data_file& file, pedigree_format format, reader_note notes = {});
  ~member_reader();
  member_reader(const member_reader&) = delete;
  member_reader& operator=(const member_reader&) = delete;

  // Reads the next record and appends it to the pedigree, its texts kept in
  // the pedigree's store; nothing else changes the pedigree while it is
  // read. False when the file holds no further record, when the record could
  // not be read, and when an error was reported while reading it (the
  // record is then dropped): the error reporter tells which.
  bool add_next(tab_pedigree& members);
  // The next record as a new member, its texts its own; none when the file
  // holds no further record or it could not be read. Whether an error was
  // reported (the member may then be given all the same, and is to be
  // dropped) is for the caller to ask the error reporter.
  std::unique_ptr<tab_person> next();
  // The phenotype (PED, PPD) or locus group (SDF) whose value gives each
  // member's diagnosis, by the format's rule: 1 (the first) unless set; a
  // column the record does not have gives 0. DAT files give their own.
  void set_diagnosis_column(int column) { diagnosis_column_ = column; }
  // Once reading is over: the notes of the records appended to the pedigree
  // that give an identifier given before.
  void note_repeated_identifiers(const tab_pedigree& members);
  // How many records a file of its size holds when its records are short:
  // room for so many is set aside ahead (and taken from the system only as
  // it is filled), so that nothing is copied as the pedigree grows. 0 when
  // the size is not known.
  std::size_t expected_records() const;

 private:
  // Into the member, its texts kept in texts when a store is given, else
  // copies of their own.
  bool read_next(tab_person& member, text_store* texts);
  bool read_into(tab_person& member, text_store* texts);
  void take_diagnosis_column(tab_person& member) const;
  void note_no_records();

  data_file& file_;
  pedigree_format format_;
  reader_note notes_;
  std::unique_ptr<ped_person> ped_;
  std::unique_ptr<ppd_person> ppd_;
  std::unique_ptr<fambase_person> sdf_;
  bool ready_ = false;
  int diagnosis_column_ = 1;
  long members_given_ = 0;
  bool ended_ = false;
  // PED and PPD: for each member appended, the hash of its identifier (the
  // high half) and its position, and the line of its record.
  std::vector<std::uint64_t> identifiers_;
  std::vector<std::uint32_t> lines_;
};

// Reads the next record of an open pedigree file through a temporary record
// of the format's reader and gives it as a new member, its texts its own;
// none when the file holds no further record or the record could not be
// read. Whether an error was reported (the record may then be given all the
// same, and is to be dropped) is for the caller to ask the error reporter.
std::unique_ptr<tab_person> read_member(data_file& file, pedigree_format format);
