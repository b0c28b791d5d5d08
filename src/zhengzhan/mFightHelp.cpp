#include "zhengzhan/mFightHelp.h"

#include <string>
#include <utility>
#include <vector>

#include "common/event.h"
#include "common/global.h"
#include "config/res_config.h"
#include "data/data_manager.h"
#include "data/data_manager_login.h"
#include "data/local_data.h"
#include "data/user.h"
#include "engine/button.h"
#include "engine/check_box.h"
#include "engine/image_view.h"
#include "engine/layout_reader.h"
#include "engine/list_view.h"
#include "engine/text.h"
#include "engine/weak_ref.h"
#include "widgets/cards.h"
#include "widgets/game_tools.h"
#include "widgets/iUImgr.h"
#include "widgets/items.h"
#include "widgets/widget_tools.h"
#include "zhengzhan/uFightResult.h"

namespace mFightHelp {

namespace {

namespace MT = event::MessageType;
namespace wt = widget_tools;
using game_config::JiangPtr;
using prop_config::PropPtr;

enum class ChooserMode { Closed, Helper, Tactic };

struct HelpState {
  engine::WidgetPtr root;  // kept alive from getLayout to release
  std::shared_ptr<engine::Layout> help, yuanjiang, bingfa, choose, listPanel;
  std::shared_ptr<engine::Button> removeYJ, removeBF, close;
  std::shared_ptr<engine::ListView> list;
  std::shared_ptr<engine::ImageView> imgYJ, imgBF;
  std::shared_ptr<engine::Text> hires, hint;
  FightHelpPtr record;
  ChooserMode chooser = ChooserMode::Closed;
  iUImgr::Handle chooserHandle = 0;
  // Counts the chooser's openings, so a late list fills only the opening that asked.
  unsigned opening = 0;
};
HelpState& HS() {
  static HelpState s;
  return s;
}

const char kHelpOwner = 0;
const common::ListenerId kHelpReturnId(&kHelpOwner, "mFightHelp");

FightHelpPtr helpRecord() {
  auto& s = HS();
  if (!s.record) s.record = std::make_shared<CFightHelp>();
  return s.record;
}

void helpAnnounce() {
  gUIEventMgr().dispatchEvent(MT::FIGHT_HELP, HS().record);
}

long long helpHiresLeft(const data_manager::CUser& user) {
  auto privils = user.getVIPPrivils();
  return static_cast<long long>(privils->DailyUseYJ - privils.getCurrUseYJ().value_or(0));
}

double helpHirePrice(const game_config::CJiangData& jiang) {
  const auto* info = data_manager::workInfoOf(jiang);
  if (!info || !info->is_object()) return 0;
  return data_manager::readNumber(info->value("hire_price", common_tools::Json())).value_or(0);
}

void helpSlotLook(const std::shared_ptr<engine::Layout>& slot, bool selected) {
  if (slot) slot->setBackGroundImage(res_config::RES[selected ? "ComListItemSel" : "ComListItem"]);
}

// The slot's chosen card (none: empty), replacing what it showed.
void helpFillSlot(const std::shared_ptr<engine::Layout>& slot, const engine::WidgetPtr& content) {
  if (!slot) return;
  if (auto* old = slot->fieldAs<engine::WeakRef>("chosen"))
    if (auto node = old->lock()) node->removeFromParent();
  slot->removeField("chosen");
  if (auto hint = engine::findWidgetOrNull<engine::Text>(slot.get(), "txt_hint"))
    hint->setVisible(!content);
  if (!content) return;
  slot->setField("chosen", engine::WeakRef(content));
  content->setTouchEnabled(false);
  content->setPosition(0, 0);
  slot->addChild(content, 1);
}

void helpCloseChooser() {
  auto& s = HS();
  if (s.chooser == ChooserMode::Closed) return;
  s.chooser = ChooserMode::Closed;
  ++s.opening;
  iUImgr::release(s.chooserHandle);
  s.chooserHandle = 0;
  engine::WeakRef list(s.list), choose(s.choose);
  auto done = [list, choose] {
    if (auto l = list.lockAs<engine::ListView>()) l->removeAllItems();
    if (auto c = choose.lock()) c->setVisible(false);
  };
  if (s.listPanel && s.listPanel->isRunning()) {
    game_tools::animationClose(s.listPanel, done);
  } else {
    done();
  }
}

void helpHire(const JiangPtr& jiang) {
  auto user = getCurrentUserData();
  if (!user || !HS().root) return;
  if (helpHiresLeft(*user) < 1) {
    items::showTips(kNoHiresLeft);
    return;
  }
  if (!jiang) return;
  if (user->userNumOr("money", 0) < helpHirePrice(*jiang)) {
    items::showTips(kNoCopper);
    return;
  }
  auto record = helpRecord();
  record->yuanJiang = jiang;
  record->paidYuanJiang = nullptr;
  helpAnnounce();
  helpFillSlot(HS().yuanjiang, cards::getYuanjiangItem(jiang));
  HS().removeYJ->setVisible(true);
  helpCloseChooser();
}

void helpChooseTactic(const PropPtr& prop) {
  if (!prop || !HS().root) return;
  auto record = helpRecord();
  record->bingFa = prop;
  record->paidBingFa = nullptr;
  helpAnnounce();
  auto cell = items::getPropForBingFa(prop);
  if (auto* n = cell ? cell->fieldAs<std::shared_ptr<engine::Text>>(items::kTxtNum) : nullptr)
    (*n)->setString("");
  helpFillSlot(HS().bingfa, cell);
  HS().removeBF->setVisible(true);
  helpCloseChooser();
}

void helpOnHelperCell(const engine::WidgetPtr& sender, engine::Widget::TouchEventType type) {
  auto* jiang = sender->fieldAs<JiangPtr>("object");
  JiangPtr j = jiang ? *jiang : nullptr;
  game_tools::doLongPress(
      sender, event::phase(type),
      [j] {
        if (j) gUIEventMgr().dispatchEvent(MT::OPEN_MODULE, res_config::UIID.bingjing, j, true);
      },
      [j] {
        const auto& ST = local_data::ST;
        if (local_data::getEnabledByName(ST.XIAOFEI_YUANJIANG) == 0) {
          auto price = j ? static_cast<long long>(helpHirePrice(*j)) : 0;
          auto q = items::spendingQuestion(ST.XIAOFEI_YUANJIANG, price);
          items::showConfirMBox(
              q.title, q.text, [j] { helpHire(j); }, ST.XIAOFEI_YUANJIANG);
        } else {
          helpHire(j);
        }
      },
      res_config::RES["ComListItem"], res_config::RES["ComListItemSel"]);
}

void helpOnTacticCell(const engine::WidgetPtr& sender, engine::Widget::TouchEventType type) {
  auto* prop = sender->fieldAs<PropPtr>("object");
  PropPtr p = prop ? *prop : nullptr;
  game_tools::doLongPress(
      sender, event::phase(type),
      [p] {
        if (p) items::showProp(p);
      },
      [p] { helpChooseTactic(p); }, res_config::RES["ComListItem"],
      res_config::RES["ComListItemSel"]);
}

// Opens the chooser in a mode: the title image, the hires line (helpers only), the hint, the
// opening animation and the closer.
void helpOpenChooser(ChooserMode mode) {
  auto& s = HS();
  auto user = getCurrentUserData();
  if (!user || !s.root) return;
  helpCloseChooser();
  s.chooser = mode;
  const unsigned opening = ++s.opening;
  s.choose->setVisible(true);
  const bool helpers = mode == ChooserMode::Helper;
  s.imgYJ->setVisible(helpers);
  s.imgBF->setVisible(!helpers);
  s.hires->setVisible(helpers);
  s.hires->setString(kHiresLine + std::to_string(helpHiresLeft(*user)) + kHiresHint);
  s.hint->setString(kLongPressHint);
  game_tools::animationOpen(s.listPanel);
  s.chooserHandle = iUImgr::open(helpCloseChooser);

  if (!helpers) {
    std::vector<PropPtr> tactics;
    if (user->props)
      for (const auto& [pid, prop] : *user->props)
        if (prop && prop->ptype == prop_config::PT.Strategy && prop->count > 0)
          tactics.push_back(prop);
    game_tools::setListDataForCard(
        s.list, tactics, 2, [](const PropPtr& p, bool) { return items::getPropForBingFa(p); },
        helpOnTacticCell);
    return;
  }
  std::vector<int> kinds;
  for (const auto& bing : user->getUsingBings())
    if (bing) kinds.push_back(bing->oType);
  global::loading();
  user->getMultipleYJLists(
      kinds, false,
      [opening](int status, const std::vector<std::optional<std::vector<JiangPtr>>>& lists) {
        global::loadingComplete();
        auto& st = HS();
        const bool current = st.root && st.opening == opening;
        if (status != 0) {
          game_tools::showError(status);
          if (current) helpCloseChooser();
          return;
        }
        if (!current) return;
        std::vector<JiangPtr> helpers;
        for (std::size_t i = 0; i < lists.size() && i < 4; ++i)
          if (lists[i])
            for (const auto& j : *lists[i])
              if (j) helpers.push_back(j);
        game_tools::setListDataForCard(
            st.list, helpers, 2,
            [](const JiangPtr& j, bool) { return cards::getJiangListItemForYJ(j); },
            helpOnHelperCell);
      });
}

void helpSlotTouch(const std::shared_ptr<engine::Layout>& slot, int phase, ChooserMode mode) {
  if (phase == event::EventType::began) {
    helpSlotLook(slot, true);
  } else if (phase == event::EventType::up) {
    helpSlotLook(slot, false);
    helpOpenChooser(mode);
  } else if (phase == event::EventType::cancel) {
    helpSlotLook(slot, false);
  }
}

void helpRemove(bool helper) {
  auto& s = HS();
  if (!s.root) return;
  auto record = helpRecord();
  if (helper) {
    record->yuanJiang = nullptr;
    record->paidYuanJiang = nullptr;
    helpFillSlot(s.yuanjiang, nullptr);
    s.removeYJ->setVisible(false);
  } else {
    record->bingFa = nullptr;
    record->paidBingFa = nullptr;
    helpFillSlot(s.bingfa, nullptr);
    s.removeBF->setVisible(false);
  }
  helpAnnounce();
}

void helpOnBattleReturn(const common::EventArgs&) {
  if (auto user = getCurrentUserData()) {
    user->yuanJiang = nullptr;
    user->bingFa = nullptr;
  }
  auto& s = HS();
  s.record.reset();
  if (s.root) {
    helpFillSlot(s.yuanjiang, nullptr);
    helpFillSlot(s.bingfa, nullptr);
    s.removeYJ->setVisible(false);
    s.removeBF->setVisible(false);
  }
  if (uFightResult::getFightType() == uFightResult::FTTable::pvp) return;
  auto user = getCurrentUserData();
  if (!user || user->getVIPPrivils()->MaxAutoFight <= 0) return;
  const auto& rc = data_manager::gRuntimeConfig;
  local_data::setEnabledByName(local_data::ST.ENABLED_AUTO_FIGHT,
                               rc.IsAutoFight ? static_cast<int>(rc.AFTimeScale) : -1);
}

}  // namespace

void getLayout(const engine::NodePtr& parent, engine::Vec2 at) {
  if (!parent) return;
  release();
  auto& s = HS();
  s.root = engine::LayoutReader::load("UI/FightHelp/FightHelp.ExportJson");
  s.help = engine::findWidget<engine::Layout>(s.root.get(), "pal_help");
  s.yuanjiang = engine::findWidget<engine::Layout>(s.root.get(), "yuanjiang");
  s.bingfa = engine::findWidget<engine::Layout>(s.root.get(), "bingfa");
  s.removeYJ = engine::findWidget<engine::Button>(s.root.get(), "btn_removeYJ");
  s.removeBF = engine::findWidget<engine::Button>(s.root.get(), "btn_removeBF");
  s.choose = engine::findWidget<engine::Layout>(s.root.get(), "pal_choose");
  s.listPanel = engine::findWidget<engine::Layout>(s.root.get(), "pal_list");
  s.list = engine::findWidget<engine::ListView>(s.root.get(), "list");
  s.imgYJ = engine::findWidget<engine::ImageView>(s.root.get(), "img_yuanjiang");
  s.imgBF = engine::findWidget<engine::ImageView>(s.root.get(), "img_bingfa");
  s.close = engine::findWidget<engine::Button>(s.root.get(), "btn_close");
  s.hires = engine::findWidget<engine::Text>(s.root.get(), "txt_hires");
  s.hint = engine::findWidget<engine::Text>(s.root.get(), "txt_tip");
  s.help->setPosition(at);
  s.removeYJ->setVisible(false);
  s.removeBF->setVisible(false);
  s.choose->setVisible(false);
  if (auto box = getAutoFightSwitch()) {
    box->setPosition(20, 14);
    s.help->addChild(box, 3);
  }
  parent->addChild(s.root, 5);

  // The slots' handlers hold them weakly: a slot's own handler must not keep it alive.
  std::weak_ptr<engine::Layout> yj = s.yuanjiang, bf = s.bingfa;
  event::addEventListener(
      "yuanjiang",
      [yj](const engine::WidgetPtr&, engine::Widget::TouchEventType t) {
        helpSlotTouch(yj.lock(), event::phase(t), ChooserMode::Helper);
      },
      s.root);
  event::addEventListener(
      "bingfa",
      [bf](const engine::WidgetPtr&, engine::Widget::TouchEventType t) {
        helpSlotTouch(bf.lock(), event::phase(t), ChooserMode::Tactic);
      },
      s.root);
  wt::onTouchUp(s.removeYJ, [] { helpRemove(true); });
  wt::onTouchUp(s.removeBF, [] { helpRemove(false); });
  wt::onTouchUp(s.close, helpCloseChooser);
  wt::onTouchUp(s.choose, helpCloseChooser);
  listen();
}

void release() {
  auto& s = HS();
  helpCloseChooser();
  if (s.root) s.root->removeFromParent();
  const unsigned opening = s.opening + 1;
  s = HelpState{};
  s.opening = opening;
}

bool isBuilt() {
  return static_cast<bool>(HS().root);
}

FightHelpPtr record() {
  return HS().record;
}

void settle(const FightHelpPtr& record, std::function<void()> launch) {
  auto user = getCurrentUserData();
  if (!user) return;
  if (!record || (!record->yuanJiang && !record->bingFa)) {
    if (launch) launch();
    return;
  }
  struct Count {
    int waiting = 2;
    bool failed = false;
    std::function<void()> launch;
  };
  auto count = std::make_shared<Count>();
  count->launch = std::move(launch);
  auto settled = [count](int status) {
    if (status != 0) {
      count->failed = true;
      game_tools::showError(status);
    }
    if (--count->waiting == 0 && !count->failed && count->launch) count->launch();
  };
  // The helper branch: already paid in this preparation when the same card stands on the
  // player, which only a hire of it puts there.
  auto yj = record->yuanJiang;
  if (!yj || (record->paidYuanJiang == yj && user->yuanJiang == yj)) {
    settled(0);
  } else {
    user->useYuanJiang(yj, [record, yj, settled](int status, double) {
      if (status == 0) record->paidYuanJiang = yj;
      settled(status);
    });
  }
  auto bf = record->bingFa;
  if (!bf || (record->paidBingFa == bf && user->bingFa)) {
    settled(0);
  } else {
    user->useBingFa(bf, [record, bf, settled](int status) {
      if (status == 0) record->paidBingFa = bf;
      settled(status);
    });
  }
}

std::shared_ptr<engine::Layout> getAutoFightSwitch() {
  auto user = getCurrentUserData();
  if (!user) return nullptr;
  const int maxLevel = user->getVIPPrivils()->MaxAutoFight;
  if (maxLevel <= 0) return nullptr;
  auto holder = wt::panel({200, 50});
  holder->setName("pal_auto");
  auto box = engine::CheckBox::create(wt::res("ComCheck"), wt::res("ComCheckS"));
  box->setName("cb_auto");
  box->setTouchEnabled(true);
  box->setScale(0.7f);
  box->setPosition(25, 25);
  holder->addChild(box, 1);
  auto label = wt::text(kAutoFight, "DH", 24, engine::Color3B::white());
  label->setAnchorPoint({0, 0.5f});
  label->setPosition(55, 25);
  wt::outline(*label, wt::color("brown"));
  holder->addChild(label, 1);
  auto& rc = data_manager::gRuntimeConfig;
  const bool on = local_data::getEnabledByName(local_data::ST.ENABLED_AUTO_FIGHT) > 0;
  box->setSelected(on);
  rc.IsAutoFight = on;
  if (on) rc.AFTimeScale = maxLevel;
  box->addEventListener(
      [maxLevel](const std::shared_ptr<engine::CheckBox>& b, engine::CheckBox::EventType) {
        auto& config = data_manager::gRuntimeConfig;
        if (b->isSelected()) {
          local_data::setEnabledByName(local_data::ST.ENABLED_AUTO_FIGHT, maxLevel);
          config.IsAutoFight = true;
          config.AFTimeScale = maxLevel;
        } else {
          local_data::setEnabledByName(local_data::ST.ENABLED_AUTO_FIGHT, -1);
          config.IsAutoFight = false;
        }
      });
  return holder;
}

void listen() {
  gUIEventMgr().addListener(MT::BATTLE_RETURN, kHelpReturnId, helpOnBattleReturn);
}

namespace testing {
engine::WidgetPtr root() {
  return HS().root;
}
engine::WidgetPtr widget(const std::string& name) {
  auto r = HS().root;
  return r ? engine::findWidgetOrNull<engine::Widget>(r.get(), name) : nullptr;
}
bool chooserOpen() {
  return HS().chooser != ChooserMode::Closed;
}
void openChooser(bool helpers) {
  helpOpenChooser(helpers ? ChooserMode::Helper : ChooserMode::Tactic);
}
void closeChooser() {
  helpCloseChooser();
}
void reset() {
  release();
  gUIEventMgr().removeListener(MT::BATTLE_RETURN, kHelpReturnId);
}
}  // namespace testing

}  // namespace mFightHelp
