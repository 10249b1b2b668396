#pragma once
// A monochrome picture that rectangles can be read from (peek) and written
// into (poke). x counts pixels from the left edge, y rows from the bottom edge;
// rectangles are whole bytes wide (x at byte granularity, widths in multiples
// of 8). Transfers always pass through a sprite.

class sprite;

class bitmap {
 public:
  // Writes the whole source with its lower-left pixel at (x, y). 1 done, 0 refused or failed.
  virtual int poke(const sprite& source, int x, int y) = 0;
  // Reads the rectangle x1..x2, y1..y2 into destination, resized to exactly its
  // size; destination row 0 is picture row y2. 1 done, 0 refused or failed.
  virtual int peek(sprite& destination, int x1, int y1, int x2, int y2) = 0;
  virtual int height() const = 0;
  virtual int width() const = 0;
  virtual ~bitmap() = default;

  // Whether peek would take the rectangle x1..x2, y1..y2: its checks, made and
  // reported as peek makes them, so that a caller can refuse a rectangle
  // before it writes anything. 1, or 0 after a report.
  int check_rectangle(int x1, int y1, int x2, int y2) const;

 protected:
  bitmap() = default;
  bitmap(const bitmap&) = default;
  bitmap& operator=(const bitmap&) = default;

  // The checks every implementation makes first; they report the refusal.
  int check_peek(const sprite& destination, int x1, int y1, int x2, int y2) const;
  int check_poke(const sprite& source, int x, int y) const;
  // check_peek, then destination resized to the rectangle.
  int prepare_peek(sprite& destination, int x1, int y1, int x2, int y2) const;
};
