// Pop-up animations, the long press, prices, colours and the card order.
#include <cmath>
#include <cstdlib>

#include "common/event.h"
#include "common/global.h"
#include "common/scene_tools.h"
#include "config/game_config.h"
#include "config/prop_config.h"
#include "config/shop_config.h"
#include "data/data_manager_login.h"
#include "engine/action.h"
#include "engine/ui_layout.h"
#include "engine/weak_ref.h"
#include "widgets/game_tools.h"

namespace game_tools {

// ---- pop-up animations ----

void animationIn(const engine::NodePtr& target, float scale) {
  if (!target) return;
  // The pop starts 0.25 above the final size and settles on it: for scale 1 it runs from 1.25 to
  // 1. Touch stays as it was, unlike in the open and close animations.
  target->setScale(scale + 0.25f);
  target->runAction(engine::EaseBackOut::create(engine::ScaleTo::create(0.15, scale)));
}

void animationOpen(const engine::NodePtr& target, float scale) {
  if (!target) return;
  global::setTouchEnabled(false);
  target->setScale(scale - 0.2f);
  target->runAction(
      engine::Sequence::create({engine::EaseBackInOut::create(engine::ScaleTo::create(0.2, scale)),
                                engine::CallFunc::create([] { global::setTouchEnabled(true); })}));
}

void animationClose(const engine::NodePtr& target, std::function<void()> callback) {
  // A widget that no longer shows would never finish its animation, and would leave touch
  // locked for good.
  auto widget = std::dynamic_pointer_cast<engine::Widget>(target);
  // Leaving here happens before touch is locked, and `callback` is not called, so a caller can't
  // count on it for a null, non-widget or non-running target.
  if (!widget || !widget->isRunning()) return;
  global::setTouchEnabled(false);
  // Relative to the current scale, so a window resting at 1 shrinks to 0.8, the size animationOpen
  // starts from.
  float end = widget->getScale() - 0.2f;
  widget->runAction(
      engine::Sequence::create({engine::EaseBackInOut::create(engine::ScaleTo::create(0.1, end)),
                                engine::CallFunc::create([callback = std::move(callback)] {
                                  // Touch comes back before the callback runs: a callback that
                                  // opens another window with animationOpen locks it again, and
                                  // the reverse order would undo that lock.
                                  global::setTouchEnabled(true);
                                  if (callback) callback();
                                })}));
}

// ---- long press ----

namespace {

constexpr const char* kShowInfo = "showInfo";
constexpr const char* kStop = "stop";

// A field that was never set reads as false, so a widget not yet pressed is neither pending nor
// stopped.
bool flag(engine::Widget& w, const char* name) {
  const bool* v = w.fieldAs<bool>(name);
  return v && *v;
}

void showBack(engine::Widget& w, const std::string& image) {
  if (auto* panel = dynamic_cast<engine::Layout*>(&w)) panel->setBackGroundImage(image);
}

}  // namespace

// Stays true after a drag has given up the long press, until the release or cancel.
bool longPressPending(engine::Widget& sender) {
  return flag(sender, kShowInfo);
}
bool longPressStopped(engine::Widget& sender) {
  return flag(sender, kStop);
}

// One call handles one touch event; the press is remembered between calls in the widget's two
// fields. With `doLongTime` 0.5, a release at 0.3 s runs `pressEvent`, while holding on runs
// `longPressEvent` at 0.5 s and the later release does nothing.
void doLongPress(const std::shared_ptr<engine::Widget>& sender, int eType,
                 const std::function<void()>& longPressEvent,
                 const std::function<void()>& pressEvent, const std::string& backNormal,
                 const std::string& backSelected, double doLongTime) {
  if (!sender) return;
  engine::Widget& w = *sender;
  switch (eType) {
    case event::EventType::began: {
      showBack(w, backSelected);
      w.setField(kStop, false);
      w.setField(kShowInfo, true);
      // The widget holds this action, so a strong pointer in it would make the widget keep itself
      // alive.
      engine::WeakRef weak(sender);
      w.runAction(
          engine::Sequence::create({engine::DelayTime::create(doLongTime),
                                    engine::CallFunc::create([weak, longPressEvent, backNormal] {
                                      auto self = weak.lockAs<engine::Widget>();
                                      // A release clears the flag without stopping the delay, so
                                      // the flag is tested again here.
                                      if (!self || !flag(*self, kShowInfo)) return;
                                      showBack(*self, backNormal);
                                      if (longPressEvent) longPressEvent();
                                      // Cleared only after the event, so longPressPending is still
                                      // true inside `longPressEvent`.
                                      self->setField(kShowInfo, false);
                                    })}));
      break;
    }
    case event::EventType::move:
      // A drag only gives up the long press: the selected look stays and a release still taps.
      if (scene_tools::checkMove(w) && !flag(w, kStop)) {
        // Stops every action on the widget, not just the delay.
        w.stopAllActions();
        w.setField(kStop, true);
      }
      break;
    case event::EventType::up:
      if (flag(w, kShowInfo)) {
        w.setField(kShowInfo, false);
        showBack(w, backNormal);
        if (pressEvent) pressEvent();
      }
      break;
    case event::EventType::cancel:
      w.setField(kShowInfo, false);
      showBack(w, backNormal);
      w.stopAllActions();
      w.setField(kStop, true);
      break;
    default:
      break;
  }
}

// ---- prices, numbers, colours ----

std::string formatNumber(long long num) {
  // The magnitude as unsigned, so that the smallest number has one too.
  unsigned long long magnitude = static_cast<unsigned long long>(num);
  // Unsigned arithmetic wraps: -5 is cast to 2^64 - 5, and subtracting that from 0 gives 5.
  if (num < 0) magnitude = 0ULL - magnitude;
  std::string digits = std::to_string(magnitude);
  std::string out;
  int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    // A comma goes where a multiple of three digits remains: 1234567 gets them at i = 1 and 4,
    // giving 1,234,567. The test on i keeps 123 from starting with one.
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[static_cast<std::size_t>(i)];
  }
  return num < 0 ? "-" + out : out;
}

