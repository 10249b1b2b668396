// The configuration file: the version text, the 160-byte record image, then,
// when the image's save-file marker is non-zero, a 16-bit length n and the n
// bytes of the save-file name with its terminating zero byte. Numbers are
// little-endian; the file ends there.
//
// The notation settings (notation, status_line, diagnosis_column) live in the
// first four bytes of the image, which older programs write as zeros and
// ignore when they read: the notation, the status line, the diagnosis column
// less 1, and a check byte, 0 when the three are 0 and else 0xA5 exclusive-or
// the three. So a file with the three at their defaults is byte for byte what
// older programs write, older files load with the defaults, and older programs
// load a newer file whole, only without these three. Bytes there that do not
// pass the check, or give values out of range (a file whose writer left other
// bytes there), are ignored as reserved bytes are.
//
// The inheritance and the legend file name live, likewise, where older
// programs write zeros and read nothing: the inheritance in the reserved
// byte at file offset 12, the legend file name after the title's
// terminating zero byte in the title's field (so the title and the name
// together hold at most title_limit characters), and a check of the two in
// the reserved byte at file offset 20, 0 when the inheritance is 0 and
// there is no name.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "platform/replacement_file.h"
#include "shared/error_reporter.h"
#include "shared/text_scan.h"
#include "shell/pedparms.h"

namespace {

constexpr std::size_t image_size = 160;

// Offsets inside the record image (the file offset less the version's 3 bytes).
constexpr std::size_t title_offset = 32, title_size = 66;
constexpr std::size_t show_line_offset = 98;
constexpr std::size_t line_list_offset = 120, line_list_size = 40;
constexpr std::size_t marker_offset = 18, marker_size = 4;
constexpr std::size_t notation_offset = 0;
constexpr unsigned char notation_check = 0xA5;
constexpr std::size_t inheritance_offset = 9, legend_check_offset = 17;
constexpr unsigned char legend_check = 0x5A;

unsigned char check_of(unsigned char a, unsigned char b, unsigned char c) {
  return a == 0 && b == 0 && c == 0 ? 0 : (notation_check ^ a ^ b ^ c);
}

void put_notation(const pedparms& settings, std::string& image) {
  const unsigned char a = settings.notation, b = static_cast<unsigned char>(settings.status_line),
                      c = static_cast<unsigned char>(settings.diagnosis_column - 1);
  image[notation_offset] = char(a);
  image[notation_offset + 1] = char(b);
  image[notation_offset + 2] = char(c);
  image[notation_offset + 3] = char(check_of(a, b, c));
}

void get_notation(std::string_view image, pedparms& settings) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(image[notation_offset + i]); };
  const unsigned char a = byte(0), b = byte(1), c = byte(2);
  if (byte(3) != check_of(a, b, c) || a > 1 || !pedparms::is_status_line(b) || !pedparms::is_diagnosis_column(c + 1))
    return;
  settings.notation = a;
  settings.status_line = b;
  settings.diagnosis_column = c + 1;
}

unsigned char legend_check_of(unsigned char inheritance, std::string_view legend) {
  if (inheritance == 0 && legend.empty()) return 0;
  unsigned check = legend_check ^ inheritance ^ unsigned(legend.size());
  for (char c : legend) check = ((check << 1 | check >> 7) & 0xFF) ^ static_cast<unsigned char>(c);
  return static_cast<unsigned char>(check);
}

// False when the title and the name do not fit the title's field together.
bool put_legend(const pedparms& settings, std::string& image) {
  const std::string_view legend = settings.legend_file ? std::string_view(*settings.legend_file) : "";
  const std::size_t title = std::min(settings.title.size(), pedparms::title_limit);
  if (!legend.empty()) {
    if (title + legend.size() > pedparms::title_limit) return false;
    std::copy(legend.begin(), legend.end(), image.begin() + std::ptrdiff_t(title_offset + title + 1));
  }
  image[inheritance_offset] = char(settings.inheritance);
  image[legend_check_offset] = char(legend_check_of(settings.inheritance, legend));
  return true;
}

// The name after the title's terminator, up to its own within the field.
void get_legend(std::string_view image, pedparms& settings) {
  const std::string_view field = image.substr(title_offset, title_size);
  const std::size_t end_of_title = field.find('\0');
  std::string_view legend;
  if (end_of_title != std::string_view::npos && end_of_title + 1 < field.size()) {
    const std::string_view after = field.substr(end_of_title + 1);
    const std::size_t end = after.find('\0');
    if (end != std::string_view::npos) legend = after.substr(0, end);
  }
  const unsigned char inheritance = static_cast<unsigned char>(image[inheritance_offset]);
  if (static_cast<unsigned char>(image[legend_check_offset]) != legend_check_of(inheritance, legend) ||
      !pedparms::is_inheritance(inheritance))
    return;
  settings.inheritance = inheritance;
  if (!legend.empty()) settings.legend_file = std::string(legend);
}

