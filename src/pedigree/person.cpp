/*
 * Implements the copying and ownership rules of the person records and of the texts, links and
 * text lines they hold. Each of these is either a reference into storage that must outlive it or a
 * block of its own: capacity_ tells which for links, the low bit of bits_ for text lines. Changing
 * a referenced list first gives it a block of its own, so shared tables and stores are not written
 * through it. Running out of memory becomes a false result or a reported error, except in the list
 * operations, which let std::bad_alloc through.
 */
#include "pedigree/person.h"

#include <algorithm>
#include <new>
#include <utility>

#include "shared/error_reporter.h"

// No store is passed on, so the target gets its own copy even when the source's text lies in a
// store.
bool copy_text(owned_text& target, const owned_text& source) {
  if (!source) {
    target.reset();
    return true;
  }
  return set_text(target, *source);
}

namespace {

// A text (a view, or a stored text with its foreign characters) kept in the
// store, or copied into a block of the target's own.
template <class text_type>
bool give_text(owned_text& target, const text_type& source, text_store* texts) {
  try {
    if (texts) {
      target.refer_to(texts->keep(source));
    } else {
      target = source;
    }
  } catch (const std::bad_alloc&) {
    // The target's earlier text must not pass for the new one after a failure.
    target.reset();
    return false;
  }
  return true;
}

}  // namespace

bool set_text(owned_text& target, std::string_view source, text_store* texts) {
  return give_text(target, source, texts);
}

bool set_text(owned_text& target, const stored_text& source, text_store* texts) {
  return give_text(target, source, texts);
}

member_links::member_links(const member_links& other) { *this = other; }

