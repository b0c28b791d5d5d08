#include "zhengba/zhengba_modules.h"

namespace zhengba_modules {

void load() {}

}  // namespace zhengba_modules
