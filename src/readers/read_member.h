#pragma once
// Reading a pedigree file one member at a time, in any of its four formats.

#include <memory>

#include "pedigree/person.h"
#include "shared/data_file.h"

// DAT: the program's own file; PED and PPD: LINKAGE pedigree files before and
// after MAKEPED; SDF: exports of the FAMBASE database.
enum class pedigree_format { dat, ped, ppd, sdf };

// Reads the next record of an open pedigree file through a temporary record
// of the format's reader and gives it as a new member; none when the file
// holds no further record or the record could not be read. Whether an error
// was reported (the record may then be given all the same, and is to be
// dropped) is for the caller to ask the error reporter.
std::unique_ptr<tab_person> read_member(data_file& file, pedigree_format format);
