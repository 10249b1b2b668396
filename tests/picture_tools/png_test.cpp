// PNG pictures through sidejoin, stackpic and reframe: read wherever an MSP
// picture is, written for a target named .png, checked by Pillow, and
// written under the same rules as MSP pictures.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "shared/msp_file.h"
#include "shared/png_file.h"
#include "shared/sprite.h"
#include "tool_runs.h"

namespace {

using namespace tool_runs;
using test_support::pixels;
using test_support::read_file;

// Takes PNG pictures through the three tools, and through write_png directly, and checks the
// results against Pillow, against the MSP result of the same run, or byte for byte against an
// earlier PNG. The fixture holds two pictures, each saved as MSP and as PNG with the same pixels,
// so the formats can be swapped freely among the inputs. Later tests repeat the rules for targets:
// links, FIFOs, devices, size limits and failed writes. The budget test runs without the fixture
// and compares limited runs with unlimited ones.
const char* const python = "/usr/bin/python3";
const std::string script = std::string(TESTS_FOLDER) + "/picture_tools/pillow_png.py";
// The eight bytes that open a PNG file. None of them is zero, so building the string from a
// literal keeps them all.
const std::string signature = "\x89PNG\r\n\x1a\n";

// The picture as Pillow reads it, which must be a 1-bit PNG picture.
pixels pillow_reads(const std::string& file) { return tool_runs::pillow_reads("pillow_png.py", file); }

// left and right have the sizes of the pictures in the join tests, 64 by 40 and 128 by 100. A test
// that lists the folder has to count all four files made in SetUp.
class png_tools : public testing::Test {
 protected:
  test_support::scratch_folder folder;
  pixels left = test_support::pattern_pixels(64, 40, 1);
  pixels right = test_support::pattern_pixels(128, 100, 2);

