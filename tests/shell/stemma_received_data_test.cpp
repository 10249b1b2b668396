// stemma on data that came from someone else, as a script runs it: links
// planted in the folder, control characters in names, a device given as a
// pedigree file; and outputs that fail, each with its file and its reason.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "shell/pedparms.h"
#include "stemma_runs.h"
#include "test_support.h"

namespace {

using stemma_runs::contains;
using stemma_runs::dat_record;
using test_support::read_file;
using test_support::run_result;
using test_support::scratch_folder;
using test_support::write_file;

// A member M1 whose parents are in the file.
const std::string family = dat_record("F1", "M,0") + dat_record("F2", "F,0") + dat_record("M1", "M,0", "F1,F2");

// A folder as unpacked from someone's archive: data/, the current folder of
// the run, holding the pedigree, and victim/ beside it with a file of its own.
struct received_folder {
  scratch_folder top;
  const std::string data = top / "data";
  const std::string victim = top / "victim";
  static constexpr const char* victims_own = "the victim's own\n";

  received_folder() {
    std::filesystem::create_directories(data + "/sub");
    std::filesystem::create_directories(victim);
    write_file(data + "/F.DAT", family);
    write_file(victim + "/.bashrc", victims_own);
  }
  void link(const std::string& name, const std::string& to) const {
    ASSERT_EQ(::symlink(to.c_str(), (data + "/" + name).c_str()), 0) << name;
  }
  run_result stemma(const std::vector<std::string>& arguments, const std::string& input) const {
    test_support::run_options options;
    options.folder = data;
    options.input = input;
    options.environment = {{"STEMMA_DISPLAY", "none"}};
    options.timeout_seconds = 30;
    return test_support::run(test_support::program_path("stemma"), arguments, options);
  }
};

bool is_link(const std::string& path) { return std::filesystem::is_symlink(path); }

// The names stemma decides itself, and those of a configuration file that
// came with the data, are not written through a link that leads out of the
// folder; names the user types, also as lines of standard input, are.
TEST(stemma_received_links, a_link_out_of_the_folder_is_refused_for_names_not_typed) {
  const struct link_case {
    const char* what;
    bool text;  // a text diagram, titled as the planted configuration would have it; else a picture
    std::string input;
    const char* link;
    const char* to;  // from data/
    bool configured;
    const char* next_link;  // a second link of the chain, or none: to ../victim/.bashrc
    const char* refused;    // the message's name, or none when the file is written
    const char* written;    // from the top folder: the file written through the link
  } cases[] = {
      // clang-format off
      {"the default text diagram name, to a file outside", true, "M1\n", "M1.TRE", "../victim/.bashrc", false,
       nullptr, "M1.TRE", nullptr},
      {"the default picture name, to a file outside not made yet", false, "M1\n", "M1.MSP", "../victim/M1.MSP", false,
       nullptr, "M1.MSP", nullptr},
      {"the name of a received STEMMA.CFG", true, "M1\n", "A.TRE", "../victim/.bashrc", true,
       nullptr, "A.TRE", nullptr},
      {"a default name whose chain leads out", true, "M1\n", "M1.TRE", "sub/../CHAIN.TRE", false,
       "CHAIN.TRE", "M1.TRE", nullptr},
      {"a name typed at the prompt", true, "/fT.TRE\nM1\n", "T.TRE", "../victim/typed.tre", false,
       nullptr, nullptr, "victim/typed.tre"},
      {"a name typed at the prompt over the received one", true, "/fA.TRE\nM1\n", "A.TRE", "../victim/typed.tre", true,
       nullptr, nullptr, "victim/typed.tre"},
      {"a default name whose link stays in the folder", true, "M1\n", "M1.TRE", "sub/../KEPT.TRE", false,
       nullptr, nullptr, "data/KEPT.TRE"},
      // clang-format on
  };
  for (const link_case& c : cases) {
    SCOPED_TRACE(c.what);
    received_folder folder;
    folder.link(c.link, c.to);
    if (c.next_link) folder.link(c.next_link, "../victim/.bashrc");
    if (c.configured) write_file(folder.data + "/STEMMA.CFG", stemma_runs::data("named.cfg"));
    std::vector<std::string> arguments{"F.DAT"};
    if (c.text) arguments.insert(arguments.end(), {"/p0", "/e0", "/ttouch PWNED #"});
    run_result result = folder.stemma(arguments, c.input);
    EXPECT_EQ(read_file(folder.victim + "/.bashrc"), received_folder::victims_own);
    EXPECT_TRUE(is_link(folder.data + "/" + c.link));
    if (c.refused) {
      EXPECT_EQ(result.exit_status, 1) << result.err;
      EXPECT_TRUE(
          contains(result.err, std::string(c.refused) + " is a link that leads out of this folder: not written\n"))
          << result.err;
      EXPECT_EQ(test_support::folder_names(folder.victim), std::vector<std::string>{".bashrc"});
    } else {
      EXPECT_EQ(result.exit_status, 0) << result.err;
      EXPECT_EQ(result.err, "");
      EXPECT_TRUE(contains(read_file(folder.top / c.written), "M1 M")) << c.written;
    }
    if (c.text) {
      EXPECT_TRUE(contains(result.out, "M1 M")) << "the diagram is echoed all the same";
    }
  }
}

// A legend file that a received STEMMA.CFG names is read only from a
// regular file in the folder: through a link that leads out of it the
// victim's lines would show in the picture, and a FIFO would never end.
// Either is noted (the picture is drawn, with "class 1", and the run ends
// with status 0); a name the user types follows the link.
TEST(stemma_received_links, a_legend_file_of_a_received_configuration_is_read_only_from_this_folder) {
  const struct legend_case {
    const char* what;
    bool fifo;
    std::string typed;
    const char* note;       // on standard error, or none
    const char* in_legend;  // the text of class 1
  } cases[] = {
      {"a link out of the folder", false, "",
       "Legend file KEY.TXT not read: KEY.TXT is a link that leads out of this "
       "folder: not read\n",
       "class 1"},
      {"a FIFO", true, "", "Legend file KEY.TXT not read: KEY.TXT is not a file: not read\n", "class 1"},
      {"a link typed", false, "/yKEY.TXT", nullptr, "SECRET LINE"},
  };
  for (const legend_case& c : cases) {
    SCOPED_TRACE(c.what);
    received_folder folder;
    write_file(folder.victim + "/secret", "1 SECRET LINE\n");
    if (c.fifo)
      ASSERT_EQ(::mkfifo((folder.data + "/KEY.TXT").c_str(), 0600), 0);
    else
      folder.link("KEY.TXT", "../victim/secret");
    pedparms configured;
    configured.notation = 1;
    configured.legend_file = "KEY.TXT";
    ASSERT_EQ(configured.save("1.2", folder.data + "/STEMMA.CFG"), 1);
    write_file(folder.data + "/A.DAT", dat_record("F", "M,1") + dat_record("G", "F,0") + dat_record("C", "M,1", "F,G"));
    std::vector<std::string> arguments{"A.DAT", "/fA.svg"};
    if (!c.typed.empty()) arguments.push_back(c.typed);
    run_result result = folder.stemma(arguments, "F\n");
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.err, c.note ? c.note : "");
    const std::string drawing = read_file(folder.data + "/A.svg");
    EXPECT_TRUE(contains(drawing, std::string(">") + c.in_legend + "</text>")) << drawing;
    if (c.note) {
      EXPECT_FALSE(contains(drawing, "SECRET"));
    }
  }
}

