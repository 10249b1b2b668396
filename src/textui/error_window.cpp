#include "textui/error_window.h"

#include "platform/keyboard.h"

namespace textui {
namespace {

// Where each line of the message ends as a window prints it from column 0:
// after a line feed, or after the character that fills the last column
// (then the next line starts at once). A tab that leaves the line is taken
// as a line end.
struct line_end {
  std::size_t after;  // the position after the line's last character (its line feed included)
  bool full;          // ended by filling the last column
};

std::vector<line_end> line_ends(std::string_view message, int width) {
  std::vector<line_end> ends;
  int column = 0;
  for (std::size_t k = 0; k < message.size(); ++k) {
    auto character = static_cast<unsigned char>(message[k]);
    if (character >= 32 && character <= 127) {
      if (column >= width - 1) {
        ends.push_back({k + 1, true});
        column = 0;
      } else {
        ++column;
      }
    } else if (character == '\n' || (character == '\t' && (column / 8 + 1) * 8 >= width - 1)) {
      ends.push_back({k + 1, false});
      column = 0;
    } else if (character == '\t') {
      column = (column / 8 + 1) * 8;
    } else if (character == '\r') {
      column = 0;
    } else if (character == '\b' && column > 0) {
      --column;
    }
  }
  return ends;
}

// Whether the lines from this one on scroll the writing area when printed.
bool too_tall(std::string_view message, const std::vector<line_end>& ends, std::size_t line, int height) {
  std::size_t left = ends.size() - line;
  if (left < std::size_t(height)) return false;
  // The last line end is not printed when the message ends with it.
  bool ends_with_line_feed = ends.back().after == message.size() && !ends.back().full;
  return left > std::size_t(height) || !ends_with_line_feed;
}

// A line feed that ends a piece is left out: on the last row it would scroll
// the area, elsewhere it shows nothing. Standard error gets the piece whole.
void show_piece(window& error_window, std::string_view piece, bool last) {
  std::string_view shown = piece;
  if (!shown.empty() && shown.back() == '\n') shown.remove_suffix(1);
  error_window.open();
  error_window.print("%.*s", int(shown.size()), shown.data());
  std::string text(piece);
  if (last && (text.empty() || text.back() != '\n')) text += '\n';
  platform::keyboard::get().wait_any_key(text);
}

}  // namespace

std::vector<std::string_view> windowfuls(std::string_view message, int width, int height) {
  std::vector<line_end> ends = line_ends(message, width);
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t line = 0; height > 0 && too_tall(message, ends, line, height);) {
    std::size_t lines = std::size_t(height);
    // A line that fills the last column of the last row would scroll it: it goes on the next piece.
    if (ends[line + lines - 1].full && lines > 1) --lines;
    std::size_t after = ends[line + lines - 1].after;
    pieces.push_back(message.substr(start, after - start));
    start = after;
    line += lines;
  }
  pieces.push_back(message.substr(start));
  return pieces;
}

error_reporter::handler_type text_mode_error_handler(window& error_window) {
  return [&error_window](const std::string& message) {
    std::vector<std::string_view> pieces = windowfuls(message, error_window.inner_width(), error_window.inner_height());
    for (std::size_t k = 0; k < pieces.size(); ++k) show_piece(error_window, pieces[k], k + 1 == pieces.size());
    error_window.hide();
  };
}

}  // namespace textui
