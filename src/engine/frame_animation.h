// Frame animations: a sprite cycling through frames at a fixed delay.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/action.h"
#include "engine/sprite.h"

namespace engine {

class FrameAnimation {
 public:
  // Frames as image paths or "#frame" names of loaded sheets (missing ones show placeholders).
  static std::shared_ptr<FrameAnimation> create(const std::vector<std::string>& frames,
                                                double delayPerFrame, unsigned loops = 1);
  static std::shared_ptr<FrameAnimation> createWithFrames(std::vector<SpriteFramePtr> frames,
                                                          double delayPerFrame, unsigned loops = 1);
  size_t frameCount() const { return _frames.size(); }
  double getDelayPerUnit() const { return _delay; }
  unsigned getLoops() const { return _loops; }
  // One pass through the frames.
  double getDuration() const { return _delay * static_cast<double>(_frames.size()); }
  // Restore the sprite's first look at the end.
  void setRestoreOriginalFrame(bool on) { _restore = on; }
  bool getRestoreOriginalFrame() const { return _restore; }
  const std::vector<SpriteFramePtr>& frames() const { return _frames; }

 private:
  std::vector<SpriteFramePtr> _frames;
  double _delay = 0.1;
  unsigned _loops = 1;
  bool _restore = false;
};

// Runs a frame animation on a Sprite for delay × frames × loops seconds.
class Animate : public ActionInterval {
 public:
  static std::shared_ptr<Animate> create(std::shared_ptr<FrameAnimation> animation);
  ActionPtr clone() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(double t) override;
  double nextEventAfter(double localTime) const override;
  explicit Animate(std::shared_ptr<FrameAnimation> animation);
  // Index of the frame shown now.
  int currentFrame() const { return _current; }

 private:
  std::shared_ptr<FrameAnimation> _animation;
  SpriteFramePtr _original;
  int _current = -1;
};

}  // namespace engine
