#include "activities/farming_ui.h"

#include <functional>
#include <utility>

#include "common/common_tools.h"
#include "common/event.h"
#include "common/global.h"
#include "common/scene_tools.h"
#include "config/res_config.h"
#include "data/data_manager_login.h"
#include "engine/layout_reader.h"
#include "engine/weak_ref.h"
#include "widgets/border.h"
#include "widgets/game_tools.h"
#include "widgets/items.h"
#include "widgets/widget_tools.h"

namespace farming_ui {

namespace {

namespace MT = event::MessageType;
namespace wt = widget_tools;

// Where a plot's pictures stand in its panel.
constexpr engine::Vec2 kZlCropAt{105, 120};
constexpr float kZlHarvestShift = 35;
constexpr engine::Vec2 kZlWeatherAt{105, 150};
constexpr engine::Vec2 kZlCountdownAt{105, 22};
constexpr int kZlWeatherKinds = 4;

struct ZlPlotWidgets {
  std::shared_ptr<engine::Layout> panel;
  std::shared_ptr<engine::Text> countdown;
  std::shared_ptr<engine::Armature> crop, weather;
};

struct ZlState {
  // The run's.
  std::optional<Plots> plots;
  bool mark = false;  // a query or a step waits
  bool counting = false;
  bool sowing = false;  // a sowing's animation runs, and the mark waits for its end
  // The screen's, from getLayout to release.
  engine::WeakRef layer;
  engine::WidgetPtr self;
  std::shared_ptr<engine::LoadingBar> prg;
  std::shared_ptr<engine::Button> plant, harvest;
  std::array<ZlPlotWidgets, kPlots> w;
  std::uint64_t opening = 0;
};
ZlState& ZLS() {
  static ZlState s;
  return s;
}

const char kZlOwner = 0;
const common::ListenerId kZlTimerId(&kZlOwner, "farming_ui.SYS_TIMER");
const common::ListenerId kZlScreenId(&kZlOwner, "farming_ui.screen");

bool zlIsOpen() {
  return static_cast<bool>(ZLS().self);
}
bool zlStillOpen(std::uint64_t opening) {
  return zlIsOpen() && ZLS().opening == opening;
}

void zlLook(const std::shared_ptr<engine::Button>& b, ButtonLook look) {
  if (!b) return;
  b->setEnabled(look != ButtonLook::Off);
  b->setTouchEnabled(look == ButtonLook::Active);
  b->setBright(look == ButtonLook::Active);
}

std::shared_ptr<engine::Armature> zlArmature(const char* key) {
  const auto& cfg = res_config::ARMATURE[key];
  return scene_tools::createArmatureNode({cfg.Path, cfg.Node});
}

// A plot's crop armature replaced by `anim` (none: just the old one gone).
void zlPutCrop(ZlPlotWidgets& w, const std::shared_ptr<engine::Armature>& anim, engine::Vec2 at) {
  if (w.crop) w.crop->removeFromParent();
  w.crop = anim;
  if (!anim || !w.panel) return;
  anim->setName("arm_crop");
  anim->setPosition(at);
  w.panel->addChild(anim, 2);
}

void zlDrawWeather() {
  auto& s = ZLS();
  for (std::size_t k = 0; k < s.w.size(); ++k) {
    auto& w = s.w[k];
    if (w.weather) w.weather->removeFromParent();
    w.weather.reset();
    if (!s.plots || (*s.plots)[k].state != farming_data::PRG.Planted) continue;
    w.weather = zlArmature("ZLGuocheng");
    if (!w.weather) continue;
    w.weather->setName("arm_weather");
    w.weather->setPosition(kZlWeatherAt);
    w.panel->addChild(w.weather, 3);
    w.weather->playWithIndex(
        static_cast<std::size_t>(common_tools::randomInt(0, kZlWeatherKinds - 1)));
  }
}

void zlDraw() {
  auto& s = ZLS();
  if (!zlIsOpen()) return;
  s.prg->setPercent(0);
  if (!s.plots) {
    zlLook(s.plant, ButtonLook::Off);
    zlLook(s.harvest, ButtonLook::Off);
    return;
  }
  FieldLook look = fieldLook(*s.plots);
  for (std::size_t k = 0; k < s.w.size(); ++k) {
    const PlotLook& p = look.plots[k];
    if (!p.visited) continue;
    auto& w = s.w[k];
    if (p.harvested) {
      auto anim = zlArmature("ZLShouhuo");
      zlPutCrop(w, anim, {kZlCropAt.x + kZlHarvestShift, kZlCropAt.y});
      if (anim) anim->play(std::to_string(p.harvested));
    } else {
      auto anim = zlArmature("ZLBozhong");
      zlPutCrop(w, anim, kZlCropAt);
      if (anim) anim->play(p.crop);
    }
    w.countdown->setString(p.countdown);
    (*s.plots)[k].lookStage = p.lookStage;
  }
  s.prg->setPercent(static_cast<float>(look.progress));
  zlLook(s.plant, look.plant);
  zlLook(s.harvest, look.harvest);
  if (look.weather) zlDrawWeather();
}

void zlTake(const farming_data::PlotRecord& record) {
  auto& s = ZLS();
  s.plots = takeRecord(record, common_tools::serverSeconds());
  for (const auto& p : *s.plots)
    if (p.state == farming_data::PRG.Ripe && !zlIsOpen())
      gUIEventMgr().dispatchEvent(MT::LOGIN_CHECK_NEW, res_config::UIID.zl);
}

void zlQuery(std::function<void()> followUp = {}) {
  auto& s = ZLS();
  s.mark = true;
  farming_data::queryState(
      [followUp = std::move(followUp)](int status, const farming_data::PlotRecord* record) {
        if (status != 0 || !record) {
          // The mark stays: the countdown stands until a query succeeds or the screen opens.
          if (zlIsOpen()) items::showSysInfo(kQueryFailed);
          return;
        }
        zlTake(*record);
        zlDraw();
        if (followUp) followUp();
        ZLS().mark = false;
      });
}

void zlOnTick(const common::EventArgs&) {
  auto& s = ZLS();
  if (s.mark || !s.plots) return;
  for (std::size_t k = 0; k < s.plots->size(); ++k) {
    Plot& p = (*s.plots)[k];
    // A growing plot the server gave no ripening time has no countdown: it never asks.
    if (p.state != farming_data::PRG.Planted || !p.left) continue;
    --*p.left;
    if (*p.left < 0) {
      zlQuery();
      return;
    }
    if (!zlIsOpen()) continue;
    if (*p.left < kNearlyRipe && p.lookStage == 1) zlDraw();
    s.w[k].countdown->setString(common_tools::formatUTCTime(*p.left));
  }
}

void zlPlant() {
  auto& s = ZLS();
  if (!s.plots) return;
  std::size_t k = 0;
  while (k < s.plots->size() && (*s.plots)[k].state != farming_data::PRG.NotPlant) ++k;
  if (k == s.plots->size()) return;  // no plot to sow
  auto sower = zlArmature("ZLBozhong");
  zlPutCrop(s.w[k], sower, kZlCropAt);
  zlLook(s.plant, ButtonLook::Grey);
  global::loading();
  s.mark = true;
  const std::uint64_t opening = s.opening;
  std::weak_ptr<engine::Armature> weak = sower;
  farming_data::moveOn([opening, weak](int status, const farming_data::PlotRecord* record) {
    global::loadingComplete();
    if (status != 0 || !record) {
      zlQuery();
      game_tools::showError(status);
      return;
    }
    zlTake(*record);
    auto anim = weak.lock();
    if (!anim || !zlStillOpen(opening)) {
      // No sowing to watch: the plots are drawn now, or at the next opening.
      ZLS().mark = false;
      zlDraw();
      return;
    }
    ZLS().sowing = true;
    anim->setMovementCompleteCallback([opening](const std::string& movement) {
      if (movement != "bozhong" || !zlStillOpen(opening)) return;
      auto& st = ZLS();
      st.sowing = false;
      st.mark = false;
      zlDraw();
    });
    anim->play("bozhong", engine::Armature::kLoopOnce);
  });
}

void zlHarvest() {
  auto& s = ZLS();
  if (!s.plots) return;
  std::optional<std::size_t> ripe;
  for (std::size_t k = 0; k < s.plots->size(); ++k)
    if ((*s.plots)[k].state == farming_data::PRG.Ripe) ripe = k;
  if (!ripe) return;  // nothing to harvest
  zlLook(s.harvest, ButtonLook::Grey);
  auto& panel = s.w[*ripe].panel;
  auto target = engine::Layout::create();
  target->setContentSize({50, 50});
  target->setName("harvest_target");
  target->setVisible(false);
  target->setPosition(panel->getPositionX() + 48, panel->getPositionY() - 10);
  if (auto parent = panel->getParent()) parent->addChild(target);
  global::loading();
  s.mark = true;
  engine::WeakRef weak(target);
  const std::uint64_t opening = s.opening;
  farming_data::moveOn([opening, weak](int status, const farming_data::PlotRecord* record) {
    global::loadingComplete();
    auto spot = weak.lockAs<engine::Widget>();
    if (status != 0 || !record) {
      if (spot) spot->removeFromParent();
      zlQuery();
      game_tools::showError(status);
      return;
    }
    zlTake(*record);
    if (spot && zlStillOpen(opening))
      game_tools::propToBag({spot}, engine::Vec2{kForageX, kForageY}, false);
    if (spot) spot->removeFromParent();
    items::showTips(kHarvested, 1);
    gUIEventMgr().dispatchEvent(MT::LOAD_USERINFO);
    ZLS().mark = false;
    zlDraw();
  });
}

// The screen's widgets and listeners go (the layer stays as it is); a sowing that can no
// longer end lets the countdown go on.
void zlForgetScreen() {
  auto& s = ZLS();
  auto& bus = gUIEventMgr();
  bus.removeListener(MT::DATA_REFRESH_COMPLETE, kZlScreenId);
  // The LOGOUT listener stays: taken off the list during the LOGOUT walk it would make the bus
  // pass over the listener after it, and with no screen it forgets nothing.
  if (s.sowing) {
    s.sowing = false;
    s.mark = false;
  }
  s.layer.reset();
  s.self.reset();
  s.prg.reset();
  s.plant.reset();
  s.harvest.reset();
  s.w = {};
  ++s.opening;
}

void zlAddCountdown(ZlPlotWidgets& w) {
  w.countdown = wt::text("", "DH", 24, wt::color("yellow"));
  wt::outline(*w.countdown, wt::color("brown"));
  w.countdown->setName("txt_countdown");
  w.countdown->setPosition(kZlCountdownAt);
  w.panel->addChild(w.countdown, 4);
}

class CFarmingScreen : public screen_registry::CScreenModule {
 public:
  void getLayout(const engine::NodePtr& parent, const common::EventArgs&) override {
    farming_ui::getLayout(parent);
  }
  void release() override { farming_ui::release(); }
  bool hasLoginCheck() const override { return true; }
  void loginCheck() override { farming_ui::loginCheck(); }
};

}  // namespace

Plots takeRecord(const farming_data::PlotRecord& record, std::int64_t now) {
  Plots out;
  for (std::size_t k = 0; k < out.size(); ++k) {
    Plot& p = out[k];
    p.state = record.State[k];
    if (p.state == farming_data::PRG.Planted && record.NextHarvest) {
      p.ripeAt = record.NextHarvest;
      p.left = common_tools::dbTimeToEpoch(*record.NextHarvest) - now;
    }
  }
  return out;
}

FieldLook fieldLook(const Plots& plots) {
  const auto& PRG = farming_data::PRG;
  FieldLook f;
  for (std::size_t k = 0; k < plots.size(); ++k) {
    const Plot& p = plots[k];
    PlotLook& l = f.plots[k];
    l.visited = true;
    if (p.state == PRG.NotPlant) {
      l.crop = "guang";
      f.plant = ButtonLook::Active;
      f.harvest = ButtonLook::Off;
      f.weather = true;
      return f;
    }
    if (p.state == PRG.Planted) {
      const bool late = p.left && *p.left < kNearlyRipe;
      l.crop = late ? "planted2" : "planted1";
      l.lookStage = late ? 2 : 1;
      if (p.left) l.countdown = common_tools::formatUTCTime(std::min(*p.left, kShownMost));
      f.plant = ButtonLook::Off;
      f.harvest = ButtonLook::Grey;
      f.weather = true;
      return f;
    }
    if (p.state == PRG.Ripe) {
      l.crop = "planted3";
      f.plant = ButtonLook::Off;
      f.harvest = ButtonLook::Active;
      return f;
    }
    l.harvested = static_cast<int>(k) + 1;
    f.plant = ButtonLook::Grey;
    f.harvest = ButtonLook::Off;
    f.progress = k == 0 ? 33 : k == 1 ? 66 : 100;
    f.weather = true;
  }
  return f;
}

std::string rulesText() {
  return "1.每天可以种粮3次。\n\n"
         "2.播种后10分钟可收获粮草。\n\n"
         "3.第一次种粮收获6点粮草，第二次种粮收获9点粮草，第三次种粮收获15点粮草。\n\n"
         "4.每天00:00可重新获得3次种粮机会。前一天未收获的粮食将被清除！\n\n";
}

void getLayout(const engine::NodePtr& parent) {
  auto& s = ZLS();
  if (zlIsOpen()) zlForgetScreen();
  ++s.opening;
  s.layer = parent;
  auto frame = border::getBorder(wt::res("TitleZL"), wt::res("BackZl"));
  s.self = engine::LayoutReader::load("UI/Huodong/Farming_UI.ExportJson");
  frame->addChild(s.self, 1);
  parent->addChild(frame);
  auto* root = s.self.get();
  s.prg = engine::findWidget<engine::LoadingBar>(root, "prg_zl");
  s.plant = engine::findWidget<engine::Button>(root, "btn_zl");
  s.harvest = engine::findWidget<engine::Button>(root, "btn_sh");
  auto rules = engine::findWidget<engine::Button>(root, "btn_shuoming");
  s.w[0].panel = engine::findWidget<engine::Layout>(root, "pal_liang1");
  s.w[1].panel = engine::findWidget<engine::Layout>(root, "pal_liang2");
  s.w[2].panel = engine::findWidget<engine::Layout>(root, "pal_liang3");
  for (auto& w : s.w) zlAddCountdown(w);
  // Bound first: binding makes a button touchable, and the drawing decides.
  wt::onTouchUp(s.plant, zlPlant);
  wt::onTouchUp(s.harvest, zlHarvest);
  wt::onTouchUp(rules, [] { items::showExplain(kRulesTitle, rulesText()); });

  s.mark = false;
  zlDraw();
  if (!s.plots) zlQuery();
  auto& bus = gUIEventMgr();
  bus.addListener(MT::DATA_REFRESH_COMPLETE, kZlScreenId,
                  [](const common::EventArgs&) { zlQuery(); });
  // A logout takes the scene, and this screen with it, without a release (from the first
  // opening on, for the rest of the run; a registration repeated adds nothing).
  bus.addListener(MT::LOGOUT, kZlScreenId, [](const common::EventArgs&) { zlForgetScreen(); });
}

void release() {
  auto layer = ZLS().layer.lock();
  zlForgetScreen();
  if (layer) layer->removeAllChildren();
}

void loginCheck() {
  farming_data::init(getCurrentUserData());
  zlQuery([] {
    auto& s = ZLS();
    gUIEventMgr().addListener(MT::SYS_TIMER, kZlTimerId, zlOnTick);
    s.counting = true;
    if (!s.plots) return;
    for (const auto& p : *s.plots) {
      if (p.state == farming_data::PRG.Planted) return;
      if (p.state == farming_data::PRG.Ripe || p.state == farming_data::PRG.NotPlant) {
        gUIEventMgr().dispatchEvent(MT::LOGIN_CHECK_NEW, res_config::UIID.zl);
        return;
      }
    }
  });
}

screen_registry::ScreenPtr module() {
  static const screen_registry::ScreenPtr screen = std::make_shared<CFarmingScreen>();
  return screen;
}

namespace testing {
engine::WidgetPtr root() {
  return ZLS().self;
}
std::shared_ptr<engine::LoadingBar> progress() {
  return ZLS().prg;
}
std::shared_ptr<engine::Button> plantButton() {
  return ZLS().plant;
}
std::shared_ptr<engine::Button> harvestButton() {
  return ZLS().harvest;
}
std::shared_ptr<engine::Layout> plotPanel(int plot) {
  return ZLS().w[static_cast<std::size_t>(plot - 1)].panel;
}
std::shared_ptr<engine::Text> countdown(int plot) {
  return ZLS().w[static_cast<std::size_t>(plot - 1)].countdown;
}
std::shared_ptr<engine::Armature> crop(int plot) {
  return ZLS().w[static_cast<std::size_t>(plot - 1)].crop;
}
std::shared_ptr<engine::Armature> weather(int plot) {
  return ZLS().w[static_cast<std::size_t>(plot - 1)].weather;
}
const std::optional<Plots>& plots() {
  return ZLS().plots;
}
bool marked() {
  return ZLS().mark;
}
bool counting() {
  return ZLS().counting;
}
void setPlots(const Plots& plots) {
  ZLS().plots = plots;
  zlDraw();
}
void reset() {
  gUIEventMgr().removeListener(MT::SYS_TIMER, kZlTimerId);
  release();
  auto opening = ZLS().opening;
  ZLS() = ZlState{};
  ZLS().opening = opening + 1;
}
}  // namespace testing

}  // namespace farming_ui
