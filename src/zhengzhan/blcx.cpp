#include "zhengzhan/blcx.h"

#include <string>
#include <utility>

#include "common/event.h"
#include "common/global.h"
#include "config/prop_config.h"
#include "config/res_config.h"
#include "data/data_manager_login.h"
#include "data/user.h"
#include "engine/image_view.h"
#include "engine/layout_reader.h"
#include "engine/weak_ref.h"
#include "modules/blcx_data.h"
#include "widgets/border.h"
#include "widgets/iUImgr.h"
#include "widgets/items.h"
#include "widgets/widget_tools.h"
#include "zhengzhan/battle_launch.h"
#include "zhengzhan/config.h"
#include "zhengzhan/mFightHelp.h"

namespace blcx {

namespace {

namespace MT = event::MessageType;
namespace wt = widget_tools;

// Where the help panel and the quick-buy panel stand on the screen.
constexpr engine::Vec2 kBlcxHelpAt{20, 300};
constexpr engine::Vec2 kBlcxQuickAt{360, 620};
constexpr float kBlcxTileScale = 0.9f;
constexpr engine::Size kBlcxFrame{170, 170};
const engine::Color3B kBlcxPressed{140, 140, 140};

struct BlcxState {
  engine::WidgetPtr root;  // kept alive while the screen stands
  std::shared_ptr<engine::Button> fight;
  std::shared_ptr<engine::Text> tokenLine;
  std::shared_ptr<engine::ListView> awards;
  engine::WeakRef tokenIcon, quickPanel;
  mFightHelp::FightHelpPtr help;
  iUImgr::Handle handle = 0;
};
BlcxState& BS() {
  static BlcxState s;
  return s;
}

const char kBlcxOwner = 0;
const common::ListenerId kBlcxId(&kBlcxOwner, "blcx");

bool blcxOpen() {
  return static_cast<bool>(BS().root);
}

long long blcxTokens() {
  auto user = getCurrentUserData();
  if (!user || !user->props) return 0;
  auto it = user->props->find(blcx_data::kToken);
  return it != user->props->end() && it->second ? it->second->count : 0;
}

void blcxSetFight(bool on) {
  auto& f = BS().fight;
  f->setTouchEnabled(on);
  f->setBright(on);
}

void blcxTokenCheck() {
  auto& s = BS();
  auto user = getCurrentUserData();
  if (!blcxOpen() || !user) return;
  if (auto old = s.quickPanel.lock()) old->removeFromParent();
  s.quickPanel.reset();
  const long long held = blcxTokens();
  if (held < 1) {
    blcxSetFight(false);
    auto privils = user->getVIPPrivils();
    if (privils->DailyBuySCL - privils.getCurrBuySCL().value_or(0) > 0) {
      auto panel = items::getQuickBuyPanel(blcx_data::kToken, kTokenShort, false, blcxTokenCheck);
      if (panel) {
        panel->setPosition(kBlcxQuickAt);
        s.root->addChild(panel, 20);
        s.quickPanel = panel;
      }
    }
  } else {
    blcxSetFight(true);
  }
  s.tokenLine->setString(kTokenLine + std::to_string(held));
  if (auto icon = s.tokenIcon.lock()) {
    const auto at = s.tokenLine->getPosition();
    icon->setPosition(at.x + s.tokenLine->getContentSize().width + 30, at.y);
  }
}

void blcxLaunch() {
  battle_launch::Launch l;
  l.mode = battle_launch::Mode::CityDefence;
  l.onStarted = [] { BS().help = nullptr; };
  battle_launch::launch(std::move(l));
}

void blcxOnFight() {
  if (!blcxOpen()) return;
  mFightHelp::settle(BS().help, blcxLaunch);
}

// An award item on its frame: held, the frame darkens; a tap shows the item's detail.
void blcxAddAward(const prop_config::PropPtr& prop) {
  if (!prop) return;
  auto frame = wt::panel(kBlcxFrame, "Image/Huodong/blcx_frame.png");
  auto tile = items::getPropItemBig(prop);
  if (tile) {
    tile->setScale(kBlcxTileScale);
    tile->setAnchorPoint({0.5f, 0.5f});
    tile->setPosition(kBlcxFrame.width / 2, kBlcxFrame.height / 2);
    frame->addChild(tile, 1);
  }
  frame->setTouchEnabled(true);
  std::weak_ptr<engine::Layout> weak = frame;
  frame->addTouchEventListener(
      [weak, prop](const engine::WidgetPtr&, engine::Widget::TouchEventType type) {
        auto f = weak.lock();
        if (!f) return;
        const int phase = event::phase(type);
        if (phase == event::EventType::began) {
          f->setColor(kBlcxPressed);
          return;
        }
        f->setColor(engine::Color3B::white());
        if (phase == event::EventType::up) items::showProp(prop);
      });
  BS().awards->pushBackCustomItem(frame);
}

void blcxOnBattleReturn(const common::EventArgs& a) {
  if (a.has(0)) return;
  blcxTokenCheck();
}

void blcxRelease();

class CBlcx : public hub::CMode {
 public:
  engine::WidgetPtr getEntry() override {
    return hub::makeEntry(zhengzhan_config::config().RES("EntryBLCX"));
  }

