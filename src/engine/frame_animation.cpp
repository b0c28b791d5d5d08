#include "engine/frame_animation.h"

#include <cmath>

#include "engine/texture.h"

namespace engine {

std::shared_ptr<FrameAnimation> FrameAnimation::create(const std::vector<std::string>& names,
                                                       double delayPerFrame, unsigned loops) {
  std::vector<SpriteFramePtr> frames;
  for (const auto& name : names) {
    if (!name.empty() && name[0] == '#') {
      auto frame = SpriteFrameCache::instance().getSpriteFrameByName(name.substr(1));
      if (!frame) {
        Size s = placeholderSize(name.substr(1));
        frame = SpriteFrame::create(TextureCache::instance().getPlaceholder(name.substr(1), s),
                                    Rect(0, 0, s.width, s.height));
      }
      frames.push_back(frame);
    } else {
      auto texture = TextureCache::instance().get(name);
      Size s = texture->size();
      frames.push_back(SpriteFrame::create(texture, Rect(0, 0, s.width, s.height)));
    }
  }
  return createWithFrames(std::move(frames), delayPerFrame, loops);
}

std::shared_ptr<FrameAnimation> FrameAnimation::createWithFrames(std::vector<SpriteFramePtr> frames,
                                                                 double delayPerFrame,
                                                                 unsigned loops) {
  auto a = std::make_shared<FrameAnimation>();
  a->_frames = std::move(frames);
  a->_delay = delayPerFrame < 0 ? 0 : delayPerFrame;
  a->_loops = loops == 0 ? 1 : loops;
  return a;
}

std::shared_ptr<Animate> Animate::create(std::shared_ptr<FrameAnimation> animation) {
  return std::make_shared<Animate>(std::move(animation));
}

Animate::Animate(std::shared_ptr<FrameAnimation> animation)
    : ActionInterval(animation ? animation->getDuration() * animation->getLoops() : 0),
      _animation(std::move(animation)) {}

ActionPtr Animate::clone() const {
  return create(_animation);
}

void Animate::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _current = -1;
  if (auto* sprite = dynamic_cast<Sprite*>(target)) _original = sprite->getSpriteFrame();
}

void Animate::stop() {
  if (_animation && _animation->getRestoreOriginalFrame() && _original) {
    if (auto* sprite = dynamic_cast<Sprite*>(_target)) sprite->setSpriteFrame(_original);
  }
  ActionInterval::stop();
}

void Animate::update(double t) {
  auto* sprite = dynamic_cast<Sprite*>(_target);
  if (!sprite || !_animation || _animation->frameCount() == 0) return;
  size_t n = _animation->frameCount();
  double total = static_cast<double>(n) * _animation->getLoops();
  // Frame k of a pass shows from k × delay; the very end shows the last frame.
  auto index = static_cast<size_t>(std::min(total - 1, std::floor(t * total + 1e-9)));
  int frame = static_cast<int>(index % n);
  if (frame == _current) return;
  _current = frame;
  sprite->setSpriteFrame(_animation->frames()[static_cast<size_t>(frame)]);
}

double Animate::nextEventAfter(double localTime) const {
  if (!_animation || _animation->getDelayPerUnit() <= 0) return getDuration();
  double d = _animation->getDelayPerUnit();
  double next = (std::floor(localTime / d + 1e-9) + 1) * d;
  return std::min(next, getDuration());
}

}  // namespace engine