  void SetUp() override {
    put_picture(folder, "left.msp", left);
    put_picture(folder, "right.msp", right);
    test_support::write_file(folder / "left.png", test_support::png_bytes(left));
    test_support::write_file(folder / "right.png", test_support::png_bytes(right));
  }
  // For runs that must succeed without a word on the error output. A failed ASSERT returns from
  // this helper alone, so the calling test goes on to its next step.
  void run_ok(const std::string& tool, const std::vector<std::string>& arguments) {
    auto result = run_tool(tool, arguments, folder.path());
    ASSERT_EQ(result.exit_status, 0) << tool << ": " << result.err;
    EXPECT_EQ(result.err, "") << tool;
  }
  // What sidejoin must make of left and right in that order: 64 + 128 = 192 columns, with left
  // starting at row 100 - 40 = 60.
  pixels joined() const {
    pixels p = test_support::blank_pixels(192, 100);
    paste(p, left, 0, 60);
    paste(p, right, 64, 0);
    return p;
  }
};

TEST_F(png_tools, png_inputs_give_the_same_msp_bytes_as_msp_inputs) {
  // Each entry gives the same joining twice, with a.msp made from MSP inputs and b.msp from at
  // least one PNG. Mixed formats and a file named twice are both covered. The two targets are
  // reused from entry to entry.
  const struct {
    const char* tool;
    std::vector<std::string> from_msp, from_png;
  } runs[] = {
      {"sidejoin", {"left.msp", "right.msp", "a.msp"}, {"left.png", "right.msp", "b.msp"}},
      {"sidejoin", {"left.msp", "right.msp", "a.msp"}, {"left.png", "right.png", "b.msp"}},
      {"stackpic", {"left.msp", "right.msp", "left.msp", "a.msp"}, {"left.png", "right.png", "left.msp", "b.msp"}},
      {"stackpic", {"right.msp", "right.msp", "a.msp"}, {"right.png", "right.png", "b.msp"}},
  };
  for (const auto& r : runs) {
    run_ok(r.tool, r.from_msp);
    run_ok(r.tool, r.from_png);
    // Comparing inside EXPECT_TRUE keeps the raw picture bytes out of the failure message.
    EXPECT_TRUE(read_file(folder / "a.msp") == read_file(folder / "b.msp")) << r.tool << " " << r.from_png[1];
  }
}

// MSP -> PNG -> MSP through each tool gives back the bytes it started from.
TEST_F(png_tools, msp_to_png_and_back_is_the_same_file) {
  run_ok("sidejoin", {"left.msp", "right.msp", "joined.msp"});
  run_ok("sidejoin", {"left.msp", "right.msp", "joined.png"});
  EXPECT_EQ(read_file(folder / "joined.png").substr(0, 8), signature);
  EXPECT_EQ(test_support::difference(joined(), pillow_reads(folder / "joined.png")), "");

  run_ok("stackpic", {"joined.msp", "joined.msp", "two.msp"});
  run_ok("stackpic", {"joined.png", "joined.png", "two.PNG"});
  // stackpic needs two inputs, so left.msp is stacked below on the way back to MSP. The next run
  // does the same with the picture that was MSP all along, which makes the two files comparable.
  run_ok("stackpic", {"two.PNG", "left.msp", "back.msp"});
  run_ok("stackpic", {"two.msp", "left.msp", "expected.msp"});
  EXPECT_TRUE(read_file(folder / "back.msp") == read_file(folder / "expected.msp"));

  // reframe writes what the name says: MSP bytes in a file named .png come back as PNG, and back again.
  test_support::write_file(folder / "pic.png", read_file(folder / "joined.msp"));
  run_ok("reframe", {"pic.png", "0", "0", "0", "0"});
  EXPECT_EQ(read_file(folder / "pic.png").substr(0, 8), signature);
  EXPECT_EQ(test_support::difference(joined(), pillow_reads(folder / "pic.png")), "");
  // Now PNG bytes carry an MSP name, which tests the opposite conversion.
  std::filesystem::rename(folder / "pic.png", folder / "pic.msp");
  run_ok("reframe", {"pic.msp", "0", "0", "0", "0"});
  EXPECT_TRUE(read_file(folder / "pic.msp") == read_file(folder / "joined.msp"));
}

// Every PNG a tool writes is, to Pillow, the MSP picture's pixels.
TEST_F(png_tools, pillow_reads_every_png_written_as_the_msp_pictures_pixels) {
  // The extremes of row length: 8 pixels are a single byte a row, 2400 pixels are 300 bytes.
  const pixels narrow = test_support::pattern_pixels(8, 300, 3), wide = test_support::pattern_pixels(2400, 5, 4);
  put_picture(folder, "narrow.msp", narrow);
  put_picture(folder, "wide.msp", wide);
  const std::vector<std::vector<std::string>> runs = {
      {"sidejoin", "narrow.msp", "left.png", "right.msp"},
      {"stackpic", "wide.msp", "right.png", "narrow.msp"},
      {"reframe", "8", "-16", "3", "-7"},
  };
  for (const std::vector<std::string>& r : runs) {
    // The first string is the tool and the rest are its arguments. Both lists start equal and then
    // differ in the target alone.
    std::vector<std::string> to_msp(r.begin() + 1, r.end()), to_png = to_msp;
    if (r[0] == "reframe") {
      // reframe changes its file in place, so the file goes first in the arguments. It is written
      // afresh because the earlier runs left joined pictures under these names.
      put_picture(folder, "new.msp", right);
      test_support::write_file(folder / "new.png", test_support::png_bytes(right));
      to_msp.insert(to_msp.begin(), "new.msp");
      to_png.insert(to_png.begin(), "new.png");
    } else {
      to_msp.push_back("new.msp");
      to_png.push_back("new.png");
    }
    run_ok(r[0], to_msp);
    run_ok(r[0], to_png);
    // The MSP result is the reference for the PNG made from the same arguments, so no expected
    // picture is pasted here.
    EXPECT_EQ(test_support::difference(picture_in(folder, "new.msp"), pillow_reads(folder / "new.png")), "") << r[0];
  }
}

// An MSP picture named .png is reframed into a PNG picture with its
// margins: to Pillow the pixels that the MSP picture reframed the same way has.
TEST_F(png_tools, an_msp_picture_named_png_is_reframed_into_a_png_picture) {
  for (const std::vector<std::string>& margins :
       std::vector<std::vector<std::string>>{{"8", "-16", "3", "-7"}, {"-8", "8", "-2", "4"}, {"16", "0", "0", "0"}}) {
    put_picture(folder, "framed.msp", right);
    put_picture(folder, "framed.png", right);
    std::vector<std::string> to_msp = margins, to_png = margins;
    to_msp.insert(to_msp.begin(), "framed.msp");
    to_png.insert(to_png.begin(), "framed.png");
    run_ok("reframe", to_msp);
    run_ok("reframe", to_png);
    EXPECT_EQ(read_file(folder / "framed.png").substr(0, 8), signature);
    EXPECT_EQ(test_support::difference(picture_in(folder, "framed.msp"), pillow_reads(folder / "framed.png")), "")
        << margins[0] << " " << margins[1] << " " << margins[2] << " " << margins[3];
  }
}

// What stemma's bitmap writer will save: a sprite, or its work file.
TEST_F(png_tools, write_png_gives_pillow_the_pixels_of_a_sprite_and_of_an_msp_file) {
  const pixels p = test_support::pattern_pixels(200, 90, 5);
  // sprite takes the height first, the reverse of pattern_pixels.
  sprite drawn(p.height, p.width);
  // Packs eight pixels to a byte with the leftmost in the highest bit: x = 10 goes to byte 1 with
  // mask 0x80 >> 2 = 0x20. Bits are only set, so the sprite has to start out blank.
  for (int r = 0; r < p.height; ++r)
    for (int x = 0; x < p.width; ++x)
      if (p.at(x, r)) drawn.row(r)[x / 8] |= std::uint8_t(0x80 >> (x % 8));
  // write_png returns 1 on success, as open does below.
  ASSERT_EQ(write_png(folder / "from_sprite.png", drawn), 1);
  EXPECT_EQ(test_support::difference(p, pillow_reads(folder / "from_sprite.png")), "");
  put_picture(folder, "work.msp", p);
  msp_file work;
  ASSERT_EQ(work.open(folder / "work.msp"), 1);
  ASSERT_EQ(write_png(folder / "from_file.png", work), 1);
  EXPECT_EQ(test_support::difference(p, pillow_reads(folder / "from_file.png")), "");
  // The two sources hold the same pixels and must also give the same bytes, not just pictures that
  // look alike.
  EXPECT_TRUE(read_file(folder / "from_sprite.png") == read_file(folder / "from_file.png"));
}

// A diagram's kind of picture: paper, lines down every column of 40
// pixels, rows of the same small box side by side, and rows of noise.
pixels diagram_like(int width, int height) {
  pixels p = test_support::blank_pixels(width, height);
  const pixels noise = test_support::pattern_pixels(width, height, 11);
  for (int r = 0; r < height; ++r)
    for (int x = 0; x < width; ++x) {
      const int band = (r / 10) % 3;
      const bool ink = band == 0   ? x % 40 == 19
                       : band == 1 ? x % 40 >= 12 && x % 40 < 28 && (r % 10 == 0 || x % 40 == 12)
                                   : noise.at(x, r);
      p.rows[std::size_t(r)][std::size_t(x)] = ink;
    }
  return p;
}

// Every kind of picture, at the edges (one row, one pixel, widths that are
// no multiple of 8, all ink, all paper, noise), written from a sprite and
// from an MSP file, is to Pillow the picture's pixels, those past its last
// whole byte white.
TEST_F(png_tools, pillow_reads_pictures_of_every_kind_as_written) {
  const struct {
    const char* what;
    pixels picture;
  } pictures[] = {
      {"one pixel of ink", pixels{1, 1, {{true}}}},
      {"one row of 13 pixels", test_support::pattern_pixels(13, 1, 1)},
      {"7 pixels wide", test_support::pattern_pixels(7, 30, 2)},
      {"all ink", pixels{64, 50, std::vector<std::vector<bool>>(50, std::vector<bool>(64, true))}},
      {"all paper", test_support::blank_pixels(2405, 40)},
      {"noise", test_support::pattern_pixels(1003, 60, 3)},
      {"a diagram", diagram_like(4000, 90)},
      {"one row of a diagram", diagram_like(16040, 1)},
  };
  for (const auto& p : pictures) {
    SCOPED_TRACE(p.what);
    pixels expected = p.picture;
    for (auto& row : expected.rows)
      for (std::size_t x = std::size_t(expected.width / 8 * 8); x < row.size(); ++x) row[x] = false;
    sprite drawn(p.picture.height, p.picture.width);
    for (int r = 0; r < p.picture.height; ++r)
      for (int x = 0; x < p.picture.width / 8 * 8; ++x)
        if (p.picture.at(x, r)) drawn.row(r)[x / 8] |= std::uint8_t(0x80 >> (x % 8));
    ASSERT_EQ(write_png(folder / "from_sprite.png", drawn), 1);
    EXPECT_EQ(test_support::difference(expected, pillow_reads(folder / "from_sprite.png")), "");
    put_picture(folder, "work.msp", p.picture);
    msp_file work;
    ASSERT_EQ(work.open(folder / "work.msp"), 1);
    ASSERT_EQ(write_png(folder / "from_file.png", work), 1);
    EXPECT_EQ(test_support::difference(expected, pillow_reads(folder / "from_file.png")), "");
  }
}

// Pictures that Pillow writes, 1-bit and in greys, are read with grey
// below half of white as ink.
TEST_F(png_tools, pictures_pillow_writes_are_read_as_pillow_sees_their_greys) {
  // Pillow's modes for 1-bit, 8-bit grey, palette and 16-bit grey pictures.
  for (const char* mode : {"1", "L", "P", "I;16"}) {
    auto written = test_support::run(python, {script, "write", folder / "pillow.png", mode, "40", "12"});
    ASSERT_EQ(written.exit_status, 0) << mode << ": " << written.err;
    // The script prints the pixels as Pillow sees them, and that dump is the reference for what
    // stackpic reads from the file.
    const pixels seen = parse_dump(written.out);
    run_ok("stackpic", {"pillow.png", "pillow.png", "both.msp"});
    pixels expected = test_support::blank_pixels(40, 24);
    paste(expected, seen, 0, 0);
    paste(expected, seen, 0, 12);
    EXPECT_EQ(test_support::difference(expected, picture_in(folder, "both.msp")), "") << mode;
    auto size = run_tool("reframe", {"pillow.png"}, folder.path());
    EXPECT_NE(size.out.find("Size of file pillow.png is 40 pixels wide by 12 pixels high"), std::string::npos) << mode;
  }
}

// A PNG target is written as an MSP one is: beside it, through a link, into a FIFO.
TEST_F(png_tools, a_png_target_keeps_the_rules_of_the_new_picture) {
  std::filesystem::create_directory(folder / "out");
  // The tool runs in /proc, where no file can be made. It succeeds only if the work file goes
  // beside the target and not into the current folder, which is why the paths are given in full.
  auto beside = run_tool("sidejoin", {folder / "left.msp", folder / "right.png", folder / "out/new.png"}, "/proc");
  ASSERT_EQ(beside.exit_status, 0) << beside.err;
  EXPECT_EQ(test_support::folder_names(folder / "out"), std::vector<std::string>{"new.png"});
  // Kept as the reference for the link and the FIFO below. Those runs mix the input formats
  // differently and still have to give these bytes.
  const std::string joined_png = read_file(folder / "out/new.png");
  EXPECT_EQ(test_support::difference(joined(), pillow_reads(folder / "out/new.png")), "");

  put_picture(folder, "real.png", left);
  ::chmod((folder / "real.png").c_str(), 0640);
  // The link names its target relative to the folder. The run must replace the contents of
  // real.png, keep the link a link and preserve the permissions 0640 set above.
  ASSERT_EQ(::symlink("real.png", (folder / "link.png").c_str()), 0);
  run_ok("sidejoin", {"left.png", "right.msp", "link.png"});
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.png"));
  EXPECT_TRUE(read_file(folder / "real.png") == joined_png);
  struct stat info {};
  ASSERT_EQ(::stat((folder / "real.png").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);

  ASSERT_EQ(::mkfifo((folder / "pipe.png").c_str(), 0600), 0);
  // Opening a FIFO for reading without O_NONBLOCK would wait for a writer that has not started.
  // With this end open, the tool finds a reader when it opens its own.
  int reader = ::open((folder / "pipe.png").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  // Nothing is read until the tool has ended, so the whole PNG has to fit in the FIFO's buffer.
  // The picture is 24 * 100 = 2400 bytes before compression, well within it; one larger than the
  // buffer would leave the tool waiting for ever.
  auto into_fifo = run_tool("sidejoin", {"left.msp", "right.msp", "pipe.png"}, folder.path());
  std::string through;
  char buffer[4096];
  // read gives 0 once the writer has closed its end and the buffer is empty, which ends the loop.
  for (ssize_t got; (got = ::read(reader, buffer, sizeof buffer)) > 0;) through.append(buffer, std::size_t(got));
  ::close(reader);
  EXPECT_EQ(into_fifo.exit_status, 0) << into_fifo.err;
  EXPECT_TRUE(through == joined_png) << through.size() << " bytes through the FIFO";
  EXPECT_EQ(test_support::folder_names(folder.path()),
            (std::vector<std::string>{"left.msp", "left.png", "link.png", "out", "pipe.png", "real.png", "right.msp",
                                      "right.png"}));
}

// A damaged PNG found while the joining runs would leave half a picture in a
// FIFO: there the inputs are read through first, and nothing is written.
TEST_F(png_tools, a_damaged_png_writes_nothing_into_a_fifo) {
  const std::string whole = test_support::png_bytes(right);
  // The closing chunk of a PNG takes 12 bytes, so the cut removes it and 8 bytes before it. The
  // header stays whole, and the damage appears only near the end of the reading.
  test_support::write_file(folder / "cut.png", whole.substr(0, whole.size() - 20));
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"sidejoin", "left.msp", "cut.png", "pipe"},
        std::vector<std::string>{"stackpic", "left.png", "cut.png", "pipe"}}) {
    // Opened anew for each tool, so that no bytes or closed state carry over from the run before.
    int reader = ::open((folder / "pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    auto result = run_tool(arguments[0], {arguments.begin() + 1, arguments.end()}, folder.path());
    char buffer[4096];
    const ssize_t got = ::read(reader, buffer, sizeof buffer);
    ::close(reader);
    EXPECT_EQ(result.exit_status, 1) << arguments[0];
    EXPECT_EQ(result.err,
              "cut.png is cut short: the file ends before the end of its PNG picture (128 pixels wide by 100 pixels "
              "high)\n")
        << arguments[0];
    // 0 means that no writer is left and nothing was sent, and -1 that nothing was waiting; both
    // are right here.
    EXPECT_LE(got, 0) << arguments[0] << ": bytes came through the FIFO";
  }
}

// A file that may grow no further ends the tool with a signal while its PNG
// is half written: the work file goes with it, the old file stays.
TEST_F(png_tools, a_png_target_that_cannot_be_written_leaves_the_old_file) {
  // Uncompressed this is 256 * 2048 = 524288 bytes, and the stacked picture is twice that.
  const pixels big = test_support::pattern_pixels(2048, 2048, 9);  // random enough not to compress to 4 KiB
  put_picture(folder, "big.msp", big);
  put_picture(folder, "new.png", left);
  test_support::run_options options;
  options.folder = folder.path();
  // The first limit stops a core file from being written, which could appear in the folder
  // listing. exec puts the tool in the shell's place, so the signal is reported as the tool's own;
  // $0 is the program and $@ its arguments.
  const std::string limited = "ulimit -c 0; ulimit -f 4; exec \"$0\" \"$@\"";
  auto result = test_support::run(
      "/bin/sh", {"-c", limited, test_support::program_path("stackpic"), "big.msp", "big.msp", "new.png"}, options);
  EXPECT_EQ(result.signal, SIGXFSZ) << result.exit_status << " " << result.err;
  // new.png was made by put_picture and holds MSP bytes despite its name, so those are what must
  // still be there.
  EXPECT_EQ(read_file(folder / "new.png"), test_support::msp_bytes(left));
  EXPECT_EQ(test_support::folder_names(folder.path()),
            (std::vector<std::string>{"big.msp", "left.msp", "left.png", "new.png", "right.msp", "right.png"}));
}

TEST_F(png_tools, a_full_device_is_reported_and_stays_a_device) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a device takes root";
  // Character device 1, 7 is the full device on Linux: a write to it fails with ENOSPC.
  ASSERT_EQ(::mknod((folder / "full.png").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
  auto full = run_tool("stackpic", {"left.msp", "right.png", "full.png"}, folder.path());
  // The system's error number becomes the exit status of the tool.
  EXPECT_EQ(full.exit_status, ENOSPC);
  EXPECT_EQ(full.err, "File write failed in png_writer::create(): No space left on device\n");
  struct stat info {};
  // lstat looks at the name itself, so a regular file or a link put in place of the device would
  // be noticed.
  ASSERT_EQ(::lstat((folder / "full.png").c_str(), &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST_F(png_tools, a_png_target_is_held_to_the_sizes_an_msp_one_is) {
  put_picture(folder, "long.msp", test_support::blank_pixels(40000, 1));
  auto joined = run_tool("sidejoin", {"long.msp", "long.msp", "new.png"}, folder.path());
  EXPECT_EQ(joined.exit_status, 1);
  EXPECT_EQ(joined.err, "The joined picture would be 80000 pixels wide; a PNG picture holds at most 65535\n");
  // 65528 is the largest multiple of 8 that fits in 65535. The two side margins bring it to 65528
  // + 16 = 65544, just over the limit.
  test_support::write_file(folder / "long.png", test_support::png_bytes(test_support::blank_pixels(65528, 1)));
  auto framed = run_tool("reframe", {"long.png", "8", "8", "0", "0"}, folder.path());
  EXPECT_EQ(framed.exit_status, 1);
  EXPECT_EQ(
      framed.err,
      "The new picture would be 65544 pixels wide by 1 pixels high; a PNG picture holds at most 65535 by 65535\n");
  EXPECT_FALSE(test_support::file_exists(folder / "new.png"));
}

// With a small memory budget the bands shrink, and the PNG pictures read
// and written are the same as with all the memory there is.
TEST(png_budgets, bands_shrink_to_the_budget_and_the_png_pictures_stay_the_same) {
  test_support::scratch_folder folder;
  // Joined side by side the pictures are 2048 + 1024 = 3072 pixels wide, or 384 bytes a row. The
  // smallest limit below, 400, is little more than one such row.
  test_support::write_file(folder / "a.png", test_support::png_bytes(test_support::pattern_pixels(2048, 700, 6)));
  put_picture(folder, "b.msp", test_support::pattern_pixels(1024, 900, 7));
  const std::vector<std::vector<std::string>> runs = {
      {"sidejoin", "a.png", "b.msp", "new.png"},
      {"stackpic", "b.msp", "a.png", "b.msp", "new.png"},
      {"reframe", "new.png", "-8", "16", "-3", "5"},
  };
  // The files made without a limit, in the order of the runs. That pass has to come first, because
  // the limited ones compare with the entry of the same index.
  std::vector<std::string> unbudgeted;
  for (const char* limit : {"", "100000", "400"}) {
    for (std::size_t i = 0; i < runs.size(); ++i) {
      test_support::run_options options;
      options.folder = folder.path();
      if (*limit) options.environment["STEMMA_MEMORY_LIMIT"] = limit;
      // reframe works on new.png in place, but stackpic has just replaced it. Putting back the
      // result of the first run gives reframe the same input in each pass; in the first pass that
      // entry is already filled.
      if (runs[i][0] == "reframe") test_support::write_file(folder / "new.png", unbudgeted[0]);
      auto result =
          test_support::run(test_support::program_path(runs[i][0]), {runs[i].begin() + 1, runs[i].end()}, options);
      ASSERT_EQ(result.exit_status, 0) << runs[i][0] << " with a budget of " << limit << ": " << result.err;
      std::string made = read_file(folder / "new.png");
      if (!*limit)
        unbudgeted.push_back(made);
      else
        EXPECT_TRUE(made == unbudgeted[i]) << runs[i][0] << " with a budget of " << limit;
    }
  }
}

}  // namespace
