#include "tutorial/tutorial_modules.h"

namespace tutorial_modules {

void load() {}

}  // namespace tutorial_modules
