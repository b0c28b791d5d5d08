#include "activities/uHuodong.h"

#include <algorithm>
#include <cstdint>

#include "activities/huodong_config.h"
#include "common/event.h"
#include "common/global.h"
#include "common/logger.h"
#include "common/scene_tools.h"
#include "config/res_config.h"
#include "engine/layout_reader.h"
#include "engine/touch_dispatcher.h"
#include "engine/weak_ref.h"
#include "widgets/border.h"
#include "widgets/items.h"
#include "widgets/widget_tools.h"

namespace uHuodong {

namespace {

namespace MT = event::MessageType;
using huodong_config::HDRow;
using res_config::UIID;

struct HubState {
  engine::WeakRef layer, frame, list;
  // Counts the openings, so that a tile answered for an earlier hub goes nowhere.
  std::uint64_t opening = 0;
  bool listTouchable = true;
};
HubState& HS() {
  static HubState s;
  return s;
}

const char kHubOwner = 0;
const common::ListenerId kHubId(&kHubOwner, "uHuodong");

void setListTouchable(bool on) {
  auto& s = HS();
  s.listTouchable = on;
  if (auto list = s.list.lockAs<engine::ListView>()) {
    list->setTouchEnabled(on);
    engine::TouchDispatcher::instance().setNodeTouchEnabled(list.get(), on);
  }
}

void openRow(const HDRow& row) {
  if (row.Window) setListTouchable(false);
  huodong_config::getLayout(row, HS().frame.lockAs<engine::Layout>());
}

void pressLook(engine::Layout& tile, bool pressed) {
  tile.setScale(pressed ? kPressedScale : 1);
  tile.setBackGroundImage(widget_tools::res(pressed ? "BorderDefaultSel" : "BorderDefault"));
}

void onTileTouch(const engine::WidgetPtr& sender, engine::Widget::TouchEventType type,
                 const HDRow& row) {
  auto tile = std::dynamic_pointer_cast<engine::Layout>(sender);
  if (!tile || !HS().listTouchable) return;
  switch (event::phase(type)) {
    case event::EventType::began:
      return pressLook(*tile, true);
    case event::EventType::move:
      if (scene_tools::checkMove(tile)) pressLook(*tile, false);
      return;
    case event::EventType::up:
      pressLook(*tile, false);
      return openRow(row);
    default:
      return pressLook(*tile, false);
  }
}

void addTile(std::uint64_t opening, const HDRow& row, const huodong_entry::TilePtr& tile) {
  auto& s = HS();
  auto list = s.list.lockAs<engine::ListView>();
  if (!list || s.opening != opening || !tile) return;
  tile->setTouchEnabled(true);
  tile->addTouchEventListener(
      [row](const engine::WidgetPtr& sender, engine::Widget::TouchEventType type) {
        onTileTouch(sender, type, row);
      });
  std::size_t count = list->getItemCount();
  if (row.Index && count > 0) {
    list->insertCustomItem(tile, std::min<std::size_t>(std::max(0, *row.Index), count));
  } else {
    list->pushBackCustomItem(tile);
  }
}

void onActivityClose(const common::EventArgs&) {
  border::setTitle(res_config::RES["TitleHd"]);
  border::setBackGroundImage(res_config::RES["BackHuodong"]);
  setListTouchable(true);
}

void onOpenHuodong(const common::EventArgs& a) {
  gUIEventMgr().dispatchEvent(MT::UI_CHANGE, UIID.huodong);
  const HDRow* row = huodong_config::rowNamed(a.getOr<std::string>(0, ""));
  if (!row) return logger::warn("OPEN_HUODONG: no activity " + a.getOr<std::string>(0, ""));
  if (!row->Enabled) return items::showTips(kNotOpen, kNotOpenSeconds);
  if (!HS().list) return;
  openRow(*row);
}

class CHub : public screen_registry::CScreenModule {
 public:
  void getLayout(const engine::NodePtr& parent, const common::EventArgs&) override {
    uHuodong::getLayout(parent);
  }
  void release() override { uHuodong::release(); }
};

}  // namespace

void getLayout(const engine::NodePtr& parent) {
  auto& s = HS();
  auto opening = ++s.opening;
  s.layer = engine::WeakRef(parent);
  // The frame is made with the hub's background at once: the default one would be decoded
  // only to be replaced.
  auto frame = border::getBorder(res_config::RES["TitleHd"], res_config::RES["BackHuodong"]);
  parent->addChild(frame);
  auto root = engine::LayoutReader::load("UI/List/List.ExportJson");
  frame->addChild(root, 1);
  auto list = engine::findWidget<engine::ListView>(root.get(), "list");
  s.frame = engine::WeakRef(frame);
  s.list = engine::WeakRef(list);
  setListTouchable(true);
  gUIEventMgr().addListener(MT::ACTIVITY_CLOSE, kHubId, onActivityClose);
  for (const HDRow& row : huodong_config::HD()) {
    huodong_config::getEntry(
        row, [opening, row](const huodong_entry::TilePtr& tile) { addTile(opening, row, tile); });
  }
}

void release() {
  auto& s = HS();
  gUIEventMgr().removeListener(MT::ACTIVITY_CLOSE, kHubId);
  if (auto layer = s.layer.lock()) layer->removeAllChildren();
  ++s.opening;
  s.layer.reset();
  s.frame.reset();
  s.list.reset();
  s.listTouchable = true;
}

screen_registry::ScreenPtr module() {
  static const screen_registry::ScreenPtr hub = std::make_shared<CHub>();
  return hub;
}

void listen() {
  gUIEventMgr().addListener(MT::OPEN_HUODONG, kHubId, onOpenHuodong);
}

namespace testing {
std::shared_ptr<engine::Layout> frame() {
  return HS().frame.lockAs<engine::Layout>();
}
std::shared_ptr<engine::ListView> list() {
  return HS().list.lockAs<engine::ListView>();
}
bool listTouchable() {
  return HS().listTouchable;
}
}  // namespace testing

}  // namespace uHuodong
