#include "platform/key_decoder.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

struct sequence_case {
  const char* bytes;
  key_code expected;
};

class terminal_sequence : public testing::TestWithParam<sequence_case> {};

TEST_P(terminal_sequence, decodes_to_its_bios_key) {
  std::string bytes = GetParam().bytes;
  decoded_key decoded = decode_key(bytes, true);
  EXPECT_EQ(decoded.code, GetParam().expected) << "bytes of length " << bytes.size();
  EXPECT_EQ(decoded.consumed, bytes.size());
}

INSTANTIATE_TEST_SUITE_P(
    keys, terminal_sequence,
    testing::Values(sequence_case{"\x1b[A", key::up}, sequence_case{"\x1bOB", key::down},
                    sequence_case{"\x1b[C", key::right}, sequence_case{"\x1b[D", key::left},
                    sequence_case{"\x1b[H", key::home}, sequence_case{"\x1b[F", key::end},
                    sequence_case{"\x1b[1~", key::home}, sequence_case{"\x1b[4~", key::end},
                    sequence_case{"\x1b[7~", key::home}, sequence_case{"\x1b[2~", key::insert},
                    sequence_case{"\x1b[3~", key::del}, sequence_case{"\x1b[5~", key::page_up},
                    sequence_case{"\x1b[6~", key::page_down}, sequence_case{"\x1bOP", key::f1},
                    sequence_case{"\x1b[[A", key::f1}, sequence_case{"\x1b[11~", key::f1},
                    sequence_case{"\x1bOS", key::function(4)}, sequence_case{"\x1b[21~", key::f10},
                    sequence_case{"\x1b[1;5D", key::ctrl_left}, sequence_case{"\x1b[1;5C", key::ctrl_right},
                    sequence_case{"\x1b[1;5H", key::ctrl_home}, sequence_case{"\x1b[1;5F", key::ctrl_end},
                    sequence_case{"\x1b[5;5~", key::ctrl_page_up}, sequence_case{"\x1b[6;5~", key::ctrl_page_down},
                    sequence_case{"\x1b[5^", key::ctrl_page_up}, sequence_case{"\x1bOd", key::ctrl_left},
                    sequence_case{"\x1b[1;5S", key::ctrl_function(4)},
                    sequence_case{"\x1b[14;5~", key::ctrl_function(4)}, sequence_case{"\x1b[Z", key::shift_tab},
                    sequence_case{"\x7f", key::backspace}, sequence_case{"\x08", key::ctrl_backspace},
                    sequence_case{"\r", key::enter}, sequence_case{"\n", key::enter}, sequence_case{"\t", key::tab},
                    sequence_case{"\x1b", key::escape}, sequence_case{"\x1bx", 0x2D00}, sequence_case{"\x1bX", 0x2D00},
                    sequence_case{"\x1b"
                                  "1",
                                  0x7800},
                    sequence_case{"a", 0x1E61}, sequence_case{"A", 0x1E41}, sequence_case{" ", key::space},
                    sequence_case{"/", 0x352F}, sequence_case{"\x01", 0x1E01}, sequence_case{"\x1a", 0x2C1A},
                    sequence_case{"\xc3\xa4", 0x0084}, sequence_case{"\xe2\x94\x80", 0x00C4},
                    sequence_case{"\x1b[99~", 0}, sequence_case{"\xe2\x82\xac", 0}));

TEST(key_decoder, waits_for_the_rest_of_a_sequence_unless_it_is_complete) {
  EXPECT_EQ(decode_key("\x1b", false).consumed, 0u);
  EXPECT_EQ(decode_key("\x1b[", false).consumed, 0u);
  EXPECT_EQ(decode_key("\x1b[1;", false).consumed, 0u);
  EXPECT_EQ(decode_key("\xc3", false).consumed, 0u);
  EXPECT_EQ(decode_key("\x1b[", true).consumed, 2u);
  EXPECT_EQ(decode_key("\x1b[", true).code, 0);
}

TEST(key_decoder, takes_one_key_at_a_time) {
  decoded_key first = decode_key("\x1b[Ab", false);
  EXPECT_EQ(first.code, key::up);
  EXPECT_EQ(first.consumed, 3u);
  decoded_key escape_then_escape = decode_key("\x1b\x1b[A", false);
  EXPECT_EQ(escape_then_escape.code, key::escape);
  EXPECT_EQ(escape_then_escape.consumed, 1u);
}

}  // namespace
}  // namespace platform
