#include "activities/zhanyi.h"

#include <memory>

#include "activities/huodong_config.h"
#include "common/event.h"
#include "common/global.h"
#include "config/res_config.h"
#include "widgets/iUImgr.h"

namespace huodong_zhanyi {

namespace {

namespace MT = event::MessageType;

class CFestival : public huodong_entry::CActivityEntry {
 public:
  void getEntry(huodong_entry::TileCallback callback) override {
    if (!isFestival()) return;
    auto tile = huodong_entry::makeTile();
    huodong_entry::setArt(*tile, huodong_config::RES["EntryZY"]);
    if (callback) callback(tile);
  }

  // The way back is pushed only when the campaign really switched screens, so that it stands at
  // the bottom of the campaign's stack and never on the hub's own.
  void getLayout(const std::shared_ptr<engine::Layout>&) override {
    auto switched = std::make_shared<bool>(false);
    struct FestivalWatch {
      common::ListenerId id;
      ~FestivalWatch() { gUIEventMgr().removeListener(MT::UI_CHANGE_OVER, id); }
    } watch{common::ListenerId(switched.get(), "festival")};
    gUIEventMgr().addListener(MT::UI_CHANGE_OVER, watch.id,
                              [switched](const common::EventArgs&) { *switched = true; });
    gUIEventMgr().dispatchEvent(MT::GOTO_ZHANYI);
    if (*switched) iUImgr::setReturnToWhere(res_config::UIID.huodong);
  }
};

}  // namespace

bool isFestival() {
  auto now = common_tools::serverSeconds();
  return now > common_tools::dbTimeToEpoch(kFestivalFrom) &&
         now < common_tools::dbTimeToEpoch(kFestivalTo);
}

huodong_entry::EntryPtr makeEntry() {
  return std::make_shared<CFestival>();
}

}  // namespace huodong_zhanyi
