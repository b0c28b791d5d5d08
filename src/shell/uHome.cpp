#include "shell/uHome.h"

#include <algorithm>
#include <map>

#include "common/event.h"
#include "common/global.h"
#include "common/scene_tools.h"
#include "config/res_config.h"
#include "data/data_manager.h"
#include "data/data_manager_login.h"
#include "data/user.h"
#include "engine/layout_reader.h"
#include "engine/ui_layout.h"
#include "engine/weak_ref.h"
#include "widgets/widget_tools.h"

namespace uHome {

namespace {

namespace MT = event::MessageType;
namespace wt = widget_tools;
using res_config::UIID;

struct State {
  engine::WeakRef layer;
  engine::WidgetPtr self;
  std::map<std::string, std::shared_ptr<engine::Button>> buttons;
  std::vector<std::string> needShowRed;
  std::shared_ptr<engine::ListView> listAct;
};
State& S() {
  static State s;
  return s;
}

// The owner under which the module's listeners stand once.
const char kOwner = 0;
const common::ListenerId kId(&kOwner, "uHome");

// The red dot is a node of this module's own, added to the button, not a widget of the layout.
constexpr const char* kDotName = "red";

void putRed(const std::shared_ptr<engine::Button>& button) {
  if (!button || button->getChildByName(kDotName)) return;
  auto dot = wt::image(res_config::RES["ComRedPoint"]);
  dot->setName(kDotName);
  engine::Size size = button->getContentSize();
  dot->setPosition(size.width - 14, size.height - 14);
  button->addChild(dot, 5);
}

void onButton(const Row& row) {
  scene_tools::playEffect(res_config::RES["MusicClick"]);
  auto& red = S().needShowRed;
  red.erase(std::remove(red.begin(), red.end(), row.widget), red.end());
  if (row.md) {
    gUIEventMgr().dispatchEvent(MT::OPEN_MODULE, row.uid);
  } else {
    gUIEventMgr().dispatchEvent(MT::UI_CHANGE, row.uid);
  }
}

void onShowNew(const common::EventArgs& a) {
  auto& s = S();
  if (!a.has(0)) return;
  int uid = a.getOr<int>(0, -1);
  auto row = std::find_if(_BTN_CONFIG().begin(), _BTN_CONFIG().end(),
                          [uid](const Row& r) { return r.uid == uid; });
  if (row == _BTN_CONFIG().end()) return;
  if (std::count(s.needShowRed.begin(), s.needShowRed.end(), row->widget)) return;
  if (auto b = s.buttons.find(row->widget); b != s.buttons.end() && s.self) putRed(b->second);
  s.needShowRed.push_back(row->widget);
}

void onShowUnlock(const common::EventArgs&) {
  auto& s = S();
  auto user = getCurrentUserData();
  if (!user || !s.self) return;
  int level = user->getLevel();
  for (const auto& r : _BTN_CONFIG()) {
    if (r.lv != level) continue;
    if (auto b = s.buttons.find(r.widget); b != s.buttons.end()) b->second->setEnabled(true);
    return;
  }
}

class CHome : public screen_registry::CScreenModule {
 public:
  void getLayout(const engine::NodePtr& parent, const common::EventArgs&) override {
    uHome::getLayout(parent);
  }
  void release() override { uHome::release(); }
};

}  // namespace

const std::vector<Row>& _BTN_CONFIG() {
  static const std::vector<Row> rows = {
      {"btn_chat", UIID.chat, false, 0},       {"btn_task", UIID.task, false, 0},
      {"btn_hotel", UIID.hotel, false, 0},     {"btn_smsd", UIID.smsd, false, 11},
      {"btn_sgml", UIID.sgml, false, 6},       {"btn_zl", UIID.zl, false, 0},
      {"btn_setting", UIID.setting, true, 0},  {"btn_mail", UIID.mail, false, 0},
      {"btn_sign", UIID.sign, false, 0},       {"btn_huoyue", UIID.huoyue, false, 0},
      {"btn_huodong", UIID.huodong, false, 0},
  };
  return rows;
}

void getLayout(const engine::NodePtr& parent, std::function<void()> callBack) {
  auto& s = S();
  auto user = getCurrentUserData();
  const int level = user ? user->getLevel() : 1;
  s.layer = parent;
  s.self = engine::LayoutReader::load("UI/Home/Home.ExportJson");
  parent->addChild(s.self);
  s.buttons.clear();
  s.buttons["btn_chat"] = engine::findWidget<engine::Button>(s.self.get(), "btn_chat");
  s.buttons["btn_task"] = engine::findWidget<engine::Button>(s.self.get(), "btn_task");
  s.buttons["btn_hotel"] = engine::findWidget<engine::Button>(s.self.get(), "btn_hotel");
  s.buttons["btn_smsd"] = engine::findWidget<engine::Button>(s.self.get(), "btn_smsd");
  s.buttons["btn_sgml"] = engine::findWidget<engine::Button>(s.self.get(), "btn_sgml");
  s.buttons["btn_zl"] = engine::findWidget<engine::Button>(s.self.get(), "btn_zl");
  s.buttons["btn_setting"] = engine::findWidget<engine::Button>(s.self.get(), "btn_setting");
  s.buttons["btn_mail"] = engine::findWidget<engine::Button>(s.self.get(), "btn_mail");
  s.buttons["btn_sign"] = engine::findWidget<engine::Button>(s.self.get(), "btn_sign");
  s.buttons["btn_huoyue"] = engine::findWidget<engine::Button>(s.self.get(), "btn_huoyue");
  s.buttons["btn_huodong"] = engine::findWidget<engine::Button>(s.self.get(), "btn_huodong");
  s.listAct = engine::findWidget<engine::ListView>(s.self.get(), "list_act");

  for (const auto& row : _BTN_CONFIG()) {
    auto& b = s.buttons[row.widget];
    b->setField("data", row);
    if (level < row.lv) b->setEnabled(false);
  }
  for (const auto& name : s.needShowRed)
    if (auto b = s.buttons.find(name); b != s.buttons.end()) putRed(b->second);

  if (user && !user->isNewBie().value_or(false)) {
    auto petals = scene_tools::createArmatureNode(
        {res_config::ARMATURE["Huaban"].Path, res_config::ARMATURE["Huaban"].Node});
    if (petals) {
      petals->setPosition(360, 640);
      petals->playWithIndex(0, engine::Armature::kLoopRepeat);
      s.self->addChild(petals, 1);
    }
  }

  for (const auto& row : _BTN_CONFIG()) {
    Row r = row;
    wt::onTouchUp(s.buttons[row.widget], [r] { onButton(r); });
  }
  auto& bus = gUIEventMgr();
  bus.addListener(MT::SHOW_NEW, kId, onShowNew);
  bus.addListener(MT::SHOW_UNLOCK, kId, onShowUnlock);
  bus.addListener(MT::LOGOUT, kId, [](const common::EventArgs&) { S().needShowRed.clear(); });

  if (user && user->userNumOr("deposit", 0) <= 0) {
    auto entry = engine::Layout::create();
    entry->setContentSize({kFirstPayEntry, kFirstPayEntry});
    auto anim = scene_tools::createArmatureNode(
        {res_config::ARMATURE["Shouchon"].Path, res_config::ARMATURE["Shouchon"].Node});
    if (anim) {
      anim->setPosition(kFirstPayEntry / 2, kFirstPayEntry / 2);
      anim->playWithIndex(0, engine::Armature::kLoopRepeat);
      entry->addChild(anim);
    }
    entry->setName("first_pay");
    wt::onTouchUp(entry, [] { gUIEventMgr().dispatchEvent(MT::OPEN_MODULE, UIID.pay, 1); });
    s.listAct->pushBackCustomItem(entry);
    s.listAct->setPositionX(kFirstPayListX);
  }

  if (callBack) callBack();
}

void release() {
  auto& s = S();
  if (auto layer = s.layer.lock()) layer->removeAllChildren();
  s.layer.reset();
  s.self.reset();
  s.buttons.clear();
  s.listAct.reset();
}

screen_registry::ScreenPtr module() {
  static const screen_registry::ScreenPtr home = std::make_shared<CHome>();
  return home;
}

namespace testing {
engine::WidgetPtr root() {
  return S().self;
}
std::shared_ptr<engine::Button> button(const std::string& widget) {
  auto it = S().buttons.find(widget);
  return it == S().buttons.end() ? nullptr : it->second;
}
const std::vector<std::string>& needShowRed() {
  return S().needShowRed;
}
bool hasRedDot(const std::string& widget) {
  auto b = button(widget);
  return b && b->getChildByName(kDotName) != nullptr;
}
std::shared_ptr<engine::ListView> activities() {
  return S().listAct;
}
void reset() {
  release();
  S().needShowRed.clear();
}
}  // namespace testing

}  // namespace uHome
