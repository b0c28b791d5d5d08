/*
 * Stacks three sprites, one each for normal, pressed and disabled, and shows at most one of them,
 * with an optional title label above. Image loads go through loadState, which records the name,
 * resizes the button if it follows its image, then refreshes the layout and the look. relayout
 * sets positions and unzoomed scales; onPressStateChanged picks the sprite and multiplies the
 * press zoom in afterwards. The recorded names, not the sprites, decide whether a state has an
 * image.
 */
#include "engine/button.h"

namespace engine {

std::shared_ptr<Button> Button::create() {
  return makeNode<Button>();
}

std::shared_ptr<Button> Button::create(const std::string& normal, const std::string& pressed,
                                       const std::string& disabled, TextureResType type) {
  auto b = create();
  b->loadTextures(normal, pressed, disabled, type);
  return b;
}

Button::Button() {
  setTouchEnabled(true);
  for (int i = 0; i < 3; ++i) {
    _sprites[i] = Sprite::create();
    _sprites[i]->setVisible(false);
    addProtectedChild(_sprites[i], -1);
  }
}

void Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled, TextureResType type) {
  loadTextureNormal(normal, type);
  loadTexturePressed(pressed, type);
  loadTextureDisabled(disabled, type);
}

bool Button::loadTextureNormal(const std::string& name, TextureResType type) {
  return loadState(0, name, type);
}
bool Button::loadTexturePressed(const std::string& name, TextureResType type) {
  return loadState(1, name, type);
}
bool Button::loadTextureDisabled(const std::string& name, TextureResType type) {
  return loadState(2, name, type);
}

bool Button::loadState(int index, const std::string& name, TextureResType type) {
  // An empty name counts as success and leaves the slot untouched, so loadTextures can set just
  // some of the images.
  if (name.empty()) return true;
  _names[index] = name;
  _types[index] = type;
  bool ok = loadSpriteTexture(*_sprites[index], name, type);
  // Calls the base setter directly, because Button::setContentSize would switch _adaptToImage off.
  if (index == 0 && _adaptToImage) Widget::setContentSize(_sprites[0]->getContentSize());
  relayout();
  onPressStateChanged();
  return ok;
}

const char* Button::getCurrentState() const {
  static const char* names[] = {"normal", "pressed", "disabled"};
  return names[_shown];
}

// The label is made on first need from the stored font, size and colour, so title setters called
// earlier still take effect.
void Button::ensureTitle() {
  if (_title) return;
  _title = Label::createWithSystemFont("", _titleFont, _titleSize);
  _title->setAnchorPoint({0.5f, 0.5f});
  _title->setTextColor(Color4B(_titleColor));
  addProtectedChild(_title, 1);
  relayout();
}

void Button::setTitleText(const std::string& text) {
  if (text.empty() && !_title) return;
  ensureTitle();
  _title->setString(text);
}

std::string Button::getTitleText() const {
  return _title ? _title->getString() : std::string();
}

void Button::setTitleColor(Color3B color) {
  _titleColor = color;
  if (_title) _title->setTextColor(Color4B(color));
}

void Button::setTitleFontSize(float size) {
  _titleSize = size;
  if (_title) _title->setFontSize(size);
}

void Button::setTitleFontName(const std::string& font) {
  _titleFont = font;
  if (_title) _title->setFontFile(font);
}

void Button::ignoreContentAdaptWithSize(bool ignore) {
  _adaptToImage = ignore;
  if (_adaptToImage && !_names[0].empty()) Widget::setContentSize(_sprites[0]->getContentSize());
  relayout();
}

void Button::setContentSize(Size size) {
  // Setting a size explicitly means the images stretch to it.
  _adaptToImage = false;
  Widget::setContentSize(size);
  relayout();
}

void Button::relayout() {
  Size s = getContentSize();
  for (auto& sp : _sprites) {
    sp->setAnchorPoint({0.5f, 0.5f});
    sp->setPosition(s.width / 2, s.height / 2);
    Size img = sp->getContentSize();
    // A 100 x 50 image on a 200 x 100 button gets scale 2 both ways. An image with a zero side
    // keeps scale 1, which avoids dividing by zero.
    if (!_adaptToImage && img.width > 0 && img.height > 0) {
      sp->setScale(s.width / img.width, s.height / img.height);
    } else {
      sp->setScale(1);
    }
  }
  if (_title) _title->setPosition(s.width / 2, s.height / 2);
}

void Button::onPressStateChanged() {
  int state = 0;
  if (!_bright) {
    state = 2;
  } else if (_highlighted) {
    state = 1;
  }
  // A state without its own image falls back to the normal one.
  int shownSprite = _names[state].empty() ? 0 : state;
  // Keeps the logical state even when the normal sprite stands in, so getCurrentState can return
  // "pressed" without a pressed image.
  _shown = state;
  for (int i = 0; i < 3; ++i) _sprites[i]->setVisible(i == shownSprite && !_names[i].empty());
  bool zoom = state == 1 && (_pressedAction || _names[1].empty());
  float z = zoom ? 1 + _zoomScale : 1;
  // Resets the scales first so that the zoom can't build up over repeated calls: base scale 2 with
  // _zoomScale 0.1 gives 2.2 every time.
  relayout();
  for (auto& sp : _sprites) sp->setScale(sp->getScaleX() * z, sp->getScaleY() * z);
  if (_title) _title->setScale(z);
}

WidgetPtr Button::createCloneInstance() const {
  return Button::create();
}

void Button::copySpecialProperties(const Widget* model) {
  auto* m = dynamic_cast<const Button*>(model);
  if (!m) return;
  // Must precede the loads, since loadState resizes the button only when this flag is set.
  _adaptToImage = m->_adaptToImage;
  Size size = getContentSize();
  for (int i = 0; i < 3; ++i) {
    if (!m->_names[i].empty()) loadState(i, m->_names[i], m->_types[i]);
  }
  if (!_adaptToImage) Widget::setContentSize(size);
  _titleColor = m->_titleColor;
  _titleSize = m->_titleSize;
  _titleFont = m->_titleFont;
  // Follows colour, size and font because a title created here takes its look from those fields.
  if (m->_title) setTitleText(m->_title->getString());
  _pressedAction = m->_pressedAction;
  _zoomScale = m->_zoomScale;
  relayout();
}

}  // namespace engine
