#pragma once

// The console's test chain (`autoTest`): the tests run one after the other, each started with
// a finish callback that starts the next; after the last, "All tests finished!" is printed.

#ifndef SANGUO_DEV
#error "the debug console is part of the development build only (SANGUO_DEV)"
#endif

#include <functional>
#include <vector>

namespace test_manager {

// A test: runs, and calls its argument once when it has finished.
using Test = std::function<void(std::function<void()> onFinish)>;

// The chain's tests, in order.
const std::vector<Test>& tests();

// Runs the chain from its first test.
void run();

}  // namespace test_manager
