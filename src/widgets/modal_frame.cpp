#include "widgets/modal_frame.h"

#include "common/event.h"
#include "common/global.h"
#include "widgets/game_tools.h"
#include "widgets/widget_tools.h"

namespace modal_frame {

namespace wt = widget_tools;

std::shared_ptr<engine::Layout> makeDim(int dimOpacity) {
  auto dim = engine::Layout::create();
  dim->setName("pal_dim");
  dim->setContentSize(kScreen);
  dim->setBackGroundColor(wt::color("zhezhao"));
  dim->setBackGroundColorOpacity(static_cast<uint8_t>(dimOpacity));
  // Takes every touch, so nothing under the window can be touched.
  dim->setTouchEnabled(true);
  dim->setSwallowTouches(true);
  return dim;
}

Frame makeFrame(int dimOpacity) {
  Frame f;
  f.dim = makeDim(dimOpacity);
  f.inner = wt::panel(kInner, wt::res("BackPanel3"));
  f.inner->setAnchorPoint({0.5f, 0.5f});
  f.inner->setPosition(kScreen.width / 2, kScreen.height / 2);
  f.inner->setName("pal_inner");
  f.inner->setTouchEnabled(true);
  f.inner->setSwallowTouches(true);
  f.dim->addChild(f.inner);
  return f;
}

std::shared_ptr<engine::Text> addTitle(engine::Layout& inner, const std::string& title) {
  auto t = wt::text(title, "JZ", 40, wt::color("orange"));
  engine::Size s = inner.getContentSize();
  t->setPosition(s.width / 2, s.height - 42);
  inner.addChild(t, 2);
  return t;
}

std::shared_ptr<engine::Text> addBody(engine::Layout& inner, const std::string& body, float x,
                                      float top) {
  auto t = wt::textBox(body, "DH", 24, engine::Color3B{247, 242, 236}, {520, 120},
                       engine::TextHAlignment::CENTER, engine::TextVAlignment::TOP);
  t->setAnchorPoint({0.5f, 1});
  t->setPosition(x, top);
  inner.addChild(t, 2);
  return t;
}

std::shared_ptr<engine::Button> addButton(engine::Layout& inner, ButtonKind kind,
                                          engine::Vec2 centre) {
  std::shared_ptr<engine::Button> b;
  switch (kind) {
    case ButtonKind::Ok:
      b = wt::button(wt::res("BtnOK"), wt::res("BtnOKT"));
      b->setName("btn_ok");
      break;
    case ButtonKind::Cancel:
      b = wt::button(wt::res("BtnQX"), wt::res("BtnQXT"));
      b->setName("btn_cancel");
      break;
    case ButtonKind::Recharge:
      b = wt::button(wt::res("BtnCZ"), wt::res("BtnCZT"));
      b->setName("btn_recharge");
      break;
  }
  b->setPosition(centre);
  inner.addChild(b, 3);
  return b;
}

engine::Vec2 singleButtonAt(engine::Size inner) {
  return {inner.width / 2, 62};
}
engine::Vec2 leftButtonAt(engine::Size inner) {
  return {inner.width / 2 - 150, 62};
}
engine::Vec2 rightButtonAt(engine::Size inner) {
  return {inner.width / 2 + 150, 62};
}

void handToHall(const engine::NodePtr& node, Layer layer) {
  namespace MT = event::MessageType;
  gUIEventMgr().dispatchEvent(layer == Layer::Frame ? MT::SHOW_MODEWIN_FULL : MT::SHOW_MODEWIN,
                              node);
}

// ---- Window ----

std::shared_ptr<Window> Window::create(std::shared_ptr<engine::Widget> root,
                                       std::shared_ptr<engine::Widget> animated,
                                       std::function<void()> onBack) {
  auto w = std::make_shared<Window>();
  w->_root = root;
  w->_animated = animated;
  w->_onBack = std::move(onBack);
  w->push();
  return w;
}

void Window::push() {
  // The back stack holds the window; the window holds its widgets only weakly, so a window
  // whose widgets are gone costs nothing but its entry.
  auto self = shared_from_this();
  _handle = iUImgr::open([self] { self->close(self->_onBack); });
}

void Window::show(Layer layer) {
  game_tools::animationOpen(_animated.lock());
  handToHall(_root.lock(), layer);
}

void Window::showOn(const engine::NodePtr& parent, int z) {
  game_tools::animationOpen(_animated.lock());
  if (auto root = _root.lock(); root && parent) parent->addChild(root, z);
}

void Window::close(std::function<void()> after) {
  if (_closing) return;
  _closing = true;
  std::weak_ptr<engine::Widget> root = _root;
  game_tools::animationClose(_animated.lock(), [root, after = std::move(after)] {
    if (auto r = root.lock()) r->removeFromParent();
    if (after) after();
  });
  iUImgr::release(_handle);
}

void Window::closeNow(std::function<void()> now) {
  if (_closing) return;
  close();
  if (now) now();
}

std::shared_ptr<engine::Widget> Window::root() const {
  return _root.lock();
}

}  // namespace modal_frame
