// The modal windows built on the shared frame: received items, month-card reward, message box,
// recharge box and the feature-unlocked window.
#include <utility>

#include "common/event.h"
#include "common/global.h"
#include "config/res_config.h"
#include "engine/list_view.h"
#include "widgets/cards.h"
#include "widgets/game_tools.h"
#include "widgets/items.h"
#include "widgets/modal_frame.h"
#include "widgets/widget_tools.h"

namespace items {

namespace wt = widget_tools;
namespace mf = modal_frame;

namespace {

// ---- content strip ----

constexpr float kStripScale = 0.8f;

// Where the strip starts so that a short row sits in the middle.
float stripLeft(std::size_t n) {
  switch (n) {
    case 1:
      return 300;
    case 2:
      return 225;
    case 3:
      return 150;
    case 4:
      return 90;
    default:
      return 30;
  }
}

constexpr float kStripHeight = 180;

// One entry of the strip. The strip steps by an entry's unscaled width less the 25 points of
// spacing, while the entry shows at 0.8: a 158-wide tile takes 133 points and shows 126, so
// neighbours stand a little apart, and the left edges of the table centre a short row in the
// panel. `drawnHeight` is what shows of the content at the strip's scale, `lift` how far its
// own box stands above the bottom of that (a card's name hangs below its box).
engine::WidgetPtr stripSlot(const engine::WidgetPtr& content, float width, float drawnHeight,
                            float lift) {
  auto slot = engine::Layout::create();
  slot->setContentSize({width, kStripHeight});
  content->setScale(kStripScale);
  content->setPosition(0, (kStripHeight - drawnHeight) / 2 + lift);
  slot->addChild(content);
  return slot;
}

engine::WidgetPtr itemEntry(const PropPtr& prop) {
  auto tile = getPropItemBig(prop, true);
  auto box = std::dynamic_pointer_cast<engine::Layout>(tile);
  if (!box) return nullptr;
  // The tile on the item cell, the cell centred at its own size: a card item's card sits in
  // the middle of a whole cell.
  box->setBackGroundImageMode(engine::Layout::BackGroundImageMode::CENTRE);
  box->setBackGroundImage(wt::res("ComItemCell"));
  return stripSlot(box, 158, 158 * kStripScale, 0);
}

engine::WidgetPtr cardEntry(const CardPtr& card) {
  engine::WidgetPtr face;
  if (auto jiang = std::dynamic_pointer_cast<game_config::CJiangData>(card)) {
    face = cards::getJiangCard(jiang, true, true);
  } else if (auto bing = std::dynamic_pointer_cast<game_config::CBingData>(card)) {
    face = cards::getBingCard(bing, true, true);
  }
  if (!face) return nullptr;
  engine::Size s = face->getContentSize();
  face->setContentSize({140, s.height});
  // The card's name, 22 points under it, shows at 0.8 as well.
  constexpr float kName = 24 * kStripScale;
  return stripSlot(face, 140, s.height * kStripScale + kName, kName);
}

void addStrip(engine::Layout& inner, const std::vector<PropPtr>& props,
              const std::vector<CardPtr>& cardList) {
  auto tiao = wt::image(wt::res("ComTiao"));
  tiao->setPosition(inner.getContentSize().width / 2, inner.getContentSize().height / 2);
  inner.addChild(tiao, 1);

  auto list = engine::ListView::create();
  list->setDirection(engine::ScrollView::Direction::HORIZONTAL);
  list->setContentSize({640, 180});
  list->setClippingEnabled(true);
  list->setItemsMargin(-25);
  std::size_t n = 0;
  for (const auto& p : props) {
    if (auto entry = p ? itemEntry(p) : nullptr) {
      list->pushBackCustomItem(entry);
      ++n;
    }
  }
  for (const auto& c : cardList) {
    if (auto entry = c ? cardEntry(c) : nullptr) {
      list->pushBackCustomItem(entry);
      ++n;
    }
  }
  list->setName("list_props");
  list->setPosition(stripLeft(n), 130);
  inner.addChild(list, 2);
}

// A window of the frame whose dim panel either closes it (as its cancel path) or ignores taps.
struct Built {
  mf::Frame frame;
  mf::WindowPtr window;
};
Built openFramed(bool dimCloses, std::function<void()> onBack) {
  Built b;
  b.frame = mf::makeFrame();
  b.window = mf::Window::create(b.frame.dim, b.frame.inner, onBack);
  if (dimCloses) {
    auto window = b.window;
    wt::onTouchUp(b.frame.dim, [window, onBack] { window->close(onBack); });
  }
  return b;
}

// A window of a title, a strip of items and cards and OK, filled and on the back stack, for its
// caller to show (the window holds its widgets weakly: the caller keeps them until then).
Built stripWindow(const char* title, const std::vector<PropPtr>& props,
                  const std::vector<CardPtr>& cardList, bool dimCloses,
                  std::function<void()> callback) {
  Built b = openFramed(dimCloses, callback);
  mf::addTitle(*b.frame.inner, title);
  addStrip(*b.frame.inner, props, cardList);
  auto ok = mf::addButton(*b.frame.inner, mf::ButtonKind::Ok, mf::singleButtonAt());
  auto window = b.window;
  wt::onTouchUp(ok, [window, callback] { window->close(callback); });
  return b;
}

}  // namespace

void showGetProps(const std::vector<PropPtr>& props, const std::vector<CardPtr>& bingjiangs,
                  std::function<void()> callback) {
  if (props.empty()) return;
  Built b = stripWindow("获得物品", props, bingjiangs, false, std::move(callback));
  b.window->show(mf::Layer::Frame);
}

void showGetPropsOn(const engine::NodePtr& parent, int z, const std::vector<PropPtr>& props,
                    std::function<void()> callback) {
  if (props.empty() || !parent) return;
  Built b = stripWindow("获得物品", props, {}, true, std::move(callback));
  b.window->showOn(parent, z);
}

void showYueka(const std::vector<PropPtr>& props, std::function<void()> callback) {
  Built b = stripWindow("月卡奖励", props, {}, true, std::move(callback));
  b.window->show(mf::Layer::Frame);
}

void showMessageBox(const std::string& title, const std::string& txtInfo,
                    std::function<void()> okCallBack) {
  Built b = openFramed(true, nullptr);
  auto& inner = *b.frame.inner;
  mf::addTitle(inner, title);
  mf::addBody(inner, txtInfo, inner.getContentSize().width / 2, 290);
  auto window = b.window;
  if (!okCallBack) {
    auto ok = mf::addButton(inner, mf::ButtonKind::Ok, mf::singleButtonAt());
    wt::onTouchUp(ok, [window] { window->close(); });
  } else {
    auto cancel = mf::addButton(inner, mf::ButtonKind::Cancel, mf::leftButtonAt());
    wt::onTouchUp(cancel, [window] { window->close(); });
    auto ok = mf::addButton(inner, mf::ButtonKind::Ok, mf::rightButtonAt());
    wt::onTouchUp(ok, [window, okCallBack] { window->close(okCallBack); });
  }
  b.window->show(mf::Layer::Frame);
}

void showChongzhiBox() {
  // One full-screen panel, no dim: the image stands centred at its own size and the
  // animations run on the whole panel.
  auto panel = engine::Layout::create();
  panel->setContentSize(mf::kScreen);
  panel->setAnchorPoint({0.5f, 0.5f});
  panel->setPosition(mf::kScreen.width / 2, mf::kScreen.height / 2);
  panel->setBackGroundImageMode(engine::Layout::BackGroundImageMode::CENTRE);
  panel->setBackGroundImage(wt::res("BackPanel3"));
  panel->setTouchEnabled(true);
  panel->setSwallowTouches(true);
  auto window = mf::Window::create(panel, panel);

  // The picture's own box, so that title, text and buttons stand within it.
  engine::Size pic = mf::kInner;
  if (auto r = panel->getBackGroundImageRenderer()) pic = r->getContentSize();
  float left = (mf::kScreen.width - pic.width) / 2, bottom = (mf::kScreen.height - pic.height) / 2;
  auto box = engine::Layout::create();
  box->setContentSize(pic);
  box->setPosition(left, bottom);
  panel->addChild(box, 1);
  mf::addTitle(*box, "元宝不足");
  mf::addBody(*box, "您的元宝不足，请充值!", pic.width / 2, pic.height - 110);
  auto cancel = mf::addButton(*box, mf::ButtonKind::Cancel, mf::leftButtonAt(pic));
  wt::onTouchUp(cancel, [window] { window->close(); });
  auto recharge = mf::addButton(*box, mf::ButtonKind::Recharge, mf::rightButtonAt(pic));
  recharge->setScale(0.8f);
  wt::onTouchUp(recharge, [window] {
    window->closeNow([] {
      gUIEventMgr().dispatchEvent(event::MessageType::OPEN_MODULE, res_config::UIID.pay, 1);
    });
  });
  window->show(mf::Layer::Frame);
}

void showUnlock(const std::string& path, float scale, const std::string& txtInfo,
                std::function<void()> okCallBack) {
  // Every way out is the OK path.
  Built b = openFramed(true, okCallBack);
  auto& inner = *b.frame.inner;
  engine::Size s = inner.getContentSize();
  engine::Vec2 at{s.width / 2, s.height / 2 + 50};
  if (auto light = getLightArm()) {
    light->setPosition(at);
    light->setOpacity(150);
    inner.addChild(light, 1);
    game_tools::animationIn(light, 0.7f);
  }
  auto picture = wt::image(path);
  picture->setScale(scale);
  picture->setPosition(at);
  inner.addChild(picture, 2);
  // The text lies on the light's lower half: an outline keeps it apart from the glow.
  auto body = mf::addBody(inner, txtInfo, s.width / 2, s.height / 2 - 30);
  wt::outline(*body, wt::color("brown"));
  auto ok = mf::addButton(inner, mf::ButtonKind::Ok, mf::singleButtonAt());
  auto window = b.window;
  wt::onTouchUp(ok, [window, okCallBack] { window->close(okCallBack); });
  b.window->show(mf::Layer::Frame);
}

}  // namespace items
