#include "activities/duihuan_ui.h"

#include <utility>

#include "activities/huodong_config.h"
#include "common/event.h"
#include "common/global.h"
#include "config/res_config.h"
#include "data/data_manager.h"
#include "data/data_manager_login.h"
#include "engine/button.h"
#include "engine/layout_reader.h"
#include "engine/weak_ref.h"
#include "widgets/border.h"
#include "widgets/game_tools.h"
#include "widgets/iUImgr.h"
#include "widgets/items.h"
#include "widgets/widget_tools.h"

namespace duihuan_ui {

namespace {

namespace MT = event::MessageType;
using data_manager::RT;

struct DuihuanState {
  engine::WeakRef root;
  std::weak_ptr<engine::TextField> field;
  iUImgr::Handle handle = 0;
};
DuihuanState& DS() {
  static DuihuanState s;
  return s;
}

void clearBox(const std::weak_ptr<engine::TextField>& weakField) {
  if (auto f = weakField.lock()) f->setString("");
}

void onAnswer(const std::weak_ptr<engine::TextField>& field, int status,
              const prop_config::PropPtr& prop) {
  global::loadingComplete();
  const char* toast = status == 0                     ? kDone
                      : status == RT.EAlreadyDone     ? kSameKind
                      : status == RT.EInvalidArgument ? kInvalid
                      : status == RT.EAlreadyUse      ? kUsed
                                                      : nullptr;
  // Any other answer leaves the code in the box for another try.
  if (!toast) return game_tools::showError(status);
  items::showTips(toast, kToastSeconds);
  clearBox(field);
  if (status == 0 && prop) items::showGetProps({prop});
}

void onExchange() {
  auto field = DS().field.lock();
  if (!field) return;
  std::string code = codeToSend(field->getString());
  if (code.empty()) return;
  auto user = getCurrentUserData();
  if (!user) return;
  global::loading();
  std::weak_ptr<engine::TextField> weakField = field;
  user->getGiftPackage(code, [weakField](int status, const prop_config::PropPtr& prop) {
    onAnswer(weakField, status, prop);
  });
}

class CDuihuan : public huodong_entry::CActivityEntry {
 public:
  void getEntry(huodong_entry::TileCallback callback) override {
    auto tile = huodong_entry::makeTile();
    huodong_entry::setArt(*tile, huodong_config::RES["EntryDH"]);
    if (callback) callback(tile);
  }

  void getLayout(const std::shared_ptr<engine::Layout>& frame) override {
    auto& s = DS();
    if (s.root || !frame) return;  // one window at a time
    auto root = engine::LayoutReader::load("UI/Huodong/Duihuan_UI.ExportJson");
    frame->addChild(root, 5);
    border::setTitle(res_config::RES["TitleDuihuan"]);
    border::setBackGroundImage(huodong_config::RES["BackDH"]);
    auto place = engine::findWidget<engine::Widget>(root.get(), "pal_input");
    auto field = engine::TextField::create(kPlaceholder, widget_tools::font("DH"), 28);
    field->setName("tf_code");
    field->setBackGroundImage(res_config::RES["ComInput"]);
    field->setMaxLength(kMaxCodeChars);
    field->setTextColor(engine::Color4B(widget_tools::color("brown")));
    engine::Size box = place->getContentSize();
    field->setContentSize(box);
    field->setAnchorPoint({0.5f, 0.5f});
    field->setPosition(box.width / 2, box.height / 2);
    place->addChild(field);
    widget_tools::onTouchUp(engine::findWidget<engine::Button>(root.get(), "btn_duihuan"),
                            onExchange);
    s.root = engine::WeakRef(root);
    s.field = field;
    s.handle = iUImgr::open(release);
  }
};

}  // namespace

std::string codeToSend(const std::string& text) {
  if (common_tools::getStrLen(text) <= kMaxCodeChars) return text;
  return common_tools::subString2(text, 1, static_cast<int>(kMaxCodeChars));
}

void release() {
  auto& s = DS();
  auto root = s.root.lock();
  auto handle = std::exchange(s.handle, 0);
  s = DuihuanState{};
  if (!root && !handle) return;
  gUIEventMgr().dispatchEvent(MT::ACTIVITY_CLOSE);
  if (root) root->removeFromParent();
  iUImgr::release(handle);
}

huodong_entry::EntryPtr makeEntry() {
  return std::make_shared<CDuihuan>();
}

namespace testing {
engine::WidgetPtr root() {
  return DS().root.lockAs<engine::Widget>();
}
std::shared_ptr<engine::TextField> field() {
  return DS().field.lock();
}
}  // namespace testing

}  // namespace duihuan_ui
