#include "activities/leiji.h"

#include <memory>
#include <optional>

#include "activities/growgifts_entry.h"
#include "common/event.h"
#include "common/global.h"
#include "config/res_config.h"
#include "data/data_manager.h"
#include "data/data_manager_login.h"
#include "engine/list_view.h"
#include "engine/weak_ref.h"
#include "widgets/game_tools.h"
#include "widgets/iUImgr.h"
#include "widgets/items.h"
#include "widgets/widget_tools.h"

namespace leiji {

namespace {

namespace MT = event::MessageType;
namespace wt = widget_tools;
using growgifts_data::GGState;
using growgifts_entry::RowState;

constexpr engine::Size kLeijiRow{679, 131};
constexpr float kLeijiIconLeft = 250;
constexpr float kLeijiIconStep = 80;

// The player's total recharge as the window shows it: 0 when none is recorded.
long long leijiDeposit() {
  auto user = getCurrentUserData();
  return user ? user->userWhole("deposit").value_or(0) : 0;
}

class CLeiji : public growgifts_entry::CGrowEntry {
 public:
  CLeiji() : CGrowEntry(growgifts_data::GGCT.TotalDeposit, "EntryLJ") {}

  void getLayout(const std::shared_ptr<engine::Layout>&) override {
    if (tile()) huodong_entry::setRedDot(*tile(), false);
    openWindow();
  }

  void loginCheck() override {
    auto self = std::static_pointer_cast<CGrowEntry>(shared_from_this());
    data_manager::addListener(
        data_manager::DE.DepositOK, self, "leiji",
        [](CGrowEntry& me, const common::EventArgs&) { static_cast<CLeiji&>(me).check(); });
    check();
  }

 protected:
  bool showsNotAvailable() const override { return false; }
  void fillAvailable(engine::Layout&, int) override {}
  bool fillAllClaimed(engine::Layout&) override { return true; }
  void decorate(engine::Layout& tile) override {
    huodong_entry::setEndLine(tile, growgifts_data::getEndTime());
  }
  void onStates(const std::vector<RowState>& states) override { _kept = states; }
  void onTileForgotten() override { _kept.reset(); }

 private:
  void check() {
    checkRows([](CGrowEntry& self) {
      data_manager::removeListener(data_manager::DE.DepositOK, common::ListenerId(&self, "leiji"));
    });
  }

  // The window: a full-screen panel on the hall's UI layer that takes every touch, with its
  // closer on the back stack while it stands.
  void openWindow() {
    auto panel = wt::panel({720, 1280}, wt::res("BackPanel1"));
    panel->setName(kWindow);
    panel->setTouchEnabled(true);
    engine::WeakRef weakPanel(panel);
    auto handle = std::make_shared<iUImgr::Handle>(0);
    auto close = [weakPanel, handle] {
      iUImgr::release(*handle);
      *handle = 0;
      if (auto p = weakPanel.lock()) p->removeFromParent();
    };

    auto closeBtn = wt::button(wt::res("BtnClose"), wt::res("BtnCloseT"));
    closeBtn->setName(kClose);
    closeBtn->setPosition({640, 1000});
    wt::onTouchUp(closeBtn, close);
    panel->addChild(closeBtn, 3);
    auto title = wt::image(wt::res("ComLeiji"));
    title->setScale(1.4f);
    title->setPosition(360, 1000);
    panel->addChild(title, 2);
    auto total = wt::bmText(game_tools::formatNumber(leijiDeposit()), "Yuanbao");
    total->setAnchorPoint({1, 0.5f});
    total->setScale(1.6f);
    total->setPosition(370, 920);
    total->setName(kTotal);
    panel->addChild(total, 2);
    auto yuan = wt::image(wt::res("ComYuan"));
    yuan->setAnchorPoint({0, 0.5f});
    yuan->setPosition(390, 920);
    panel->addChild(yuan, 2);
    auto list = engine::ListView::create();
    list->setName(kRows);
    list->setDirection(engine::ScrollView::Direction::VERTICAL);
    list->setContentSize({680, 730});
    list->setPosition({20, 140});
    list->setItemsMargin(8);
    panel->addChild(list, 2);

    *handle = iUImgr::open(close);
    gUIEventMgr().dispatchEvent(MT::SHOW_MODEWIN, engine::NodePtr(panel));
    game_tools::animationOpen(panel);

    if (_kept) return fillRows(*list, *_kept);
    auto weak = weakAs<CGrowEntry>();
    engine::WeakRef weakList(list);
    queryStates([weak, weakList](const std::vector<RowState>& states) {
      auto self = std::static_pointer_cast<CLeiji>(weak.lock());
      auto l = weakList.lockAs<engine::ListView>();
      // A window closed meanwhile is gone with its list.
      if (self && l) self->fillRows(*l, states);
    });
  }

