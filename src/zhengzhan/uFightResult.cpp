#include "zhengzhan/uFightResult.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "battle/battle.h"
#include "battle/battle_services.h"
#include "common/event.h"
#include "common/global.h"
#include "common/logger.h"
#include "common/scene_tools.h"
#include "config/res_config.h"
#include "data/data_manager_login.h"
#include "data/user.h"
#include "engine/armature.h"
#include "engine/button.h"
#include "engine/director.h"
#include "engine/image_view.h"
#include "engine/layout_reader.h"
#include "engine/list_view.h"
#include "engine/text.h"
#include "engine/touch_group.h"
#include "engine/weak_ref.h"
#include "modules/blcx_data.h"
#include "modules/pvpranking_data.h"
#include "widgets/game_tools.h"
#include "widgets/items.h"
#include "widgets/widget_tools.h"

namespace uFightResult {

const FTTable FT;

namespace {

namespace MT = event::MessageType;
namespace wt = widget_tools;
using common_tools::Json;
using res_config::UIID;

// Reward timing of a won stage: the items start 0.6 s after the reply, one each 0.1 s, and
// OK pops in 0.5 s after they start.
constexpr double kItemsAfter = 0.6;
constexpr double kItemStep = 0.1;
constexpr double kOkAfterItems = 0.5;
constexpr float kItemScale = 0.75f;
constexpr float kItemGap = 124;

struct ResultState {
  int fightType = FTTable::pve;
  bool newbieModel = false;
  engine::WeakRef layer, panel, ok;
};
ResultState& RS() {
  static ResultState s;
  return s;
}

// How the tutorial's save goes out; its reply is not read.
std::function<void(int)>& resultNewbieSave() {
  static std::function<void(int)> send;
  if (!send)
    send = [](int step) {
      if (auto user = getCurrentUserData()) user->setNBStatus(step, nullptr);
    };
  return send;
}

std::shared_ptr<engine::Text> resultText(const engine::WidgetPtr& under, const char* name) {
  return engine::findWidgetOrNull<engine::Text>(under.get(), name);
}

void resultSetText(const engine::WidgetPtr& under, const char* name, const std::string& s) {
  if (auto t = resultText(under, name)) t->setString(s);
}

void resultShowOk(const engine::WeakRef& okRef, bool popIn) {
  auto ok = okRef.lockAs<engine::Widget>();
  if (!ok) return;
  ok->setVisible(true);
  if (popIn) game_tools::animationIn(ok);
}

// The experience line of a stage result: the amount and the double-experience badge.
void resultShowExp(const engine::WidgetPtr& sub, const data_manager::BarrierResult& r) {
  resultSetText(sub, "txt_exp", game_tools::formatNumber(static_cast<long long>(r.exp)));
  if (auto badge = engine::findWidgetOrNull<engine::Widget>(sub.get(), "img_double"))
    badge->setVisible(r.exp1.has_value());
}

// A won stage: stars, experience, copper, then the items one by one and OK.
void resultShowStageWin(const std::shared_ptr<engine::Layout>& panel, const engine::WidgetPtr& sub,
                        const data_manager::BarrierResult& r) {
  auto stars = data_manager::readNumber(r.star).value_or(0);
  if (stars >= 1 && stars <= 3) {
    const auto& cfg = res_config::ARMATURE["ZhandouXJ"];
    if (auto anim = scene_tools::createArmatureNode({cfg.Path, cfg.Node})) {
      anim->setName("anim_star");
      engine::Size s = panel->getContentSize();
      anim->setPosition(s.width / 2, s.height - 250);
      panel->addChild(anim, 6);
      anim->play(std::to_string(static_cast<int>(stars)), engine::Armature::kLoopOnce);
    }
  }
  resultShowExp(sub, r);
  resultSetText(sub, "txt_money", game_tools::formatNumber(static_cast<long long>(r.money)));
  engine::WeakRef ok = RS().ok;
  if (r.props.empty()) {
    resultShowOk(ok, false);
    return;
  }
  auto row = engine::findWidgetOrNull<engine::Widget>(sub.get(), "pal_props");
  if (!row) {
    resultShowOk(ok, false);
    return;
  }
  engine::WeakRef rowRef(row);
  const float width = row->getContentSize().width;
  const float start = width / 2 - kItemGap * (static_cast<float>(r.props.size()) - 1) / 2;
  for (std::size_t k = 0; k < r.props.size(); ++k) {
    auto prop = r.props[k];
    const float x = start + kItemGap * static_cast<float>(k);
    row->runAction(engine::Sequence::create(
        {engine::DelayTime::create(kItemsAfter + kItemStep * static_cast<double>(k + 1)),
         engine::CallFunc::create([rowRef, prop, x] {
           auto holder = rowRef.lockAs<engine::Widget>();
           auto tile = holder ? items::getPropItemBig(prop) : nullptr;
           if (!tile) return;
           tile->setAnchorPoint({0.5f, 0.5f});
           tile->setPosition(x, holder->getContentSize().height / 2);
           tile->setName("prop");
           holder->addChild(tile, 1);
           game_tools::animationIn(tile, kItemScale);
         })}));
  }
  row->runAction(
      engine::Sequence::create({engine::DelayTime::create(kItemsAfter + kOkAfterItems),
                                engine::CallFunc::create([ok] { resultShowOk(ok, true); })}));
}

void resultClearEnemies() {
  data_manager::setCurrentBarrier(nullptr);
  data_manager::gPvpUser = nullptr;
}

std::string resultOpponentName() {
  auto u = data_manager::gPvpUser;
  if (!u || !u->userData.is_object()) return "";
  auto it = u->userData.find("name");
  return it != u->userData.end() && it->is_string() ? it->get<std::string>() : "";
}

// ---- the panels ----

void resultPve(const std::shared_ptr<engine::Layout>& panel, const engine::WidgetPtr& sub,
               bool isWin, int ratio) {
  auto user = getCurrentUserData();
  auto stage = data_manager::gCurrentBarrier;
  if (user) {
    user->bingFa = nullptr;
    user->yuanJiang = nullptr;
  }
  if (stage) {
    auto [mainName, chapterName] = stage->getNames();
    resultSetText(sub, "txt_title", chapterName + " - " + mainName);
  }
  if (!user || !stage) {
    logger::warn("result screen: a stage result without a stage or a player");
    resultClearEnemies();
    resultShowOk(RS().ok, false);
    return;
  }
  global::loading();
  engine::WeakRef panelRef(panel), subRef(sub);
  std::weak_ptr<data_manager::CUser> weakUser = user;
  user->finishBarrier(
      stage->nIndex, stage->bIsJingYing, isWin, ratio,
      [panelRef, subRef, weakUser, isWin](int status, const data_manager::BarrierResult* r) {
        auto p = panelRef.lockAs<engine::Layout>();
        auto s = subRef.lockAs<engine::Widget>();
        if (status == 0) {
          if (auto u = weakUser.lock()) u->recoverForage();
          if (p && s && r) {
            if (isWin) {
              resultShowStageWin(p, s, *r);
            } else {
              resultShowExp(s, *r);
              resultShowOk(RS().ok, false);
            }
          }
        } else {
          game_tools::showError(status);
          if (p) resultShowOk(RS().ok, false);
        }
        resultClearEnemies();
        global::loadingComplete();
      });
  if (RS().newbieModel) resultNewbieSave()(kNewbieStep);
}

void resultPvp(const engine::WidgetPtr& sub, bool isWin, int ratio) {
  auto user = getCurrentUserData();
  if (!user) {
    resultClearEnemies();
    resultShowOk(RS().ok, false);
    return;
  }
  global::loading();
  engine::WeakRef subRef(sub);
  std::weak_ptr<data_manager::CUser> weakUser = user;
  user->pvpFinish(isWin, ratio, [subRef, weakUser, isWin](int status, Json p, Json) {
    resultShowOk(RS().ok, false);
    if (status == 0) {
      if (auto u = weakUser.lock()) u->recoverWrit();
      auto points = common_tools::readWhole<long long>(p).value_or(0);
      if (auto s = subRef.lockAs<engine::Widget>())
        resultSetText(s, "txt_jifen", "积分+ " + std::to_string(points));
      gUIEventMgr().dispatchEvent(MT::PVP_OVER, isWin);
    } else {
      game_tools::showError(status);
    }
    resultClearEnemies();
    global::loadingComplete();
  });
}

void resultShowRanks(const engine::WidgetPtr& sub, bool isWin, pvpranking_data::Rank rf,
                     pvpranking_data::Rank rt) {
  auto rank = engine::findWidgetOrNull<engine::Widget>(sub.get(), "pal_rank");
  if (!rank) return;
  rank->removeAllChildren();
  rank->setVisible(true);
  const float h = rank->getContentSize().height / 2;
  auto put = [&rank, h](const std::string& s, float x, float size, engine::Color3B colour) {
    auto t = wt::text(s, "DH", size, colour);
    t->setAnchorPoint({0, 0.5f});
    t->setPosition(x, h);
    rank->addChild(t);
    return x + t->getContentSize().width + 8;
  };
  const auto white = engine::Color3B::white();
  if (!isWin) {
    put("您的排名保持不变!", 0, 26, white);
    return;
  }
  if (!rf && !rt) {
    put("战场已关闭，结果无效...", 0, 26, white);
    return;
  }
  const auto green = wt::color("green");
  float x = put("您的排名上升: ", 0, 26, white);
  x = rf ? put(std::to_string(*rf), x, 26, green) : put("未上榜", x, 26, green);
  x = put("→", x, 26, white);
  if (rt) put(std::to_string(*rt), x, 34, green);
}

void resultPaiming(const engine::WidgetPtr& sub, bool isWin, int ratio) {
  if (auto img = engine::findWidgetOrNull<engine::Widget>(sub.get(), "img_jifen"))
    img->setVisible(false);
  global::loading();
  engine::WeakRef subRef(sub);
  pvpranking_data::pvpFinish(
      isWin, ratio,
      [subRef, isWin](int status, pvpranking_data::Rank rf, pvpranking_data::Rank rt) {
        resultShowOk(RS().ok, false);
        if (auto u = getCurrentUserData()) u->recoverWrit();
        auto s = subRef.lockAs<engine::Widget>();
        if (status == 0 || status == kBattlefieldClosed) {
          if (s) resultShowRanks(s, isWin, rf, rt);
          gUIEventMgr().dispatchEvent(MT::PVP_OVER, isWin);
        } else {
          game_tools::showError(status);
        }
        resultClearEnemies();
        global::loadingComplete();
      });
}

void resultFillAwards(const engine::WidgetPtr& panel, const char* list,
                      const std::vector<prop_config::PropPtr>& props) {
  auto view = engine::findWidgetOrNull<engine::ListView>(panel.get(), list);
  if (!view) return;
  view->removeAllItems();
  for (const auto& p : props) {
    auto tile = items::getPropItemSmall(p);
    if (tile) view->pushBackCustomItem(tile);
  }
}

void resultBlcx(const engine::WidgetPtr& panel) {
  // Read before the round-limited mode goes, which resets the counters.
  const long long kills = std::max(0, battle::getKillCount());
  const long long rounds = std::max(0, battle::getTurnCount());
  battle::turnOffTBMode();
  global::loading();
  resultShowOk(RS().ok, false);
  engine::WeakRef panelRef(panel);
  blcx_data::finishBLCX(
      kills, rounds,
      [panelRef, kills, rounds](int status, std::vector<prop_config::PropPtr> killAwards,
                                std::vector<prop_config::PropPtr> roundAwards) {
        auto p = panelRef.lockAs<engine::Widget>();
        if (status == 0 && p) {
          resultSetText(p, "txt_rounds", "坚守回合数：" + std::to_string(rounds));
          resultSetText(p, "txt_kills", "累计击杀敌军：" + std::to_string(kills));
          for (const char* img : {"img_award1", "img_award2"})
            if (auto w = engine::findWidgetOrNull<engine::Widget>(p.get(), img))
              w->setVisible(true);
          resultFillAwards(p, "list1", roundAwards);
          resultFillAwards(p, "list2", killAwards);
        } else if (status != 0) {
          game_tools::showError(status);
        }
        resultClearEnemies();
        global::loadingComplete();
      });
}

// ---- building ----

void resultLeave(std::optional<int> target) {
  scene_tools::stopMusic();
  if (target) {
    gUIEventMgr().dispatchEvent(MT::BATTLE_RETURN, *target);
  } else {
    gUIEventMgr().dispatchEvent(MT::BATTLE_RETURN);
  }
  if (auto layer = RS().layer.lock()) layer->removeFromParent();
  RS().layer.reset();
  RS().panel.reset();
  RS().ok.reset();
}

std::shared_ptr<engine::Armature> resultBanner(const std::shared_ptr<engine::Layout>& panel,
                                               bool isWin) {
  const auto& cfg = res_config::ARMATURE[isWin ? "ZhanDouSL" : "ZhanDouSB"];
  auto banner = scene_tools::createArmatureNode({cfg.Path, cfg.Node});
  if (!banner) return nullptr;
  engine::Size s = panel->getContentSize();
  const engine::Vec2 at{s.width / 2, s.height + 20};
  banner->setScale(0.7f);
  banner->setPosition(at);
  engine::WeakRef weak(banner);
  banner->setMovementCompleteCallback([weak](const std::string& m) {
    if (m != "Start") return;
    if (auto b = weak.lockAs<engine::Armature>()) b->play("Loop", engine::Armature::kLoopRepeat);
  });
  panel->addChild(banner, 5);
  if (isWin) {
    if (auto light = items::getLightArm()) {
      light->setPosition(at);
      light->setScale(0.8f);
      panel->addChild(light, 4);
    }
  }
  return banner;
}

}  // namespace

void setFightType(int type) {
  RS().fightType = type;
}

int getFightType() {
  return RS().fightType;
}

void setNewbieModel(bool flag) {
  RS().newbieModel = flag;
}

bool isNewbieModel() {
  return RS().newbieModel;
}

void setNewbieSave(std::function<void(int step)> send) {
  resultNewbieSave() = std::move(send);
}

void getLayout(bool isWin, int leftMoraleRatio) {
  auto* running = engine::Director::instance().getRunningScene();
  if (!running) return;
  if (auto old = RS().layer.lock()) old->removeFromParent();
  const int ratio = std::clamp(leftMoraleRatio, 0, 100);
  const int type = RS().fightType;

  auto layer = engine::TouchGroup::create();
  auto root = engine::LayoutReader::load("UI/Zhandou/Zhandou.ExportJson");
  layer->addWidget(root);
  const char* panelName = type == FTTable::pvp || type == FTTable::paiming ? "pal_pvp"
                          : type == FTTable::newbie                        ? "pal_newBie"
                          : type == FTTable::blcx                          ? "pal_blcx"
                                                                           : "pal_pve";
  std::shared_ptr<engine::Layout> panel;
  for (const char* name : {"pal_pve", "pal_pvp", "pal_newBie", "pal_blcx"}) {
    auto p = engine::findWidget<engine::Layout>(root.get(), name);
    p->setVisible(std::string(name) == panelName);
    if (std::string(name) == panelName) panel = p;
  }
  const bool newbie = type == FTTable::newbie;
  auto ok = engine::findWidget<engine::Button>(panel.get(), newbie ? "btn_nbOK" : "btn_ok");
  if (!newbie) {
    ok->setVisible(false);
    panel->setBackGroundImage(res_config::RES["BackPanel1"]);
    panel->setBackGroundImageScale9Enabled(true);
  }
  RS().layer = layer;
  RS().panel = panel;
  RS().ok = ok;

  // The won or the lost sub-panel.
  auto won = engine::findWidgetOrNull<engine::Widget>(panel.get(), "pal_shengli");
  auto lost = engine::findWidgetOrNull<engine::Widget>(panel.get(), "pal_shibai");
  if (won) won->setVisible(isWin);
  if (lost) lost->setVisible(!isWin);
  engine::WidgetPtr sub = isWin ? won : lost;
  if (!sub) sub = panel;

  wt::onTouchUp(ok, [] { resultLeave(std::nullopt); });
  if (auto camp = engine::findWidgetOrNull<engine::Button>(sub.get(), "btn_gotoQianghua"))
    wt::onTouchUp(camp, [] { resultLeave(UIID.tent); });
  if (auto store = engine::findWidgetOrNull<engine::Button>(sub.get(), "btn_gotoStore"))
    wt::onTouchUp(store, [] { resultLeave(UIID.store); });

  auto banner = resultBanner(panel, isWin);
  if (type == FTTable::pvp || type == FTTable::paiming) {
    resultSetText(sub, "txt_title",
                  isWin ? "恭喜您战胜了 " + resultOpponentName()
                        : "很遗憾您被 " + resultOpponentName() + " 击败了");
  }

  running->addChild(layer, 20);
  if (banner) banner->play("Start", engine::Armature::kLoopOnce);
  game_tools::animationOpen(panel);

  if (type == FTTable::pvp) {
    resultPvp(sub, isWin, ratio);
  } else if (type == FTTable::paiming) {
    resultPaiming(sub, isWin, ratio);
  } else if (type == FTTable::blcx) {
    resultBlcx(panel);
  } else if (type == FTTable::pve) {
    resultPve(panel, sub, isWin, ratio);
  }
}

void load() {
  battle_services::setResultScreen({getLayout, setFightType});
}

namespace testing {
std::shared_ptr<engine::Layout> panel() {
  return RS().panel.lockAs<engine::Layout>();
}
engine::WidgetPtr okButton() {
  return RS().ok.lockAs<engine::Widget>();
}
void reset() {
  if (auto layer = RS().layer.lock()) layer->removeFromParent();
  RS() = ResultState{};
  resultNewbieSave() = nullptr;
}
}  // namespace testing

}  // namespace uFightResult
