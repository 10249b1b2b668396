// The DAT file: one record of 14 lines per person (identifier; gender and
// diagnosis; parents; ten text lines; an empty separator), read tolerantly of
// blank lines between records and of an END marker.

#include <cctype>
#include <cstring>
#include <limits>
#include <string>

#include "pedigree/pedigree.h"
#include "shared/data_file.h"
#include "shared/error_reporter.h"
#include "shared/text_scan.h"

namespace {

// Every line is read into a buffer of this size; the rest of a longer line
// counts as the next line.
constexpr std::size_t line_buffer = 240;
constexpr std::size_t word_limit = tab_person::text_limit;

int out_of_memory() { return errors.report(8, "Out of memory in tab_person::input()"); }

// Characters outside 7-bit ASCII count as printable, so that names in any
// code page start a record.
bool starts_record(char c) {
  auto byte = static_cast<unsigned char>(c);
  // isgraph's printable ASCII, without its call.
  return byte >= 0x80 || (byte > ' ' && byte != 0x7F);
}

bool is_parent_end(char c) { return c == ',' || text_scan::is_space(c); }

}  // namespace

int tab_person::read(data_file& file, text_store* texts) {
  std::string_view line;
  std::string_view word;
  for (;;) {
    if (!file.next_line(line, line_buffer)) return 0;
    text_scan::scanner scan(line);
    if (!scan.word(word, word_limit)) continue;
    if (text_scan::equal_ignoring_case(word, "END")) return 0;
    if (starts_record(word[0])) break;
  }
  if (!set_text(id, word, texts)) return out_of_memory();

  if (!file.next_line(line, line_buffer)) return 1;
  // An empty line has no gender character: the gender stays as it was.
  text_scan::scanner gender_line(line);
  char gender_read = 0;
  if (!line.empty() && line[0] != '\n' && gender_line.character(gender_read)) {
    gender = char(std::toupper(static_cast<unsigned char>(gender_read)));
    long number = 0;
    text_scan::number_result diagnosis_read =
        gender_line.literal(',')
            ? gender_line.number(number, std::numeric_limits<short>::min(), std::numeric_limits<short>::max())
            : text_scan::number_result::absent;
    if (diagnosis_read == text_scan::number_result::read) diagnosis = int(number);
    if (gender != 'M' && gender != 'F' && gender != 'X')
      errors.report(23, "Bad gender : %c in %s", gender, id->c_str());
    if (diagnosis_read == text_scan::number_result::out_of_range) {
      std::string digits(gender_line.digits_read().substr(0, word_limit));
      errors.report(23, "Bad diagnosis : %s in %s", digits.c_str(), id->c_str());
    }
  }

  if (!file.next_line(line, line_buffer)) return 1;
  text_scan::scanner parents(line);
  std::string_view father_word, mother_word;
  parents.skip_space();
  if (parents.run(father_word, word_limit, is_parent_end)) {
    if (parents.literal(',') && parents.word(mother_word, word_limit)) {
      if (!set_text(father_id, father_word, texts) || !set_text(mother_id, mother_word, texts)) return out_of_memory();
    } else {
      errors.report(22, "Father but no mother in %s", id->c_str());
    }
  }

  // At the end of the file the lines read so far are the record's.
  text_line_filling filling(text_lines, texts);
  for (std::size_t k = 0; k < text_line_list::line_count && file.next_line(line, line_buffer); ++k) {
    if (!line.empty() && line[0] == '\n') continue;
    std::string_view content(line);
    if (!content.empty() && content.back() == '\n') content.remove_suffix(1);
    if (!filling.set(k, content.substr(0, text_limit))) return out_of_memory();
  }
  if (!filling.finish()) return out_of_memory();
  return 1;
}

int tab_person::output(data_file& file) {
  const bool utf8 = file.writes_utf8();
  std::string record;
  auto add = [&record, utf8](const owned_text& text) {
    if (!text) return;
    if (utf8) {
      record += text->utf8();
    } else {
      record += text->view();
    }
  };
  record.reserve(64);
  add(id);
  record += '\n';
  if (utf8) {
    record += platform::cp437_text_to_utf8(std::string_view(&gender, 1));
  } else {
    record += gender;
  }
  record += ',';
  record += std::to_string(diagnosis);
  record += '\n';
  add(father_id);
  record += ',';
  add(mother_id);
  record += '\n';
  for (const owned_text& text : text_lines) {
    add(text);
    record += '\n';
  }
  record += '\n';
  file.write(record);
  if (file.has_write_error())
    return errors.report(3, "Error writing file %s: %s\n", file.name().c_str(), std::strerror(file.write_error()));
  return 1;
}

int save_pedigree(pedigree& members, const std::string& name) {
  data_file file;
  if (!file.open_replacement(name)) return 0;
  file.write_utf8(members.utf8);
  if (members.save_all(file)) file.commit();
  file.close();
  return errors.code() == 0 ? 1 : 0;
}
