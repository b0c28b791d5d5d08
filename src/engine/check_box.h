// Check boxes: a background, a cross shown while selected, and a change event.
#pragma once

#include "engine/widget.h"

namespace engine {

class CheckBox : public Widget {
 public:
  enum class EventType : int { SELECTED = 0, UNSELECTED = 1 };
  using Callback = std::function<void(const std::shared_ptr<CheckBox>& sender, EventType type)>;

  static std::shared_ptr<CheckBox> create();
  static std::shared_ptr<CheckBox> create(const std::string& background, const std::string& cross,
                                          TextureResType type = TextureResType::LOCAL);
  CheckBox();
  const char* kindName() const override { return "CheckBox"; }

  void loadTextures(const std::string& background, const std::string& backgroundSelected,
                    const std::string& cross, const std::string& backgroundDisabled,
                    const std::string& crossDisabled, TextureResType type = TextureResType::LOCAL);
  void loadTextureBackGround(const std::string& name, TextureResType type = TextureResType::LOCAL);
  void loadTextureFrontCross(const std::string& name, TextureResType type = TextureResType::LOCAL);

  // Setting the state from code raises no event.
  void setSelected(bool selected);
  bool isSelected() const { return _selected; }
  // Called when a tap (phase up) toggles the box; replaces the previous listener.
  void addEventListener(Callback callback) { _callback = std::move(callback); }

  void onTouchEnded(const Touch& touch) override;

 protected:
  WidgetPtr createCloneInstance() const override;
  void copySpecialProperties(const Widget* model) override;
  void onPressStateChanged() override;
  void load(int index, const std::string& name, TextureResType type);

  // 0 background, 1 background selected, 2 cross, 3 background disabled, 4 cross disabled
  std::shared_ptr<Sprite> _sprites[5];
  std::string _names[5];
  TextureResType _types[5] = {};
  bool _selected = false;
  Callback _callback;
};

}  // namespace engine
