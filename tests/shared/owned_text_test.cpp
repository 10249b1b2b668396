// The texts of records: none and the empty text apart, copies of their own,
// and texts kept together in a store across its blocks.
#include "shared/owned_text.h"

#include "platform/cp437.h"

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(owned_text, none_and_the_empty_text_are_different) {
  owned_text none, empty;
  // Assigning an empty string makes the text present with no characters, while a
  // default-constructed one holds none. value_or() below tells the two apart: "~" for none, "" for
  // the empty text.
  empty = "";
  EXPECT_FALSE(none.has_value());
  EXPECT_TRUE(empty.has_value());
  EXPECT_EQ(*empty, "");
  EXPECT_EQ(empty->c_str()[0], '\0');
  EXPECT_EQ(none.value_or("~"), "~");
  EXPECT_EQ(empty.value_or("~"), "");
  owned_text copy = empty;
  EXPECT_TRUE(copy.has_value());
  copy.reset();
  EXPECT_FALSE(copy.has_value());
}

TEST(owned_text, a_copy_is_a_copy_of_its_own_of_any_text) {
  text_store store;
  owned_text kept, own;
  kept.refer_to(store.keep("kept in the store"));
  own = "a text of its own";
  owned_text copy_of_kept = kept, copy_of_own = own;
  // Addresses are compared, not characters: a copy needs storage of its own even when its source
  // only refers to a text in the store.
  EXPECT_NE(&*copy_of_kept, &*kept);
  EXPECT_NE(&*copy_of_own, &*own);
  // After this, kept refers to a text the store no longer holds, so only the copies may be read.
  store.clear();
  own = "changed";
  EXPECT_EQ(*copy_of_kept, "kept in the store");
  EXPECT_EQ(*copy_of_own, "a text of its own");
}

TEST(owned_text, moving_takes_the_text_itself_and_leaves_none) {
  text_store store;
  owned_text kept;
  kept.refer_to(store.keep("F1-1"));
  const stored_text* where = &*kept;
  owned_text moved = std::move(kept);
  // The address is unchanged by the move, so a pointer taken before it still leads to the text.
  EXPECT_EQ(&*moved, where);
  EXPECT_FALSE(kept.has_value());
  owned_text own;
  own = "own";
  where = &*own;
  // moved still refers to a text in the store here, and the assignment puts an owned text in its
  // place.
  moved = std::move(own);
  EXPECT_EQ(&*moved, where);
  EXPECT_EQ(*moved, "own");
}

TEST(owned_text, holds_texts_up_to_its_limit_and_refuses_longer_ones_unchanged) {
  owned_text text;
  text = std::string(stored_text::max_size, 'x');
  EXPECT_EQ(text->size(), stored_text::max_size);
  EXPECT_THROW(text = std::string(stored_text::max_size + 1, 'y'), std::length_error);
  // The length has to be tested before the old text is touched, or the throw would leave it
  // changed.
  EXPECT_EQ(*text, std::string(stored_text::max_size, 'x'));
  text_store store;
  EXPECT_THROW(store.keep(std::string(stored_text::max_size + 1, 'y')), std::length_error);
}

TEST(text_store, keeps_every_text_whole_across_its_blocks) {
  // A fixed seed gives the same texts on each run.
  std::mt19937 random(3);
  text_store store;
  std::vector<std::string> texts;
  std::vector<const stored_text*> kept;
  // Mostly short texts, some of several thousand characters, a few empty.
  for (int k = 0; k < 60000; ++k) {
    // One text in a thousand, 60 in all, has 3000 to 7999 characters; the others have 0 to 23.
    std::size_t length = k % 1000 == 0 ? 3000 + random() % 5000 : random() % 24;
    std::string text(length, '\0');
    for (char& c : text) c = char('a' + random() % 26);
    texts.push_back(text);
    // The addresses are checked only after the last text is kept, so a later block that moved or
    // overwrote an earlier text would show.
    kept.push_back(&store.keep(text));
  }
  for (std::size_t k = 0; k < texts.size(); ++k) {
    ASSERT_EQ(*kept[k], texts[k]) << k;
    ASSERT_EQ(kept[k]->c_str()[texts[k].size()], '\0') << k;
  }
  EXPECT_EQ(&store.keep(""), &stored_text::empty_text());
}

// A text read from a UTF-8 file keeps the characters that code page 437
// lacks behind its own: copies keep them, two texts that show alike but
// stand for different names are different texts (and hash apart), and a
// part keeps those within it.
TEST(stored_text, foreign_characters_go_with_the_text) {
  const std::vector<platform::foreign_character> ivan = {{0, 0x418}, {1, 0x432}, {2, 0x430}, {3, 0x43D}};
  const std::vector<platform::foreign_character> petr = {{0, 0x41F}, {1, 0x435}, {2, 0x442}, {3, 0x440}};
  owned_text a, b, plain;
  a.assign("????", ivan);
  b.assign("????", petr);
  plain = "????";
  EXPECT_EQ(a->view(), "????");
  EXPECT_EQ(a->size(), 4u);
  EXPECT_EQ(a->utf8(), "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD");
  EXPECT_FALSE(*a == *b);
  EXPECT_FALSE(*a == *plain);
  EXPECT_TRUE(*a == std::string_view("????")) << "as the screen sees it";
  EXPECT_NE(hash_of_text(*a), hash_of_text(*b));
  owned_text copy = a;
  EXPECT_TRUE(*copy == *a);
  EXPECT_EQ(copy->foreign_characters(), ivan);
  text_store store;
  const stored_text& kept = store.keep(*a);
  EXPECT_TRUE(kept == *a);
  EXPECT_NE(&store.keep(*plain), &kept) << "a plain ???? is never the foreign one";
  owned_text part = part_of(*a, 1, 2);
  EXPECT_EQ(part->utf8(), "\xD0\xB2\xD0\xB0");
  EXPECT_EQ(plain->foreign_count(), 0u);
}

}  // namespace
