#include "shell/uFrame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

#include "common/common_tools.h"
#include "common/event.h"
#include "common/global.h"
#include "common/scene_tools.h"
#include "config/prop_config.h"
#include "config/res_config.h"
#include "data/data_manager.h"
#include "data/data_manager_login.h"
#include "data/user.h"
#include "engine/action.h"
#include "engine/armature.h"
#include "engine/button.h"
#include "engine/image_view.h"
#include "engine/layout_reader.h"
#include "engine/list_view.h"
#include "engine/loading_bar.h"
#include "engine/sprite.h"
#include "engine/weak_ref.h"
#include "widgets/game_tools.h"
#include "widgets/items.h"
#include "widgets/widget_tools.h"

namespace uFrame {

namespace {

namespace MT = event::MessageType;
namespace wt = widget_tools;
using engine::Color3B;
using res_config::UIID;

// Where the frame puts the labels it makes, in the top bar's points.
constexpr engine::Vec2 kNameAt{138, 138};
constexpr engine::Vec2 kLevelAt{60, 22};
// Copper and ingots start just right of their icons and grow to the right.
constexpr engine::Vec2 kCopperAt{420, 140};
constexpr engine::Vec2 kIngotAt{590, 140};
constexpr engine::Vec2 kPowerAt{200, 40};
constexpr engine::Vec2 kClockOffset{10, 35};  // right of the buff strip's right edge
constexpr float kBuffItemWidth = 95, kBuffItemHeight = 70;
constexpr float kStripSlide = 50;
constexpr std::uint8_t kDimmed = 50;
// The portrait's crop in the big picture, and the box it is shown in.
constexpr engine::Rect kFaceCrop{130, 130, 143, 139};
constexpr float kFaceBox = 104;

// A count of the player's record as the bars show it. Only a broken or hostile record holds
// one beyond this bound, and converting it to an integer as it stands is undefined.
constexpr double kCountBound = 9e15;
long long countOf(const data_manager::CUser& user, const char* key) {
  double v = user.userNumOr(key, 0);
  if (std::isnan(v)) return 0;
  return static_cast<long long>(std::clamp(v, -kCountBound, kCountBound));
}

// A number label and the rule that shows its changes.
struct NumberLabel {
  std::shared_ptr<engine::TextBMFont> label;
  std::optional<long long> lastNum;
  std::optional<Color3B> oldColor;  // the resting colour; none for the power label
};

enum class Strip { Collapsed, Moving, Shown };

struct State {
  engine::WeakRef layer;
  engine::WidgetPtr self;
  std::shared_ptr<engine::Layout> top;
  std::shared_ptr<engine::ImageView> face, vip;
  std::shared_ptr<engine::LoadingBar> exp, forageBar, writBar;
  std::shared_ptr<engine::ListView> buffs;
  std::shared_ptr<engine::Text> name;
  std::shared_ptr<engine::TextBMFont> level, expText, forageCD, writCD, clock;
  NumberLabel copper, ingot, power, forage, writ;
  std::map<std::string, std::shared_ptr<engine::Button>> tabs;
  std::vector<std::string> reds;
  bool recoveringForage = false, recoveringWrit = false;
  std::shared_ptr<engine::Layout> powerPal;
  Strip strip = Strip::Collapsed;
};
State& S() {
  static State s;
  return s;
}

// The owner under which the module's listeners stand once.
const char kOwner = 0;
const common::ListenerId kId(&kOwner, "uFrame");

// Calls `fn` when the node leaves the running scene (a battle replaces the hall, or the
// logout shows the zone list).
class ExitWatch : public engine::Node {
 public:
  explicit ExitWatch(std::function<void()> fn) : _fn(std::move(fn)) {}
  void onExit() override {
    engine::Node::onExit();
    if (_fn) _fn();
  }

