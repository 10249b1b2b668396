// Loads the fuzzer's bytes as a configuration file (STEMMA.CFG), as start-up
// and Load old configuration do. Beside any crash, overrun or undefined
// behaviour these are faults: a load that fails and still changes the
// record; a load that succeeds with a record that the settings check refuses
// or that cannot be saved; a save-file name taken that is not a plain file
// name, or one refused that is; a number outside the settings form's range
// taken, or one within it not taken; a saved record that does not load back
// the same.

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "shared/error_reporter.h"
#include "shell/pedparms.h"

namespace {

// A folder of the run's own for the saved file; removed at the end of the run.
// Every save is written through to the disk, so it lies in memory (TMPDIR, or
// else /dev/shm) where it can.
class scratch_folder {
 public:
  scratch_folder() {
    const char* top = std::getenv("TMPDIR");
    std::string folder = top && *top ? top : ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = folder + "/fuzz_settings.XXXXXX";
    if (!mkdtemp(pattern.data())) {
      std::perror("mkdtemp");
      std::abort();
    }
    path_ = pattern;
  }
  ~scratch_folder() {
    std::remove(saved().c_str());
    ::rmdir(path_.c_str());
  }
  std::string saved() const { return path_ + "/STEMMA.CFG"; }

 private:
  std::string path_;
};

// A record away from the defaults in fields of every kind, so that what a failed
// load touched shows.
pedparms before_load() {
  pedparms settings;
  settings.show_all = 1;
  settings.epson_codes = 0;
  settings.generations = 3;
  settings.max_columns = 77;
  settings.save_file = "KEPT.MSP";
  settings.symbol_width = 20;
  settings.gap_width = 12;
  settings.title = "kept";
  settings.show_line = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  settings.rebuild_line_list();
  return settings;
}

void ignore_message(const std::string&) {}

// The save-file name a whole configuration file stores, read from its bytes:
// after the record when the marker (offsets 21 to 24) is not zero, up to its
// terminating zero byte.
std::optional<std::string> stored_name(std::string_view bytes) {
  if (bytes.substr(21, 4).find_first_not_of('\0') == std::string_view::npos) return std::nullopt;
  std::string_view name = bytes.substr(165);
  return std::string(name.substr(0, name.find('\0')));
}

// Whether every number of the file lies within the settings form's range
// (each a signed 16-bit number at its offset in the file).
bool numbers_within_ranges(std::string_view bytes) {
  const struct {
    int pedparms::*field;
    std::size_t offset;
  } numbers[] = {{&pedparms::generations, 13},   {&pedparms::max_rows, 15},         {&pedparms::max_columns, 17},
                 {&pedparms::symbol_height, 25}, {&pedparms::symbol_width, 27},     {&pedparms::gap_height, 29},
                 {&pedparms::gap_width, 31},     {&pedparms::extra_line_height, 33}};
  for (const auto& number : numbers) {
    const int value = int(std::int16_t(std::uint16_t(static_cast<unsigned char>(bytes[number.offset]) |
                                                     static_cast<unsigned char>(bytes[number.offset + 1]) << 8)));
    const setting_range& range = range_of(number.field);
    if (value < range.least || value > range.most) return false;
  }
  return true;
}

// A name that can only be a file in the current folder, as a configuration
// file may give it.
bool is_plain(const std::string& name) {
  return name.find('/') == std::string::npos && name != "." && name != ".." && name.size() <= 20;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  memory_file& input = input_file(data, size);
  static scratch_folder folder;
  static const pedparms original = before_load();
  pedparms settings = original;
  if (!settings.load(configuration_version, input.path(), ignore_message)) {
    FUZZ_CHECK(errors.code() == 1 || errors.code() == 2);
    FUZZ_CHECK(settings == original);
    return 0;
  }
  // A save-file name that is not a plain file name is reported and not taken.
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::optional<std::string> stored = stored_name(bytes);
  bool plain = !stored || is_plain(*stored);
  // A number outside its range is reported and keeps its default.
  FUZZ_CHECK(errors.code() == (plain && numbers_within_ranges(bytes) ? 0 : 1));
  for (const setting_range& range : setting_ranges)
    FUZZ_CHECK(settings.*range.field >= range.least && settings.*range.field <= range.most);
  FUZZ_CHECK(settings.save_file == (plain ? stored : std::nullopt));
  errors.clear_code();
  FUZZ_CHECK(settings.title.size() <= pedparms::title_limit);
  FUZZ_CHECK(settings.line_list.size() <= pedparms::line_list_limit);
  FUZZ_CHECK(!settings.save_file || settings.save_file->find('\0') == std::string::npos);
  pedparms working = settings;
  FUZZ_CHECK(settings_check(working, ignore_message) == 0);
  diagram_file_name(settings, "ID");

  FUZZ_CHECK(settings.save(configuration_version, folder.saved()) == 1);
  pedparms again = original;
  FUZZ_CHECK(again.load(configuration_version, folder.saved(), ignore_message) == 1);
  FUZZ_CHECK(again == settings);
  return 0;
}
