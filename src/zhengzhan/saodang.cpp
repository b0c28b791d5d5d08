#include "zhengzhan/saodang.h"

#include <string>
#include <utility>
#include <vector>

#include "common/event.h"
#include "common/global.h"
#include "config/prop_config.h"
#include "config/res_config.h"
#include "data/data_manager_login.h"
#include "data/user.h"
#include "engine/action.h"
#include "engine/button.h"
#include "engine/image_view.h"
#include "engine/text.h"
#include "engine/weak_ref.h"
#include "modules/sweep_data.h"
#include "widgets/game_tools.h"
#include "widgets/iUImgr.h"
#include "widgets/items.h"
#include "widgets/modal_frame.h"
#include "widgets/widget_tools.h"

namespace saodang {

namespace {

namespace MT = event::MessageType;
namespace wt = widget_tools;
using prop_config::UP;

constexpr double kTipTime = 2;
// The panel's timeline: the strip 0.4 s after it opens, the items 0.2 s later one each 0.1 s,
// and 0.5 s after that the panel takes taps.
constexpr double kStripAfter = 0.4;
constexpr double kItemsAfter = 0.2;
constexpr double kItemStep = 0.1;
constexpr double kOpenAfter = 0.5;
constexpr float kItemScale = 0.75f;
constexpr engine::Size kInner{620, 640};
constexpr const char* kStrip = "Image/Zhanyi/strip.png";

struct SweepPanel {
  engine::WeakRef dim, inner, ok;
  iUImgr::Handle handle = 0;
  bool closing = false;
};
SweepPanel& SP() {
  static SweepPanel p;
  return p;
}

long long sweepHeld(const data_manager::CUser& user, int pid) {
  if (!user.props) return 0;
  auto it = user.props->find(pid);
  return it != user.props->end() && it->second ? it->second->count : 0;
}

void sweepShowPanel(const std::shared_ptr<engine::Layout>& panel) {
  if (!panel) return;
  panel->setPosition(360, kPanelY);
  gUIEventMgr().dispatchEvent(MT::SHOW_MODEWIN_FULL, engine::NodePtr(panel));
}

// The forage check's panel; false when the forage is short.
bool sweepForageOk(data_manager::CUser& user, const chapter_config::CBarrier& stage) {
  if (user.userNumOr("forage", 0) >= forageNeeded(stage)) return true;
  for (int pid : {UP.liangcao, UP.liangcao2}) {
    if (sweepHeld(user, pid) < 1) continue;
    sweepShowPanel(items::getQuickUsePanel(user.props->at(pid), kForageTip));
    return false;
  }
  auto privils = user.getVIPPrivils();
  if (privils->DailyBuyGJLCB - privils.getCurrBuyGJLCB().value_or(0) > 0) {
    sweepShowPanel(items::getQuickBuyPanel(UP.liangcao2, kForageTip, true));
  } else {
    // Nothing to use or buy today: the player still learns why nothing happened.
    items::showTips(kForageTip, kTipTime);
  }
  return false;
}

void sweepClose() {
  auto& p = SP();
  if (p.closing || !p.dim) return;
  p.closing = true;
  iUImgr::release(p.handle);
  p.handle = 0;
  engine::WeakRef dim = p.dim;
  auto done = [dim] {
    if (auto d = dim.lock()) d->removeFromParent();
    SP() = SweepPanel{};
    gUIEventMgr().dispatchEvent(MT::SAODANG_END);
  };
  auto inner = p.inner.lock();
  if (inner && inner->isRunning()) {
    game_tools::animationClose(inner, done);
  } else {
    done();
  }
}

std::shared_ptr<engine::Text> sweepLine(engine::Layout& inner, const std::string& s, float x,
                                        float y, float size = 28) {
  auto t = wt::text(s, "DH", size, engine::Color3B::white());
  t->setAnchorPoint({0, 0.5f});
  t->setPosition(x, y);
  wt::outline(*t, wt::color("brown"));
  inner.addChild(t, 3);
  return t;
}

void sweepResultPanel(const data_manager::BarrierResult& r) {
  auto user = getCurrentUserData();
  // 1. Touch off, held, until the panel takes taps.
  global::setTouchEnabled(false, true);
  // 2. The backdrop and the inner panel.
  auto dim = modal_frame::makeDim(modal_frame::kDimOpacity);
  dim->setName("pal_saodang");
  auto inner = wt::panel(kInner, wt::res("BackPanel1"));
  inner->setBackGroundImageScale9Enabled(true);
  inner->setAnchorPoint({0.5f, 0.5f});
  inner->setPosition(360, 640);
  inner->setTouchEnabled(true);
  dim->addChild(inner, 1);
  // 3. Title, experience, copper, the light, the tokens left, OK.
  auto title = wt::text("扫荡完成", "JZ", 40, wt::color("orange"));
  title->setPosition(kInner.width / 2, 580);
  inner->addChild(title, 3);
  if (auto light = items::getLightArm()) {
    light->setPosition(kInner.width / 2, 420);
    light->setOpacity(100);
    light->setScale(0.6f);
    inner->addChild(light, 1);
  }
  auto exp = wt::frameSprite(wt::res("CardExp"));
  exp->setPosition(150, 500);
  inner->addChild(exp, 3);
  sweepLine(*inner, game_tools::formatNumber(static_cast<long long>(r.exp)), 180, 500);
  if (r.exp1) {
    auto badge = wt::image(wt::res("ComBuff4"));
    badge->setName("img_double");
    badge->setScale(0.6f);
    badge->setPosition(330, 500);
    inner->addChild(badge, 3);
  }
  auto copper = wt::image(wt::res("ComTongban"));
  copper->setScale(0.6f);
  copper->setPosition(150, 440);
  inner->addChild(copper, 3);
  sweepLine(*inner, game_tools::formatNumber(static_cast<long long>(r.money)), 180, 440);
  sweepLine(*inner, "讨伐令", 150, 150);
  if (auto token = prop_config::CProp::newInstance1(kCrusadeToken)) {
    auto icon = wt::image(token->getSmallIconFile());
    icon->setScale(0.6f);
    icon->setPosition(270, 150);
    inner->addChild(icon, 3);
  }
  sweepLine(*inner, ":" + std::to_string(user ? sweepHeld(*user, kCrusadeToken) : 0), 300, 150);
  auto ok = wt::button(wt::res("BtnOK"), wt::res("BtnOKT"));
  ok->setName("btn_ok");
  ok->setPosition(kInner.width / 2, 70);
  ok->setVisible(false);
  inner->addChild(ok, 4);
  wt::onTouchUp(ok, sweepClose);

  auto& p = SP();
  p = SweepPanel{};
  p.dim = dim;
  p.inner = inner;
  p.ok = ok;
  gUIEventMgr().dispatchEvent(MT::SHOW_MODEWIN_FULL, engine::NodePtr(dim));

  // 4 to 6. The timeline.
  game_tools::animationOpen(inner);
  engine::WeakRef innerRef(inner), dimRef(dim), okRef(ok);
  std::vector<engine::ActionPtr> steps;
  steps.push_back(engine::DelayTime::create(kStripAfter));
  steps.push_back(engine::CallFunc::create([innerRef] {
    auto in = innerRef.lockAs<engine::Layout>();
    if (!in) return;
    auto strip = wt::image(kStrip);
    strip->setPosition(kInner.width / 2, 300);
    in->addChild(strip, 2);
    game_tools::animationIn(strip);
  }));
  steps.push_back(engine::DelayTime::create(kItemsAfter));
  // The items pop in on a timeline of their own; the panel takes taps 0.5 s after they start
  // whatever their number.
  steps.push_back(engine::CallFunc::create([innerRef, props = r.props] {
    auto in = innerRef.lockAs<engine::Layout>();
    if (!in) return;
    const float gap = 124;
    const float start = kInner.width / 2 - gap * (static_cast<float>(props.size()) - 1) / 2;
    for (std::size_t k = 0; k < props.size(); ++k) {
      auto prop = props[k];
      const float x = start + gap * static_cast<float>(k);
      in->runAction(engine::Sequence::create(
          {engine::DelayTime::create(kItemStep * static_cast<double>(k + 1)),
           engine::CallFunc::create([innerRef, prop, x] {
             auto panel = innerRef.lockAs<engine::Layout>();
             auto tile = panel ? items::getPropItemBig(prop) : nullptr;
             if (!tile) return;
             tile->setAnchorPoint({0.5f, 0.5f});
             tile->setPosition(x, 300);
             panel->addChild(tile, 3);
             game_tools::animationIn(tile, kItemScale);
           })}));
    }
  }));
  steps.push_back(engine::DelayTime::create(kOpenAfter));
  steps.push_back(engine::CallFunc::create([dimRef, okRef] {
    auto d = dimRef.lockAs<engine::Widget>();
    if (!d) return;
    wt::onTouchUp(d, sweepClose);
    SP().handle = iUImgr::open(sweepClose);
    if (auto b = okRef.lockAs<engine::Widget>()) {
      b->setVisible(true);
      game_tools::animationIn(b);
    }
    global::setTouchEnabled(true, false);
  }));
  dim->runAction(engine::Sequence::create(steps));
}

}  // namespace

int forageNeeded(const chapter_config::CBarrier& stage) {
  return stage.bIsJingYing ? 5 : 3;
}

void onSaodang(int source, const chapter_config::BarrierPtr& stage) {
  auto user = getCurrentUserData();
  if (source != STP.zhanyi || !stage || !user) return;
  if (user->jiangs && user->jiangs->size() >= kCampFull) {
    items::showTips(kCampFullTip, kTipTime);
    return;
  }
  if (!sweepForageOk(*user, *stage)) return;
  if (sweepHeld(*user, kCrusadeToken) < 1) {
    sweepShowPanel(items::getQuickBuyPanel(kCrusadeToken, kTokenTip, false));
    return;
  }
  global::loading();
  gUIEventMgr().dispatchEvent(MT::SAODANG_BEGIN);
  sweep_data::sweep(stage->nIndex, stage->bIsJingYing,
                    [stage](int status, const data_manager::BarrierResult* r) {
                      if (status == 0 && r) {
                        sweepResultPanel(*r);
                        if (auto u = getCurrentUserData()) u->recoverForage();
                        gUIEventMgr().dispatchEvent(MT::LOAD_USERINFO);
                        gUIEventMgr().dispatchEvent(MT::SAODANG_OVER, stage);
                      } else {
                        game_tools::showError(status);
                        gUIEventMgr().dispatchEvent(MT::SAODANG_END);
                      }
                      global::loadingComplete();
                    });
}

void listen() {
  gUIEventMgr().addListener(MT::SAODANG, common::ListenerId(&SP(), "saodang"),
                            [](const common::EventArgs& a) {
                              const auto* stage = a.tryGet<chapter_config::BarrierPtr>(1);
                              onSaodang(a.getOr<int>(0, 0), stage ? *stage : nullptr);
                            });
}

namespace testing {
std::shared_ptr<engine::Layout> panel() {
  return SP().dim.lockAs<engine::Layout>();
}
engine::WidgetPtr okButton() {
  return SP().ok.lockAs<engine::Widget>();
}
void reset() {
  if (auto d = SP().dim.lock()) d->removeFromParent();
  SP() = SweepPanel{};
}
}  // namespace testing

}  // namespace saodang
