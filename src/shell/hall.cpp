#include "shell/hall.h"

namespace hall {

void initGame() {}

}  // namespace hall
