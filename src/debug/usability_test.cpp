#include "debug/usability_test.h"

#include "common/console.h"

namespace usability_test {

void run(std::function<void()> onFinish) {
  console::print("【可用性测试】开始……");
  console::print("【可用性测试】结束……");
  if (onFinish) onFinish();
}

}  // namespace usability_test
