#pragma once

// The channel SDK's bridge as the player-data layer sees it. The game hands the
// SDK the player's data after each game login; nothing it answers is read.
// Until the shell installs the real bridge a recording stand-in takes the calls.

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace channel_bridge {

class DERizizoveZOR {
 public:
  virtual ~DERizizoveZOR() = default;
  // The player's id, nickname and level and the zone's id and name.
  virtual void submitData(const std::string& uid, const std::string& name, const std::string& level,
                          const std::string& zoneId, const std::string& zoneName) = 0;
};

// Keeps every call, in order.
class RecordingBridge : public DERizizoveZOR {
 public:
  using Submit = std::array<std::string, 5>;
  void submitData(const std::string& uid, const std::string& name, const std::string& level,
                  const std::string& zoneId, const std::string& zoneName) override;
  std::vector<Submit> submitted;
};

// The bridge in use: a RecordingBridge until setBridge replaces it.
DERizizoveZOR& bridge();
// Installs `next` (none puts a fresh RecordingBridge back); gives the one replaced.
std::shared_ptr<DERizizoveZOR> setBridge(std::shared_ptr<DERizizoveZOR> next);

}  // namespace channel_bridge
