#include "activities/zaixian.h"

#include <cmath>
#include <memory>
#include <optional>

#include "activities/growgifts_entry.h"
#include "common/event.h"
#include "common/global.h"

namespace zaixian {

namespace {

namespace MT = event::MessageType;
using growgifts_data::GGState;
using growgifts_entry::RowState;

// The rewards an online row shows.
std::vector<prop_config::PropPtr> zaixianRewards(int id) {
  for (auto& info : growgifts_data::getGrowgiftsInfo(growgifts_data::GGCT.TotalOnlineMinutes))
    if (info.index == id) return info.props;
  return {};
}

// The minutes row `id` still needs after `state`'s minutes online (none counts as 0).
long long zaixianMissing(int id, const RowState& state) {
  double left = growgifts_data::Rows[id].value - state.amount.value_or(0);
  return static_cast<long long>(std::max(0.0, std::ceil(left)));
}

class CZaixian : public growgifts_entry::CGrowEntry {
 public:
  CZaixian() : CGrowEntry(growgifts_data::GGCT.TotalOnlineMinutes, "EntryZX") {}

  void getLayout(const std::shared_ptr<engine::Layout>&) override { claimFromTile(); }

  void loginCheck() override {
    auto self = std::static_pointer_cast<CGrowEntry>(shared_from_this());
    gUIEventMgr().addListener(MT::SYS_TIMER, self, "zaixian",
                              [](CGrowEntry& me, const common::EventArgs& a) {
                                static_cast<CZaixian&>(me).onTick(a.getOr<std::int64_t>(0, -1));
                              });
    std::weak_ptr<CGrowEntry> weak = self;
    queryStates([weak](const std::vector<RowState>& states) {
      auto me = std::static_pointer_cast<CZaixian>(weak.lock());
      if (!me) return;
      auto first = firstOf(states, {GGState.Available, GGState.NotAvailable, GGState.NotActive});
      if (!first) return;
      if (first->second == GGState.Available) return announce();
      if (first->second == GGState.NotAvailable) {
        me->_missing = zaixianMissing(me->ids()[first->first], states[first->first]);
        return;
      }
      gUIEventMgr().removeListener(MT::SYS_TIMER, weak.lock(), "zaixian");
    });
  }

 protected:
  void fillNotAvailable(engine::Layout& tile, int id, const RowState& state) override {
    huodong_entry::setIcons(tile, zaixianRewards(id));
    huodong_entry::setCountdown(tile, growgifts_entry::minutesLeftText(zaixianMissing(id, state)));
  }
  void fillAvailable(engine::Layout& tile, int id) override {
    huodong_entry::setStatus(tile, huodong_entry::kClaim);
    huodong_entry::setIcons(tile, zaixianRewards(id));
  }
  bool fillAllClaimed(engine::Layout& tile) override {
    huodong_entry::setStatus(tile, huodong_entry::kAllClaimed);
    return false;
  }

 private:
  // The stored minutes stay above 0 once set (nothing clears them), so the refreshes go on for
  // the rest of the run; only the login check's NotActive takes the timer off.
  void onTick(std::int64_t second) {
    if (!_missing || *_missing <= 0 || second < 0 || second % kRefreshSeconds != 0) return;
    queryStates([weak = weakAs<CZaixian>()](const std::vector<RowState>& states) {
      auto me = weak.lock();
      if (!me) return;
      auto first = firstOf(states, {GGState.Available, GGState.NotAvailable, GGState.NotActive});
      if (first && first->second == GGState.NotAvailable)
        me->_missing = zaixianMissing(me->ids()[first->first], states[first->first]);
      if (me->tile()) return me->applyStates(states, Mode::Refresh);
      if (first && first->second == GGState.Available) announce();
    });
  }

  std::optional<long long> _missing;
};

}  // namespace

huodong_entry::EntryPtr makeEntry() {
  return std::make_shared<CZaixian>();
}

}  // namespace zaixian