  void fillRows(engine::ListView& list, const std::vector<RowState>& states) {
    auto rows = growgifts_data::getGrowgiftsInfo(growgifts_data::GGCT.TotalDeposit);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      int state = i < states.size() ? states[i].state : GGState.Unknown;
      list.pushBackCustomItem(makeRow(rows[i], state));
    }
  }

  engine::WidgetPtr makeRow(const growgifts_data::GrowgiftsInfo& info, int state) {
    auto row = wt::panel(kLeijiRow, wt::res("BorderMail"));
    const bool claimable = state == GGState.Available;
    auto name = wt::text(claimable ? info.name + "\n" + kClaimable : info.name, "DH", 24,
                         claimable ? wt::color("green") : engine::Color3B::white());
    wt::outline(*name, wt::color("brown"));
    name->setAnchorPoint({0, 0.5f});
    name->setPosition(24, kLeijiRow.height / 2);
    name->setName(kRowName);
    row->addChild(name, 3);
    float x = kLeijiIconLeft;
    for (const auto& item : info.props) {
      auto icon = items::getPropItemBig(item);
      if (!icon) continue;
      icon->setScale(0.5f);
      icon->setPosition(x, (kLeijiRow.height - 79) / 2);
      wt::onTouchUp(icon, [item] { items::showProp(item); });
      row->addChild(icon, 2);
      x += kLeijiIconStep;
    }
    if (state == GGState.Finish) stampRow(*row);
    if (claimable) listenRow(row, info.index);
    return row;
  }

  static void stampRow(engine::Layout& row) {
    auto stamp = wt::image(wt::res("ComYilingqu"));
    stamp->setPosition(kLeijiRow.width - 50, kLeijiRow.height / 2);
    stamp->setName(kRowStamp);
    row.addChild(stamp, 5);
  }

  void listenRow(const std::shared_ptr<engine::Layout>& row, int id) {
    row->setTouchEnabled(true);
    auto weak = weakAs<CGrowEntry>();
    auto rowId = std::make_shared<std::optional<int>>(id);
    engine::WeakRef weakRow(row);
    row->addTouchEventListener([weak, weakRow, rowId](const engine::WidgetPtr&,
                                                      engine::Widget::TouchEventType type) {
      auto r = weakRow.lockAs<engine::Layout>();
      if (!r) return;
      int phase = event::phase(type);
      r->setBackGroundImage(
          wt::res(phase == event::EventType::began ? "BorderMailSel" : "BorderMail"));
      if (phase != event::EventType::up || !*rowId) return;
      auto ticket = huodong_entry::growGiftsGate()->begin();
      if (!ticket) return;
      growgifts_data::getMyGifts(**rowId, [weak, weakRow, rowId, ticket](
                                              int status,
                                              const data_manager::VisualAwardInfoPtr& gifts,
                                              const common_tools::Json& state) {
        huodong_entry::growGiftsGate()->end(ticket);
        rowId->reset();
        if (status != 0) return game_tools::showError(status);
        if (!gifts)
          return items::showTips(growgifts_entry::refusalText(state),
                                 growgifts_entry::kToastSeconds);
        if (auto row = weakRow.lockAs<engine::Layout>()) {
          row->setTouchEnabled(false);
          if (auto name = std::dynamic_pointer_cast<engine::Text>(row->getChildByName(kRowName)))
            name->setString(name->getString().substr(0, name->getString().find('\n')));
          stampRow(*row);
        }
        game_tools::onUsePropCallBack(gifts);
        gUIEventMgr().dispatchEvent(MT::LOAD_USERINFO);
        if (auto self = std::static_pointer_cast<CLeiji>(weak.lock())) self->_kept.reset();
      });
    });
  }

  std::optional<std::vector<RowState>> _kept;
};

}  // namespace

huodong_entry::EntryPtr makeEntry() {
  return std::make_shared<CLeiji>();
}

}  // namespace leiji