// The mode of each file in the folder whose name begins so.
std::vector<mode_t> modes_of_files_beginning(const std::string& folder, const std::string& start) {
  std::vector<mode_t> modes;
  for (const std::string& name : test_support::folder_names(folder)) {
    struct stat info {};
    if (name.rfind(start, 0) == 0 && ::stat((folder + "/" + name).c_str(), &info) == 0)
      modes.push_back(info.st_mode & 07777);
  }
  return modes;
}

// The temporary of a text diagram is looked at while stemma cannot go on:
// standard output is a pipe that is not read until then, and the diagram's
// echo is longer than a pipe holds. Under a umask that lets anyone read, the
// temporary is private all the same; the diagram then gets the permissions
// of any new file, or keeps those of the file it replaces.
TEST(stemma_received_links, the_temporary_of_a_diagram_is_private_while_it_is_written) {
  std::string many = dat_record("P", "M,0") + dat_record("Q", "F,0");
  for (int child = 1; child <= 1500; ++child) many += dat_record("C" + std::to_string(child), "F,0", "P,Q");
  for (const bool replacing : {false, true}) {
    SCOPED_TRACE(replacing ? "replacing P.TRE of mode 0640" : "a new P.TRE");
    scratch_folder folder;
    write_file(folder / "MANY.DAT", many);
    write_file(folder / "ids.txt", "P\n");
    if (replacing) {
      write_file(folder / "P.TRE", "old");
      ASSERT_EQ(::chmod((folder / "P.TRE").c_str(), 0640), 0);
    }
    int echo[2];
    ASSERT_EQ(::pipe(echo), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::setsid();
      ::umask(0);
      if (::chdir(folder.path().c_str()) != 0) ::_exit(127);
      ::dup2(::open("ids.txt", O_RDONLY), 0);
      ::dup2(echo[1], 1);
      ::dup2(::open("/dev/null", O_WRONLY), 2);
      ::close(echo[0]);
      const std::string stemma = test_support::program_path("stemma");
      ::execl(stemma.c_str(), stemma.c_str(), "MANY.DAT", "/p0", "/e0", "/c5000", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(echo[1]);
    std::vector<mode_t> seen;
    for (int tries = 0; tries < 600 && seen.empty(); ++tries) {
      seen = modes_of_files_beginning(folder.path(), ".P.TRE.");
      if (seen.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(seen, std::vector<mode_t>{0600}) << "the temporary, while the echo waits";
    char buffer[65536];
    while (::read(echo[0], buffer, sizeof buffer) > 0) {
    }
    ::close(echo[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(modes_of_files_beginning(folder.path(), "P.TRE"), std::vector<mode_t>{replacing ? 0640u : 0666u});
    EXPECT_TRUE(modes_of_files_beginning(folder.path(), ".P.TRE.").empty());
  }
}

bool has_control_bytes(const std::string& text) {
  for (char c : text) {
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7F) return true;
  }
  return false;
}

// Escape sequences in a pedigree's names do not reach a terminal: messages on
// standard error show them as ^[ escapes, the echo under a locale that is not
// UTF-8 shows ESC and BEL so, and under UTF-8 as the PC's glyphs. The diagram
// file keeps the bytes as they are.
TEST(stemma_received_names, control_characters_reach_standard_error_and_the_echo_only_as_escapes) {
  scratch_folder folder;
  const std::string retitle = "\x1b]0;PWNED\a\x1b[31mRED";
  write_file(folder / "ESC.DAT", "A\nM,0\n" + retitle + ",MOM\n\a\x1b[2J\a\abell\x1b\n" + std::string(10, '\n'));
  for (const char* locale : {"C", "C.UTF-8"}) {
    SCOPED_TRACE(locale);
    run_result result =
        stemma_runs::run(folder, {"ESC.DAT", "/p0", "/e0", "/l2"}, "A\n\x1b[31mNOBODY\n", "", {{"LC_ALL", locale}});
    EXPECT_EQ(result.exit_status, 1) << "with no keyboard the run goes on after \"not found\", to end with status 1";
    EXPECT_TRUE(contains(result.err, "Adding ^[]0;PWNED^G^[[31mRED, father of A\n")) << result.err;
    EXPECT_TRUE(contains(result.err, "^[[31mNOBODY not found in pedigree\n")) << result.err;
    EXPECT_FALSE(has_control_bytes(result.err)) << stemma_runs::shown(result.err);
    const bool utf8 = std::string(locale) == "C.UTF-8";
    EXPECT_TRUE(contains(result.out, utf8 ? "\u2022\u2190[2J\u2022\u2022bell\u2190" : "^G^[[2J^G^Gbell^["))
        << stemma_runs::shown(result.out);
    EXPECT_FALSE(has_control_bytes(result.out)) << stemma_runs::shown(result.out);
    EXPECT_TRUE(contains(read_file(folder / "A.TRE"), "\r\n\a\x1b[2J\a\abell\x1b ")) << "the diagram file as ever";
  }
}

// Loading a device would never end; a FIFO ends with its writer and is read.
TEST(stemma_received_names, a_device_is_not_loaded_and_a_fifo_is) {
  scratch_folder folder;
  const std::string keys = "l Enter \"/dev/zero\" Enter Enter Enter q Enter";
  run_result result = stemma_runs::run(folder, {}, "", keys, {{"STEMMA_SNAPSHOT", folder.path()}});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  bool shown = false;
  for (const std::string& name : test_support::folder_names(folder.path()))
    shown = shown || (name.ends_with(".txt") &&
                      contains(read_file(folder / name), "║Could not open file /dev/zero: a device, not a file"));
  EXPECT_TRUE(shown) << "the refusal, in the error window";

  write_file(folder / "F.DAT", family);
  ASSERT_EQ(::mkfifo((folder / "PIPE.DAT").c_str(), 0600), 0);
  test_support::run_options options;
  options.folder = folder.path();
  options.timeout_seconds = 30;
  result = test_support::run(
      "/bin/sh",
      {"-c", "cat F.DAT > PIPE.DAT & printf 'M1\\n' | \"$0\" PIPE.DAT /p0 /e0", test_support::program_path("stemma")},
      options);
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_TRUE(contains(read_file(folder / "M1.TRE"), "M1 M"));
}

// Why file systems cannot be mounted for a test here, or "" when they can:
// as root, in a mount namespace of the test's own.
std::string why_no_mounts() {
  if (::geteuid() != 0) return "skipped: mounting a full or a read-only file system needs root";
  if (test_support::run("/usr/bin/unshare", {"-m", "true"}).exit_status != 0)
    return "skipped: unshare -m cannot make a mount namespace here";
  return "";
}

// Runs the shell script in the folder, in a mount namespace of its own, so
// that the file systems it mounts there go when it ends; $STEMMA and $HARDPIC
// name the programs.
run_result run_with_mounts(const scratch_folder& folder, const std::string& script) {
  test_support::run_options options;
  options.folder = folder.path();
  options.environment = {{"STEMMA", test_support::program_path("stemma")},
                         {"HARDPIC", test_support::program_path("hardpic")},
                         {"STEMMA_DISPLAY", "none"}};
  options.timeout_seconds = 60;
  return test_support::run("/usr/bin/unshare", {"-m", "sh", "-ec", script}, options);
}

// A tmpfs of its own at disk/, holding F.DAT, then filled up.
constexpr const char* full_disk =
    "mkdir disk && mount -t tmpfs -o size=64k tmpfs disk && cp F.DAT disk/ && cd disk && "
    "(cat /dev/zero > filler 2>/dev/null || true); ";

// The messages of saves that fail name the file and the reason of that very
// failure; a pedigree or a configuration not saved ends the run with status 1.
TEST(stemma_failed_outputs, a_full_disk_is_named_as_the_reason_of_each_failure) {
  scratch_folder folder;
  write_file(folder / "F.DAT", family);
  write_file(folder / "ids.txt", "M1\nF1\n");
  const std::string keys_file = folder / "keys.txt";
  // Save pedigree file under the name offered, the one loaded; Save
  // configuration as STEMMA.CFG; each message until a key; Quit.
  write_file(keys_file, "s Enter Enter Enter c Enter s Enter Ctrl-Home \"STEMMA.CFG\" Enter Enter Esc q Enter");
  if (const std::string why = why_no_mounts(); !why.empty()) GTEST_SKIP() << why;
  run_result result = run_with_mounts(
      folder,
      std::string(full_disk) +
          "mkdir ../shots; STEMMA_KEYS=../keys.txt STEMMA_SNAPSHOT=../shots \"$STEMMA\" F.DAT /m "
          "> ../menu.out 2> ../menu.err || echo $? > ../menu.status; "
          "\"$STEMMA\" F.DAT /p0 /e0 /f0 < ../ids.txt > echo.txt 2> ../prompt.err || echo $? > ../prompt.status");
  ASSERT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(read_file(folder / "menu.status"), "1\n") << read_file(folder / "menu.err");
  std::string screens;
  for (const std::string& name : test_support::folder_names(folder / "shots"))
    screens += read_file(folder / "shots/" + name);
  EXPECT_TRUE(contains(screens, "║Error writing file F.DAT: No space left on device")) << screens;
  EXPECT_TRUE(contains(screens, "║Error writing file STEMMA.CFG: No space left on device")) << screens;
  EXPECT_EQ(read_file(folder / "prompt.status"), "1\n");
  EXPECT_EQ(read_file(folder / "prompt.err"), "Could not write to standard output: No space left on device\n");
}

// A read-only file system is said to be one, for a file that is there.
TEST(stemma_failed_outputs, a_read_only_file_system_is_named_as_the_reason) {
  scratch_folder folder;
  write_file(folder / "F.DAT", family);
  write_file(folder / "ids.txt", "M1\n/fM1.svg\nM1\n");
  write_file(folder / "picture.msp", test_support::msp_bytes(test_support::pattern_pixels(16, 8, 1)));
  if (const std::string why = why_no_mounts(); !why.empty()) GTEST_SKIP() << why;
  run_result result = run_with_mounts(
      folder,
      "mkdir disk && cp F.DAT disk/ && echo old > disk/M1.TRE && echo old > disk/M1.svg && "
      "echo old > disk/OUT.ps && "
      "mount --bind disk disk && mount -o remount,bind,ro disk && cd disk && "
      "(\"$STEMMA\" F.DAT /p0 /e0 < ../ids.txt > /dev/null 2> ../stemma.err || echo $? > ../stemma.status); "
      "(\"$HARDPIC\" ../picture.msp OUT.ps /PS 2> ../hardpic.err || echo $? > ../hardpic.status)");
  ASSERT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(read_file(folder / "stemma.status"), "1\n");
  EXPECT_EQ(read_file(folder / "stemma.err"),
            "Could not write the diagram file M1.TRE: Read-only file system\n"
            "Could not save the picture as M1.svg: Read-only file system\n");
  EXPECT_EQ(read_file(folder / "hardpic.status"), std::to_string(EROFS) + "\n");
  EXPECT_EQ(read_file(folder / "hardpic.err"), "Could not open OUT.ps: Read-only file system\n");
  EXPECT_EQ(read_file(folder / "disk/M1.TRE"), "old\n");
}

}  // namespace
