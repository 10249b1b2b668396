#pragma once
// A text loaded from bytes and written back to bytes, through temporary
// streams, by anything that loads and writes texts (the editor, its text).

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace textui_test {

template <class text_holder>
void load_bytes(text_holder& text, const std::string& bytes) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::rewind(file);
  EXPECT_EQ(text.load(file), 1);
  std::fclose(file);
}

template <class text_holder>
std::string written_bytes(text_holder& text) {
  std::FILE* file = std::tmpfile();
  EXPECT_EQ(text.write(file), 1);
  std::rewind(file);
  std::string bytes;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, got);
  std::fclose(file);
  return bytes;
}

}  // namespace textui_test