std::optional<std::string> checkMoney(const prop_config::CProp& prop, long long num) {
  const char* field = nullptr;
  const char* refusal = nullptr;
  if (prop.priceUnit == shop_config::PU.Ingot) {
    field = "ingot";
    refusal = "元宝不足!";
  } else if (prop.priceUnit == shop_config::PU.Point) {
    field = "point";
    refusal = "积分不足!";
  } else if (prop.priceUnit == shop_config::PU.Money) {
    field = "money";
    refusal = "铜板不足!";
  } else {
    // No value means no objection, so any other price unit passes unchecked.
    return std::nullopt;
  }
  auto user = getCurrentUserData();
  // Without a user the balance counts as 0, which still lets a free item through.
  double have = user ? user->userNumOr(field, 0) : 0;
  double cost = static_cast<double>(prop.price) * static_cast<double>(num);
  if (have < cost) return std::string(refusal);
  return std::nullopt;
}

std::optional<engine::Color3B> getLevelColor(int color) {
  switch (color) {
    case 1:
      return engine::Color3B{255, 255, 255};
    case 2:
      return engine::Color3B{147, 230, 11};
    case 3:
      return engine::Color3B{0, 160, 255};
    case 4:
      return engine::Color3B{192, 115, 249};
    case 5:
      return engine::Color3B{255, 153, 0};
    default:
      return std::nullopt;
  }
}

// ---- card order ----

double cardValue(const game_config::CCardBase& card) {
  // The fifth power spreads the colours: 1 to 5 give 10, 320, 2430, 10240 and 31250.
  double value = 10 * std::pow(card.num("color"), 5);
  // A jiang card of colour 3, star 2 and level 20 gives 2430 + 270 + 20 = 2720. Stars can outweigh
  // a low colour: colour 1 with star 3 already has 650, above the 320 of colour 2.
  if (card.getBJType() == game_config::BJT.jiang) value += 10 * std::pow(card.num("star") + 1, 3);
  return value + card.num("level");
}

}  // namespace game_tools
