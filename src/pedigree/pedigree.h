#pragma once
// The pedigree: the members of one or more families as an array of owned
// person records, with the links between parents, children and spouses.

#include <concepts>
#include <memory>
#include <string>
#include <vector>

#include "pedigree/array.h"
#include "pedigree/person.h"
#include "shared/block_store.h"

class data_file;

// Set whenever the members of the pedigree have been replaced or edited, so
// that the next display links them again; cleared once it has.
extern int relink_needed;

class persongarray : public array {
 public:
  explicit persongarray(int wanted_capacity = 20) : array(wanted_capacity) {}

  std::unique_ptr<data_object> new_member() override;
  person* member(int position) const { return static_cast<person*>(element(position)); }
  // Appends the record (see array::add_record): 1, or 0 with the record still
  // the caller's.
  template <std::derived_from<person> record_type>
  int add(std::unique_ptr<record_type>& record) {
    std::unique_ptr<data_object> base(record.release());
    int added = add_record(base);
    if (!added) record.reset(static_cast<record_type*>(base.release()));
    return added;
  }
};

class pedigree : public persongarray {
 public:
  explicit pedigree(int wanted_capacity = 20) : persongarray(wanted_capacity) {}
  pedigree(pedigree&&) = default;
  pedigree& operator=(pedigree&&) = default;
  ~pedigree() override { clear(); }

  // Links parents, children and spouses from the identifiers, adding members
  // for missing parents and reporting parents of the wrong sex. Nothing
  // happens while the pedigree is linked. 1 when the error reporter holds no
  // error code afterwards, else 0.
  virtual int do_pointers();

  // Drops every member's links, when the pedigree is linked.
  void unlink_all();
  // reset_layout of every member.
  void reset_all_layouts();
  // Resets the member's layout marks and gives it as a tab_person.
  tab_person* member_for_layout(int position);
  // Writes the members in order, stopping at the first that fails: 1 when
  // all were written, else 0.
  int save_all(data_file& file);
  // Deletes every member, with the links and texts kept for them; the
  // pedigree is then not linked.
  void clear();

  // Where the texts of members read from files are kept, for as long as the
  // pedigree holds members: until clear() or its end.
  text_store& texts() { return texts_; }

  bool linked = false;  // while the links of all members are current
  // The members were read from a file that was read as UTF-8: their texts
  // are written as UTF-8 again. clear() forgets it.
  bool utf8 = false;

 protected:
  // Room for members that the pedigree makes itself, taken in blocks and
  // freed all at once: until clear() or its end.
  block_store& member_room() { return member_room_; }

 private:
  friend class pedigree_linker;

  // The links of every member while the pedigree is linked: each member's
  // children and spouses are views into these tables.
  std::vector<person*> child_links_;
  std::vector<person*> spouse_links_;
  text_store texts_;
  block_store member_room_;
};

class tab_pedigree : public pedigree {
 public:
  explicit tab_pedigree(int wanted_capacity = 20) : pedigree(wanted_capacity) {}

  std::unique_ptr<data_object> new_member() override;
  tab_person* member(int position) const { return static_cast<tab_person*>(element(position)); }
  template <std::derived_from<tab_person> record_type>
  int add(std::unique_ptr<record_type>& record) {
    return persongarray::add(record);
  }
  // A new empty record made in the pedigree's own room, for the caller to
  // fill and then either add (add_made) or drop (drop_made) before it makes
  // the next; none after a report of code 8.
  tab_person* make_member();
  // Appends the record made last: 1, or 0 after a report of code 8 (the
  // record is then dropped).
  int add_made(tab_person* made);
  void drop_made(tab_person* made);
};

// Writes the pedigree as a DAT file: into a new file beside the named one,
// which replaces it only when every record was written; as UTF-8 when the
// members were read from a UTF-8 file. 1 when the pedigree was written and
// the error reporter holds no error code, else 0.
int save_pedigree(pedigree& members, const std::string& name);
