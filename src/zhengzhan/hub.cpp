#include "zhengzhan/hub.h"

#include <stdexcept>
#include <utility>

#include "common/event.h"
#include "common/global.h"
#include "common/scene_tools.h"
#include "config/res_config.h"
#include "data/data_manager_login.h"
#include "data/user.h"
#include "engine/button.h"
#include "engine/image_view.h"
#include "engine/layout_reader.h"
#include "engine/text.h"
#include "widgets/border.h"
#include "widgets/iUImgr.h"
#include "widgets/items.h"
#include "widgets/widget_tools.h"

namespace hub {

namespace {

namespace MT = event::MessageType;
namespace wt = widget_tools;

constexpr engine::Size kTile{680, 190};
constexpr float kPressed = 0.95f;
constexpr double kTipTime = 2;

// The stand-in of a mode not built yet, shown in the border over the hub's list.
class CPlaceholderMode : public CMode {
 public:
  CPlaceholderMode(std::string art, std::string title)
      : _art(std::move(art)), _title(std::move(title)) {}

  engine::WidgetPtr getEntry() override { return makeEntry(_art); }

  void getLayout(const std::shared_ptr<engine::Layout>& border) override {
    auto root = engine::LayoutReader::load("UI/Hall/Placeholder.ExportJson");
    engine::findWidget<engine::Text>(root.get(), "txt_title")->setString(_title);
    engine::findWidget<engine::Text>(root.get(), "txt_info")->setString("该功能暂未实现！");
    wt::onTouchUp(engine::findWidget<engine::Button>(root.get(), "btn_back"),
                  [] { iUImgr::close(); });
    border->addChild(root, 1);
    _root = root;
    _handle = iUImgr::open([this] { release(); });
  }

  void release() override {
    if (!_root) return;
    gUIEventMgr().dispatchEvent(MT::ACTIVITY_CLOSE);
    if (auto r = _root.lock()) r->removeFromParent();
    _root.reset();
    iUImgr::release(_handle);
    _handle = 0;
  }

  bool isOpen() const override { return _root.alive(); }

 private:
  std::string _art, _title;
  engine::WeakRef _root;
  iUImgr::Handle _handle = 0;
};

}  // namespace

engine::WidgetPtr makeEntry(const std::string& art) {
  auto tile = wt::panel(kTile, res_config::RES["BorderDefault"]);
  tile->setTouchEnabled(true);
  auto picture = wt::image(art);
  picture->setPosition(kTile.width / 2, kTile.height / 2);
  tile->addChild(picture, 1);
  return tile;
}

ModePtr placeholderMode(std::string art, std::string title) {
  return std::make_shared<CPlaceholderMode>(std::move(art), std::move(title));
}

// ---- CConfig ----

CConfig::CConfig(std::vector<Row> rows, std::map<std::string, std::string> res)
    : _rows(std::move(rows)), _res(std::move(res)) {}

const std::string& CConfig::RES(const std::string& key) const {
  auto it = _res.find(key);
  if (it == _res.end()) throw std::out_of_range("no tile art \"" + key + "\"");
  return it->second;
}

void CConfig::registerMode(const std::string& path, ModePtr mode) {
  _modes[path] = std::move(mode);
}

ModePtr CConfig::mode(const std::string& path) const {
  auto it = _modes.find(path);
  return it == _modes.end() ? nullptr : it->second;
}

engine::WidgetPtr CConfig::getEntry(const Row& row) const {
  if (!row.Enabled) return nullptr;
  auto user = getCurrentUserData();
  if ((user ? user->getLevel() : 0) < row.Level) return nullptr;
  auto m = mode(row.Path);
  return m ? m->getEntry() : nullptr;
}

void CConfig::getLayout(const Row& row, const std::shared_ptr<engine::Layout>& parent) const {
  auto m = mode(row.Path);
  if (!m || !parent) return;
  // One copy of a mode: a second opening (a jump from a panel over the open screen) starts
  // from a fresh one, with one back-stack entry and one set of listeners.
  if (m->isOpen()) m->release();
  m->getLayout(parent);
}

const Row* CConfig::find(const std::string& name) const {
  for (const auto& r : _rows)
    if (r.Name == name) return &r;
  return nullptr;
}

// ---- CList ----

void CList::getLayout(const engine::NodePtr& parent, const common::EventArgs&) {
  _layer = parent;
  auto border = border::getBorder(res_config::RES[_look.title]);
  parent->addChild(border);
  _border = border;
  auto root = engine::LayoutReader::load("UI/List/List.ExportJson");
  border->addChild(root);
  auto list = engine::findWidget<engine::ListView>(root.get(), "list");
  _list = list;
  border::setBackGroundImage(res_config::RES[_look.background]);
  std::weak_ptr<CList> weak = weak_from_this();
  gUIEventMgr().addListener(MT::ACTIVITY_CLOSE, common::ListenerId(this, "hub"),
                            [weak](const common::EventArgs&) {
                              auto self = weak.lock();
                              if (!self || !self->border()) return;
                              border::setTitle(res_config::RES[self->_look.title]);
                              border::setBackGroundImage(res_config::RES[self->_look.background]);
                              if (auto l = self->list()) l->setVisible(true);
                            });
  for (const auto& row : _config.CONFIG()) {
    auto tile = _config.getEntry(row);
    if (!tile) continue;
    Row r = row;
    tile->addTouchEventListener(
        [weak, r](const engine::WidgetPtr& sender, engine::Widget::TouchEventType type) {
          if (auto self = weak.lock()) self->onTile(sender, event::phase(type), r);
        });
    list->pushBackCustomItem(tile);
  }
}

void CList::onTile(const engine::WidgetPtr& tile, int phase, const Row& row) {
  switch (phase) {
    case event::EventType::began:
      tile->setScale(kPressed);
      break;
    case event::EventType::move:
      if (scene_tools::checkMove(tile)) tile->setScale(1);
      break;
    case event::EventType::up:
      tile->setScale(1);
      openRow(row);
      break;
    default:
      tile->setScale(1);
      break;
  }
}

void CList::openRow(const Row& row) {
  auto b = border();
  if (!b) return;
  // An open copy goes first: its close shows the list, which the new one then hides.
  if (auto m = _config.mode(row.Path); m && m->isOpen()) m->release();
  if (auto l = list()) l->setVisible(false);
  _config.getLayout(row, b);
}

void CList::release() {
  gUIEventMgr().removeListener(MT::ACTIVITY_CLOSE, common::ListenerId(this, "hub"));
  // A mode opened by a jump sits under the return entry its jump left on the back stack; going
  // back there empties the stack without running the mode's closer, so the hub lets it go here.
  for (const auto& row : _config.CONFIG())
    if (auto m = _config.mode(row.Path); m && m->isOpen()) m->release();
  if (auto layer = _layer.lock()) layer->removeAllChildren();
  _layer.reset();
  _border.reset();
  _list.reset();
}

void CList::open(const std::string& name) {
  gUIEventMgr().dispatchEvent(MT::UI_CHANGE, _look.uid);
  const Row* row = _config.find(name);
  if (!row) return;
  if (!row->Enabled) {
    items::showTips(kNotOpen, kTipTime);
    return;
  }
  openRow(*row);
}

void CList::listen() {
  std::weak_ptr<CList> weak = weak_from_this();
  gUIEventMgr().addListener(_look.openEvent, common::ListenerId(this, "open"),
                            [weak](const common::EventArgs& a) {
                              if (auto self = weak.lock()) self->open(a.getOr<std::string>(0, ""));
                            });
}

}  // namespace hub
