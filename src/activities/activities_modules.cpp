#include "activities/activities_modules.h"

namespace activities_modules {

void load() {}

}  // namespace activities_modules
