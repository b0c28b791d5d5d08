#include "activities/qiandao.h"

#include <memory>

#include "activities/huodong_config.h"
#include "common/event.h"
#include "common/global.h"
#include "config/res_config.h"
#include "widgets/iUImgr.h"

namespace qiandao {

namespace {

namespace MT = event::MessageType;

class CQiandao : public huodong_entry::CActivityEntry {
 public:
  void getEntry(huodong_entry::TileCallback callback) override {
    auto tile = huodong_entry::makeTile();
    huodong_entry::setArt(*tile, huodong_config::RES[artKey()]);
    if (callback) callback(tile);
  }
  void getLayout(const std::shared_ptr<engine::Layout>&) override {
    gUIEventMgr().dispatchEvent(MT::UI_CHANGE, res_config::UIID.sign);
    iUImgr::setReturnToWhere(res_config::UIID.huodong);
  }
};

}  // namespace

const char* artKey() {
  auto now = common_tools::serverSeconds();
  bool summer = now > common_tools::dbTimeToEpoch(kSummerFrom) &&
                now < common_tools::dbTimeToEpoch(kSummerTo);
  return summer ? "EntryQD3" : "EntryQD";
}

huodong_entry::EntryPtr makeEntry() {
  return std::make_shared<CQiandao>();
}

}  // namespace qiandao
