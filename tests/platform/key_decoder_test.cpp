/*
 * Feeds decode_key the bytes terminals send and checks the BIOS key code and the number of bytes
 * consumed that come back. Two tables, one of bare sequences and one grouped by terminal, cover
 * the plain keys; the other tests cover input that is cut short, ambiguous or no key. A consumed
 * count of 0 means the decoder needs more bytes, while a code of 0 with bytes consumed means input
 * to be dropped. The second argument says whether nothing more is coming, which settles an
 * unfinished sequence, and the answer flag marks a terminal's reply.
 */
#include "platform/key_decoder.h"

#include <string>

#include <gtest/gtest.h>

namespace platform {
namespace {

// Expected codes have the PC BIOS layout, scan code in the high byte and character in the low one:
// 0x1E61 is scan code 1E with 'a' (0x61), and 0x2D00 is Alt-X, which has no character.
struct sequence_case {
  // A C string ends at its first zero byte, so a sequence containing one can't be listed here.
  const char* bytes;
  key_code expected;
};

class terminal_sequence : public testing::TestWithParam<sequence_case> {};

// Passing true lets a row such as the lone Escape, which also begins longer sequences, be decided
// at once. The erase argument is left out, so the rows for 0x7F (Backspace) and 0x08
// (Ctrl-Backspace) also pin down its default.
TEST_P(terminal_sequence, decodes_to_its_bios_key) {
  std::string bytes = GetParam().bytes;
  decoded_key decoded = decode_key(bytes, true);
  // The message gives the length because the bytes themselves hold control characters.
  EXPECT_EQ(decoded.code, GetParam().expected) << "bytes of length " << bytes.size();
  EXPECT_EQ(decoded.consumed, bytes.size());
}

// Escape followed by 1 is split into two literals because a hex escape takes in every hex digit
// after it: unsplit, it would be the single number 0x1B1, too large for a char. UTF-8 input is
// expected as its code page 437 character with no scan code, so C3 A4 gives 0x0084 and E2 94 80
// gives 0x00C4. The euro sign (E2 82 AC) has no place in that code page and gives 0, as does the
// sequence ending in 99~, yet their bytes must still be consumed or they would block the input.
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

// Each of these inputs is a prefix of something longer; C3, for instance, is the first byte of a
// two-byte UTF-8 character. A caller must keep such bytes and try again once more have arrived.
TEST(key_decoder, waits_for_the_rest_of_a_sequence_unless_it_is_complete) {
  EXPECT_EQ(decode_key("\x1b", false).consumed, 0u);
  EXPECT_EQ(decode_key("\x1b[", false).consumed, 0u);
  EXPECT_EQ(decode_key("\x1b[1;", false).consumed, 0u);
  EXPECT_EQ(decode_key("\xc3", false).consumed, 0u);
  // Once nothing more can come, the unfinished sequence is swallowed whole as no key, so that a
  // reader can't get stuck on it.
  EXPECT_EQ(decode_key("\x1b[", true).consumed, 2u);
  EXPECT_EQ(decode_key("\x1b[", true).code, 0);
}

// In the first input 3 of the 4 bytes belong to Up and the b stays for the next call. In the
// second, another Escape follows the first, which settles the first as a key of its own even
// though more input might come; the remaining three bytes are again Up.
TEST(key_decoder, takes_one_key_at_a_time) {
  decoded_key first = decode_key("\x1b[Ab", false);
  EXPECT_EQ(first.code, key::up);
  EXPECT_EQ(first.consumed, 3u);
  decoded_key escape_then_escape = decode_key("\x1b\x1b[A", false);
  EXPECT_EQ(escape_then_escape.code, key::escape);
  EXPECT_EQ(escape_then_escape.consumed, 1u);
}

// What terminals send for the keys of the menus, the line editor and the text
// editor: xterm and tmux as they were seen to send them (tmux sends the same
// for TERM=screen and TERM=tmux-256color), the others from their terminfo
// entries (infocmp) and, for the Linux console, the kernel's own keymap.
struct terminal_key {
  // The names of the terminal and the key only label a failure; the decoder is given nothing but
  // the bytes and the erase character.
  const char* terminal;
  const char* key;
  const char* bytes;
  key_code expected;
  std::uint8_t erase = 0x7F;  // what the terminal's Backspace sends
};

// Rows with four values take the default erase character, 0x7F. A fifth value of 0x08 swaps the
// meanings of 0x7F and 0x08 between Backspace and Ctrl-Backspace. In the parameters, the modifier
// is 1 plus 1 for Shift, 2 for Alt and 4 for Ctrl: 27;4;82~ is therefore Alt and Shift with
// character 82 ('R'), expected as 0x1300 just like plain Alt-R. Ctrl-H sent as 27;5;104~ keeps its
// own code, 0x2308, since there the terminal tells it apart from Backspace.
const terminal_key keys_at_terminals[] = {
    {"xterm", "Up", "\x1b[A", key::up},
    {"xterm", "Down", "\x1b[B", key::down},
    {"xterm", "Left", "\x1b[D", key::left},
    {"xterm", "Right", "\x1b[C", key::right},
    {"xterm", "PgUp", "\x1b[5~", key::page_up},
    {"xterm", "PgDn", "\x1b[6~", key::page_down},
    {"xterm", "Home", "\x1b[H", key::home},
    {"xterm", "End", "\x1b[F", key::end},
    {"xterm", "Ins", "\x1b[2~", key::insert},
    {"xterm", "Del", "\x1b[3~", key::del},
    {"xterm", "Backspace", "\x7f", key::backspace},
    {"xterm", "Ctrl-Backspace", "\x08", key::ctrl_backspace},
    {"xterm", "Tab", "\t", key::tab},
    {"xterm", "Enter", "\r", key::enter},
    {"xterm", "Esc", "\x1b", key::escape},
    {"xterm", "F1", "\x1bOP", 0x3B00},
    {"xterm", "F2", "\x1bOQ", 0x3C00},
    {"xterm", "F3", "\x1bOR", 0x3D00},
    {"xterm", "F4", "\x1bOS", 0x3E00},
    {"xterm", "F5", "\x1b[15~", 0x3F00},
    {"xterm", "F6", "\x1b[17~", 0x4000},
    {"xterm", "F7", "\x1b[18~", 0x4100},
    {"xterm", "F8", "\x1b[19~", 0x4200},
    {"xterm", "F9", "\x1b[20~", 0x4300},
    {"xterm", "F10", "\x1b[21~", 0x4400},
    {"xterm", "Ctrl-Left", "\x1b[1;5D", 0x7300},
    {"xterm", "Ctrl-Right", "\x1b[1;5C", 0x7400},
    {"xterm", "Ctrl-Home", "\x1b[1;5H", 0x7700},
    {"xterm", "Ctrl-End", "\x1b[1;5F", 0x7500},
    {"xterm", "Ctrl-PgUp", "\x1b[5;5~", 0x8400},
    {"xterm", "Ctrl-PgDn", "\x1b[6;5~", 0x7600},
    {"xterm", "Ctrl-F4", "\x1b[1;5S", 0x6100},
    {"xterm", "Alt-R", "\x1br", 0x1300},
    {"xterm", "Alt-Shift-R", "\x1bR", 0x1300},
    {"xterm", "Alt-S", "\x1bs", 0x1F00},
    {"xterm", "Alt-X", "\x1bx", 0x2D00},
    {"xterm", "Alt-Backspace", "\x1b\x7f", key::alt_backspace},
    // In application cursor mode (terminfo's kcuu1, khome, kend).
    {"xterm", "Up", "\x1bOA", key::up},
    {"xterm", "Left", "\x1bOD", key::left},
    {"xterm", "Home", "\x1bOH", key::home},
    {"xterm", "End", "\x1bOF", key::end},
    // With the erase character Ctrl-H, xterm's Backspace sends it and Ctrl with Backspace DEL.
    {"xterm, erase ^H", "Backspace", "\x08", key::backspace, 0x08},
    {"xterm, erase ^H", "Ctrl-Backspace", "\x7f", key::ctrl_backspace, 0x08},
    // modifyOtherKeys 2, as a program may ask for it.
    {"xterm, modifyOtherKeys", "Alt-R", "\x1b[27;3;114~", 0x1300},
    {"xterm, modifyOtherKeys", "Alt-Shift-R", "\x1b[27;4;82~", 0x1300},
    {"xterm, modifyOtherKeys", "Alt-X", "\x1b[27;3;120~", 0x2D00},
    {"xterm, modifyOtherKeys", "Alt-Backspace", "\x1b[27;3;127~", key::alt_backspace},
    {"xterm, modifyOtherKeys, erase ^H", "Alt-Backspace", "\x1b[27;3;8~", key::alt_backspace, 0x08},
    {"xterm, modifyOtherKeys", "Shift-Backspace", "\x1b[27;2;127~", key::backspace},
    {"xterm, modifyOtherKeys", "Ctrl-Enter", "\x1b[27;5;13~", key::ctrl_enter},
    {"xterm, modifyOtherKeys", "Ctrl-Tab", "\x1b[27;5;9~", key::ctrl_tab},
    {"xterm, modifyOtherKeys", "Ctrl-H", "\x1b[27;5;104~", 0x2308},
    {"xterm, formatOtherKeys", "Alt-R", "\x1b[114;3u", 0x1300},
    {"xterm, formatOtherKeys", "Alt-Shift-R", "\x1b[82;4u", 0x1300},
    {"xterm, formatOtherKeys", "Alt-Backspace", "\x1b[127;3u", key::alt_backspace},
    {"xterm, formatOtherKeys", "Ctrl-Enter", "\x1b[13;5u", key::ctrl_enter},
    {"tmux", "Home", "\x1b[1~", key::home},
    {"tmux", "End", "\x1b[4~", key::end},
    {"tmux", "Up", "\x1b[A", key::up},
    {"tmux", "F1", "\x1bOP", 0x3B00},
    {"tmux", "F5", "\x1b[15~", 0x3F00},
    {"tmux", "Ctrl-Left", "\x1b[1;5D", 0x7300},
    {"tmux", "Ctrl-Home", "\x1b[1;5H", 0x7700},
    {"tmux", "Ctrl-PgDn", "\x1b[6;5~", 0x7600},
    {"tmux", "Ctrl-F4", "\x1b[1;5S", 0x6100},
    {"tmux", "Backspace", "\x7f", key::backspace},
    {"tmux", "Ctrl-Backspace", "\x08", key::ctrl_backspace},
    {"tmux", "Alt-R", "\x1br", 0x1300},
    {"tmux, extended keys", "Ctrl-Backspace", "\x1b[127;5u", key::ctrl_backspace},
    {"tmux, extended keys", "Ctrl-Tab", "\x1b[9;5u", key::ctrl_tab},
    {"screen terminfo", "Up", "\x1bOA", key::up},
    {"screen terminfo", "Home", "\x1b[1~", key::home},
    {"linux", "Up", "\x1b[A", key::up},
    {"linux", "Home", "\x1b[1~", key::home},
    {"linux", "End", "\x1b[4~", key::end},
    {"linux", "Ins", "\x1b[2~", key::insert},
    {"linux", "Del", "\x1b[3~", key::del},
    {"linux", "PgUp", "\x1b[5~", key::page_up},
    {"linux", "PgDn", "\x1b[6~", key::page_down},
    {"linux", "F1", "\x1b[[A", 0x3B00},
    {"linux", "F2", "\x1b[[B", 0x3C00},
    {"linux", "F3", "\x1b[[C", 0x3D00},
    {"linux", "F4", "\x1b[[D", 0x3E00},
    {"linux", "F5", "\x1b[[E", 0x3F00},
    {"linux", "F6", "\x1b[17~", 0x4000},
    {"linux", "F10", "\x1b[21~", 0x4400},
    {"linux", "Backspace", "\x7f", key::backspace},
    {"linux", "Ctrl-Backspace", "\x08", key::ctrl_backspace},
    {"linux", "Alt-R", "\x1br", 0x1300},
    {"linux", "Alt-S", "\x1bs", 0x1F00},
    {"linux", "Alt-X", "\x1bx", 0x2D00},
    {"linux", "Alt-Backspace", "\x1b\x7f", key::alt_backspace},
    {"linux", "Alt-Tab", "\x1b\t", key::alt_tab},
    {"rxvt", "Home", "\x1b[7~", key::home},
    {"rxvt", "End", "\x1b[8~", key::end},
    {"rxvt", "F1", "\x1b[11~", 0x3B00},
    {"rxvt", "F4", "\x1b[14~", 0x3E00},
    {"rxvt", "Ctrl-Left", "\x1bOd", 0x7300},
    {"rxvt", "Ctrl-Right", "\x1bOc", 0x7400},
    {"rxvt", "Ctrl-Home", "\x1b[7^", 0x7700},
    {"rxvt", "Ctrl-End", "\x1b[8^", 0x7500},
    {"rxvt", "Ctrl-PgUp", "\x1b[5^", 0x8400},
    {"rxvt", "Ctrl-PgDn", "\x1b[6^", 0x7600},
    {"rxvt", "Ctrl-F4", "\x1b[14^", 0x6100},
    {"rxvt", "Shift-Up", "\x1b[a", key::up},
};

// Every sequence is decoded from its own bytes, without waiting for more
// (only a lone Escape must wait: Alt with a key begins with it too), and a
// key typed right after it is left for the next read.
TEST(key_decoder, decodes_what_terminals_send_for_the_keys_of_menus_and_editors) {
  for (const terminal_key& k : keys_at_terminals) {
    // All rows share the checks below, so the trace is what tells which row failed.
    SCOPED_TRACE(std::string(k.terminal) + ": " + k.key);
    const std::string bytes = k.bytes;
    const bool lone_escape = bytes == "\x1b";
    // Only the lone Escape is declared complete. Every other row must be recognised while more
    // input is still possible, otherwise its key would be held back until a time-out.
    decoded_key decoded = decode_key(bytes, lone_escape, k.erase);
    EXPECT_EQ(decoded.code, k.expected) << std::hex << decoded.code;
    EXPECT_EQ(decoded.consumed, bytes.size());
    if (lone_escape) continue;
    // The appended Up starts with an Escape of its own; a decoder that read too far would show it
    // in the consumed count.
    decoded_key followed = decode_key(bytes + "\x1b[A", false, k.erase);
    EXPECT_EQ(followed.code, k.expected);
    EXPECT_EQ(followed.consumed, bytes.size());
  }
}

// These two bytes can be Alt with O or the start of a sequence such as the one for F1, Escape O P.
// Unlike Escape [, which gives code 0 when nothing follows, this pair then counts as a real key
// with scan code 18.
TEST(key_decoder, escape_alone_or_before_o_is_decided_only_when_nothing_more_comes) {
  EXPECT_EQ(decode_key("\x1bO", false).consumed, 0u);
  EXPECT_EQ(decode_key("\x1bO", true).code, 0x1800) << "Alt with O";
  EXPECT_EQ(decode_key("\x1bO", true).consumed, 2u);
}

TEST(key_decoder, skips_reports_that_are_no_keys_and_passes_over_sub_parameters) {
  // A mouse report, a device attributes report, kitty's keypad 0.
  for (const char* bytes : {"\x1b[<0;10;5M", "\x1b[?1;2c", "\x1b[57399u"}) {
    decoded_key decoded = decode_key(bytes, false);
    // Adding 1 steps over the leading Escape, so a failure message doesn't send the sequence to
    // the terminal it is printed on.
    EXPECT_EQ(decoded.code, 0) << bytes + 1;
    EXPECT_EQ(decoded.consumed, std::string(bytes).size()) << bytes + 1;
  }
  // The colon separates sub-parameters within one parameter, so 97:65 is a single key field and
  // the 2 after the semicolon is still the modifier. All 10 bytes belong to the key.
  decoded_key shifted = decode_key("\x1b[97:65;2u", false);  // kitty: a with Shift, whose shifted key is A
  EXPECT_EQ(shifted.code, 0x1E41);
  EXPECT_EQ(shifted.consumed, 10u);
}

// An answer has code 0 like other input that is no key; the flag is what lets a caller pick it out
// for whoever asked.
TEST(key_decoder, tells_the_terminals_answers_from_keys) {
  // kitty's graphics answer (ended by ESC \ or BEL), the device attributes,
  // xterm's cell size, a mouse report.
  for (const std::string bytes :
       {"\x1b_Gi=31;OK\x1b\\", "\x1b_Gi=31;ENOENT:x\a", "\x1b[?63;1;2;4c", "\x1b[6;20;10t", "\x1b[<0;10;5M"}) {
    // Each answer is tried alone and with Up right behind it: the decoder must stop at the
    // answer's own end and leave the key unread.
    for (const std::string& followed : {bytes, bytes + "\x1b[A"}) {
      decoded_key decoded = decode_key(followed, false);
      EXPECT_TRUE(decoded.answer) << bytes.substr(1);
      EXPECT_EQ(decoded.code, 0) << bytes.substr(1);
      EXPECT_EQ(decoded.consumed, bytes.size()) << bytes.substr(1);
    }
  }
  // The lone Escape needs the input to be complete, so all five are decoded that way.
  for (const char* key : {"\x1b[A", "\x1b[5;5~", "\x1bx", "x", "\x1b"}) EXPECT_FALSE(decode_key(key, true).answer);
}

TEST(key_decoder, an_answer_not_yet_ended_waits_and_one_never_ended_was_escape_and_keys) {
  EXPECT_EQ(decode_key("\x1b_Gi=31;O", false).consumed, 0u);
  // The last Escape may be the first half of the closing Escape and backslash, so nothing can be
  // decided yet.
  EXPECT_EQ(decode_key("\x1b_Gi=31;OK\x1b", false).consumed, 0u);
  for (const char* never_ended : {"\x1b_Gi=31;O", "\x1b_", "\x1b_x\x1b[A"}) {
    // Only the input with a bracket is passed as incomplete: its second Escape is followed by [
    // and not by a backslash, which already proves that no answer is being sent. The other two
    // could still go on, so they are given up only when the input is complete.
    const bool complete = std::string(never_ended).find('[') == std::string::npos;
    decoded_key decoded = decode_key(never_ended, complete);
    EXPECT_EQ(decoded.code, key::escape) << never_ended + 1;
    EXPECT_EQ(decoded.consumed, 1u) << never_ended + 1;
    EXPECT_FALSE(decoded.answer);
  }
  // Giving up consumes the Escape alone, so the underscore comes next as an ordinary key: scan
  // code 0C with character 5F.
  EXPECT_EQ(decode_key("_", true).code, 0x0C5F) << "the key after Escape, typed";
}

}  // namespace
}  // namespace platform
