#include "activities/growgifts_entry.h"

#include <utility>

#include "activities/huodong_config.h"
#include "common/event.h"
#include "common/global.h"
#include "config/res_config.h"
#include "widgets/game_tools.h"
#include "widgets/items.h"

namespace growgifts_entry {

namespace {

namespace MT = event::MessageType;
using growgifts_data::GGState;

}  // namespace

std::string minutesLeftText(long long minutes) {
  return std::to_string(minutes) + kMinutesLater;
}

std::string refusalText(const common_tools::Json& state) {
  const common_tools::Json& first = state.is_array() && !state.empty() ? state[0] : state;
  auto value = common_tools::readWhole<int>(first);
  if (!value) return kUnknownRefusal;
  const std::string* text = growgifts_data::GGStateName.find(*value);
  return text ? *text : std::string(kUnknownRefusal);
}

std::vector<RowState> alignStates(const common_tools::Json& states, std::size_t count) {
  std::vector<RowState> out(count);
  if (!states.is_array()) return out;
  for (std::size_t i = 0; i < count && i < states.size(); ++i)
    out[i] = growgifts_data::readRowState(states[i]);
  return out;
}

CGrowEntry::CGrowEntry(int ggct, std::string artKey)
    : _ggct(ggct), _artKey(std::move(artKey)), _ids(growgifts_data::idsOf(ggct)) {}

void CGrowEntry::getEntry(huodong_entry::TileCallback callback) {
  _claimId.reset();
  auto serial = newTile(std::move(callback));
  queryStates([weak = weakAs<CGrowEntry>(), serial](const std::vector<RowState>& states) {
    auto self = weak.lock();
    if (self && self->holds(serial)) self->applyStates(states, Mode::Build);
  });
}

void CGrowEntry::queryStates(std::function<void(const std::vector<RowState>&)> onStates) {
  auto weak = weakAs<CGrowEntry>();
  auto done = [weak, onStates = std::move(onStates)](int status, const common_tools::Json& states) {
    auto self = weak.lock();
    // A failed query changes nothing and says nothing.
    if (!self || status != 0) return;
    auto aligned = alignStates(states, self->_ids.size());
    self->onStates(aligned);
    if (onStates) onStates(aligned);
  };
  if (_ggct == growgifts_data::GGCT.UserLevel) {
    growgifts_data::queryState1(_ids, std::move(done));
  } else if (_ggct == growgifts_data::GGCT.TotalDeposit) {
    growgifts_data::queryState2(_ids, std::move(done));
  } else {
    growgifts_data::queryState3(_ids, std::move(done));
  }
}

void CGrowEntry::clearTile(engine::Layout& tile) {
  huodong_entry::setArt(tile, huodong_config::RES[_artKey]);
  huodong_entry::setStatus(tile, "");
  huodong_entry::setCountdown(tile, "");
  huodong_entry::setIcons(tile, {});
  huodong_entry::setRedDot(tile, false);
  _claimId.reset();
  decorate(tile);
}

void CGrowEntry::applyStates(const std::vector<RowState>& states, Mode mode) {
  if (!_tile) return;
  TilePtr tile = _tile;
  auto list = [this, mode] {
    if (mode == Mode::Build) listTile();
  };
  bool allClaimed = true;
  for (std::size_t i = 0; i < states.size() && i < _ids.size(); ++i) {
    const RowState& st = states[i];
    int id = _ids[i];
    if (st.state == GGState.NotActive) {
      // A tile the hub shows goes from its list (and is forgotten as it leaves).
      if (listed()) tile->removeFromParent();
      return;
    }
    if (st.state == GGState.NotAvailable) {
      if (!showsNotAvailable()) continue;
      clearTile(*tile);
      fillNotAvailable(*tile, id, st);
      return list();
    }
    if (st.state == GGState.Available) {
      clearTile(*tile);
      huodong_entry::setRedDot(*tile, true);
      fillAvailable(*tile, id);
      _claimId = id;
      return list();
    }
    if (st.state != GGState.Finish) allClaimed = false;
  }
  if (!allClaimed) return;
  clearTile(*tile);
  if (fillAllClaimed(*tile)) list();
}

void CGrowEntry::refreshTile() {
  if (!_tile) return;
  queryStates(
      [weak = weakAs<CGrowEntry>(), serial = serial()](const std::vector<RowState>& states) {
        auto self = weak.lock();
        if (self && self->holds(serial)) self->applyStates(states, Mode::Refresh);
      });
}

void CGrowEntry::claimFromTile() {
  if (_tile) huodong_entry::setRedDot(*_tile, false);
  if (!_claimId) return;
  const auto& gate = huodong_entry::growGiftsGate();
  auto ticket = gate->begin();
  if (!ticket) return;
  growgifts_data::getMyGifts(*_claimId,
                             [weak = weakAs<CGrowEntry>(), serial = serial(), ticket](
                                 int status, const data_manager::VisualAwardInfoPtr& gifts,
                                 const common_tools::Json& state) {
                               huodong_entry::growGiftsGate()->end(ticket);
                               auto self = weak.lock();
                               const bool same = self && self->holds(serial);
                               // Whatever the answer, a further tap claims nothing until the tile
                               // is drawn again.
                               if (same) self->_claimId.reset();
                               if (status != 0) return game_tools::showError(status);
                               if (!gifts)
                                 return items::showTips(refusalText(state), kToastSeconds);
                               if (same) self->refreshTile();
                               game_tools::onUsePropCallBack(gifts);
                               gUIEventMgr().dispatchEvent(MT::LOAD_USERINFO);
                             });
}

std::optional<std::pair<std::size_t, int>> CGrowEntry::firstOf(const std::vector<RowState>& rows,
                                                               std::initializer_list<int> states) {
  for (std::size_t i = 0; i < rows.size(); ++i)
    for (int s : states)
      if (rows[i].state == s) return std::make_pair(i, s);
  return std::nullopt;
}

void CGrowEntry::announce() {
  gUIEventMgr().dispatchEvent(MT::LOGIN_CHECK_NEW, res_config::UIID.huodong);
}

void CGrowEntry::checkRows(std::function<void(CGrowEntry&)> notActive) {
  queryStates([weak = weakAs<CGrowEntry>(),
               notActive = std::move(notActive)](const std::vector<RowState>& states) {
    auto first = firstOf(states, {GGState.Available, GGState.NotActive});
    if (!first) return;
    if (first->second == GGState.Available) return announce();
    if (auto self = weak.lock(); self && notActive) notActive(*self);
  });
}

void CGrowEntry::onForget() {
  _claimId.reset();
  onTileForgotten();
}

}  // namespace growgifts_entry
