#pragma once
// The drawing settings of stemma (the one current record is parms) and the
// configuration file that keeps them between runs.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Shows one message of the settings check and waits for a key. The settings
// form passes its own message window; everyone else shows through errors.
using settings_messenger = std::function<void(const std::string& message)>;

// Reports the message through errors with code 1.
void show_through_errors(const std::string& message);

class pedparms {
 public:
  static constexpr int line_count = 11;
  static constexpr std::size_t title_limit = 64;
  static constexpr std::size_t line_list_limit = 39;
  // As long as the settings form lets a save-file name be.
  static constexpr std::size_t save_file_limit = 20;
  static constexpr unsigned char run_mode_undecided = 0xFF;

  pedparms();
  pedparms(const pedparms& other);
  pedparms(pedparms&& other) noexcept = default;
  // Copies every field; save_file is copied deeply. When that copy runs out
  // of memory, "Out of memory in pedparms::operator=()" is reported with
  // code 8, save_file stays none and the rest is copied.
  pedparms& operator=(const pedparms& other);
  pedparms& operator=(pedparms&& other) noexcept = default;
  virtual ~pedparms() = default;
  bool operator==(const pedparms& other) const = default;

  // Writes line_list from show_line: the numbers of the entries that are 1,
  // ascending, separated by single commas ("1,2,3,4,5"; none gives "").
  void rebuild_line_list();

  // A picture can only be drawn when this holds.
  bool widths_total_multiple_of_8() const;

  // Writes the record to a configuration file: a temporary file beside it is
  // written, then renamed over it, so the old file survives any failure.
  // Returns 1, or 0 after a report: the file cannot be written, or a number
  // does not fit its 16 bits in the file.
  int save(std::string_view version, const std::string& file_name) const;

  // Replaces the record with the contents of a configuration file when the
  // file is whole and passes the settings check (whose messages go to
  // check_messages); otherwise the record is left exactly as it was. A
  // save-file name that is not a plain file name (one with a "/", "." or
  // "..", or longer than save_file_limit) is reported and taken as none, so
  // that a file that came with someone else's data writes nowhere but in the
  // current folder. So is a number outside its range in the settings form
  // (a generation count of 0 would draw nothing): it keeps its default.
  // Returns 1, or 0: silently when the file cannot be opened, else after a
  // report.
  int load(std::string_view version, const std::string& file_name,
           const settings_messenger& check_messages = show_through_errors);

  // Bytes are flags (0 or 1) except run_mode (0 menus, 1 prompt, 0xFF
  // undecided during start-up); the file keeps whatever byte it holds.
  unsigned char show_all = 0;
  unsigned char conceal_diagnosis = 0;
  unsigned char epson_codes = 1;
  unsigned char graphic_display = 1;
  unsigned char conceal_sex = 0;
  // The numbers are kept in 16 bits in the file; save refuses any that do
  // not fit there.
  int generations = 6;
  int max_rows = 8;
  int max_columns = 200;
  unsigned char run_mode = 0;
  // None: the diagram is named after the individual; "0" or "": no diagram file.
  std::optional<std::string> save_file;
  // save_file was read from a configuration file and not typed since (at the
  // prompt, on the command line, in the settings form). Not kept in the file.
  bool save_file_from_configuration = false;
  int symbol_height = 24;
  int symbol_width = 24;
  int gap_height = 16;
  int gap_width = 16;
  int extra_line_height = 12;
  std::string title;  // at most title_limit characters
  std::array<int, line_count> show_line{1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0};
  std::string line_list;  // at most line_list_limit characters

  // Kept in the file's reserved bytes (see settings_file.cpp), so that at
  // their defaults the file is what it always was.
  // 0 classic notation, 1 the standardized pedigree nomenclature.
  unsigned char notation = 0;
  // 0 none; 2 to 11: the numbered line that holds a person's status codes.
  int status_line = 0;
  // The phenotype (PED, PPD) or locus group (SDF), 1 to 10, whose value
  // gives the diagnosis when a file is loaded.
  int diagnosis_column = 1;
  // The carriers that the standard notation marks as the pedigree proves
  // them: 0 none, 1 for autosomal recessive, 2 for X-linked recessive
  // inheritance.
  unsigned char inheritance = 0;
  // The key file whose lines name the diagnosis classes in the legend of a
  // picture in the standard notation; none: "class 1", "class 2", ...
  std::optional<std::string> legend_file;
  // legend_file was read from a configuration file and not typed since:
  // it is read only as a plain file in the current folder. Not kept in the file.
  bool legend_file_from_configuration = false;

  static constexpr int first_status_line = 2;
  static constexpr int diagnosis_column_limit = 10;
  static bool is_status_line(int value) { return value == 0 || (value >= first_status_line && value <= line_count); }
  static bool is_diagnosis_column(int value) { return value >= 1 && value <= diagnosis_column_limit; }
  static constexpr int inheritance_limit = 2;
  static bool is_inheritance(int value) { return value >= 0 && value <= inheritance_limit; }
  // As long as a name after /y can be.
  static constexpr std::size_t legend_file_limit = 29;
};

// The numbers of the settings form and the values it takes; a configuration
// file is held to the same.
struct setting_range {
  const char* name;  // the form's label
  int pedparms::*field;
  int least;
  int most;
};
inline constexpr setting_range setting_ranges[] = {
    {"Symbol height", &pedparms::symbol_height, 4, 200},
    {"Symbol width", &pedparms::symbol_width, 4, 200},
    {"Gap height", &pedparms::gap_height, 4, 200},
    {"Gap width", &pedparms::gap_width, 4, 200},
    {"Extra line height", &pedparms::extra_line_height, 4, 200},
    {"Generations to print", &pedparms::generations, 2, 200},
    {"Max generations", &pedparms::max_rows, 1, 200},
    {"Max columns", &pedparms::max_columns, 1, 5000},
};
const setting_range& range_of(int pedparms::*field);

// The form fields at which editing resumes after a failed settings check.
inline constexpr int line_list_field = 8;
inline constexpr int symbol_width_field = 10;

// The settings check, run on a working copy: returns 0 when the record is
// acceptable (its save-file name then trimmed to its first word or none, its
// line list read back into show_line and rebuilt), or the number of the form
// field to edit after showing why through show.
int settings_check(pedparms& working, const settings_messenger& show = show_through_errors);

// The name of the diagram file for the individual id: id with ".MSP" (picture)
// or ".TRE" (text) when save_file is none, "" (no file) when it is "0" or "",
// else save_file, each "*" in it replaced by id ("*.svg" gives A123.svg).
std::string diagram_file_name(const pedparms& settings, std::string_view id);

// Whether the diagram file is named by default or by a configuration file,
// not by the user: such a name is written only in the current folder, never
// through a symbolic link that leads out of it.
bool diagram_name_kept_in_folder(const pedparms& settings);

// The version text of the configuration file format.
inline constexpr std::string_view configuration_version = "1.2";
// The configuration file that start-up reads from the current folder.
inline constexpr const char* default_configuration_file = "STEMMA.CFG";

// The current settings of stemma.
extern pedparms parms;