// The source is left with capacity 0, so its destructor does not delete the block that moved here.
member_links::member_links(member_links&& other) noexcept
    : first_(std::exchange(other.first_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

// Reached when at least one side owns its list; refer_to releases the target's own block before
// taking the view.
member_links& member_links::assign(const member_links& other) {
  if (this == &other) return *this;
  if (other.capacity_ == 0) {
    refer_to(other.first_, other.size_);
  } else {
    take_copy(other.begin(), other.size_, other.size_);
  }
  return *this;
}

member_links& member_links::operator=(member_links&& other) noexcept {
  if (this != &other) {
    release();
    first_ = std::exchange(other.first_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

member_links& member_links::operator=(std::initializer_list<person*> links) {
  take_copy(links.begin(), links.size(), links.size());
  return *this;
}

// The new block is filled before the old one is released: a failed allocation leaves the list
// unchanged, and first may point into the old block, as it does when push_back grows the list.
void member_links::take_copy(const_iterator first, std::size_t count, std::size_t capacity) {
  if (capacity == 0) {
    clear();
    return;
  }
  auto* own = new person*[capacity];
  std::copy_n(first, count, own);
  release();
  first_ = own;
  size_ = std::uint32_t(count);
  capacity_ = std::uint32_t(capacity);
}

void member_links::push_back(person* link) {
  // A view is copied even when its size is not 0, or the new link would overwrite the shared
  // table. A view of 3 links moves to room for 6, a view of 1 to room for 4, and a full list of 4
  // grows to 8.
  if (capacity_ == 0 || size_ == capacity_) take_copy(begin(), size_, std::max<std::size_t>(4, 2 * std::size_t(size_)));
  first_[size_++] = link;
}

void member_links::clear() noexcept {
  release();
  first_ = nullptr;
  size_ = capacity_ = 0;
}

namespace {

const owned_text& no_text() {
  static const owned_text none;
  return none;
}

}  // namespace

text_line_list& text_line_list::operator=(text_line_list&& other) noexcept {
  if (this != &other) {
    release();
    bits_ = std::exchange(other.bits_, 0);
  }
  return *this;
}

const owned_text& text_line_list::operator[](std::size_t line) const {
  return line < lines_held() ? lines()[line] : no_text();
}

// The line must be below line_count. Even a mere read through this overload makes the block of
// ten, so reading is better done through a const list.
owned_text& text_line_list::operator[](std::size_t line) {
  if (!(bits_ & own_block)) {
    void* room = ::operator new(sizeof(header) + line_count * sizeof(owned_text));
    auto* own = new (room) header{line_count};
    auto* own_lines = reinterpret_cast<owned_text*>(own + 1);
    // Lines kept in a store are the same texts in the block of its own.
    for (std::size_t k = 0; k < line_count; ++k) {
      new (own_lines + k) owned_text;
      if (k < lines_held() && lines()[k]) own_lines[k].refer_to(*lines()[k]);
    }
    // Switched only now, because the loop still reads the old block through lines(). The low bit
    // is free for the mark since a block's address is aligned for its header.
    bits_ = reinterpret_cast<std::uintptr_t>(own) | own_block;
  }
  return lines()[line];
}

void text_line_list::clear() noexcept {
  release();
  bits_ = 0;
}

void text_line_list::keep(const stored_text* const* kept, std::size_t count, text_store& texts) {
  clear();
  if (count == 0) return;
  void* room = texts.room(sizeof(header) + count * sizeof(owned_text), alignof(header));
  auto* kept_block = new (room) header{count};
  auto* kept_lines = reinterpret_cast<owned_text*>(kept_block + 1);
  for (std::size_t k = 0; k < count; ++k) {
    new (kept_lines + k) owned_text;
    if (kept[k]) kept_lines[k].refer_to(*kept[k]);
  }
  bits_ = reinterpret_cast<std::uintptr_t>(kept_block);
}

// Leaves bits_ pointing at the freed block; callers must set it straight afterwards.
void text_line_list::release() noexcept {
  if (!(bits_ & own_block)) return;
  for (std::size_t k = 0; k < line_count; ++k) lines()[k].~owned_text();
  ::operator delete(block());
}

bool text_line_filling::set(std::size_t line, std::string_view text) {
  try {
    if (!texts_) {
      lines_[line] = text;
      return true;
    }
    kept_[line] = &texts_->keep(text);
    // Lines must come in rising order, as the last one set decides the length: setting 0 and then
    // 4 gives 5 lines, with 1 to 3 none.
    present_ = line + 1;
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool text_line_filling::finish() {
  // Without a store, set() has already written the lines into the list.
  if (!texts_ || present_ == 0) return true;
  try {
    lines_.keep(kept_.data(), present_, *texts_);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

person& person::operator=(const person& source) {
  if (this == &source) return *this;
  diagnosis = source.diagnosis;
  father = source.father;
  mother = source.mother;
  gender = source.gender;
  try {
    children = source.children;
    spouses = source.spouses;
  } catch (const std::bad_alloc&) {
    // Both lists are emptied, so that neither keeps links from before the assignment.
    children.clear();
    spouses.clear();
    errors.report(8, "Out of memory in person::operator=()");
  }
  for (auto field : {&person::id, &person::father_id, &person::mother_id})
    if (!copy_text(this->*field, source.*field)) errors.report(8, "Out of memory in person::operator=()");
  return *this;
}

void person::unlink() {
  father = nullptr;
  mother = nullptr;
  children.clear();
  spouses.clear();
}

tab_person& tab_person::operator=(const tab_person& source) {
  if (this == &source) return *this;
  person::operator=(source);
  column = source.column;
  row = source.row;
  linkage_proband = source.linkage_proband;
  for (std::size_t k = 0; k < text_line_list::line_count; ++k) {
    bool copied = false;
    try {
      // The try is for text_lines[k], which may throw while making its block; copy_text itself
      // answers false. Each line is tried separately, so one failure does not stop the rest.
      copied = copy_text(text_lines[k], source.text_lines[k]);
    } catch (const std::bad_alloc&) {
    }
    if (!copied) errors.report(1, "Out of memory in tab_person::operator=()");
  }
  return *this;
}

void tab_person::reset_layout() {
  column = -1;
  row = 0;
  placed = 0;
}
