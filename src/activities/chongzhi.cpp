#include "activities/chongzhi.h"

#include <memory>

#include "activities/huodong_config.h"
#include "common/event.h"
#include "common/global.h"
#include "config/res_config.h"
#include "modules/growgifts_data.h"

namespace chongzhi {

namespace {

namespace MT = event::MessageType;

class CChongzhi : public huodong_entry::CActivityEntry {
 public:
  void getEntry(huodong_entry::TileCallback callback) override {
    if (!growgifts_data::isDepositEventRunning(common_tools::serverSeconds())) return;
    auto tile = huodong_entry::makeTile();
    huodong_entry::setArt(*tile, huodong_config::RES["EntryCZ"]);
    huodong_entry::setEndLine(*tile, growgifts_data::getEndTime());
    if (callback) callback(tile);
  }
  void getLayout(const std::shared_ptr<engine::Layout>&) override {
    gUIEventMgr().dispatchEvent(MT::OPEN_MODULE, res_config::UIID.pay, 1);
  }
};

}  // namespace

huodong_entry::EntryPtr makeEntry() {
  return std::make_shared<CChongzhi>();
}

}  // namespace chongzhi
