#include "shell/screen_registry.h"

#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "common/logger.h"
#include "config/res_config.h"
#include "engine/button.h"
#include "engine/layout_reader.h"
#include "engine/text.h"
#include "engine/weak_ref.h"
#include "widgets/game_tools.h"
#include "widgets/iUImgr.h"
#include "widgets/widget_tools.h"

namespace screen_registry {

namespace {

using res_config::UIID;

// What a placeholder says below its title: the screen is reachable but not built yet.
constexpr const char* kNotThereYet = "该功能暂未实现！";

const std::map<int, std::string>& screenTitles() {
  static const std::map<int, std::string> titles = {
      {UIID.tent, "营帐"},  {UIID.zhengzhan, "征战"}, {UIID.zhengba, "争霸"},  {UIID.bag, "背包"},
      {UIID.store, "商城"}, {UIID.huodong, "活动"},   {UIID.huoyue, "活跃度"}, {UIID.sign, "签到"},
      {UIID.mail, "邮件"},  {UIID.task, "任务"},      {UIID.hotel, "酒馆"},    {UIID.chat, "聊天"},
      {UIID.zl, "屯田"},    {UIID.sgml, "三顾茅庐"},  {UIID.smsd, "神秘商店"},
  };
  return titles;
}

const std::map<int, std::string>& overlayTitles() {
  static const std::map<int, std::string> titles = {
      {UIID.zhenxing, "阵型"}, {UIID.bingjing, "卡牌详情"}, {UIID.pay, "充值"}};
  return titles;
}

struct Registry {
  std::map<int, ScreenPtr> screens, screenPlaceholders;
  std::map<int, OverlayPtr> overlays, overlayPlaceholders;
  std::function<void()> hubCheck;
  std::vector<std::pair<std::string, std::function<void()>>> hallHooks;
};
Registry& reg() {
  static Registry r;
  return r;
}

// A screen that names what will stand here and leads back: its button and the back key
// both go through the back stack, whose empty end is the home screen.
class CPlaceholderScreen : public CScreenModule {
 public:
  explicit CPlaceholderScreen(std::string title) : _title(std::move(title)) {}

  void getLayout(const engine::NodePtr& parent, const common::EventArgs&) override {
    auto root = engine::LayoutReader::load("UI/Hall/Placeholder.ExportJson");
    engine::findWidget<engine::Text>(root.get(), "txt_title")->setString(_title);
    engine::findWidget<engine::Text>(root.get(), "txt_info")->setString(kNotThereYet);
    widget_tools::onTouchUp(engine::findWidget<engine::Button>(root.get(), "btn_back"),
                            [] { iUImgr::close(); });
    parent->addChild(root);
    _layer = parent;
  }

  void release() override {
    if (auto layer = _layer.lock()) layer->removeAllChildren();
    _layer.reset();
  }

 private:
  std::string _title;
  std::weak_ptr<engine::Node> _layer;
};

// An overlay that names what will open here; it closes through its button, a tap beside
// it or the back key, like every overlay with a closer.
class CPlaceholderOverlay : public COverlayModule {
 public:
  explicit CPlaceholderOverlay(std::string title) : _title(std::move(title)) {}

  void getLayout(const engine::NodePtr& parent, const common::EventArgs&) override {
    auto root = engine::LayoutReader::load("UI/Hall/PlaceholderOverlay.ExportJson");
    auto inner = engine::findWidget<engine::Widget>(root.get(), "pal_inner");
    engine::findWidget<engine::Text>(root.get(), "txt_title")->setString(_title);
    engine::findWidget<engine::Text>(root.get(), "txt_info")->setString(kNotThereYet);
    engine::WeakRef weakRoot(root), weakInner(inner);
    auto handle = std::make_shared<iUImgr::Handle>(0);
    auto close = [weakRoot, weakInner, handle] {
      if (!*handle) return;
      iUImgr::release(*handle);
      *handle = 0;
      game_tools::animationClose(weakInner.lock(), [weakRoot] {
        if (auto r = weakRoot.lock()) r->removeFromParent();
      });
    };
    *handle = iUImgr::open(close);
    widget_tools::onTouchUp(engine::findWidget<engine::Button>(root.get(), "btn_close"), close);
    widget_tools::onTouchUp(root, close);
    parent->addChild(root, 10);
    game_tools::animationOpen(inner);
  }

 private:
  std::string _title;
};

}  // namespace

void registerScreen(int uid, ScreenPtr module) {
  if (!screenTitles().count(uid))
    throw std::invalid_argument("no screen of another subsystem has id " + std::to_string(uid));
  reg().screens[uid] = std::move(module);
}

void registerOverlay(int uid, OverlayPtr module) {
  if (!overlayTitles().count(uid))
    throw std::invalid_argument("no overlay of another subsystem has id " + std::to_string(uid));
  reg().overlays[uid] = std::move(module);
}

ScreenPtr screen(int uid) {
  auto& r = reg();
  if (auto it = r.screens.find(uid); it != r.screens.end() && it->second) return it->second;
  auto title = screenTitles().find(uid);
  if (title == screenTitles().end()) return nullptr;
  auto& slot = r.screenPlaceholders[uid];
  if (!slot) slot = std::make_shared<CPlaceholderScreen>(title->second);
  return slot;
}

OverlayPtr overlay(int uid) {
  auto& r = reg();
  if (auto it = r.overlays.find(uid); it != r.overlays.end() && it->second) return it->second;
  auto title = overlayTitles().find(uid);
  if (title == overlayTitles().end()) return nullptr;
  auto& slot = r.overlayPlaceholders[uid];
  if (!slot) slot = std::make_shared<CPlaceholderOverlay>(title->second);
  return slot;
}

std::optional<std::string> title(int uid) {
  if (auto it = screenTitles().find(uid); it != screenTitles().end()) return it->second;
  if (auto it = overlayTitles().find(uid); it != overlayTitles().end()) return it->second;
  return std::nullopt;
}

void setHubLoginCheck(std::function<void()> check) {
  reg().hubCheck = std::move(check);
}

void hubLoginCheck() {
  if (auto& check = reg().hubCheck) check();
}

void addHallHook(const std::string& key, std::function<void()> hook) {
  auto& hooks = reg().hallHooks;
  for (auto& h : hooks)
    if (h.first == key) {
      h.second = std::move(hook);
      return;
    }
  hooks.emplace_back(key, std::move(hook));
}

void runHallHooks() {
  // A copy: a hook may register another, which runs from the next hall on.
  auto hooks = reg().hallHooks;
  for (auto& h : hooks)
    if (h.second) h.second();
}

namespace testing {
void reset() {
  reg() = Registry{};
}
}  // namespace testing

}  // namespace screen_registry
