#pragma once
// A monochrome picture read from a file: an MSP picture or a PNG one, told
// apart by the file's first bytes, never by its name. Besides the bitmap's
// transfers (in ink) it gives rows as the files hold them, where a set bit is
// white paper: the rows of an MSP file and of a 1-bit PNG are the same bytes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "shared/bitmap.h"

class msp_file;
class sprite;

class picture_file : public bitmap {
 public:
  // Rows as the file holds them, where a set bit is white paper; row k
  // counted from the top of the transfer.
  using row_to = std::function<std::uint8_t*(int k)>;
  using row_from = std::function<const std::uint8_t*(int k)>;

  // The largest width and height of a picture, in pixels (an MSP file keeps
  // them in 16-bit words; PNG pictures are held to the same).
  static constexpr int largest_size = 65535;

  virtual const std::string& name() const = 0;
  virtual bool is_open() const = 0;
  virtual void close() = 0;

  // Reads bytes x / 8 to x / 8 + bytes - 1 of the rows from top_y down to
  // top_y - rows + 1 into to(0), to(1), ... 1, or 0 after a report.
  virtual int read_rows(int top_y, int rows, int x, int bytes, const row_to& to) = 0;

  // Reads the picture through to its end, so that a damaged one is found
  // before anything is made of it (an MSP picture whose file holds all its
  // rows has nothing more to show). 1, or 0 after a report.
  virtual int check_whole() { return 1; }

  // This picture as an MSP file, or none.
  virtual msp_file* as_msp_file() { return nullptr; }
};

// Opens the picture in the file: a PNG one when the file begins with the PNG
// signature, else an MSP one (whose header is taken as it stands). None
// after a report.
std::unique_ptr<picture_file> open_picture(const std::string& name);

// A copy in memory of the whole picture; none when memory is short (the
// budget has no room for it, the system has too little free, or an
// allocation fails): then nothing is reported and the reporter's code is
// cleared. A picture that cannot be read whole is reported as any failure
// is, and none is returned.
std::unique_ptr<sprite> copy_in_memory(picture_file& picture);
