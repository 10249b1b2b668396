// The main of every test program: whatever a test starts runs with no
// keyboard (an empty key script) and no screen, so that nothing can wait at
// the keyboard of whoever runs the tests, and keeps its temporary files, tmux
// servers' sockets included, in the build's folder of temporaries, which the
// suite checks is empty after its last test.
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  ::setenv("STEMMA_KEYS", STEMMA_NO_KEYS_SCRIPT, 1);
  ::setenv("STEMMA_SCREEN", "none", 1);
  ::setenv("STEMMA_DISPLAY", "none", 1);
  std::filesystem::create_directories(STEMMA_TEST_TEMPORARIES);
  ::setenv("TMPDIR", STEMMA_TEST_TEMPORARIES, 1);
  ::setenv("TMUX_TMPDIR", STEMMA_TEST_TEMPORARIES, 1);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
