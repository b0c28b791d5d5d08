#pragma once

// The progress of the feature-unlock guide (module type 1004).

#include <functional>

#include "common/common_tools.h"
#include "data/user.h"

namespace newbie_data {

using common_tools::Json;

// (0, the guide's step, the awards of the reply made displayable or none).
void getLevelNewbie(
    std::function<void(int status, const Json& lnb, data_manager::VisualAwardInfoPtr aws)>
        onFinish);
void setLevelNewbie(const Json& lnb, std::function<void(int status)> onFinish);

void load();

}  // namespace newbie_data
