#include "tutorial/zhezhao.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "config/res_config.h"
#include "engine/action.h"
#include "engine/frame_animation.h"
#include "widgets/widget_tools.h"

namespace zhezhao {

namespace {

namespace wt = widget_tools;

// The design screen the dim layer covers.
constexpr float kZhezhaoScreenW = 720, kZhezhaoScreenH = 1280;

// The border strips are the touch model's only children.
void zhezhaoSetBorder(const engine::Layout& touchModel, int opacity) {
  const auto value = static_cast<uint8_t>(std::clamp(opacity, 0, kFullDim));
  for (const auto& c : touchModel.getChildren())
    if (auto strip = std::dynamic_pointer_cast<engine::Layout>(c))
      strip->setBackGroundColorOpacity(value);
}

int zhezhaoBorderOf(const engine::Layout& touchModel) {
  for (const auto& c : touchModel.getChildren())
    if (auto strip = std::dynamic_pointer_cast<engine::Layout>(c))
      return strip->getBackGroundColorOpacity();
  return 0;
}

// One border fade: 40 steps of 0.01 s, each `delta` opacity units (kept within 0 to 120), on
// the touch model's clock.
engine::ActionPtr zhezhaoBorderFade(engine::Layout* touchModel, int delta) {
  auto step = engine::CallFunc::create(
      [touchModel, delta] { zhezhaoSetBorder(*touchModel, zhezhaoBorderOf(*touchModel) + delta); });
  return engine::Repeat::create(
      engine::Sequence::create({engine::DelayTime::create(kBorderStep), step}), kBorderSteps);
}

engine::ActionPtr zhezhaoThen(std::function<void()> callback) {
  return engine::CallFunc::create([cb = std::move(callback)] {
    if (cb) cb();
  });
}

// The tap area: a hole of no size takes no tap, not even one on its very point.
class CZhezhaoTouchModel : public engine::Layout {
 public:
  bool hitTest(engine::Vec2 worldPoint) const override {
    const engine::Size s = getContentSize();
    return s.width > 0 && s.height > 0 && engine::Layout::hitTest(worldPoint);
  }
};

std::shared_ptr<engine::Layout> zhezhaoStrip(float x, float y, float w, float h) {
  auto strip = engine::Layout::create();
  strip->setContentSize({std::max(0.f, w), std::max(0.f, h)});
  strip->setPosition(x, y);
  strip->setBackGroundColor(wt::color("yellow"));
  strip->setBackGroundColorOpacity(0);
  return strip;
}

}  // namespace

void COverlay::setMask(const engine::NodePtr& parent, engine::Vec2 pos, float sx, float sy) {
  // The replaced overlay stops where it is: leaving with cleanup ends its actions, and so the
  // callbacks its fades would have called.
  if (auto old = _clip.lock()) old->removeFromParent(true);
  if (auto old = _touchModel.lock()) old->removeFromParent(true);
  _clip.reset();
  _dim.reset();
  _stencil.reset();
  _touchModel.reset();
  if (!parent) return;

  // The hole's picture is fitted to the tap area, so the hole and the border outline the same
  // spot whatever size the picture is drawn at.
  auto stencil = engine::Sprite::create(wt::res("ComNewBie"));
  engine::Size picture = stencil->getContentSize();
  const float fitX = picture.width > 0 ? kTouchUnit / picture.width : 1;
  const float fitY = picture.height > 0 ? kTouchUnit / picture.height : 1;
  stencil->setScale(sx * fitX, sy * fitY);
  stencil->setPosition(pos);

  auto clip = engine::ClippingNode::create(stencil);
  clip->setInverted(true);
  auto dim = engine::LayerColor::create({0, 0, 0, 255}, kZhezhaoScreenW, kZhezhaoScreenH);
  dim->setOpacity(kFullDim);
  clip->addChild(dim);
  parent->addChild(clip, kClipZ);

  const float w = kTouchUnit * sx, h = kTouchUnit * sy;
  auto touchModel = std::make_shared<CZhezhaoTouchModel>();
  touchModel->setContentSize({std::max(0.f, w), std::max(0.f, h)});
  touchModel->setAnchorPoint({0.5f, 0.5f});
  touchModel->setPosition(pos);
  touchModel->setTouchEnabled(false);
  touchModel->addChild(zhezhaoStrip(0, h - kBorderWidth, w, kBorderWidth));  // top
  touchModel->addChild(zhezhaoStrip(0, 0, w, kBorderWidth));                 // bottom
  touchModel->addChild(zhezhaoStrip(0, kBorderWidth, kBorderWidth, h - 2 * kBorderWidth));  // left
  touchModel->addChild(
      zhezhaoStrip(w - kBorderWidth, kBorderWidth, kBorderWidth, h - 2 * kBorderWidth));  // right
  parent->addChild(touchModel, kTouchModelZ);

  _clip = clip;
  _dim = dim;
  _stencil = stencil;
  _touchModel = touchModel;
}

std::shared_ptr<engine::Layout> COverlay::stopTouchModel() const {
  auto tm = _touchModel.lock();
  if (!tm) return nullptr;
  tm->stopAllActions();
  tm->setVisible(true);
  return tm;
}

void COverlay::closeMask(std::function<void()> callback) {
  auto dim = _dim.lock();
  auto tm = stopTouchModel();
  if (!dim || !tm) return;
  dim->stopAllActions();
  dim->setOpacity(0);
  dim->runAction(engine::Sequence::create(
      {engine::FadeTo::create(maskSpeed, kFullDim), zhezhaoThen(std::move(callback))}));
  zhezhaoSetBorder(*tm, 0);
  tm->runAction(zhezhaoBorderFade(tm.get(), kBorderUnit));
}

void COverlay::openMask(std::function<void()> callback) {
  auto dim = _dim.lock();
  auto tm = stopTouchModel();
  if (!dim || !tm) return;
  tm->setTouchEnabled(false);
  dim->stopAllActions();
  dim->runAction(engine::Sequence::create(
      {engine::FadeTo::create(maskSpeed, 0), zhezhaoThen(std::move(callback))}));
  tm->runAction(zhezhaoBorderFade(tm.get(), -kBorderUnit));
}

void COverlay::flashMask(double d) {
  auto dim = _dim.lock();
  auto tm = stopTouchModel();
  if (!dim || !tm) return;
  dim->stopAllActions();
  dim->setOpacity(0);
  dim->runAction(engine::RepeatForever::create(engine::Sequence::create(
      {engine::DelayTime::create(d), engine::FadeTo::create(kFlashFade, kFullDim),
       engine::FadeTo::create(kFlashFade, 0), engine::DelayTime::create(d)})));
  tm->runAction(engine::RepeatForever::create(engine::Sequence::create(
      {engine::DelayTime::create(d), zhezhaoBorderFade(tm.get(), kBorderUnit),
       engine::DelayTime::create(kFlashFade), zhezhaoBorderFade(tm.get(), -kBorderUnit),
       engine::DelayTime::create(d)})));
}

void COverlay::flashBorder() {
  auto tm = stopTouchModel();
  if (!tm) return;
  zhezhaoSetBorder(*tm, kFullDim);
  tm->runAction(engine::RepeatForever::create(engine::Sequence::create(
      {engine::DelayTime::create(kFlashWait), zhezhaoBorderFade(tm.get(), -kBorderUnit),
       engine::DelayTime::create(kFlashFade), zhezhaoBorderFade(tm.get(), kBorderUnit),
       engine::DelayTime::create(kFlashWait)})));
}

void COverlay::quickFlashBorder() {
  auto tm = stopTouchModel();
  if (!tm) return;
  tm->runAction(engine::Sequence::create(
      {engine::DelayTime::create(kQuickFlashDelay),
       engine::Repeat::create(
           engine::Sequence::create(
               {engine::Hide::create(), engine::DelayTime::create(kQuickFlashBlink),
                engine::Show::create(), engine::DelayTime::create(kQuickFlashBlink)}),
           kQuickFlashTimes)}));
}

std::shared_ptr<engine::Sprite> COverlay::getFinger(const engine::NodePtr& parent,
                                                    engine::Vec2 pos) {
  const std::string up = wt::res("ComFingerUp"), down = wt::res("ComFingerDown");
  auto finger = engine::Sprite::create(up);
  finger->setPosition(pos);
  finger->setScale(kFingerScale);
  finger->runAction(engine::RepeatForever::create(
      engine::Animate::create(engine::FrameAnimation::create({up, down}, kFingerFrame))));
  if (parent) parent->addChild(finger, kFingerZ);
  _finger = finger;
  return finger;
}

void COverlay::clearAll() {
  _clip.reset();
  _dim.reset();
  _stencil.reset();
  _touchModel.reset();
  _finger.reset();
}

int COverlay::borderOpacity() const {
  auto tm = _touchModel.lock();
  return tm ? zhezhaoBorderOf(*tm) : 0;
}

COverlay& overlay() {
  static COverlay one;
  return one;
}

void setMask(const engine::NodePtr& parent, engine::Vec2 pos, float sx, float sy) {
  overlay().setMask(parent, pos, sx, sy);
}
void closeMask(std::function<void()> callback) {
  overlay().closeMask(std::move(callback));
}
void openMask(std::function<void()> callback) {
  overlay().openMask(std::move(callback));
}
void flashMask(double d) {
  overlay().flashMask(d);
}
void flashBorder() {
  overlay().flashBorder();
}
void quickFlashBorder() {
  overlay().quickFlashBorder();
}
std::shared_ptr<engine::Sprite> getFinger(const engine::NodePtr& parent, engine::Vec2 pos) {
  return overlay().getFinger(parent, pos);
}
std::shared_ptr<engine::Layout> getTouchModel() {
  return overlay().touchModel();
}
void clearAll() {
  overlay().clearAll();
}

}  // namespace zhezhao
