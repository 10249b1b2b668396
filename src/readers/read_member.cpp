#include "readers/read_member.h"

#include <functional>
#include <new>
#include <string_view>

#include "readers/fambase_person.h"
#include "readers/ped_person.h"
#include "shared/error_reporter.h"
#include "shared/text_scan.h"

namespace {

// A new record of the reader's class, or none after the report of the
// temporary that could not be made.
template <class record_type>
std::unique_ptr<record_type> temporary(const char* message) {
  std::unique_ptr<record_type> record(new (std::nothrow) record_type);
  if (!record) errors.report(8, "%s", message);
  return record;
}

bool is_linkage(pedigree_format format) { return format == pedigree_format::ped || format == pedigree_format::ppd; }

std::uint32_t hash_of(std::string_view id) { return std::uint32_t(hash_of_text(id)); }

}  // namespace

member_reader::member_reader(data_file& file, pedigree_format format, reader_note notes)
    : file_(file), format_(format), notes_(std::move(notes)) {
  switch (format) {
    case pedigree_format::dat: ready_ = true; break;
    case pedigree_format::ped:
      ready_ = (ped_ = temporary<ped_person>("Out of memory making temp ped_person")) != nullptr;
      break;
    case pedigree_format::ppd:
      ready_ = (ppd_ = temporary<ppd_person>("Out of memory making temp ppd_person")) != nullptr;
      break;
    case pedigree_format::sdf:
      ready_ = (sdf_ = temporary<fambase_person>("Out of memory making temp fambase_person")) != nullptr;
      break;
  }
}

member_reader::~member_reader() = default;

bool member_reader::read_into(tab_person& member, text_store* texts) {
  switch (format_) {
    case pedigree_format::dat: return member.read(file_, texts);
    case pedigree_format::ped:
      if (!ped_->read(file_, texts)) return false;
      member.from_fambase(std::move(*ped_), texts);
      return true;
    case pedigree_format::ppd:
      // Read as a PPD record, then taken as the PED record it holds.
      if (!ppd_->read(file_, texts)) return false;
      member.from_fambase(std::move(static_cast<ped_person&>(*ppd_)), texts);
      return true;
    case pedigree_format::sdf:
      if (!sdf_->read(file_, texts)) return false;
      member.from_fambase(std::move(*sdf_), texts);
      return true;
  }
  return false;
}

bool member_reader::read_next(tab_person& member, text_store* texts) {
  if (!ready_ || ended_) return false;
  if (!read_into(member, texts)) {
    ended_ = true;
    if (errors.code() == 0) note_no_records();
    return false;
  }
  ++members_given_;
  return true;
}

std::unique_ptr<tab_person> member_reader::next() {
  if (!ready_ || ended_) return nullptr;
  std::unique_ptr<tab_person> member(new (std::nothrow) tab_person);
  if (!member) {
    errors.report(8, "Out of memory making temp tab_person");
    return nullptr;
  }
  if (!read_next(*member, nullptr)) return nullptr;
  return member;
}

bool member_reader::add_next(tab_pedigree& members) {
  if (!ready_ || ended_) return false;
  tab_person* member = members.make_member();
  if (!member) return false;
  if (!read_next(*member, &members.texts()) || errors.code() != 0) {
    members.drop_made(member);
    return false;
  }
  if (is_linkage(format_)) note_repeated_identifier(members, *member);
  return members.add_made(member) != 0;
}

// The member will take the next position. The table is kept at most half
// full, so that a search ends soon.
void member_reader::note_repeated_identifier(const tab_pedigree& members, const tab_person& member) {
  if (!member.id) return;
  int position = members.count() + 1;
  lines_.resize(std::size_t(position) + 1);
  lines_[std::size_t(position)] = file_.line_number();
  if (2 * (identifiers_used_ + 1) > identifiers_.size()) {
    std::vector<identifier_slot> old(std::max<std::size_t>(64, 2 * identifiers_.size()));
    old.swap(identifiers_);
    for (const identifier_slot& slot : old) {
      if (!slot.position) continue;
      std::size_t at = slot.hash & (identifiers_.size() - 1);
      while (identifiers_[at].position) at = (at + 1) & (identifiers_.size() - 1);
      identifiers_[at] = slot;
    }
  }
  std::uint32_t hash = hash_of(*member.id);
  std::size_t mask = identifiers_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    identifier_slot& slot = identifiers_[at];
    if (!slot.position) {
      slot = {hash, position};
      ++identifiers_used_;
      return;
    }
    if (slot.hash == hash && *members.member(slot.position)->id == *member.id) {
      if (notes_)
        notes_(format_text("Lines %ld and %ld of %s give the same identifier %s", lines_[std::size_t(slot.position)],
                           file_.line_number(), file_.name().c_str(), member.id->c_str()));
      return;
    }
  }
}

void member_reader::note_no_records() {
  if (!is_linkage(format_) || members_given_ != 0 || !notes_) return;
  const ped_person& reader = ped_ ? *ped_ : static_cast<const ped_person&>(*ppd_);
  if (reader.skipped_text_lines == 0) return;
  notes_(format_text("No LINKAGE records in %s: each line must start with the pedigree and individual numbers",
                     file_.name().c_str()));
}

std::unique_ptr<tab_person> read_member(data_file& file, pedigree_format format) {
  member_reader reader(file, format);
  return reader.next();
}
