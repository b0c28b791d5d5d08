#pragma once

// The usability test of the console's test chain: it prints its start and end and finishes
// at once.

#ifndef SANGUO_DEV
#error "the debug console is part of the development build only (SANGUO_DEV)"
#endif

#include <functional>

namespace usability_test {

void run(std::function<void()> onFinish);

}  // namespace usability_test
