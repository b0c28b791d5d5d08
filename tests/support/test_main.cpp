// The main of every test executable: each test process works in a fresh
// folder of its own (support/temp_dir.h).

#include <gtest/gtest.h>

#include "support/temp_dir.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  test_support::detail::enterProcessFolder();
  int result = RUN_ALL_TESTS();
  test_support::detail::leaveProcessFolder();
  return result;
}