 private:
  std::function<void()> _fn;
};

std::shared_ptr<engine::TextBMFont> bm(const std::string& fontKey, float scale, engine::Vec2 at,
                                       const std::string& name) {
  auto l = wt::bmText("", fontKey);
  l->setScale(scale);
  l->setPosition(at);
  l->setName(name);
  return l;
}

void runBlink(NumberLabel& n, const std::string& text, Color3B changeColour) {
  auto label = n.label;
  engine::WeakRef weak(label);
  std::vector<engine::ActionPtr> steps;
  if (n.oldColor)
    steps.push_back(engine::CallFunc::create([weak, changeColour] {
      if (auto l = weak.lock()) l->setColor(changeColour);
    }));
  steps.push_back(engine::Repeat::create(
      engine::Sequence::create({engine::Hide::create(), engine::DelayTime::create(kBlinkStep),
                                engine::Show::create(), engine::DelayTime::create(kBlinkStep)}),
      kBlinks));
  steps.push_back(engine::DelayTime::create(kBlinkRest));
  std::optional<Color3B> rest = n.oldColor;
  steps.push_back(engine::CallFunc::create([weak, rest, text] {
    auto l = weak.lock();
    if (!l) return;
    if (rest) l->setColor(*rest);
    if (auto b = std::dynamic_pointer_cast<engine::TextBMFont>(l)) b->setString(text);
  }));
  label->runAction(engine::Sequence::create(steps));
}

// Shows `v` on the label (or the text `t`): directly the first time, with the blink in
// green (up) or red (down) on a change, not at all when it did not change.
void numberChange(NumberLabel& n, long long v, const std::optional<std::string>& t = {}) {
  if (!n.label) return;
  std::string text = t ? *t : n.oldColor ? game_tools::formatNumber(v) : std::to_string(v);
  if (n.lastNum) {
    if (v == *n.lastNum) return;
    Color3B changeColour = v > *n.lastNum ? wt::color("green") : wt::color("red");
    n.label->stopAllActions();
    n.label->setVisible(true);
    if (n.oldColor) n.label->setColor(*n.oldColor);
    n.label->setString(text);
    runBlink(n, text, changeColour);
  } else {
    n.label->setString(text);
  }
  n.lastNum = v;
}

// The gain rolls up beside the power label, one column of digit images per digit, the
// rightmost first.
void powerRoll(long long newPower) {
  auto& s = S();
  auto& p = s.power;
  if (!p.lastNum || newPower <= *p.lastNum || !s.top) return;
  if (s.powerPal) s.powerPal->removeFromParent();
  auto pal = engine::Layout::create();
  pal->setContentSize({350, 60});
  pal->setClippingEnabled(true);
  pal->setScale(0.8f);
  engine::Size ls = p.label->getContentSize();
  float right =
      p.label->getPositionX() + ls.width * p.label->getScaleX() * (1 - p.label->getAnchorPoint().x);
  pal->setAnchorPoint({0, 0.5f});
  pal->setPosition(right + 10, p.label->getPositionY());
  auto plus = wt::image("Image/Number/+.png");
  plus->setScale(0.8f);
  plus->setPosition(20, 30);
  pal->addChild(plus);
  std::vector<int> digits = digitsOf(newPower - *p.lastNum);
  const int n = static_cast<int>(digits.size());
  for (int i = 1; i <= n; ++i) {
    int d = digits[i - 1];
    auto column = engine::Node::create();
    column->setPosition(static_cast<float>(i * 50 + 20), 30);
    for (int k = 0; k <= d; ++k) {
      auto img = wt::image("Image/Number/" + std::to_string(k) + ".png");
      img->setPosition(0, static_cast<float>(-60 * k));
      column->addChild(img);
    }
    int fromRight = n - i + 1;
    auto move = engine::EaseAction::create(
        engine::MoveBy::create(0.5, {0, static_cast<float>(d * 60)}),
        [](double t) { return t >= 1 ? 1.0 : 1 - std::pow(2.0, -10 * t); });
    column->runAction(
        engine::Sequence::create({engine::DelayTime::create(fromRight * 0.05), move}));
    pal->addChild(column);
  }
  engine::WeakRef weak(pal);
  pal->runAction(
      engine::Sequence::create({engine::DelayTime::create(1), engine::CallFunc::create([weak] {
                                  auto me = weak.lock();
                                  if (me && S().powerPal == me) S().powerPal.reset();
                                }),
                                engine::RemoveSelf::create()}));
  s.top->addChild(pal, 5);
  s.powerPal = pal;
}

void setFace(const data_manager::CUser& user) {
  auto& s = S();
  if (!s.face) return;
  s.face->removeAllChildren();
  std::string path = user.getFace();
  auto sprite = engine::Sprite::create(path);
  engine::Size full = sprite->getContentSize();
  // A big portrait shows the face region; a smaller picture (the default face) shows whole.
  if (full.width >= kFaceCrop.origin.x + kFaceCrop.size.width &&
      full.height >= kFaceCrop.origin.y + kFaceCrop.size.height)
    sprite->setTextureRect(kFaceCrop);
  engine::Size shown = sprite->getContentSize();
  float scale =
      std::min(kFaceBox / std::max(1.f, shown.width), kFaceBox / std::max(1.f, shown.height));
  sprite->setScale(scale);
  engine::Size box = s.face->getContentSize();
  sprite->setPosition(box.width / 2, box.height / 2);
  s.face->addChild(sprite, -1);
}

// ---- recovery ----

void recoverCheck(bool forage) {
  auto& s = S();
  auto user = getCurrentUserData();
  if (!user || !user->hasUserData()) return;
  auto next = user->oprDate(forage ? "next_forage" : "next_writ");
  if (!next) return;
  auto now = game_tools::getServerTimeS();
  if (!now) return;
  long long remaining = common_tools::dbTimeToEpoch(*next) - *now;
  bool& inFlight = forage ? s.recoveringForage : s.recoveringWrit;
  auto& cd = forage ? s.forageCD : s.writCD;
  if (remaining < 0 && !inFlight) {
    inFlight = true;
    auto done = [forage](int status) {
      if (status != 0) {
        // Kept until the next login: no further request of this kind goes out.
        game_tools::showError(status);
        return;
      }
      gUIEventMgr().dispatchEvent(MT::LOAD_USERINFO);
      (forage ? S().recoveringForage : S().recoveringWrit) = false;
    };
    if (forage) {
      user->recoverForage(done);
    } else {
      user->recoverWrit(done);
    }
    return;
  }
  long long amount = countOf(*user, forage ? "forage" : "writ");
  long long cap = forage ? static_cast<long long>(user->getVIPPrivils()->MaxForage) : kWritCap;
  if (cd) cd->setString(amount < cap ? countdownText(remaining) : kNoCountdown);
}

void recoveryCheck() {
  recoverCheck(true);
  recoverCheck(false);
}

void onTimer(const common::EventArgs& a) {
  recoveryCheck();
  if (S().clock && a.has(0)) S().clock->setString(clockText(a.getOr<long long>(0, 0)));
}

// ---- buff strip ----

void setStripOpacity(std::uint8_t opacity) {
  auto& s = S();
  if (s.buffs)
    for (const auto& item : s.buffs->getItems())
      for (const auto& c : item->getChildren()) c->setOpacity(opacity);
  if (s.clock) s.clock->setOpacity(opacity);
}

void fillBuffs(data_manager::CUser& user) {
  auto& s = S();
  if (!s.buffs) return;
  s.buffs->removeAllItems();
  for (const auto& buff : user.getBuff()) {
    if (!buff) continue;
    auto item = engine::Layout::create();
    item->setContentSize({kBuffItemWidth, kBuffItemHeight});
    auto icon = wt::image(buff->path);
    icon->setAnchorPoint({0, 0});
    icon->setPosition(0, 0);
    item->addChild(icon);
    if (buff->count > 0) {
      auto count =
          wt::text(std::to_string(buff->count) + buff->unit, "DH", 20, wt::color("orange"));
      count->setPosition(kBuffItemWidth / 2, -8);
      item->addChild(count, 1);
    }
    s.buffs->pushBackCustomItem(item);
  }
  if (s.strip != Strip::Shown) setStripOpacity(kDimmed);
}

void revealStrip() {
  auto& s = S();
  if (s.strip != Strip::Collapsed || !s.buffs) return;
  s.strip = Strip::Moving;
  auto slide = [](const engine::NodePtr& n, bool last) {
    if (!n) return;
    std::vector<engine::ActionPtr> steps{
        engine::EaseBackIn::create(engine::MoveBy::create(0.3, {0, -kStripSlide}))};
    if (last)
      steps.push_back(engine::CallFunc::create([] {
        S().strip = Strip::Shown;
        setStripOpacity(255);
      }));
    steps.push_back(engine::DelayTime::create(2.5));
    steps.push_back(engine::EaseBackOut::create(engine::MoveBy::create(0.7, {0, kStripSlide})));
    if (last)
      steps.push_back(engine::CallFunc::create([] {
        S().strip = Strip::Collapsed;
        setStripOpacity(kDimmed);
      }));
    n->runAction(engine::Sequence::create(steps));
  };
  slide(s.clock, false);
  slide(s.buffs, true);
}

// ---- red dots ----

void putRed(const std::string& tab) {
  auto& s = S();
  auto it = s.tabs.find(tab);
  if (it == s.tabs.end() || std::count(s.reds.begin(), s.reds.end(), tab)) return;
  auto dot = wt::image(res_config::RES["ComRedPoint"]);
  dot->setName("red");
  engine::Size size = it->second->getContentSize();
  // On the tab's corner, but within the screen: the last tab ends at its right edge.
  auto corner = it->second->convertToWorldSpace({size.width - 12, size.height - 12});
  const float over = corner.x + dot->getContentSize().width / 2 - 720;
  dot->setPosition(size.width - 12 - std::max(0.0f, over), size.height - 12);
  it->second->addChild(dot, 5);
  s.reds.push_back(tab);
}

void removeRed(const std::string& tab) {
  auto& s = S();
  auto it = std::find(s.reds.begin(), s.reds.end(), tab);
  if (it == s.reds.end()) return;
  s.reds.erase(it);
  if (auto b = s.tabs.find(tab); b != s.tabs.end()) b->second->removeChildByName("red");
}

void fragmentCheck() {
  auto user = getCurrentUserData();
  if (!user || !user->props) return;
  const auto& up = prop_config::UP;
  for (const auto& [pid, prop] : *user->props) {
    if (!prop || !prop->config || prop->ptype != prop_config::PT.Material) continue;
    if (pid == up.mubingjuan || pid == up.mubingjuan2 || pid == up.zhaoxianjuan ||
        pid == up.zhaoxianjuan2)
      continue;
    if (prop->config->count > 0 && prop->count >= prop->config->count) {
      putRed("btn_tent");
      return;
    }
  }
}

void onTab(const Tab& tab) {
  scene_tools::playEffect(res_config::RES["MusicClick"]);
  auto user = getCurrentUserData();
  if (tab.lv > 0 && (!user || user->getLevel() < tab.lv)) {
    items::showTips(gateText(tab.lv), 1);
    return;
  }
  gUIEventMgr().dispatchEvent(MT::UI_CHANGE, tab.uid);
  removeRed(tab.widget);
}

// ---- refill ----

void refill() {
  auto& s = S();
  auto user = getCurrentUserData();
  if (!s.self || !user || !user->hasUserData()) return;
  auto privils = user->getVIPPrivils();
  auto [span, gained] = user->getLevelUpInfo();

  setFace(*user);
  auto nameIt = user->userData.find("name");
  s.name->setString(nameIt != user->userData.end() && nameIt->is_string()
                        ? nameIt->get<std::string>()
                        : std::string());
  s.level->setString(std::to_string(user->getLevel()));

  numberChange(s.copper, countOf(*user, "money"));
  numberChange(s.ingot, countOf(*user, "ingot"));
  auto nb = data_manager::readNumber(user->oprData.is_object()
                                         ? user->oprData.value("nb", common_tools::Json())
                                         : common_tools::Json());
  // The tutorial's first steps are 0 to 3; -1 marks a tutorial finished early, whose player
  // has a power of their own.
  if (nb && *nb >= 0 && *nb < kTutorialPowerSteps) {
    numberChange(s.power, kTutorialPower);
  } else {
    long long p = user->getPower();
    powerRoll(p);
    numberChange(s.power, p);
  }
  long long cap = static_cast<long long>(privils->MaxForage);
  long long forage = countOf(*user, "forage");
  long long writ = countOf(*user, "writ");
  numberChange(s.forage, forage, std::to_string(forage) + "/" + std::to_string(cap));
  numberChange(s.writ, writ, std::to_string(writ) + "/" + std::to_string(kWritCap));

  s.exp->setPercent(static_cast<float>(expPercent(gained, span)));
  s.expText->setString(std::to_string(span > 0 ? gained : 0) + "/" + std::to_string(span));
  s.forageBar->setPercent(cap > 0 ? std::clamp(static_cast<float>(forage) / cap * 100, 0.f, 100.f)
                                  : 0.f);
  s.writBar->setPercent(std::clamp(static_cast<float>(writ) / kWritCap * 100, 0.f, 100.f));
  s.vip->loadTexture(user->getVipLevelImage());
  s.vip->setScale(0.5f);

  recoveryCheck();
  gUIEventMgr().removeListener(MT::SYS_TIMER, kId);
  gUIEventMgr().addListener(MT::SYS_TIMER, kId, onTimer);
  fillBuffs(*user);
}

void forget() {
  auto& s = S();
  gUIEventMgr().removeListener(MT::SYS_TIMER, kId);
  s = State{};
}

}  // namespace

const std::vector<Tab>& btns() {
  static const std::vector<Tab> tabs = {
      {"btn_hall", UIID.home, 0},           {"btn_bag", UIID.bag, 0},
      {"btn_zhengzhan", UIID.zhengzhan, 0}, {"btn_zhengba", UIID.zhengba, 14},
      {"btn_store", UIID.store, 0},         {"btn_tent", UIID.tent, 0},
  };
  return tabs;
}

std::string gateText(int lv) {
  return "主公等级" + std::to_string(lv) + "开放！";
}

std::string countdownText(long long r) {
  if (r <= 0) return kNoCountdown;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld", (r / 60) % 60, r % 60);
  return buf;
}

std::string clockText(std::int64_t second) {
  auto d = common_tools::epochToDbTime(second);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", d.hour, d.min, d.sec);
  return buf;
}

int expPercent(long long gained, long long span) {
  if (span <= 0) return 100;
  return static_cast<int>(std::floor(
      std::clamp(static_cast<double>(gained) / static_cast<double>(span) * 100, 0.0, 100.0)));
}

std::vector<int> digitsOf(long long gain) {
  std::vector<int> out;
  std::string s = std::to_string(std::max(0LL, gain));
  for (char c : s) out.push_back(c - '0');
  return out;
}

void getLayout(const engine::NodePtr& parent) {
  forget();
  auto& s = S();
  auto user = getCurrentUserData();
  s.layer = parent;
  s.self = engine::LayoutReader::load("UI/Frame/Frame.ExportJson");
  s.top = engine::findWidget<engine::Layout>(s.self.get(), "pal_top");
  s.face = engine::findWidget<engine::ImageView>(s.self.get(), "img_face");
  s.exp = engine::findWidget<engine::LoadingBar>(s.self.get(), "prg_exp");
  s.forageBar = engine::findWidget<engine::LoadingBar>(s.self.get(), "prg_liangcao");
  s.writBar = engine::findWidget<engine::LoadingBar>(s.self.get(), "prg_junling");
  s.vip = engine::findWidget<engine::ImageView>(s.self.get(), "img_vip");
  s.buffs = engine::findWidget<engine::ListView>(s.self.get(), "buff_list");
  auto pay = engine::findWidget<engine::Button>(s.self.get(), "btn_pay");
  s.tabs["btn_hall"] = engine::findWidget<engine::Button>(s.self.get(), "btn_hall");
  s.tabs["btn_bag"] = engine::findWidget<engine::Button>(s.self.get(), "btn_bag");
  s.tabs["btn_zhengzhan"] = engine::findWidget<engine::Button>(s.self.get(), "btn_zhengzhan");
  s.tabs["btn_zhengba"] = engine::findWidget<engine::Button>(s.self.get(), "btn_zhengba");
  s.tabs["btn_store"] = engine::findWidget<engine::Button>(s.self.get(), "btn_store");
  s.tabs["btn_tent"] = engine::findWidget<engine::Button>(s.self.get(), "btn_tent");
  parent->addChild(s.self);

  // The labels are the frame's own.
  s.name = wt::text("", "DH", 26);
  s.name->setAnchorPoint({0, 0.5f});
  s.name->setPosition(kNameAt);
  s.name->setName("txt_name");
  wt::outline(*s.name, wt::color("brown"));
  s.top->addChild(s.name, 2);
  s.level = bm("Number", 0.8f, kLevelAt, "txt_level");
  s.top->addChild(s.level, 3);
  s.copper = {bm("Tongban", 1, kCopperAt, "txt_tongban"), std::nullopt, Color3B::white()};
  s.ingot = {bm("Yuanbao", 1, kIngotAt, "txt_yuanbao"), std::nullopt, Color3B::white()};
  s.power = {bm("RedNum", 1, kPowerAt, "txt_power"), std::nullopt, std::nullopt};
  for (auto* n : {&s.copper, &s.ingot, &s.power}) n->label->setAnchorPoint({0, 0.5f});
  auto powerAnim = scene_tools::createArmatureNode(
      {res_config::ARMATURE["Power"].Path, res_config::ARMATURE["Power"].Node});
  if (powerAnim) {
    powerAnim->setPosition(kPowerAt.x + 40, kPowerAt.y);
    powerAnim->playWithIndex(0, engine::Armature::kLoopRepeat);
    s.top->addChild(powerAnim, 1);
  }
  for (auto* n : {&s.copper, &s.ingot, &s.power}) s.top->addChild(n->label, 2);
  // The bars' labels stand over their bars in the top bar (a bar draws only its filled part).
  auto onBar = [&s](const std::shared_ptr<engine::LoadingBar>& bar, float dy, float scale,
                    const std::string& name) {
    auto l = bm("Number", scale, {bar->getPositionX(), bar->getPositionY() + dy}, name);
    s.top->addChild(l, 3);
    return l;
  };
  s.forage = {onBar(s.forageBar, 0, 0.7f, "txt_lc"), std::nullopt, Color3B::white()};
  s.forageCD = onBar(s.forageBar, -24, 0.6f, "txt_lcCD");
  s.forageCD->setString(kNoCountdown);
  s.writ = {onBar(s.writBar, 0, 0.7f, "txt_jl"), std::nullopt, Color3B::white()};
  s.writCD = onBar(s.writBar, -24, 0.6f, "txt_jlCD");
  s.writCD->setString(kNoCountdown);
  s.expText = onBar(s.exp, 0, 0.6f, "txt_expPer");
  s.expText->setString(kNoExp);
  s.clock = bm("Number", 1, {}, "txt_time");
  s.clock->setAnchorPoint({0, 0.5f});
  engine::Size strip = s.buffs->getContentSize();
  s.clock->setPosition(s.buffs->getPositionX() + strip.width + kClockOffset.x,
                       s.buffs->getPositionY() + kClockOffset.y);
  s.buffs->getParent()->addChild(s.clock, s.buffs->getLocalZOrder());
  s.clock->setOpacity(kDimmed);

  refill();

  widget_tools::onTouchUp(pay, [] { gUIEventMgr().dispatchEvent(MT::OPEN_MODULE, UIID.pay, 1); });
  widget_tools::onTouchUp(s.vip, [] { gUIEventMgr().dispatchEvent(MT::OPEN_MODULE, UIID.pay, 2); });
  widget_tools::onTouchUp(s.top, revealStrip);
  for (const auto& tab : btns()) {
    Tab t = tab;
    widget_tools::onTouchUp(s.tabs[tab.widget], [t] { onTab(t); });
  }
  auto& bus = gUIEventMgr();
  bus.addListener(MT::LOAD_USERINFO, kId, [](const common::EventArgs&) { refill(); });
  bus.addListener(MT::LOGOUT, kId, [](const common::EventArgs&) { forget(); });
  bus.addListener(MT::PROP_CHANGE, kId, [](const common::EventArgs&) { fragmentCheck(); });
  auto watch = std::make_shared<ExitWatch>([self = engine::WeakRef(s.self)] {
    // Only the frame that stands now: an old login's frame leaving says nothing.
    if (self.lock() && self.lock() == S().self) gUIEventMgr().removeListener(MT::SYS_TIMER, kId);
  });
  s.self->addChild(watch);
  game_tools::startTimer();
  if (user && !user->isNewBie().value_or(false)) fragmentCheck();
}

void refresh() {
  refill();
}

namespace testing {
engine::NodePtr root() {
  return S().self;
}
std::shared_ptr<engine::Widget> label(const std::string& name) {
  auto& s = S();
  for (const std::shared_ptr<engine::Widget>& w : std::vector<std::shared_ptr<engine::Widget>>{
           s.copper.label, s.ingot.label, s.power.label, s.forage.label, s.writ.label, s.forageCD,
           s.writCD, s.expText, s.clock, s.name, s.level})
    if (w && w->getName() == name) return w;
  return nullptr;
}
std::string labelText(const std::string& name) {
  auto w = label(name);
  if (auto b = std::dynamic_pointer_cast<engine::TextBMFont>(w)) return b->getString();
  if (auto t = std::dynamic_pointer_cast<engine::Text>(w)) return t->getString();
  return {};
}
bool recovering(bool forage) {
  return forage ? S().recoveringForage : S().recoveringWrit;
}
std::shared_ptr<engine::Layout> powerRoll() {
  return S().powerPal;
}
bool stripShown() {
  return S().strip == Strip::Shown;
}
bool stripMoving() {
  return S().strip == Strip::Moving;
}
bool hasRedDot(const std::string& tab) {
  return std::count(S().reds.begin(), S().reds.end(), tab) > 0;
}
void reset() {
  forget();
}
}  // namespace testing

}  // namespace uFrame
