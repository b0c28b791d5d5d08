// The toast, the tip banner, the notices, the system line and the guide bubbles.
#include "common/event.h"
#include "common/global.h"
#include "common/logger.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "engine/weak_ref.h"
#include "widgets/game_tools.h"
#include "widgets/iUImgr.h"
#include "widgets/items.h"
#include "widgets/modal_frame.h"
#include "widgets/widget_tools.h"

namespace items {

namespace wt = widget_tools;
namespace MT = event::MessageType;

// ---- the toast ----

namespace {

constexpr int kToastZ = 20;

struct Toast {
  std::shared_ptr<engine::ImageView> node;  // _gTips
  std::shared_ptr<engine::Text> text;
  bool showing = false;  // _gTipsShowing
  engine::TimerHandle end = 0;
};
Toast gToast;

void makeToast() {
  gToast.node = wt::image(wt::res("ComTips"));
  gToast.node->setAnchorPoint({0.5f, 0});
  gToast.node->setPosition(360, 810);
  gToast.node->setLocalZOrder(kToastZ);
  gToast.text = wt::text("", "JZ", 30, wt::color("orange"));
  wt::outline(*gToast.text, wt::color("brown"));
  engine::Size s = gToast.node->getContentSize();
  gToast.text->setPosition(s.width / 2, s.height / 2);
  gToast.node->addChild(gToast.text, 1);
}

void toast(const std::string& txt, double time, bool onTipsLayer) {
  // A toast whose scene went away without the return from battle that forgets it (a logout
  // replaces the whole scene) waits for an end that never comes; no toast would show again.
  if (gToast.showing && !gToast.node->isRunning()) gToast = Toast{};
  if (!gToast.node) makeToast();
  gToast.node->setOpacity(255);
  gToast.text->setOpacity(255);
  gToast.text->setString(txt);
  if (gToast.showing) {
    // The toast stays where it is with the new text; an open animation still running on it
    // goes on, its touch unlock included.
    gToast.node->unschedule(gToast.end);
  } else {
    game_tools::animationOpen(gToast.node);
    if (onTipsLayer) {
      gUIEventMgr().dispatchEvent(MT::SHOW_TIPSLAYER, engine::NodePtr(gToast.node));
    } else if (auto* scene = engine::Director::instance().getRunningScene()) {
      scene->addChild(gToast.node, kToastZ);
    }
    if (!gToast.node->getParent()) {
      // Nobody took it (no hall, no scene): it would never end, nor give touch back.
      logger::warn("nowhere to show the toast: " + txt);
      global::setTouchEnabled(true);
      gToast = Toast{};
      return;
    }
  }
  // The end acts only on the toast it was started for: a toast forgotten at BATTLE_RETURN may
  // still be ending on a scene that has left, and must not end the toast that shows now.
  engine::WeakRef mine(gToast.node);
  gToast.end = gToast.node->scheduleOnce(
      [mine] {
        auto node = mine.lock();
        if (node) node->removeFromParent();
        if (node && node == gToast.node) {
          gToast.showing = false;
          gToast = Toast{};
        }
      },
      time);
  gToast.showing = true;
}

}  // namespace

namespace detail {
void forgetToast() {
  gToast = Toast{};
}
}  // namespace detail

void showTips(const std::string& txt, double time) {
  toast(txt, time, true);
}

void showTopTips(const std::string& txt, double time) {
  toast(txt, time, false);
}

namespace testing {
engine::NodePtr toast() {
  return gToast.node;
}
bool toastShowing() {
  return gToast.showing;
}
}  // namespace testing

// ---- tip banner ----

std::shared_ptr<engine::ImageView> getTips(const std::string& txt,
                                           std::optional<engine::Color3B> color) {
  auto banner = wt::image(wt::res("ComTips"));
  auto t = wt::text(txt, "JZ", 35, color.value_or(wt::color("orange")));
  wt::outline(*t, wt::color("brown"));
  wt::shadow(*t);
  t->setPosition(330, 85);
  banner->addChild(t, 1);
  return banner;
}

// ---- notices ----

namespace {
constexpr const char* kTapToClose = "点击屏幕关闭";
}

void showFullTips(const std::string& title, const std::string& text,
                  std::function<void()> callback) {
  auto panel = engine::Layout::create();
  panel->setContentSize({720, 1240});
  panel->setAnchorPoint({0.5f, 0});
  panel->setPosition(360, 0);
  panel->setBackGroundImageMode(engine::Layout::BackGroundImageMode::CENTRE);
  panel->setBackGroundImage(wt::res("BackPanel1"));

  auto t = wt::text(title, "JZ", 40, wt::color("orange"));
  wt::outline(*t, wt::color("brown"));
  wt::shadow(*t);
  t->setPosition(360, 1000);
  panel->addChild(t, 1);
  auto body = wt::textBox(text, "DH", 30, engine::Color3B::white(), {550, 400},
                          engine::TextHAlignment::CENTER);
  wt::outline(*body, wt::color("brown"));
  wt::shadow(*body);
  body->setPosition(360, 700);
  panel->addChild(body, 1);
  auto hint = wt::text(kTapToClose, "DH", 22, wt::color("orange"));
  hint->setPosition(360, 200);
  panel->addChild(hint, 1);

  engine::WeakRef weak(panel);
  wt::onTouchUp(panel, [weak, callback = std::move(callback)] {
    auto p = weak.lock();
    if (!p) return;
    p->removeFromParent();
    if (callback) callback();
  });
  modal_frame::handToHall(panel, modal_frame::Layer::Frame);
}

void showExplain(const std::string& title, const std::string& info) {
  auto panel = engine::Layout::create();
  panel->setContentSize({720, 960});
  panel->setAnchorPoint({0.5f, 0.5f});
  panel->setPosition(360, 620);
  panel->setBackGroundImageMode(engine::Layout::BackGroundImageMode::STRETCH);
  panel->setBackGroundImage(wt::res("BackPanel1"));

  auto t = wt::text(title, "JZ", 40, wt::color("orange"));
  t->setPosition(360, 900);
  panel->addChild(t, 1);
  auto body = wt::textBox(info, "DH", 24, wt::color("huibai"), {550, 760},
                          engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
  body->setAnchorPoint({0.5f, 1});
  body->setPosition(360, 850);
  panel->addChild(body, 1);
  auto hint = wt::text(kTapToClose, "DH", 22, wt::color("orange"));
  hint->setPosition(360, 50);
  panel->addChild(hint, 1);

  // No dim panel: the screen above and below the window stays touchable. The window is handed
  // over before its closer is pushed.
  game_tools::animationOpen(panel);
  modal_frame::handToHall(panel, modal_frame::Layer::Ui);
  auto window = modal_frame::Window::create(panel, panel);
  wt::onTouchUp(panel, [window] { window->close(); });
}

// ---- system line ----

void showSysInfo(const std::string& txt, std::function<void()> callback) {
  auto* scene = engine::Director::instance().getRunningScene();
  if (!scene) {
    logger::warn("no running scene for the system line: " + txt);
    if (callback) callback();
    return;
  }
  auto layer = engine::Layer::create();
  auto back = wt::image(wt::res("ComTipsSystem"));
  back->setPosition(360, 200);
  layer->addChild(back);
  auto t = wt::text(txt, "DH", 23, engine::Color3B::white());
  engine::Size s = back->getContentSize();
  t->setPosition(s.width / 2, s.height / 2 + 3);
  back->addChild(t, 1);
  layer->setOpacity(0);
  engine::WeakRef weak(layer);
  layer->runAction(
      engine::Sequence::create({engine::FadeIn::create(0.1), engine::DelayTime::create(1.5),
                                engine::CallFunc::create([weak, callback = std::move(callback)] {
                                  if (auto l = weak.lock()) l->removeFromParent();
                                  if (callback) callback();
                                })}));
  scene->addChild(layer, 10);
}

// ---- highlighted tip window ----

void showLightTips(const std::string& txt, const engine::NodePtr& sp) {
  auto dim = modal_frame::makeDim(200);
  auto bar = wt::panel({620, 170}, wt::res("ComTips"));
  bar->setAnchorPoint({0.5f, 0.5f});
  bar->setPosition(360, 670);
  bar->setTouchEnabled(true);
  dim->addChild(bar);

  engine::Vec2 lightAt{310, 85};
  float textX = 310;
  if (sp) {
    sp->setPosition(100, 85);
    bar->addChild(sp, 2);
    lightAt = {100, 85};
    textX += 70;
  }
  if (auto light = getLightArm()) {
    light->setPosition(lightAt);
    light->setOpacity(100);
    bar->addChild(light, 1);
    game_tools::animationIn(light, 0.4f);
  }
  auto t = wt::text(txt, "DH", 30, wt::color("yellow"));
  t->setPosition(textX, 85);
  bar->addChild(t, 3);

  auto window = modal_frame::Window::create(dim, bar);
  wt::onTouchUp(dim, [window] { window->close(); });
  game_tools::animationOpen(bar, 0.8f);
  modal_frame::handToHall(dim, modal_frame::Layer::Ui);
}

// ---- guide bubbles ----

void CNPCDialog::build(const std::string& text, bool withFace) {
  setContentSize({720, 300});
  setPosition(-1000, -1000);
  _bubble = wt::image(wt::res("ComTips"));
  // Its right edge on the widget's: a bubble slid in to x 0 ends at the screen's edge.
  _bubble->setPosition(410, 20);
  addChild(_bubble, 1);
  engine::Size bs = _bubble->getContentSize();
  engine::Vec2 centre{bs.width / 2, bs.height / 2};

  _text = wt::text(text, "DH", 26, wt::color("yellow2"));
  _text->setTextHorizontalAlignment(engine::TextHAlignment::LEFT);
  wt::outline(*_text, wt::color("brown"));
  wt::shadow(*_text);
  _text->setPosition(centre + (withFace ? engine::Vec2{30, 0} : engine::Vec2{0, 0}));
  _bubble->addChild(_text, 2);

  _arrow = wt::image(wt::res("ComHuiChe"));
  _arrow->setPosition(centre + (withFace ? engine::Vec2{240, -25} : engine::Vec2{220, -20}));
  _bubble->addChild(_arrow, 1);
  _arrow->runAction(engine::RepeatForever::create(engine::Sequence::create(
      {engine::ScaleTo::create(0.2, 0.9f), engine::ScaleTo::create(0.2, 1.0f)})));

  if (withFace) {
    auto face = wt::image(wt::res("ComNPC"));
    face->setPosition(160, 50);
    addChild(face, 2);
  }
}

std::shared_ptr<CNPCDialog> CNPCDialog::create(const std::string& text, bool isHuiChe) {
  auto d = std::make_shared<CNPCDialog>();
  d->_isHuiChe = isHuiChe;
  d->build(text, true);
  d->_arrow->setVisible(isHuiChe);
  return d;
}

void CNPCDialog::show(engine::Vec2 pos) {
  setEnabled(true);
  setVisible(true);
  setTouchEnabled(true);
  if (!_isHuiChe) _arrow->setVisible(false);
  stopAllActions();
  setPosition(-1000, pos.y);
  runAction(engine::EaseIn::create(engine::MoveTo::create(0.3, pos), 4));
}

void CNPCDialog::changeText(const std::string& text) {
  _text->setString(text);
}

void CNPCDialog::changeTextPos(engine::Vec2 pos) {
  engine::Size bs = _bubble->getContentSize();
  _text->setPosition(bs.width / 2 + pos.x - 130, bs.height / 2 + pos.y - 110);
}

void CNPCDialog::changeHc(bool on) {
  _arrow->setVisible(on);
}

std::shared_ptr<CNPCDialog> getNPCDialog(const std::string& text, bool isHuiChe) {
  return CNPCDialog::create(text, isHuiChe);
}

std::shared_ptr<engine::Layout> getNPCDialog2(const std::string& text) {
  auto d = std::make_shared<CNPCDialog>();
  d->build(text, false);
  return d;
}

}  // namespace items
