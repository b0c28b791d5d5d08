// The display of gains and the reward flight.
#include "common/common_tools.h"
#include "common/event.h"
#include "common/global.h"
#include "common/logger.h"
#include "common/scene_tools.h"
#include "config/prop_config.h"
#include "config/res_config.h"
#include "data/data_manager.h"
#include "data/user.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/particle.h"
#include "engine/weak_ref.h"
#include "widgets/game_tools.h"
#include "widgets/items.h"
#include "widgets/modal_frame.h"

namespace game_tools {

namespace MT = event::MessageType;
using prop_config::PropPtr;

namespace {

// A record that is no object, a missing key and a value `readNumber` cannot read all count as 0,
// so callers need only test for an amount above 0.
double field(const common_tools::Json& record, const char* key) {
  if (!record.is_object()) return 0;
  auto v = data_manager::readNumber(record.value(key, common_tools::Json()));
  return v ? *v : 0;
}

// The copper or ingot item of an award's amount; none when the amount is not above 0, and
// none with a warning when it is no whole number an item count can hold.
PropPtr currency(int pid, const common_tools::Json& record, const char* key) {
  if (field(record, key) <= 0) return nullptr;
  // An amount above 0 proves that the record is an object and holds `key`, so `at` finds its entry
  // here.
  const common_tools::Json& value = record.at(key);
  auto amount = common_tools::readWhole<long long>(value);
  if (!amount) {
    logger::warn(std::string("award ") + key + " left out: " + value.dump());
    return nullptr;
  }
  auto p = prop_config::getPropByPID(pid);
  if (p) p->count = *amount;
  return p;
}

// The one-card reveal: the composition animation, then the card detail in its show-only mode.
// Touch stays locked with a hold all along, so no plain unlock of a window lifts it.
void reveal(const game_config::CardPtr& card) {
  global::setTouchEnabled(false, true);
  auto panel = engine::Layout::create();
  panel->setContentSize(modal_frame::kScreen);
  panel->setLocalZOrder(4);
  const auto& cfg = res_config::ARMATURE["HCWJ"];
  auto anim = scene_tools::createArmatureNode({cfg.Path, cfg.Node});
  // The fallback matters because the armature drives the whole reveal: its movement callback is
  // what removes the panel and gives touch back.
  if (!anim) anim = engine::Armature::create(cfg.Node);
  anim->setPosition(360, 680);
  panel->addChild(anim);
  gUIEventMgr().dispatchEvent(MT::SHOW_MODEWIN_FULL, engine::NodePtr(panel), 20);

  // Both references are weak because the armature stores this callback and the panel holds the
  // armature; owning pointers here would keep the pair alive for good.
  engine::WeakRef weakPanel(panel);
  std::weak_ptr<engine::Armature> weakAnim = anim;
  anim->setMovementCompleteCallback([weakPanel, weakAnim, card](const std::string& movement) {
    auto a = weakAnim.lock();
    if (movement == "1") {
      // Starts the second movement, whose end finishes the reveal. It runs on both paths below,
      // and capturing `a` by reference is fine since it is called only inside this callback.
      auto next = [&a] {
        if (a) a->play("2");
        scene_tools::playEffect(res_config::RES["MusicHecheng"], false);
      };
      try {
        gUIEventMgr().dispatchEvent(MT::OPEN_MODULE, res_config::UIID.bingjing, card, true);
      } catch (...) {
        // The card detail failed to open; the reveal still ends, or touch would stay held.
        next();
        throw;
      }
      next();
    } else if (movement == "2") {
      // `a` still holds the armature here, so removing the panel does not destroy it while its own
      // callback runs.
      if (auto p = weakPanel.lock()) p->removeFromParent();
      // Releases the hold taken at the start of the reveal. The call captures nothing, so it does
      // not depend on the removed panel.
      scene_tools::delayCall(0.1, [] { global::setTouchEnabled(true, false); });
    }
  });
  // Started only once the callback is set, so the end of the first movement cannot be missed.
  anim->play("1");
}

}  // namespace

// Builds one toast from the plain amounts, then gathers items and cards without their null
// entries, and picks the displays from the two counts. One card alone is revealed; one card with
// an item appears only in the items window; ten cards with an item get both the ten-card display
// and the window.
void onUsePropCallBack(const std::shared_ptr<data_manager::VisualAwardInfo>& data,
                       std::function<void()> getOkCallback) {
  if (!data) return;
  const auto& record = data->record;
  std::string gains;
  const std::pair<const char*, const char*> shown[] = {
      {"forage", " 粮草 +"}, {"writ", " 军令 +"}, {"exp", " 经验 +"}};
  for (const auto& [key, text] : shown) {
    double v = field(record, key);
    if (v > 0) gains += text + game_config::formatNumber(v);
  }
  if (!gains.empty()) items::showTips(gains, 1.2);

  // A list of its own, so adding copper and ingots leaves the award's list as it was.
  std::vector<PropPtr> props;
  if (data->props)
    for (const auto& p : *data->props)
      if (p) props.push_back(p);
  if (auto p = currency(prop_config::PID_MONEY, record, "money")) props.push_back(p);
  if (auto p = currency(prop_config::PID_INGOT, record, "ingot")) props.push_back(p);

  std::vector<game_config::CardPtr> cardList;
  if (data->jiangs)
    for (const auto& j : *data->jiangs)
      if (j) cardList.push_back(j);
  if (data->bings)
    for (const auto& b : *data->bings)
      if (b) cardList.push_back(b);

  if (cardList.size() == 1 && props.empty()) {
    reveal(cardList.front());
  } else if (cardList.size() == 10) {
    gUIEventMgr().dispatchEvent(MT::SHOW_GET_JIANGS, cardList);
  }
  if (!props.empty()) items::showGetProps(props, cardList, std::move(getOkCallback));
}

// The pid tests come first, so copper and ingots fly to their own bars whatever their `ptype`.
engine::Vec2 bagTarget(const prop_config::CProp* prop) {
  const engine::Vec2 bag{195, 80}, other{533, 80};
  if (!prop) return other;
  if (prop->pid == prop_config::PID_MONEY) return {240, 1248};
  if (prop->pid == prop_config::PID_INGOT) return {462, 1248};
  if (prop->ptype == prop_config::PT.BingJiang) return bag;
  if (prop->ptype == prop_config::PT.Material)
    return prop_config::isCanjuan(prop->pid) ? other : bag;
  return other;
}

void propToBag(const std::vector<engine::WidgetPtr>& props, std::optional<engine::Vec2> pos,
               bool show, std::function<void()> callback) {
  // Without tiles no glow would ever count down, so the callback has to run here.
  if (props.empty()) {
    if (callback) callback();
    return;
  }
  auto* scene = engine::Director::instance().getRunningScene();
  // Collected before the flight, so the window opened at its end does not need the tiles to exist
  // still.
  std::vector<PropPtr> shownItems;
  for (const auto& tile : props) {
    auto* item = tile ? tile->fieldAs<PropPtr>("object") : nullptr;
    if (item && *item) shownItems.push_back(*item);
  }
  // After the last glow: the callback, then the window of what flew.
  auto left = std::make_shared<std::size_t>(props.size());
  // Each glow gets its own copy of this closure, but all copies share the counter: with three
  // tiles it falls 3, 2, 1, 0 and only the last call goes on.
  auto done = [left, show, shownItems, callback = std::move(callback)] {
    if (--*left != 0) return;
    if (callback) callback();
    if (show && !shownItems.empty()) items::showGetProps(shownItems);
  };
  for (const auto& tile : props) {
    if (!scene) {
      logger::warn("no running scene for the reward flight");
      // The tile is still counted, so the callback runs even without a scene, then before this
      // function returns.
      done();
      continue;
    }
    engine::Vec2 from;
    if (tile) {
      engine::Size s = tile->getContentSize();
      from = tile->convertToWorldSpace({s.width / 2, s.height / 2});
    }
    auto* item = tile ? tile->fieldAs<PropPtr>("object") : nullptr;
    // A given `pos` overrides the item's own target for every tile.
    engine::Vec2 to = pos ? *pos : bagTarget(item && *item ? item->get() : nullptr);

    auto glow = engine::ParticleSystem::createSun();
    // The glow's components (200, 204, 0.2) lie above the emitter's range; clamped, a yellow.
    glow->setStartColor({1, 1, 0.2f, 0.5f});
    glow->setEndColor({1, 1, 0.2f, 0.2f});
    glow->setStartSize(60);
    glow->setLife(0.2f);
    glow->setLifeVar(0.1f);
    glow->setPosition(from);
    scene->addChild(glow, 4);
    float r = static_cast<float>(common_tools::randomInt(20, 150));
    double seconds = 0.25 * static_cast<double>(common_tools::randomInt(2, 3));
    // Two control points, then the end. From (100, 400) to (195, 80) with `r` 50, the glow heads
    // for (150, 550), is drawn in by (185, 100) and lands on (195, 80). A draw of 2 makes that
    // last 0.5 s, a draw of 3 0.75 s.
    engine::BezierConfig path{{from.x + r, from.y + 150}, {to.x - 10, to.y + 20}, to};
    // Weak, because the glow owns the action that holds this closure.
    engine::WeakRef weak(glow);
    glow->runAction(engine::Sequence::create({engine::BezierTo::create(seconds, path),
                                              engine::DelayTime::create(0.3),
                                              engine::CallFunc::create([weak, done] {
                                                if (auto g = weak.lock()) g->removeFromParent();
                                                // Called after the removal, so the last glow has
                                                // left the scene when the callback and the window
                                                // follow.
                                                done();
                                              })}));
  }
}

}  // namespace game_tools
