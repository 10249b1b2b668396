/*
 * Tests picture sizes rule by rule and returns the first failure's message.
 */
#include "diagram/diagram_sizes.h"

const char* diagram_sizes::fault() const {
  // Summed in 64 bits, since two large ints could overflow.
  if ((std::int64_t(symbol_width) + gap_width) % 8 != 0) return "Width of symbol and gap must sum to a multiple of 8";
  if (symbol_width < 0 || gap_width < 0 || symbol_height < 0 || gap_height < 0 || extra_line_height < 0)
    return "Symbol, gap and extra line sizes must not be negative";
  return nullptr;
}
