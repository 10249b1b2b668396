#include "shared/deflate_bands.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <new>
#include <system_error>
#include <utility>

namespace {

// Bands of a few hundred kilobytes: enough for zlib to find its runs, small
// enough that every thread gets some and that little memory is new.
constexpr std::size_t least_band = std::size_t(128) << 10;
constexpr std::size_t most_band = std::size_t(1) << 20;
constexpr unsigned most_threads = 4;

template <class result_type>
bool is_ready(const std::future<result_type>& result) {
  return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace

// A thread's zlib state, made once and reset for each band.
class deflate_bands::compressor {
 public:
  compressor() { ready_ = deflateInit2(&stream_, 1, Z_DEFLATED, -15, 8, Z_RLE) == Z_OK; }
  ~compressor() {
    if (ready_) deflateEnd(&stream_);
  }
  compressor(const compressor&) = delete;
  compressor& operator=(const compressor&) = delete;

  // The band as deflate's own blocks, without zlib's header and check,
  // ending on a whole byte so that the next band can follow it (the last
  // band ends the stream). The band's memory comes back with the result.
  band_result compress(std::vector<std::uint8_t> band, bool last) {
    band_result result;
    result.length = band.size();
    result.adler = std::uint32_t(adler32(adler32(0, nullptr, 0), band.data(), uInt(band.size())));
    if (ready_ && deflateReset(&stream_) == Z_OK) result.made = deflate_band(band, last, result.bytes);
    band.clear();
    result.band = std::move(band);
    return result;
  }

 private:
  bool deflate_band(std::vector<std::uint8_t>& band, bool last, std::vector<std::uint8_t>& out) {
    stream_.next_in = band.data();
    stream_.avail_in = uInt(band.size());
    const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
    try {
      // Rows of a picture shrink to a few per cent: room for that, more as it is needed.
      out.resize(std::max<std::size_t>(band.size() / 16, 4096));
      for (;;) {
        const std::size_t used = std::size_t(stream_.total_out);
        stream_.next_out = out.data() + used;
        stream_.avail_out = uInt(out.size() - used);
        const int status = deflate(&stream_, flush);
        if (status == Z_STREAM_ERROR) return false;
        if (last ? status == Z_STREAM_END : stream_.avail_in == 0 && stream_.avail_out > 0) break;
        out.resize(2 * out.size());
      }
    } catch (const std::bad_alloc&) {
      return false;
    }
    out.resize(std::size_t(stream_.total_out));
    return true;
  }

  z_stream stream_{};
  bool ready_ = false;
};

deflate_bands::deflate_bands(std::size_t total) {
  most_threads_ = std::clamp(std::thread::hardware_concurrency(), 1u, most_threads);
  // Four bands or more for each thread, so that they share the work evenly.
  band_bytes_ = std::clamp(total / (4 * most_threads_) + 1, least_band, most_band);
}

deflate_bands::~deflate_bands() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    closing_ = true;
  }
  waiting_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

std::uint8_t* deflate_bands::append(std::size_t bytes) {
  if (band_.size() >= band_bytes_) start_band(false);
  if (band_.capacity() == 0) band_.reserve(band_bytes_ + bytes);
  const std::size_t used = band_.size();
  band_.resize(used + bytes);
  return band_.data() + used;
}

void deflate_bands::finish() {
  if (finished_) return;
  start_band(true);
  finished_ = true;
}

// Each thread takes the bands in turn until the stream is done with.
void deflate_bands::work() {
  compressor zlib;
  for (;;) {
    job next;
    {
      std::unique_lock<std::mutex> hold(lock_);
      waiting_.wait(hold, [this] { return closing_ || !jobs_.empty(); });
      if (jobs_.empty()) return;
      next = std::move(jobs_.front());
      jobs_.pop_front();
    }
    next.done.set_value(zlib.compress(std::move(next.band), next.last));
  }
}

// Waits while twice as many bands are being compressed as there are
// threads, then gives the band to them (a thread more while there are
// fewer than most_threads_), or compresses it here where no thread can be had.
void deflate_bands::start_band(bool last) {
  while (std::size_t(std::count_if(compressing_.begin(), compressing_.end(),
                                   [](const auto& result) { return !is_ready(result); })) >= 2 * most_threads_)
    std::find_if(compressing_.begin(), compressing_.end(), [](const auto& result) {
      return !is_ready(result);
    })->wait();
  job made;
  made.band.swap(band_);
  made.last = last;
  if (!spare_bands_.empty()) {
    band_.swap(spare_bands_.back());
    spare_bands_.pop_back();
  }
  compressing_.push_back(made.done.get_future());
  if (threads_.size() < most_threads_) {
    try {
      threads_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
      if (threads_.empty()) {
        compressor here;
        made.done.set_value(here.compress(std::move(made.band), last));
        return;
      }
    }
  }
  {
    std::lock_guard<std::mutex> hold(lock_);
    jobs_.push_back(std::move(made));
  }
  waiting_.notify_one();
}

std::optional<deflate_bands::piece> deflate_bands::next(bool wait) {
  if (compressing_.empty() || (!wait && !is_ready(compressing_.front()))) return std::nullopt;
  band_result band = compressing_.front().get();
  compressing_.pop_front();
  if (!finished_) spare_bands_.push_back(std::move(band.band));
  piece out{band.made, std::move(band.bytes)};
  if (!header_given_) {
    // The header of a stream of 32 KB windows at the fastest level.
    const std::uint8_t header[] = {0x78, 0x01};
    out.bytes.insert(out.bytes.begin(), header, header + 2);
    header_given_ = true;
  }
  adler_ = std::uint32_t(adler32_combine(adler_, band.adler, z_off_t(band.length)));
  if (finished_ && compressing_.empty() && !ended_) {
    for (int shift = 24; shift >= 0; shift -= 8) out.bytes.push_back(std::uint8_t(adler_ >> shift));
    ended_ = true;
  }
  return out;
}
