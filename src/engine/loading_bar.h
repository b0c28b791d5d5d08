// Loading bars: an image shown from one edge up to a percentage.
#pragma once

#include "engine/widget.h"

namespace engine {

class LoadingBar : public Widget {
 public:
  enum class Direction : uint8_t { LEFT, RIGHT };  // the edge the bar grows from

  static std::shared_ptr<LoadingBar> create();
  static std::shared_ptr<LoadingBar> create(const std::string& name, float percent = 0,
                                            TextureResType type = TextureResType::LOCAL);
  LoadingBar();
  const char* kindName() const override { return "LoadingBar"; }

  bool loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
  const std::string& getTextureName() const { return _name; }
  // Clamped to 0..100.
  void setPercent(float percent);
  float getPercent() const { return _percent; }
  void setDirection(Direction direction) { _direction = direction; }
  Direction getDirection() const { return _direction; }

  void visit(Renderer& renderer, const Transform& parentWorld, uint8_t parentOpacity,
             Color3B parentColor) override;

 protected:
  WidgetPtr createCloneInstance() const override;
  void copySpecialProperties(const Widget* model) override;

  std::shared_ptr<Sprite> _sprite;
  std::string _name;
  TextureResType _type = TextureResType::LOCAL;
  float _percent = 100;
  Direction _direction = Direction::LEFT;
};

}  // namespace engine
