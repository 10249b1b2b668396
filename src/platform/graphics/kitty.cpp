/*
 * Turns a picture into the escape sequences that make kitty show or remove it. kitty_image runs
 * the whole path: png_picture packs the pixels into a 1-bit PNG in memory, base64 makes that plain
 * text, and the text is cut into commands of limited size. Nothing is written to the terminal
 * here; callers get strings.
 */
#include "platform/graphics/kitty.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>

namespace platform::graphics {
namespace {

// The payload of one command is at most 4096 bytes of base64.
constexpr std::size_t chunk_size = 4096;

void append_big_endian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += char((value >> shift) & 0xFF);
}

// The length counts the data alone, while the CRC covers the type and the data, hence the start
// taken after the length.
void append_chunk(std::string& png, std::string_view type, std::string_view data) {
  append_big_endian(png, std::uint32_t(data.size()));
  const std::size_t start = png.size();
  png += type;
  png += data;
  const auto* typed = reinterpret_cast<const Bytef*>(png.data() + start);
  append_big_endian(png, std::uint32_t(crc32(0, typed, uInt(png.size() - start))));
}

}  // namespace

std::string png_picture(const pixel_image& image) {
  const std::size_t row_bytes = (std::size_t(image.width) + 7) / 8;
  std::string rows;
  rows.reserve((row_bytes + 1) * std::size_t(image.height));
  for (int top = 0; top < image.height; ++top) {
    rows += '\0';  // no filter
    const std::uint8_t* pixels = image.row(top);
    const std::size_t whole_bytes = std::size_t(image.width) / 8;
    for (std::size_t byte = 0; byte < whole_bytes; ++byte, pixels += 8)
      rows += char(pixels[0] << 7 | pixels[1] << 6 | pixels[2] << 5 | pixels[3] << 4 | pixels[4] << 3 | pixels[5] << 2 |
                   pixels[6] << 1 | pixels[7]);
    // A width that is no multiple of 8 leaves a last byte filled from the top bit: 10 pixels give
    // one whole byte, then two pixels in bits 7 and 6 with the rest zero.
    if (whole_bytes < row_bytes) {
      int bits = 0;
      for (int bit = 0; bit < image.width % 8; ++bit) bits |= pixels[bit] << (7 - bit);
      rows += char(bits);
    }
  }
  // The buffer starts at zlib's worst case; compress2 then sets packed_size to the bytes really
  // written, and the string is cut to that.
  uLongf packed_size = compressBound(uLong(rows.size()));
  std::string packed(packed_size, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size, reinterpret_cast<const Bytef*>(rows.data()),
            uLong(rows.size()), Z_BEST_SPEED);
  packed.resize(packed_size);

  std::string header;
  append_big_endian(header, std::uint32_t(image.width));
  append_big_endian(header, std::uint32_t(image.height));
  // The explicit length is needed because the text holds zero bytes, at which a plain literal
  // would end.
  header += std::string("\x01\x00\x00\x00\x00", 5);  // 1 bit, greyscale, deflate, no filter, no interlace
  std::string png = "\x89PNG\r\n\x1a\n";
  append_chunk(png, "IHDR", header);
  append_chunk(png, "IDAT", packed);
  append_chunk(png, "IEND", "");
  return png;
}

std::string base64(std::string_view bytes) {
  static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 3; ++k)
      group = group << 8 | (k < count ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    // A short last group is padded with "=": the single byte 0x4D makes the group 0x4D0000, whose
    // first two digits are 19 and 16, giving "TQ==".
    for (std::size_t k = 0; k < 4; ++k) out += k <= count ? digits[(group >> (18 - 6 * k)) & 0x3F] : '=';
  }
  return out;
}

std::string kitty_image(const pixel_image& image, int image_id) {
  const std::string payload = base64(png_picture(image));
  std::string out;
  // A payload of 5000 characters goes out as 4096 with m=1 and 904 with m=0; only the first
  // command carries the picture's settings. The test for start == 0 would send one command even
  // for an empty payload.
  for (std::size_t start = 0; start < payload.size() || start == 0; start += chunk_size) {
    const bool last = start + chunk_size >= payload.size();
    out += "\x1b_G";
    if (start == 0) out += "a=T,f=100,i=" + std::to_string(image_id) + ",p=1,q=2,C=1,";
    out += last ? "m=0;" : "m=1;";
    out.append(payload, start, chunk_size);
    out += "\x1b\\";
  }
  return out;
}

std::string kitty_removal(int image_id) { return "\x1b_Ga=d,d=I,i=" + std::to_string(image_id) + ",q=2\x1b\\"; }

}  // namespace platform::graphics
