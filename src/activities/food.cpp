#include "activities/food.h"

#include <memory>
#include <utility>

#include "activities/huodong_config.h"
#include "common/event.h"
#include "common/global.h"
#include "common/logger.h"
#include "config/res_config.h"
#include "modules/timinggifts_data.h"
#include "widgets/game_tools.h"

namespace food {

namespace {

namespace MT = event::MessageType;

class CFood : public huodong_entry::CTiledEntry {
 public:
  void getEntry(huodong_entry::TileCallback callback) override {
    _claimMark = false;
    choose(newTile(std::move(callback)), true);
  }

  void getLayout(const std::shared_ptr<engine::Layout>&) override {
    if (!_claimMark) return;
    if (_tile) huodong_entry::setRedDot(*_tile, false);
    const auto& gate = huodong_entry::mealGiftsGate();
    auto ticket = gate->begin();
    if (!ticket) return;
    timinggifts_data::getMyGifts([weak = weakAs<CFood>(), serial = serial(), ticket](
                                     int status, const data_manager::VisualAwardInfoPtr& gifts) {
      huodong_entry::mealGiftsGate()->end(ticket);
      if (status != 0) return game_tools::showError(status);
      auto self = weak.lock();
      if (self && self->holds(serial)) self->choose(serial, false);
      if (gifts) game_tools::onUsePropCallBack(gifts);
      gUIEventMgr().dispatchEvent(MT::LOAD_USERINFO);
    });
  }

  bool hasLoginCheck() const override { return true; }
  void loginCheck() override {
    auto self = std::static_pointer_cast<CFood>(shared_from_this());
    gUIEventMgr().addListener(
        MT::SYS_TIMER, self, "food",
        [](CFood& me, const common::EventArgs& a) { me.onTick(a.getOr<std::int64_t>(0, -1)); });
    check();
  }

 private:
  // Asks the flags and draws the tile held, listing it on the hub's first answer.
  void choose(std::uint64_t serial, bool list) {
    timinggifts_data::queryState(
        [weak = weakAs<CFood>(), serial, list](int status, const common_tools::Json& s) {
          auto self = weak.lock();
          if (!self || status != 0 || !self->holds(serial)) return;
          auto taken = readTaken(s);
          if (!taken) return logger::warn("food: meal states unreadable: " + logger::text(s));
          auto choice = chooseTile(*taken);
          if (!choice) return;
          self->draw(*choice);
          if (list) self->listTile();
        });
  }

  void draw(const Choice& c) {
    auto& tile = *_tile;
    huodong_entry::setArt(tile, huodong_config::RES[kWindows[c.window].artKey]);
    huodong_entry::setBadge(tile,
                            res_config::RES[c.claimable ? "ComKeyilingqu" : "ComShijianweidao"]);
    huodong_entry::setRedDot(tile, c.claimable);
    _claimMark = c.claimable;
  }

  void check() {
    timinggifts_data::queryState([](int status, const common_tools::Json& s) {
      if (status != 0) return;
      auto taken = readTaken(s);
      if (!taken) return;
      for (std::size_t i = 0; i < kWindows.size(); ++i)
        if (!(*taken)[i] && isOpen(kWindows[i]))
          return gUIEventMgr().dispatchEvent(MT::LOGIN_CHECK_NEW, res_config::UIID.huodong);
    });
  }

  void onTick(std::int64_t second) {
    if (second < 0) return;
    auto at = common_tools::deviceClock().toLocal(second);
    if (at.min != 0 || at.sec != kTimerSecond) return;
    bool opening = false;
    for (const auto& w : kWindows) opening = opening || at.hour == w.opens;
    if (!opening) return;
    // While the entry holds a tile (listed or not) the tile is drawn again; no red dot is raised.
    if (_tile) return choose(serial(), false);
    check();
  }

  void onForget() override { _claimMark = false; }

  bool _claimMark = false;
};

}  // namespace

bool isOpen(const MealWindow& w) {
  auto now = common_tools::serverSeconds();
  return now > common_tools::getUTCTimeByHour(w.opens) &&
         now < common_tools::getUTCTimeByHour(w.closes);
}

bool isToCome(const MealWindow& w) {
  return common_tools::serverSeconds() < common_tools::getUTCTimeByHour(w.opens);
}

std::optional<Choice> chooseTile(const std::array<bool, 3>& taken) {
  for (std::size_t i = 0; i < kWindows.size(); ++i) {
    if (taken[i]) {
      // The last window taken: the next claim is tomorrow's first.
      if (i + 1 == kWindows.size()) return Choice{0, false};
      continue;
    }
    if (isOpen(kWindows[i])) return Choice{i, true};
    if (isToCome(kWindows[i])) return Choice{i, false};
  }
  return std::nullopt;
}

std::optional<std::array<bool, 3>> readTaken(const common_tools::Json& states) {
  if (!states.is_array() || states.size() < 3) return std::nullopt;
  std::array<bool, 3> out{};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& v = states[i];
    if (v.is_boolean()) {
      out[i] = v.get<bool>();
    } else if (auto n = common_tools::readWhole<int>(v, common_tools::NumberText::Refused);
               n && (*n == 0 || *n == 1)) {
      out[i] = *n == 1;
    } else {
      return std::nullopt;
    }
  }
  return out;
}

huodong_entry::EntryPtr makeEntry() {
  return std::make_shared<CFood>();
}

}  // namespace food
