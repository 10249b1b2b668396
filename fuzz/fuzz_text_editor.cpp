// Loads the fuzzer's bytes into stemma's full-screen text editor, as Edit a
// file does, draws the text, moves to its end and back, and writes it out.
// Beside any crash, overrun or undefined behaviour it is a fault when the
// lines loaded or the bytes written back differ from what the file's line
// ends give: the first line end decides between CR LF and LF; in a text of
// CR LF a lone line feed also ends a line; a Ctrl-Z that ends the file is
// dropped; a line longer than 240 characters goes on in new lines of at
// most 240. The editor is built once and loads every input, as stemma's does.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "platform/keys.h"
#include "platform/text_screen.h"
#include "shared/error_reporter.h"
#include "textui/text_editor.h"

namespace {

constexpr std::size_t longest_line = 240;

struct expected_text {
  std::vector<std::string> lines;
  bool crlf = false;
};

// The text that the bytes stand for, worked out from the rules alone.
expected_text lines_of(std::string_view bytes) {
  if (!bytes.empty() && bytes.back() == '\x1A') bytes.remove_suffix(1);
  expected_text expected;
  std::size_t first_end = bytes.find('\n');
  expected.crlf = first_end != std::string_view::npos && first_end > 0 && bytes[first_end - 1] == '\r';
  std::vector<std::string> whole{""};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      whole.emplace_back();
    } else if (expected.crlf && bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      whole.emplace_back();
      ++i;
    } else {
      whole.back() += bytes[i];
    }
  }
  for (const std::string& line : whole) {
    std::size_t at = 0;
    do {
      expected.lines.push_back(line.substr(at, longest_line));
      at += longest_line;
    } while (at < line.size());
  }
  return expected;
}

std::string joined(const expected_text& text) {
  std::string all;
  for (std::size_t i = 0; i < text.lines.size(); ++i) {
    if (i > 0) all += text.crlf ? "\r\n" : "\n";
    all += text.lines[i];
  }
  return all;
}

std::string written(textui::text_editor& editor) {
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* stream = open_memstream(&buffer, &size);
  FUZZ_CHECK(stream != nullptr);
  FUZZ_CHECK(editor.write(stream) == 1);
  std::fclose(stream);
  std::string bytes(buffer, size);
  std::free(buffer);
  return bytes;
}

textui::text_editor& stemma_editor() {
  platform::text_screen::get().replace_presenter(nullptr);
  // The editor window's writing area.
  static textui::text_editor editor(6, 1, 23, 78, 7, {});
  editor.set_error_hook([](int number) {
    std::fprintf(stderr, "edit - %s\n", textui::editor_message_text(number));
    std::abort();
  });
  return editor;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  memory_file& input = input_file(data, size);
  static textui::text_editor& editor = stemma_editor();
  std::FILE* file = std::fopen(input.path().c_str(), "rb");
  FUZZ_CHECK(file != nullptr);
  FUZZ_CHECK(editor.load(file) == 1);
  std::fclose(file);

  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  expected_text expected = lines_of(bytes);
  FUZZ_CHECK(editor.line_count() == int(expected.lines.size()));
  FUZZ_CHECK(editor.crlf_line_ends() == expected.crlf);
  FUZZ_CHECK(editor.current_line() == 1 && editor.cursor_column() == 0);
  editor.draw();
  FUZZ_CHECK(written(editor) == joined(expected));

  editor.edit(platform::key::ctrl_page_down);
  FUZZ_CHECK(editor.current_line() == editor.line_count());
  FUZZ_CHECK(editor.cursor_column() == int(expected.lines.back().size()));
  editor.draw();
  editor.edit(platform::key::ctrl_page_up);
  FUZZ_CHECK(editor.current_line() == 1 && editor.cursor_column() == 0);
  FUZZ_CHECK(written(editor) == joined(expected));
  return 0;
}
