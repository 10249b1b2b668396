// The main of every test program: whatever a test starts runs with no
// keyboard (an empty key script) and no screen, so that nothing can wait at
// the keyboard of whoever runs the tests.
#include <cstdlib>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  ::setenv("STEMMA_KEYS", STEMMA_NO_KEYS_SCRIPT, 1);
  ::setenv("STEMMA_SCREEN", "none", 1);
  ::setenv("STEMMA_DISPLAY", "none", 1);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
