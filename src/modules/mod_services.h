#pragma once

// Loads the module channel with its four services (activeness, sweep, VIP
// shop, feature-unlock guide) and hands it to the data layer. The data layer's
// loading calls it once, before the first login.

namespace mod_services {

void load();

}  // namespace mod_services
