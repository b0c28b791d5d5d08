#include "activities/huodong_entry.h"

#include <utility>

#include "common/event.h"
#include "common/global.h"
#include "config/res_config.h"
#include "data/ws_client.h"
#include "engine/node.h"
#include "widgets/items.h"
#include "widgets/widget_tools.h"

namespace huodong_entry {

namespace {

namespace wt = widget_tools;
namespace MT = event::MessageType;

// Where the parts stand on a tile.
constexpr engine::Vec2 kEntryRedDotAt{kTileSize.width - 22, kTileSize.height - 22};
constexpr engine::Vec2 kEntryStatusAt{kTileSize.width - 24, 14};
constexpr engine::Vec2 kEntryCountdownAt{kTileSize.width - 24, 52};
constexpr engine::Vec2 kEntryBadgeAt{kTileSize.width - 50, 50};
constexpr engine::Vec2 kEntryEndAt{24, 14};
constexpr float kEntryIconScale = 0.5f;
constexpr float kEntryIconLeft = 24;
constexpr float kEntryIconStep = 86;
constexpr float kEntryIconBottom = 12;

const char kEntryGateOwner = 0;

void dropPart(engine::Layout& tile, const char* name) {
  if (auto old = tile.getChildByName(name)) old->removeFromParent();
}

void putLine(engine::Layout& tile, const char* name, const std::string& text, engine::Vec2 at,
             engine::Vec2 anchor, engine::Color3B colour) {
  dropPart(tile, name);
  if (text.empty()) return;
  auto t = wt::text(text, "DH", 24, colour);
  wt::outline(*t, wt::color("brown"), 2);
  t->setAnchorPoint(anchor);
  t->setPosition(at);
  t->setName(name);
  tile.addChild(t, 4);
}

// A node that reports its parent's leaving the running scene.
class CEntryLeaveWatch : public engine::Node {
 public:
  explicit CEntryLeaveWatch(std::function<void()> gone) : _gone(std::move(gone)) {}
  void onExit() override {
    engine::Node::onExit();
    if (auto gone = std::move(_gone)) gone();
  }

 private:
  std::function<void()> _gone;
};

}  // namespace

TilePtr makeTile() {
  auto tile = wt::panel(kTileSize, wt::res("BorderDefault"));
  tile->setAnchorPoint({0.5f, 0.5f});
  tile->setTouchEnabled(true);
  return tile;
}

void setArt(engine::Layout& tile, const std::string& path) {
  dropPart(tile, kArt);
  auto art = wt::image(path);
  art->setPosition(kTileSize.width / 2, kTileSize.height / 2);
  art->setName(kArt);
  tile.addChild(art, 1);
}

void setRedDot(engine::Layout& tile, bool on) {
  dropPart(tile, kRedDot);
  if (!on) return;
  auto dot = wt::image(res_config::RES["ComRedPoint"]);
  dot->setScale(0.5f);
  dot->setPosition(kEntryRedDotAt);
  dot->setName(kRedDot);
  tile.addChild(dot, 6);
}

void setStatus(engine::Layout& tile, const std::string& text) {
  putLine(tile, kStatus, text, kEntryStatusAt, {1, 0}, wt::color("yellow"));
}

void setCountdown(engine::Layout& tile, const std::string& text) {
  putLine(tile, kCountdown, text, kEntryCountdownAt, {1, 0}, wt::color("green"));
}

void setIcons(engine::Layout& tile, const std::vector<prop_config::PropPtr>& props) {
  dropPart(tile, kIcons);
  if (props.empty()) return;
  auto strip = engine::Node::create();
  strip->setName(kIcons);
  float x = kEntryIconLeft;
  for (const auto& p : props) {
    if (!p) continue;
    auto icon = items::getPropItemBig(p->clone());
    if (!icon) continue;
    icon->setScale(kEntryIconScale);
    icon->setPosition(x, kEntryIconBottom);
    strip->addChild(icon);
    x += kEntryIconStep;
  }
  tile.addChild(strip, 3);
}

void setBadge(engine::Layout& tile, const std::string& path) {
  dropPart(tile, kBadge);
  if (path.empty()) return;
  auto badge = wt::image(path);
  badge->setPosition(kEntryBadgeAt);
  badge->setName(kBadge);
  tile.addChild(badge, 5);
}

void setEndLine(engine::Layout& tile, const std::string& end) {
  putLine(tile, kEndLine, std::string(kEndLabel) + end, kEntryEndAt, {0, 0}, wt::color("huibai"));
}

bool has(const engine::Layout& tile, const char* part) {
  return tile.getChildByName(part) != nullptr;
}

std::string textOf(const engine::Layout& tile, const char* part) {
  auto t = std::dynamic_pointer_cast<engine::Text>(tile.getChildByName(part));
  return t ? t->getString() : std::string();
}

void whenLeaving(engine::Layout& tile, std::function<void()> gone) {
  tile.addChild(std::make_shared<CEntryLeaveWatch>(std::move(gone)));
}

std::uint64_t CTiledEntry::newTile(TileCallback callback) {
  _tile = makeTile();
  _listed = false;
  _callback = std::move(callback);
  auto serial = ++_serial;
  whenLeaving(*_tile, [weak = weak_from_this(), serial] {
    auto self = weak.lock();
    if (!self || self->_serial != serial) return;
    self->_tile.reset();
    self->_listed = false;
    self->_callback = nullptr;
    self->onForget();
  });
  return serial;
}

void CTiledEntry::listTile() {
  if (_listed || !_tile) return;
  _listed = true;
  if (auto callback = std::move(_callback)) callback(_tile);
}

// ---- one claim at a time ----

std::uint64_t CClaimGate::begin() {
  if (_waiting) return 0;
  _waiting = ++_next;
  auto ticket = _waiting;
  ws_client::whenSocketLost([self = weak_from_this(), ticket] {
    if (auto gate = self.lock()) gate->end(ticket);
  });
  // The logout closes the socket on purpose, which calls no watcher: the gates open there.
  gUIEventMgr().addListener(MT::LOGOUT, common::ListenerId(&kEntryGateOwner, "claims"),
                            [](const common::EventArgs&) { testing::reset(); });
  return ticket;
}

void CClaimGate::end(std::uint64_t ticket) {
  if (_waiting == ticket) _waiting = 0;
}

const GatePtr& growGiftsGate() {
  static const GatePtr gate = std::make_shared<CClaimGate>();
  return gate;
}

const GatePtr& mealGiftsGate() {
  static const GatePtr gate = std::make_shared<CClaimGate>();
  return gate;
}

namespace testing {
void reset() {
  growGiftsGate()->clear();
  mealGiftsGate()->clear();
}
}  // namespace testing

}  // namespace huodong_entry
