#pragma once
// A growable array of owned records with positions counted from 1; 0 means
// "none" wherever a position is returned.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "pedigree/person.h"

// A record that an array holds: one given to it, deleted with it, or one
// made in room that outlives the array's records, only destroyed.
class held_record {
 public:
  explicit held_record(std::unique_ptr<data_object> given) noexcept
      : bits_(reinterpret_cast<std::uintptr_t>(given.release())) {}
  static held_record made_in_place(data_object* record) noexcept {
    return held_record(reinterpret_cast<std::uintptr_t>(record) | in_place);
  }
  held_record(held_record&& other) noexcept : bits_(other.bits_) { other.bits_ = 0; }
  held_record& operator=(held_record&& other) noexcept;
  ~held_record() { drop(); }

  data_object* get() const noexcept { return reinterpret_cast<data_object*>(bits_ & ~in_place); }

 private:
  static constexpr std::uintptr_t in_place = 1;
  explicit held_record(std::uintptr_t bits) noexcept : bits_(bits) {}
  void drop() noexcept;

  std::uintptr_t bits_;
};

class array {
 public:
  // Asks for wanted_capacity slots, halving the number while there is no
  // memory; the capacity reached is also the first increment. Reports code
  // 8 "Out of memory in array::array()" when not even one slot can be had.
  explicit array(int wanted_capacity);
  array(const array&) = delete;
  array& operator=(const array&) = delete;
  // The records move with the array; references between them stay valid.
  array(array&&) = default;
  array& operator=(array&&) = default;

  // A new empty record of the class that the array holds, none without memory.
  virtual std::unique_ptr<data_object> new_member() = 0;
  virtual ~array();

  int count() const { return int(elements_.size()); }
  int capacity() const { return capacity_; }
  int increment() const { return increment_; }
  // The record at a position from 1 to count().
  data_object* element(int position) const { return elements_[std::size_t(position - 1)].get(); }

  // The position of the first record whose key equals the text exactly, or 0.
  int find(std::string_view key) const;
  // Deletes the record at the position; later records move down. Returns 1.
  int remove(int position);
  // Moves the record at the position to position 1 or to the last position,
  // the records between shifting by one. Return 1.
  int move_to_start(int position);
  int move_to_end(int position);
  // Deletes all records; the capacity stays.
  void clear();
  // Room for this many records at least, set aside at once (the system
  // gives its memory only as it is filled); without memory for it the array
  // grows as before.
  void reserve(int records);

 protected:
  // Appends the record and returns 1, taking it over. When the array is full
  // it grows first; if it cannot, code 8 is reported, 0 returned and the
  // record stays with the caller.
  int add_record(std::unique_ptr<data_object>& record);
  // As add_record, for a record made in room that outlives the array's
  // records; when it cannot be added it is destroyed.
  int add_made_in_place(data_object* record);

 private:
  bool grow();

  int capacity_ = 0;
  int increment_ = 0;
  std::vector<held_record> elements_;
};
