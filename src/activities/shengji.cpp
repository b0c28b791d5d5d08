#include "activities/shengji.h"

#include <memory>

#include "activities/growgifts_entry.h"
#include "common/event.h"
#include "common/global.h"

namespace shengji {

namespace {

namespace MT = event::MessageType;
using growgifts_data::GGState;
using growgifts_entry::RowState;

class CShengji : public growgifts_entry::CGrowEntry {
 public:
  CShengji() : CGrowEntry(growgifts_data::GGCT.UserLevel, "EntrySJ") {}

  void getLayout(const std::shared_ptr<engine::Layout>&) override { claimFromTile(); }

  void loginCheck() override {
    auto self = std::static_pointer_cast<CGrowEntry>(shared_from_this());
    gUIEventMgr().addListener(
        MT::LEVELUP_OK_CLICK, self, "shengji",
        [](CGrowEntry& me, const common::EventArgs&) { static_cast<CShengji&>(me).check(); });
    check();
  }

 protected:
  void fillNotAvailable(engine::Layout& tile, int id, const RowState&) override {
    huodong_entry::setStatus(tile, growgifts_data::Rows[id].name);
  }
  void fillAvailable(engine::Layout& tile, int) override {
    huodong_entry::setStatus(tile, huodong_entry::kClaim);
  }
  bool fillAllClaimed(engine::Layout& tile) override {
    huodong_entry::setStatus(tile, huodong_entry::kAllClaimed);
    return false;
  }

 private:
  void check() {
    checkRows([](CGrowEntry& self) {
      gUIEventMgr().removeListener(MT::LEVELUP_OK_CLICK, common::ListenerId(&self, "shengji"));
    });
  }
};

}  // namespace

huodong_entry::EntryPtr makeEntry() {
  return std::make_shared<CShengji>();
}

}  // namespace shengji
