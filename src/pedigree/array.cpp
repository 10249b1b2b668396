/*
 * Keeps records behind one-word holders in a vector and tracks the capacity itself, so room is set
 * aside only in the constructor, grow() and reserve(), where running out of memory is caught. Both
 * add functions compare the count with that capacity before they append. Removing and moving shift
 * the holders, not the records, so pointers to the remaining records stay valid.
 */
#include "pedigree/array.h"

#include <algorithm>
#include <new>

#include "shared/error_reporter.h"

held_record& held_record::operator=(held_record&& other) noexcept {
  if (this != &other) {
    drop();
    bits_ = other.bits_;
    other.bits_ = 0;
  }
  return *this;
}

void held_record::drop() noexcept {
  // A holder that was moved from has bits_ 0 and takes the delete branch, where deleting null does
  // nothing.
  if (bits_ & in_place) {
    get()->~data_object();
  } else {
    delete get();
  }
  bits_ = 0;
}

array::array(int wanted_capacity) {
  for (int n = wanted_capacity; n >= 1; n /= 2) {
    try {
      elements_.reserve(std::size_t(n));
    } catch (const std::bad_alloc&) {
      continue;
    }
    capacity_ = increment_ = n;
    return;
  }
  errors.report(8, "Out of memory in array::array()");
}

array::~array() { clear(); }

// Each growth adds at least the present capacity, so that appending n records
// costs time in proportion to n; a step that fails is halved, and a smaller
// step that succeeded is kept for later growth.
bool array::grow() {
  // The 1 lets an array that got no slot at first still try; with increment_ 10 and capacity_ 40
  // the steps tried are 40, 20, 10, 5, 2, 1.
  int step = std::max({increment_, capacity_, 1});
  for (; step > 0; step /= 2) {
    try {
      elements_.reserve(std::size_t(capacity_) + std::size_t(step));
    } catch (const std::bad_alloc&) {
      increment_ = step / 2;
      continue;
    } catch (const std::length_error&) {
      increment_ = step / 2;
      continue;
    }
    capacity_ += step;
    return true;
  }
  return false;
}

int array::add_record(std::unique_ptr<data_object>& record) {
  if (count() == capacity_ && !grow()) return errors.report(8, nullptr);
  elements_.emplace_back(std::move(record));
  return 1;
}

int array::add_made_in_place(data_object* record) {
  // Held from the start, so that the early return below destroys the record through held's
  // destructor.
  held_record held = held_record::made_in_place(record);
  if (count() == capacity_ && !grow()) return errors.report(8, nullptr);
  elements_.push_back(std::move(held));
  return 1;
}

int array::find(std::string_view key) const {
  for (std::size_t i = 0; i < elements_.size(); ++i) {
    const stored_text* own_key = elements_[i].get()->key();
    if (own_key && *own_key == key) return int(i) + 1;
  }
  return 0;
}

int array::remove(int position) {
  elements_.erase(elements_.begin() + (position - 1));
  return 1;
}

int array::move_to_start(int position) {
  auto at = elements_.begin() + (position - 1);
  // With A B C D and position 3 this gives C A B D.
  std::rotate(elements_.begin(), at, at + 1);
  return 1;
}

int array::move_to_end(int position) {
  auto at = elements_.begin() + (position - 1);
  std::rotate(at, at + 1, elements_.end());
  return 1;
}

void array::clear() { elements_.clear(); }

void array::reserve(int records) {
  if (records <= capacity_) return;
  try {
    elements_.reserve(std::size_t(records));
  } catch (const std::bad_alloc&) {
    return;
  } catch (const std::length_error&) {
    return;
  }
  capacity_ = records;
}
