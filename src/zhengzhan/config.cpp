#include "zhengzhan/config.h"

namespace zhengzhan_config {

hub::CConfig& config() {
  static hub::CConfig c(
      {
          {true, 0, kCampaign, "zhanyi"},
          {true, 8, kCityDefence, "blcx"},
      },
      {
          {"EntryZY", "Image/Border/zhanyi.png"},
          {"EntryBLCX", "Image/Border/blcx.png"},
      });
  return c;
}

engine::WidgetPtr getEntry(const hub::Row& row) {
  return config().getEntry(row);
}

void getLayout(const hub::Row& row, const std::shared_ptr<engine::Layout>& parent) {
  config().getLayout(row, parent);
}

}  // namespace zhengzhan_config