  void getLayout(const std::shared_ptr<engine::Layout>& border) override {
    if (blcxOpen()) blcxRelease();
    auto& s = BS();
    // 1.
    s.root = engine::LayoutReader::load("UI/Huodong/Blcx_UI.ExportJson");
    s.fight = engine::findWidget<engine::Button>(s.root.get(), "btn_tiaozhan");
    s.tokenLine = engine::findWidget<engine::Text>(s.root.get(), "txt_count");
    s.awards = engine::findWidget<engine::ListView>(s.root.get(), "lsv_jiangli");
    border->addChild(s.root, 1);
    border::setTitle(res_config::RES["TitleBLCX"]);
    border::setBackGroundImage(res_config::RES["BackBlcx"]);
    // 2. The token line and its check.
    if (auto token = prop_config::CProp::newInstance1(blcx_data::kToken)) {
      auto icon = wt::image(token->getSmallIconFile());
      icon->setScale(0.8f);
      s.root->addChild(icon, 2);
      s.tokenIcon = icon;
    }
    engine::findWidget<engine::Text>(s.root.get(), "txt_cost")->setString(kTokenCost);
    blcxTokenCheck();
    // 3. The help panel.
    mFightHelp::getLayout(s.root, kBlcxHelpAt);
    // 4. The awards.
    s.awards->removeAllItems();
    blcxAddAward(blcx_data::getKillAwardProp());
    blcxAddAward(blcx_data::getFinishTurnAwardProp());
    // 5.
    s.help = nullptr;
    blcx_data::init(getCurrentUserData());
    // 6.
    event::addEventListener(
        "btn_shuoming",
        [](const engine::WidgetPtr&, engine::Widget::TouchEventType t) {
          if (event::phase(t) == event::EventType::up)
            items::showExplain(kRulesTitle, rulesText(blcx_data::getMaxRound()));
        },
        s.root);
    event::addEventListener(
        "btn_zhenxing",
        [](const engine::WidgetPtr&, engine::Widget::TouchEventType t) {
          if (event::phase(t) == event::EventType::up)
            gUIEventMgr().dispatchEvent(MT::OPEN_MODULE, res_config::UIID.zhenxing);
        },
        s.root);
    event::addEventListener(
        "btn_tiaozhan",
        [](const engine::WidgetPtr&, engine::Widget::TouchEventType t) {
          if (event::phase(t) == event::EventType::up) blcxOnFight();
        },
        s.root);
    auto& bus = gUIEventMgr();
    bus.addListener(MT::BATTLE_RETURN, kBlcxId, blcxOnBattleReturn);
    bus.addListener(MT::FIGHT_HELP, kBlcxId, [](const common::EventArgs& a) {
      if (const auto* r = a.tryGet<mFightHelp::FightHelpPtr>(0)) BS().help = *r;
    });
    bus.addListener(MT::BLCX_FIGHT, kBlcxId, [](const common::EventArgs&) {
      if (blcxOpen()) blcxLaunch();
    });
    s.handle = iUImgr::open(blcxRelease);
  }

  void release() override { blcxRelease(); }
  bool isOpen() const override { return blcxOpen(); }
};

void blcxRelease() {
  auto& s = BS();
  if (!blcxOpen()) return;
  gUIEventMgr().dispatchEvent(MT::ACTIVITY_CLOSE);
  auto& bus = gUIEventMgr();
  for (auto e : {MT::BATTLE_RETURN, MT::FIGHT_HELP, MT::BLCX_FIGHT}) bus.removeListener(e, kBlcxId);
  mFightHelp::release();
  s.root->removeFromParent();
  iUImgr::release(s.handle);
  s = BlcxState{};
}

}  // namespace

std::string rulesText(int rounds) {
  return "1.每次挑战需要消耗一枚\"守城令\"，守城令可以通过签到领取、商城购买等途径获取。\n\n"
         "2.敌军实力过于强大无法被击败，我们只能坚守城池，尽量消灭更多的敌军士兵。\n\n"
         "3.坚持的回合数越多，杀敌越多，奖励将越丰富。根据您当前等级，坚持满 " +
         std::to_string(rounds) +
         " 回合可获得最高奖励。\n\n"
         "4.可以从酒馆雇佣援将，以及使用兵法，来提升我方部队能力。\n\n"
         "5.VIP等级越高，每天可购买的\"守城令\"数量越多。";
}

hub::ModePtr module() {
  static const hub::ModePtr m = std::make_shared<CBlcx>();
  return m;
}

namespace testing {
engine::WidgetPtr root() {
  return BS().root;
}
std::shared_ptr<engine::Button> fightButton() {
  return BS().fight;
}
std::shared_ptr<engine::Text> tokenLine() {
  return BS().tokenLine;
}
std::shared_ptr<engine::ListView> awardList() {
  return BS().awards;
}
engine::WidgetPtr quickPanel() {
  return BS().quickPanel.lockAs<engine::Widget>();
}
}  // namespace testing

}  // namespace blcx
