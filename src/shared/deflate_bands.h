#pragma once
// A zlib stream made in bands: the bytes given are cut into bands, each band
// is compressed by itself (by a few threads of its own at once, where the
// system has the processors), and the compressed bands come out in their
// order as pieces of one zlib stream. Rows of a monochrome picture are long
// runs of the same byte, which zlib's run-length strategy suits.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class deflate_bands {
 public:
  // total: how many bytes will be given, for the size of the bands.
  explicit deflate_bands(std::size_t total);
  // Waits for the bands still being compressed.
  ~deflate_bands();
  deflate_bands(const deflate_bands&) = delete;
  deflate_bands& operator=(const deflate_bands&) = delete;

  // Where the next bytes go: valid until the next call. std::bad_alloc when
  // there is no memory.
  std::uint8_t* append(std::size_t bytes);
  // No more bytes: the last band, and then the stream's end.
  void finish();

  // The next piece of the stream once it is ready (waiting for it when
  // wait is set); none when no piece is ready, or after the last. made is
  // false when zlib failed (for want of memory).
  struct piece {
    bool made = true;
    std::vector<std::uint8_t> bytes;
  };
  std::optional<piece> next(bool wait);

 private:
  struct band_result {
    bool made = false;
    std::vector<std::uint8_t> bytes;
    std::uint32_t adler = 1;
    std::size_t length = 0;
    std::vector<std::uint8_t> band;  // emptied, its memory kept for a later band
  };
  struct job {
    std::vector<std::uint8_t> band;
    bool last = false;
    std::promise<band_result> done;
  };
  class compressor;

  void start_band(bool last);
  void work();

  std::size_t band_bytes_;
  std::size_t most_threads_;
  std::vector<std::uint8_t> band_;
  std::vector<std::vector<std::uint8_t>> spare_bands_;
  std::deque<std::future<band_result>> compressing_;
  bool header_given_ = false;
  bool finished_ = false;
  bool ended_ = false;
  std::uint32_t adler_ = 1;

  // The bands waiting for a thread, and the threads.
  std::mutex lock_;
  std::condition_variable waiting_;
  std::deque<job> jobs_;
  bool closing_ = false;
  std::vector<std::thread> threads_;
};