struct byte_field {
  unsigned char pedparms::*member;
  std::size_t offset;
};
constexpr byte_field byte_fields[] = {
    {&pedparms::show_all, 4},        {&pedparms::conceal_diagnosis, 5}, {&pedparms::epson_codes, 6},
    {&pedparms::graphic_display, 7}, {&pedparms::conceal_sex, 8},       {&pedparms::run_mode, 16},
};

struct word_field {
  const char* name;
  int pedparms::*member;
  std::size_t offset;
};
constexpr word_field word_fields[] = {
    {"generations", &pedparms::generations, 10},   {"max_rows", &pedparms::max_rows, 12},
    {"max_columns", &pedparms::max_columns, 14},   {"symbol_height", &pedparms::symbol_height, 22},
    {"symbol_width", &pedparms::symbol_width, 24}, {"gap_height", &pedparms::gap_height, 26},
    {"gap_width", &pedparms::gap_width, 28},       {"extra_line_height", &pedparms::extra_line_height, 30},
};

bool fits_16_bits(int value) { return value >= INT16_MIN && value <= INT16_MAX; }

void put_word(std::string& bytes, std::size_t at, unsigned value) {
  bytes[at] = char(value & 0xFF);
  bytes[at + 1] = char((value >> 8) & 0xFF);
}

unsigned get_word(std::string_view bytes, std::size_t at) {
  return unsigned(static_cast<unsigned char>(bytes[at])) | unsigned(static_cast<unsigned char>(bytes[at + 1])) << 8;
}

int get_signed_word(std::string_view bytes, std::size_t at) {
  return int(std::int16_t(std::uint16_t(get_word(bytes, at))));
}

// The field is zero already; a text of at most limit characters keeps its terminator.
void put_text(std::string& bytes, std::size_t at, const std::string& text, std::size_t limit) {
  std::copy_n(text.begin(), std::min(text.size(), limit), bytes.begin() + std::ptrdiff_t(at));
}

std::string get_text(std::string_view field, std::size_t limit) {
  std::string_view text = field.substr(0, field.find('\0'));
  return std::string(text.substr(0, limit));
}

int refuse_word(const std::string& file_name, const std::string& field, int value) {
  return errors.report(1, "Cannot save %s: %s is %d, outside -32768 to 32767", file_name.c_str(), field.c_str(), value);
}

// The bytes of the file, or none after reporting a number that does not fit.
std::optional<std::string> encode(const pedparms& settings, std::string_view version, const std::string& file_name) {
  std::string image(image_size, '\0');
  for (const byte_field& field : byte_fields) image[field.offset] = char(settings.*field.member);
  for (const word_field& field : word_fields) {
    int value = settings.*field.member;
    if (!fits_16_bits(value)) {
      refuse_word(file_name, field.name, value);
      return std::nullopt;
    }
    put_word(image, field.offset, unsigned(value));
  }
  for (int i = 0; i < pedparms::line_count; ++i) {
    int value = settings.show_line[std::size_t(i)];
    if (!fits_16_bits(value)) {
      refuse_word(file_name, "show_line " + std::to_string(i + 1), value);
      return std::nullopt;
    }
    put_word(image, show_line_offset + 2 * std::size_t(i), unsigned(value));
  }
  put_text(image, title_offset, settings.title, pedparms::title_limit);
  put_text(image, line_list_offset, settings.line_list, pedparms::line_list_limit);
  if (settings.save_file) image[marker_offset] = 1;
  put_notation(settings, image);
  if (!put_legend(settings, image)) {
    errors.report(1, "Cannot save %s: the title and the legend file name together are longer than %d characters",
                  file_name.c_str(), int(pedparms::title_limit));
    return std::nullopt;
  }

  std::string bytes = std::string(version) + image;
  if (settings.save_file) {
    std::size_t length = settings.save_file->size() + 1;
    if (length > UINT16_MAX) {
      errors.report(1, "Cannot save %s: the save-file name is longer than %d characters", file_name.c_str(),
                    int(UINT16_MAX - 1));
      return std::nullopt;
    }
    bytes += "  ";
    put_word(bytes, bytes.size() - 2, unsigned(length));
    bytes += *settings.save_file;
    bytes += '\0';
  }
  return bytes;
}

