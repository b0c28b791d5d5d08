#include "data/channel_bridge.h"

#include <utility>

namespace channel_bridge {

namespace {
std::shared_ptr<DERizizoveZOR>& current() {
  static std::shared_ptr<DERizizoveZOR> bridge = std::make_shared<RecordingBridge>();
  return bridge;
}
}  // namespace

void RecordingBridge::submitData(const std::string& uid, const std::string& name,
                                 const std::string& level, const std::string& zoneId,
                                 const std::string& zoneName) {
  submitted.push_back({uid, name, level, zoneId, zoneName});
}

DERizizoveZOR& bridge() {
  return *current();
}

std::shared_ptr<DERizizoveZOR> setBridge(std::shared_ptr<DERizizoveZOR> next) {
  if (!next) next = std::make_shared<RecordingBridge>();
  return std::exchange(current(), std::move(next));
}

}  // namespace channel_bridge
