#include "zhengzhan/zhengzhan_modules.h"

namespace zhengzhan_modules {

void load() {}

}  // namespace zhengzhan_modules
