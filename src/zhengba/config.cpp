#include "zhengba/config.h"

namespace zhengba_config {

hub::CConfig& config() {
  static hub::CConfig c(
      {
          {true, 11, kPoints, "jifenzhan"},
          {true, 11, kRanking, "paimingzhan"},
      },
      {
          {"EntryJFZ", "Image/Border/jifenzhan.png"},
          {"EntryPMZ", "Image/Border/paimingzhan.png"},
      });
  return c;
}

engine::WidgetPtr getEntry(const hub::Row& row) {
  return config().getEntry(row);
}

void getLayout(const hub::Row& row, const std::shared_ptr<engine::Layout>& parent) {
  config().getLayout(row, parent);
}

}  // namespace zhengba_config
