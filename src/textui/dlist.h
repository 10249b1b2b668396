#pragma once
// dlist: the list of the user-interface toolkit. A ring of doubly linked
// nodes holding element pointers, with a current position counted from 1
// (0 when empty). Elements belong to the caller unless the list was built as
// owning, in which case clearing the list deletes them.

#include <cstdint>
#include <new>

#include "shared/error_reporter.h"

namespace textui {

namespace dlist_result {
inline constexpr int ok = 0;
inline constexpr int no_memory = 8;
inline constexpr int empty = 60;
inline constexpr int at_end = 61;
}  // namespace dlist_result

template <typename T>
class dlist {
 public:
  explicit dlist(bool owns = false) : owns_(owns) {}
  ~dlist() { clear(); }
  dlist(const dlist&) = delete;
  dlist& operator=(const dlist&) = delete;

  // Puts the element after the current node (or as the only node) and makes it current.
  int add(T* element) {
    node* added = new (std::nothrow) node;
    if (!added) return dlist_result::no_memory;
    added->element = element;
    if (!current_) {
      added->next = added->previous = added;
      last_ = added;
    } else {
      added->previous = current_;
      added->next = current_->next;
      current_->next->previous = added;
      current_->next = added;
      if (current_ == last_) last_ = added;
    }
    current_ = added;
    ++count_;
    ++position_;
    return dlist_result::ok;
  }

  // Unlinks the current node and returns its element; the successor becomes
  // current, or the predecessor when the last node went.
  T* linkout() {
    if (!current_) return empty_list("dlist is empty (linkout)");
    node* gone = current_;
    T* element = gone->element;
    if (count_ == 1) {
      last_ = current_ = nullptr;
      position_ = 0;
    } else {
      gone->previous->next = gone->next;
      gone->next->previous = gone->previous;
      if (gone == last_) {
        last_ = current_ = gone->previous;
        --position_;
      } else {
        current_ = gone->next;
      }
    }
    --count_;
    delete gone;
    return element;
  }

  T* get() {
    if (!current_) return empty_list("dlist is empty (get)");
    return current_->element;
  }

  // Puts the element in the current node and returns the one it replaces.
  T* update(T* element) {
    if (!current_) return empty_list("dlist is empty (update)");
    T* old = current_->element;
    current_->element = element;
    return old;
  }

  int next() {
    if (position_ >= count_) return dlist_result::at_end;
    current_ = current_->next;
    ++position_;
    return dlist_result::ok;
  }

  int prev() {
    if (position_ < 2) return dlist_result::at_end;
    current_ = current_->previous;
    --position_;
    return dlist_result::ok;
  }

  int first() {
    if (!last_) return dlist_result::empty;
    current_ = last_->next;
    position_ = 1;
    return dlist_result::ok;
  }

  int last() {
    if (!last_) return dlist_result::empty;
    current_ = last_;
    position_ = count_;
    return dlist_result::ok;
  }

  int clear() {
    if (last_) {
      node* walk = last_->next;
      last_->next = nullptr;
      while (walk) {
        node* following = walk->next;
        if (owns_) delete walk->element;
        delete walk;
        walk = following;
      }
    }
    last_ = current_ = nullptr;
    count_ = position_ = 0;
    return dlist_result::ok;
  }

  std::uint32_t count() const { return count_; }
  std::uint32_t position() const { return position_; }
  bool owns() const { return owns_; }
  int error() const { return error_; }

 private:
  struct node {
    node* next = nullptr;
    node* previous = nullptr;
    T* element = nullptr;
  };

  T* empty_list(const char* message) {
    error_ = dlist_result::empty;
    errors.report(dlist_result::empty, "%s", message);
    return nullptr;
  }

  node* last_ = nullptr;
  node* current_ = nullptr;
  std::uint32_t count_ = 0;
  std::uint32_t position_ = 0;
  bool owns_;
  int error_ = 0;
};

}  // namespace textui
