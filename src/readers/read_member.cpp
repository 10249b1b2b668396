#include "readers/read_member.h"

#include <algorithm>
#include <functional>
#include <new>
#include <string_view>

#include "readers/diagnosis_rules.h"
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
  file_.read_utf8_files();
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
  if (is_linkage(format_)) {
    try {
      identifiers_.reserve(expected_records());
      lines_.reserve(expected_records());
    } catch (const std::bad_alloc&) {
      // The lists grow as they are filled instead.
    }
  }
}

std::size_t member_reader::expected_records() const {
  // The bytes of a short record: fourteen lines of a few characters; a line
  // of the five columns; the fixed columns of an SDF line.
  std::int64_t record = 0;
  switch (format_) {
    case pedigree_format::dat: record = 24; break;
    case pedigree_format::ped: record = 10; break;
    case pedigree_format::ppd: record = 18; break;
    case pedigree_format::sdf: record = 78; break;
  }
  const std::int64_t bytes = file_.size();
  return bytes > 0 ? std::size_t(std::min<std::int64_t>(bytes / record + 1, INT32_MAX)) : 0;
}

member_reader::~member_reader() = default;

bool member_reader::read_into(tab_person& member, text_store* texts) {
  switch (format_) {
    case pedigree_format::dat: return member.read(file_, texts);
    case pedigree_format::ped:
      if (!ped_->read(file_, texts)) return false;
      member.from_fambase(std::move(*ped_), texts);
      take_diagnosis_column(member);
      return true;
    case pedigree_format::ppd:
      // Read as a PPD record, then taken as the PED record it holds.
      if (!ppd_->read(file_, texts)) return false;
      member.from_fambase(std::move(static_cast<ped_person&>(*ppd_)), texts);
      member.linkage_proband = ppd_->proband == 1;
      take_diagnosis_column(member);
      return true;
    case pedigree_format::sdf:
      if (!sdf_->read(file_, texts)) return false;
      member.from_fambase(std::move(*sdf_), texts);
      take_diagnosis_column(member);
      return true;
  }
  return false;
}

// The member's texts are its phenotypes or locus values in their places.
void member_reader::take_diagnosis_column(tab_person& member) const {
  if (diagnosis_column_ == 1) return;
  const tab_person& filled = member;
  const std::size_t line = std::size_t(diagnosis_column_ - 1);
  const owned_text* text = line < text_line_list::line_count ? &filled.text_lines[line] : nullptr;
  if (!text || !*text) {
    member.diagnosis = 0;
    return;
  }
  member.diagnosis = format_ == pedigree_format::sdf ? fambase_diagnosis(**text) : linkage_diagnosis(**text);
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
  members.texts().take_foreign_from(&file_.foreign());
  const bool read = read_next(*member, &members.texts());
  members.texts().take_foreign_from(nullptr);
  if (!read || errors.code() != 0) {
    members.drop_made(member);
    return false;
  }
  if (is_linkage(format_) && member->id) {
    std::size_t position = std::size_t(members.count()) + 1;
    identifiers_.push_back(std::uint64_t(hash_of(*member->id)) << 32 | position);
    if (lines_.size() <= position) lines_.resize(position + 1);
    lines_[position] = std::uint32_t(std::min<long>(file_.line_number(), UINT32_MAX));
  }
  return members.add_made(member) != 0;
}

// The identifiers in the order of their hashes, each run of one hash in the
// order of the positions: the records that repeat an identifier follow the
// one that gave it first. Sorted rather than looked up in a table, so that
// the memory is gone through in order however large the pedigree.
void member_reader::note_repeated_identifiers(const tab_pedigree& members) {
  std::vector<std::uint64_t>& keys = identifiers_;
  std::vector<std::uint64_t> other(keys.size());
  // Stable, by the hash alone, a byte at a time: the positions stay in order.
  for (int shift = 32; shift < 64; shift += 8) {
    std::size_t starts[257] = {};
    for (std::uint64_t key : keys) ++starts[((key >> shift) & 0xFF) + 1];
    for (std::size_t b = 1; b <= 256; ++b) starts[b] += starts[b - 1];
    for (std::uint64_t key : keys) other[starts[(key >> shift) & 0xFF]++] = key;
    keys.swap(other);
  }
  // (record, record that gave its identifier first)
  std::vector<std::pair<int, int>> repeats;
  auto identifier = [&](std::uint64_t key) -> const stored_text& { return *members.member(int(key & 0xFFFFFFFF))->id; };
  for (std::size_t run = 0; run < keys.size();) {
    std::size_t end = run + 1;
    while (end < keys.size() && keys[end] >> 32 == keys[run] >> 32) ++end;
    for (std::size_t later = run + 1; later < end; ++later)
      for (std::size_t first = run; first < later; ++first)
        if (identifier(keys[first]) == identifier(keys[later])) {
          repeats.push_back({int(keys[later] & 0xFFFFFFFF), int(keys[first] & 0xFFFFFFFF)});
          break;
        }
    run = end;
  }
  std::vector<std::uint64_t>().swap(keys);
  if (!notes_) return;
  std::sort(repeats.begin(), repeats.end());
  for (const auto& [later, first] : repeats)
    notes_(format_text("Lines %ld and %ld of %s give the same identifier %s", long(lines_[std::size_t(first)]),
                       long(lines_[std::size_t(later)]), file_.name().c_str(), members.member(later)->id->c_str()));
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
