/*
 * Runs programs as child processes and collects what they write, gathers the error reporter's
 * reports, ties temporary folders and the current folder to the lifetime of objects, and turns
 * pictures into file bytes and back. A run forks: the child wires its ends of three pipes to its
 * standard streams and becomes the program, while the parent serves input and both outputs from
 * one poll loop under a single deadline. Pictures meet in pixels, where true is ink. MSP stores
 * ink as a clear bit and PBM as a set one, and the PNG of a picture reuses its MSP rows.
 */
#include "test_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>

namespace test_support {

std::string program_folder() { return STEMMA_PROGRAM_FOLDER; }
std::string program_path(const std::string& name) { return program_folder() + "/" + name; }

namespace {

// Called in the child after the fork, so the test's own environment stays as it was.
void set_environment(const std::map<std::string, std::string>& environment) {
  for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
}

// Child's side of run. The session is new, so the program has no controlling terminal to open. A
// failed change of folder or exec ends in status 127, which the parent sees as an ordinary exit
// status. _exit is used so that the copy of the test process runs no exit handlers and does not
// flush stdio buffers inherited from the parent.
[[noreturn]] void exec_child(const std::string& program, const std::vector<std::string>& arguments,
                             const run_options& options, int in, int out, int err) {
  ::setsid();
  ::dup2(in, 0);
  ::dup2(out, 1);
  ::dup2(err, 2);
  if (!options.folder.empty() && ::chdir(options.folder.c_str()) != 0) ::_exit(127);
  set_environment(options.environment);
  // The pointers lead into strings that live until execv replaces the process; execv needs the
  // null at the end to find where the arguments stop.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::execv(program.c_str(), argv.data());
  ::_exit(127);
}

}  // namespace

run_result run(const std::string& program, const std::vector<std::string>& arguments, const run_options& options) {
  int in_pipe[2], out_pipe[2], err_pipe[2];
  // Close-on-exec keeps the pipes' original descriptors out of the program; the copies that dup2
  // makes on 0, 1 and 2 do not carry the flag and stay open.
  if (::pipe2(in_pipe, O_CLOEXEC) || ::pipe2(out_pipe, O_CLOEXEC) || ::pipe2(err_pipe, O_CLOEXEC))
    throw std::runtime_error("pipe failed");
  pid_t child = ::fork();
  // The parent goes on alone and closes its copies of the child's ends: a write end left open here
  // would keep the outputs from ever reaching end of file. With SIGPIPE ignored, writing to a
  // program that has closed its input fails with an error instead of killing the test.
  if (child == 0) exec_child(program, arguments, options, in_pipe[0], out_pipe[1], err_pipe[1]);
  ::close(in_pipe[0]);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  ::signal(SIGPIPE, SIG_IGN);

  run_result result;
  std::size_t written = 0;
  int in_fd = in_pipe[1];
  // With nothing to send, the program finds end of file on its input at once.
  if (options.input.empty()) {
    ::close(in_fd);
    in_fd = -1;
  }
  // One deadline for the whole run: output that keeps coming does not extend it.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_seconds);
  bool out_open = true, err_open = true, killed = false;
  // Goes on until both outputs are at end of file, which also waits for a descendant of the
  // program that still holds one of them.
  while (out_open || err_open) {
    // Once in_fd is -1, poll passes over the third entry.
    struct pollfd fds[3] = {{out_pipe[0], short(out_open ? POLLIN : 0), 0},
                            {err_pipe[0], short(err_open ? POLLIN : 0), 0},
                            {in_fd, short(in_fd >= 0 ? POLLOUT : 0), 0}};
    int left =
        int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
    if (left <= 0) {
      ::kill(child, SIGKILL);
      killed = true;
      break;
    }
    // An interrupted poll starts the round again, and the time left is worked out anew.
    if (::poll(fds, 3, left) < 0) continue;
    char buffer[65536];
    for (int i = 0; i < 2; ++i) {
      // A hang-up counts as readable: bytes may still be waiting in the pipe, and after them read
      // gives 0, which marks that output closed.
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0)
        (i == 0 ? result.out : result.err).append(buffer, std::size_t(got));
      else
        (i == 0 ? out_open : err_open) = false;
    }
    if (in_fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      // A write may take just part of the input, so written remembers where the next one begins.
      // Closing after the last byte, or after a failure, gives the program its end of file.
      ssize_t put = ::write(in_fd, options.input.data() + written, options.input.size() - written);
      if (put > 0) written += std::size_t(put);
      if (put <= 0 || written == options.input.size()) {
        ::close(in_fd);
        in_fd = -1;
      }
    }
  }
  if (in_fd >= 0) ::close(in_fd);
  ::close(out_pipe[0]);
  ::close(err_pipe[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // After a timeout exit_status stays -1, even if the program managed to exit just before the
  // kill; a program that SIGKILL did end has that signal recorded.
  if (!killed && WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

// The handler keeps a pointer to this object and appends to list. modes_ is declared after list
// and so is destroyed before it, while the list the handler writes to still exists.
captured_errors::captured_errors() {
  errors.clear_code();
  modes_.exiting(false).printing(true).handler([this](const std::string& text) {
    list.push_back({errors.code(), text});
  });
}

captured_errors::~captured_errors() { errors.clear_code(); }

std::vector<std::string> captured_errors::reports() const {
  std::vector<std::string> all;
  for (const report& r : list) all.push_back(std::to_string(r.code) + ": " + r.text);
  return all;
}

std::vector<std::string> captured_errors::texts() const {
  std::vector<std::string> all;
  for (const report& r : list) all.push_back(r.text);
  return all;
}

std::string captured_errors::last() const { return list.empty() ? std::string() : list.back().text; }

// Lets GoogleTest print a report readably when a comparison fails.
std::ostream& operator<<(std::ostream& out, const captured_errors::report& r) {
  return out << "{" << r.code << ", \"" << r.text << "\"}";
}

// The place follows TMPDIR, which the tests' main sets. mkdtemp writes the unique name over the
// X's in the string itself, so pattern holds the real path afterwards.
scratch_folder::scratch_folder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "stemma-test-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

// Owner rights are added first so that a folder which a test made read-only can still be emptied.
// Errors are dropped because a destructor must not throw.
scratch_folder::~scratch_folder() {
  std::error_code ignored;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

// The old folder is noted before the change. The current folder belongs to the whole process, so
// objects of this class must end in the reverse order of their making.
current_folder::current_folder(const std::string& folder) : previous_(std::filesystem::current_path().string()) {
  std::filesystem::current_path(folder);
}

current_folder::~current_folder() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

std::string elf_sections_of_debugging(const std::string& path) {
  const std::string bytes = read_file(path);
  // 64-bit little-endian ELF: the section headers and the names' section.
  if (bytes.size() < 64 ||
      bytes.compare(0, 4,
                    "\x7f"
                    "ELF") != 0 ||
      bytes[4] != 2 || bytes[5] != 1)
    return "";
  // Reads a little-endian number, so bytes 34 12 give 0x1234; bytes past the end of the file count
  // as zero.
  auto number = [&](std::size_t at, std::size_t size) {
    std::uint64_t value = 0;
    for (std::size_t k = 0; k < size && at + k < bytes.size(); ++k)
      value |= std::uint64_t(static_cast<unsigned char>(bytes[at + k])) << (8 * k);
    return value;
  };
  // From the ELF header: where the section headers start, the size of one, their count, and the
  // index of the section that holds the names. Each header begins with its name's offset in that
  // section, and has its own section's file offset at 0x18.
  const std::uint64_t headers = number(0x28, 8), header_size = number(0x3A, 2), count = number(0x3C, 2);
  const std::uint64_t names_index = number(0x3E, 2);
  const std::uint64_t names = number(headers + names_index * header_size + 0x18, 8);
  std::string found;
  for (std::uint64_t k = 0; k < count; ++k) {
    const std::uint64_t at = names + number(headers + k * header_size, 4);
    if (at >= bytes.size()) continue;
    const std::string name = bytes.substr(at, bytes.find('\0', at) - at);
    if (name == ".symtab" || name.rfind(".debug", 0) == 0) found += name + "\n";
  }
  return found;
}

// A file that cannot be opened reads as empty.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string output_of(const std::string& command) {
  std::string out;
  if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
    ::pclose(pipe);
  }
  return out;
}

bool file_exists(const std::string& path) { return std::filesystem::exists(path); }

// Sorted because the directory iterator promises no order; subfolders are named but not entered.
std::vector<std::string> folder_names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

pixels blank_pixels(int width, int height) {
  pixels p;
  p.width = width;
  p.height = height;
  p.rows.assign(std::size_t(height), std::vector<bool>(std::size_t(width), false));
  return p;
}

// The standard fixes mt19937's sequence, so a seed gives the same picture everywhere. A pixel is
// ink when the two lowest bits are both 0, about one in four.
pixels pattern_pixels(int width, int height, unsigned seed) {
  pixels p = blank_pixels(width, height);
  std::mt19937 random(seed);
  for (auto& row : p.rows)
    for (std::size_t x = 0; x < row.size(); ++x) row[x] = (random() & 3) == 0;
  return p;
}

namespace {
// Low byte first: 0x6144 is written as 44 61.
void put_word(std::string& bytes, unsigned value) {
  bytes += char(value & 0xFF);
  bytes += char((value >> 8) & 0xFF);
}
}  // namespace

// The header is 16 words, 32 bytes, and word 12 is the exclusive or of the twelve before it: for 8
// x 1 pixels, 0x2C23. The width must be a multiple of 8, as rows are written in whole bytes. Ink
// clears a bit, the leftmost pixel being the highest: ink at x = 0 alone gives 0x7F.
std::string msp_bytes(const pixels& picture) {
  unsigned words[16] = {0x6144, 0x4D6E, unsigned(picture.width), unsigned(picture.height), 1, 1};
  for (int i = 0; i < 12; ++i) words[12] ^= words[i];
  std::string bytes;
  for (unsigned w : words) put_word(bytes, w);
  for (const auto& row : picture.rows) {
    for (int byte = 0; byte < picture.width / 8; ++byte) {
      unsigned value = 0xFF;
      for (int bit = 0; bit < 8; ++bit)
        if (row[std::size_t(byte * 8 + bit)]) value &= ~(0x80u >> bit);
      bytes += char(value);
    }
  }
  return bytes;
}

// Takes the size from words 2 and 3 without checking the signature or checksum; bytes that end too
// soon throw std::out_of_range.
pixels pixels_from_msp(const std::string& bytes) {
  auto word = [&](int i) {
    return unsigned(std::uint8_t(bytes.at(std::size_t(2 * i)))) |
           unsigned(std::uint8_t(bytes.at(std::size_t(2 * i + 1)))) << 8;
  };
  pixels p = blank_pixels(int(word(2)), int(word(3)));
  std::size_t stride = std::size_t(p.width / 8);
  for (int r = 0; r < p.height; ++r)
    for (int x = 0; x < p.width; ++x) {
      std::uint8_t b = std::uint8_t(bytes.at(32 + std::size_t(r) * stride + std::size_t(x / 8)));
      p.rows[std::size_t(r)][std::size_t(x)] = !(b & (0x80 >> (x % 8)));
    }
  return p;
}

namespace {

void put_big_endian(std::string& bytes, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes += char((value >> shift) & 0xFF);
}

}  // namespace

// The length counts the data alone, while the CRC covers type and data together.
std::string png_chunk(const std::string& type, const std::string& data) {
  std::string chunk;
  put_big_endian(chunk, std::uint32_t(data.size()));
  const std::string checked = type + data;
  chunk += checked;
  put_big_endian(chunk, std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(checked.data()), uInt(checked.size()))));
  return chunk;
}

std::string png_bytes(const png_parts& parts) {
  std::string header;
  put_big_endian(header, parts.width);
  put_big_endian(header, parts.height);
  header += char(parts.bit_depth);
  header += char(parts.colour_type);
  header += '\0';  // deflate
  header += '\0';  // adaptive filtering
  header += char(parts.interlace);
  std::string raw;
  // The zero before each row is its filter type, none.
  for (const std::string& row : parts.rows) raw += '\0' + row;
  // compressBound gives room for the worst case; compress then sets size to the length really
  // used, and the string is cut to it.
  uLongf size = compressBound(uLong(raw.size()));
  std::string compressed(size, '\0');
  compress(reinterpret_cast<Bytef*>(compressed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
           uLong(raw.size()));
  compressed.resize(size);
  std::string bytes = "\x89PNG\r\n\x1a\n" + png_chunk("IHDR", header);
  // PNG requires the palette before the transparency, and both before the image data.
  if (!parts.palette.empty()) bytes += png_chunk("PLTE", parts.palette);
  if (!parts.transparency.empty()) bytes += png_chunk("tRNS", parts.transparency);
  bytes += png_chunk("IDAT", compressed) + png_chunk("IEND", "");
  return parts.cut_at == std::string::npos ? bytes : bytes.substr(0, parts.cut_at);
}

// In 1-bit grey 0 is black, just as a clear bit is ink in MSP, so the rows after the 32-byte
// header serve unchanged. The width must be a multiple of 8 here too.
std::string png_bytes(const pixels& picture) {
  png_parts parts;
  parts.width = std::uint32_t(picture.width);
  parts.height = std::uint32_t(picture.height);
  const std::string msp = msp_bytes(picture);
  const std::size_t stride = std::size_t(picture.width / 8);
  for (int r = 0; r < picture.height; ++r) parts.rows.push_back(msp.substr(32 + std::size_t(r) * stride, stride));
  return png_bytes(parts);
}

pixels pixels_from_pbm(const std::string& bytes) {
  std::istringstream in(bytes);
  std::string magic;
  int width = 0, height = 0;
  in >> magic >> width >> height;
  // Takes exactly one separator after the height: the next byte is picture data, even if it looks
  // like white space.
  in.get();
  pixels p = blank_pixels(width, height);
  // Rows are padded to whole bytes: a width of 10 takes 2 bytes, and x = 9 is bit 6 of the second.
  const int row_bytes = (width + 7) / 8;
  std::string data(std::istreambuf_iterator<char>(in), {});
  for (int r = 0; r < height; ++r)
    for (int x = 0; x < width; ++x)
      p.rows[std::size_t(r)][std::size_t(x)] =
          (std::uint8_t(data.at(std::size_t(r * row_bytes + x / 8))) >> (7 - x % 8)) & 1;
  return p;
}

// Sizes are compared first, since the loop indexes both pictures by the expected size. The first
// five differing pixels are listed and all are counted, as in "(3, row 0 from top): ink; 1 pixels
// differ".
std::string difference(const pixels& expected, const pixels& actual) {
  std::ostringstream out;
  if (expected.width != actual.width || expected.height != actual.height) {
    out << "size " << actual.width << "x" << actual.height << ", expected " << expected.width << "x" << expected.height;
    return out.str();
  }
  int count = 0;
  for (int r = 0; r < expected.height; ++r)
    for (int x = 0; x < expected.width; ++x)
      if (expected.at(x, r) != actual.at(x, r)) {
        if (count < 5)
          out << "(" << x << ", row " << r << " from top): " << (actual.at(x, r) ? "ink" : "paper") << "; ";
        ++count;
      }
  if (count) out << count << " pixels differ";
  return out.str();
}

}  // namespace test_support
