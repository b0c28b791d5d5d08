#include "army/army_modules.h"

namespace army_modules {

void load() {}

}  // namespace army_modules
