#include "debug/test_manager.h"

#include <cstddef>
#include <memory>

#include "common/console.h"
#include "debug/usability_test.h"

namespace test_manager {

namespace {

void runFrom(std::size_t index) {
  const auto& chain = tests();
  if (index >= chain.size()) {
    console::print("All tests finished!");
    return;
  }
  // A test that calls its finish twice still starts the next test once.
  auto done = std::make_shared<bool>(false);
  chain[index]([index, done] {
    if (*done) return;
    *done = true;
    runFrom(index + 1);
  });
}

}  // namespace

const std::vector<Test>& tests() {
  static const std::vector<Test> chain = {usability_test::run};
  return chain;
}

void run() {
  runFrom(0);
}

}  // namespace test_manager
