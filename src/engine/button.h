// Buttons: normal, pressed and disabled textures (swappable at run time), a title and a
// press scale.
#pragma once

#include "engine/label.h"
#include "engine/widget.h"

namespace engine {

class Button : public Widget {
 public:
  static std::shared_ptr<Button> create();
  static std::shared_ptr<Button> create(const std::string& normal, const std::string& pressed = "",
                                        const std::string& disabled = "",
                                        TextureResType type = TextureResType::LOCAL);
  Button();
  const char* kindName() const override { return "Button"; }

  // An empty name keeps that state's current texture. Each returns false when its image or
  // frame is missing.
  void loadTextures(const std::string& normal, const std::string& pressed,
                    const std::string& disabled, TextureResType type = TextureResType::LOCAL);
  bool loadTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
  bool loadTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
  bool loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);
  const std::string& getNormalTextureName() const { return _names[0]; }
  const std::string& getPressedTextureName() const { return _names[1]; }
  const std::string& getDisabledTextureName() const { return _names[2]; }
  // "normal", "pressed" or "disabled": which look is showing.
  const char* getCurrentState() const;
  std::shared_ptr<Sprite> getRendererNormal() const { return _sprites[0]; }

  void setTitleText(const std::string& text);
  std::string getTitleText() const;
  void setTitleColor(Color3B color);
  Color3B getTitleColor() const { return _titleColor; }
  void setTitleFontSize(float size);
  float getTitleFontSize() const { return _titleSize; }
  void setTitleFontName(const std::string& font);
  const std::string& getTitleFontName() const { return _titleFont; }
  std::shared_ptr<Label> getTitleRenderer() const { return _title; }

  // The button grows by `zoomScale` (0.1 = 10 %) while pressed when it has no pressed image,
  // or always when the pressed action is enabled.
  void setPressedActionEnabled(bool on) { _pressedAction = on; }
  bool isPressedActionEnabled() const { return _pressedAction; }
  void setZoomScale(float scale) { _zoomScale = scale; }
  float getZoomScale() const { return _zoomScale; }
  // true: the size set on the widget is ignored and follows the image; false: the widget
  // keeps the size set on it and the image stretches to it (what setScale9Enabled(true) asks).
  void ignoreContentAdaptWithSize(bool ignore);
  void setScale9Enabled(bool on) { ignoreContentAdaptWithSize(!on); }

  void setContentSize(Size size) override;

 protected:
  WidgetPtr createCloneInstance() const override;
  void copySpecialProperties(const Widget* model) override;
  void onPressStateChanged() override;
  bool loadState(int index, const std::string& name, TextureResType type);
  void ensureTitle();
  void relayout();

  std::shared_ptr<Sprite> _sprites[3];
  std::string _names[3];
  TextureResType _types[3] = {TextureResType::LOCAL, TextureResType::LOCAL, TextureResType::LOCAL};
  std::shared_ptr<Label> _title;
  Color3B _titleColor{255, 255, 255};
  float _titleSize = 24;
  std::string _titleFont;
  bool _pressedAction = false;
  float _zoomScale = 0.1f;
  bool _adaptToImage = true;
  int _shown = 0;
};

}  // namespace engine