// Fills every field but save_file from a record image.
void decode(std::string_view image, pedparms& settings) {
  for (const byte_field& field : byte_fields) settings.*field.member = static_cast<unsigned char>(image[field.offset]);
  for (const word_field& field : word_fields) settings.*field.member = get_signed_word(image, field.offset);
  for (int i = 0; i < pedparms::line_count; ++i)
    settings.show_line[std::size_t(i)] = get_signed_word(image, show_line_offset + 2 * std::size_t(i));
  settings.title = get_text(image.substr(title_offset, title_size), pedparms::title_limit);
  settings.line_list = get_text(image.substr(line_list_offset, line_list_size), pedparms::line_list_limit);
  get_notation(image, settings);
  get_legend(image, settings);
}

bool marker_set(std::string_view image) {
  return image.substr(marker_offset, marker_size).find_first_not_of('\0') != std::string_view::npos;
}

// A name that can only be a file in the current folder.
bool is_plain_file_name(const std::string& name, std::size_t limit) {
  return name.find('/') == std::string::npos && name != "." && name != ".." && name.size() <= limit;
}

// A number outside the range the settings form gives it keeps its default,
// and each is named in one report.
void keep_defaults_outside_ranges(pedparms& settings, const std::string& file_name) {
  const pedparms defaults;
  std::string report;
  for (const setting_range& range : setting_ranges) {
    int& value = settings.*range.field;
    if (value >= range.least && value <= range.most) continue;
    if (!report.empty()) report += '\n';
    report += format_text("%s in %s is %d, outside %d - %d: the default %d is kept", range.name, file_name.c_str(),
                          value, range.least, range.most, defaults.*range.field);
    value = defaults.*range.field;
  }
  if (!report.empty()) errors.report(1, "%s", report.c_str());
}

using file_pointer = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

bool read_exactly(std::FILE* file, std::string& bytes) {
  return std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

bool at_end(std::FILE* file) { return std::fgetc(file) == EOF && !std::ferror(file); }

// Everything after the version text, into settings (save_file included); false
// when the file ends early, holds more, or the name cannot be held.
bool read_record(std::FILE* file, pedparms& settings) {
  try {
    std::string image(image_size, '\0');
    if (!read_exactly(file, image)) return false;
    settings.save_file.reset();
    settings.legend_file.reset();
    decode(image, settings);
    if (marker_set(image)) {
      std::string length(2, '\0');
      if (!read_exactly(file, length)) return false;
      std::string name(get_word(length, 0), '\0');
      if (!read_exactly(file, name)) return false;
      settings.save_file = name.substr(0, name.find('\0'));
    }
    return at_end(file);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Writes bytes into a new file beside file_name and puts it in its place: 0,
// or the system's reason for the failure, the new file then gone and
// file_name as it was.
int write_replacing(const std::string& file_name, const std::string& bytes) {
  platform::replacement_file file;
  if (const int error = file.open(file_name)) return error;
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.stream()) != bytes.size()) return errno ? errno : EIO;
  return file.commit();
}

}  // namespace

int pedparms::save(std::string_view version, const std::string& file_name) const {
  std::optional<std::string> bytes = encode(*this, version, file_name);
  if (!bytes) return 0;
  // A file that cannot be made is reported too: the Save command would
  // otherwise return to its menu as if nothing had been asked.
  if (const int error = write_replacing(file_name, *bytes))
    return errors.report(1, "Error writing file %s: %s\n", file_name.c_str(), std::strerror(error));
  return 1;
}

int pedparms::load(std::string_view version, const std::string& file_name, const settings_messenger& check_messages) {
  file_pointer file(std::fopen(file_name.c_str(), "rb"), &std::fclose);
  if (!file) return 0;
  std::string version_read(version.size(), '\0');
  if (!read_exactly(file.get(), version_read)) return errors.report(1, "Error reading file %s", file_name.c_str());
  if (version_read != version)
    return errors.report(2, "%s is not correct for this version of STEMMA", file_name.c_str());

  // The record itself is the backup: it only takes the values read once the
  // whole file has been read and has passed the check.
  pedparms values_read;
  if (!read_record(file.get(), values_read)) return errors.report(1, "Error reading file %s", file_name.c_str());
  file.reset();
  keep_defaults_outside_ranges(values_read, file_name);
  pedparms working = values_read;
  if (settings_check(working, check_messages) != 0) return errors.report(1, "Bad data in %s", file_name.c_str());
  if (values_read.save_file && !is_plain_file_name(*values_read.save_file, pedparms::save_file_limit)) {
    errors.report(1, "Save-file name in %s is not a plain file name", file_name.c_str());
    values_read.save_file.reset();
  }
  if (values_read.legend_file && !is_plain_file_name(*values_read.legend_file, pedparms::legend_file_limit)) {
    errors.report(1, "Legend file name in %s is not a plain file name", file_name.c_str());
    values_read.legend_file.reset();
  }
  values_read.save_file_from_configuration = values_read.save_file.has_value();
  values_read.legend_file_from_configuration = values_read.legend_file.has_value();
  *this = std::move(values_read);
  return 1;
}
