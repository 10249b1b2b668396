#include "readers/read_member.h"

#include <new>

#include "readers/fambase_person.h"
#include "readers/ped_person.h"
#include "shared/error_reporter.h"

namespace {

// A new record of the reader's class, or none after the report of the
// temporary that could not be made.
template <class record_type>
std::unique_ptr<record_type> temporary(const char* message) {
  std::unique_ptr<record_type> record(new (std::nothrow) record_type);
  if (!record) errors.report(8, "%s", message);
  return record;
}

bool read_into(tab_person& member, data_file& file, pedigree_format format) {
  switch (format) {
    case pedigree_format::dat: return member.input(file);
    case pedigree_format::ped: {
      auto record = temporary<ped_person>("Out of memory making temp ped_person");
      if (!record || !record->input(file)) return false;
      member.from_fambase(*record);
      return true;
    }
    case pedigree_format::ppd: {
      auto copy = temporary<ped_person>("Out of memory making temp ppd_person");
      auto record = copy ? temporary<ppd_person>("Out of memory making temp ppd_person") : nullptr;
      if (!record || !record->input(file)) return false;
      *copy = *record;
      member.from_fambase(*copy);
      return true;
    }
    case pedigree_format::sdf: {
      auto record = temporary<fambase_person>("Out of memory making temp fambase_person");
      if (!record || !record->input(file)) return false;
      member.from_fambase(*record);
      return true;
    }
  }
  return false;
}

}  // namespace

std::unique_ptr<tab_person> read_member(data_file& file, pedigree_format format) {
  std::unique_ptr<tab_person> member(new (std::nothrow) tab_person);
  if (!member) {
    errors.report(8, "Out of memory making temp tab_person");
    return nullptr;
  }
  if (!read_into(*member, file, format)) return nullptr;
  return member;
}
