#pragma once
// A growable array of owned records with positions counted from 1; 0 means
// "none" wherever a position is returned.

#include <memory>
#include <string_view>
#include <vector>

#include "pedigree/person.h"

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

 protected:
  // Appends the record and returns 1, taking it over. When the array is full
  // it grows first; if it cannot, code 8 is reported, 0 returned and the
  // record stays with the caller.
  int add_record(std::unique_ptr<data_object>& record);

 private:
  bool grow();

  int capacity_ = 0;
  int increment_ = 0;
  std::vector<std::unique_ptr<data_object>> elements_;
};
