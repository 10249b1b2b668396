#pragma once
// The memory budget for pictures. STEMMA_MEMORY_LIMIT (bytes) caps what all
// sprites of a program may hold at once, so that the paths that exist for a
// shortage of memory (a work file, printing in strips, viewing from the file)
// can be taken on purpose. Without it only the system's memory is the limit.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace picture_memory {

// Takes bytes from the budget and allocates them (uninitialised); none when
// the budget or the system has not that much left.
std::unique_ptr<std::uint8_t[]> allocate(std::size_t bytes);

// Takes bytes from the budget for memory got otherwise (a picture file mapped
// into memory); false when the budget has not that much left.
bool take(std::size_t bytes);

// Gives bytes back to the budget when their block is freed.
void release(std::size_t bytes);

// Bytes that sprites hold now.
std::size_t in_use();

// Bytes that may still be taken (as good as unlimited without a budget).
std::size_t left();

// Rows of width pixels for a band that a picture moves through: about a
// megabyte of them, or as many as the budget has room for, at least one.
int band_rows(int width);

// Allocates bytes (uninitialised) outside the budget, for work memory that is
// no picture: none when the system has not that much left.
std::unique_ptr<std::uint8_t[]> allocate_uncounted(std::size_t bytes);

}  // namespace picture_memory
