/*
 * Draws a check box from five stacked sprites and toggles it on a tap. Loading an image, selecting
 * and touching all end in onPressStateChanged, which hides every sprite and then shows at most one
 * background and one cross. Images that were never loaded are replaced by a fallback or left out,
 * so a background and a cross are enough.
 */
#include "engine/check_box.h"

#include "engine/error_hook.h"

namespace engine {

std::shared_ptr<CheckBox> CheckBox::create() {
  return makeNode<CheckBox>();
}

std::shared_ptr<CheckBox> CheckBox::create(const std::string& background, const std::string& cross,
                                           TextureResType type) {
  auto box = create();
  box->loadTextures(background, "", cross, "", "", type);
  return box;
}

CheckBox::CheckBox() {
  setTouchEnabled(true);
  for (int i = 0; i < 5; ++i) {
    _sprites[i] = Sprite::create();
    _sprites[i]->setVisible(false);
    // The two crosses go at 0 so that they draw over the backgrounds at -1.
    addProtectedChild(_sprites[i], i == 2 || i == 4 ? 0 : -1);
  }
}

void CheckBox::loadTextures(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled, TextureResType type) {
  load(0, background, type);
  load(1, backgroundSelected, type);
  load(2, cross, type);
  load(3, backgroundDisabled, type);
  load(4, crossDisabled, type);
}

void CheckBox::loadTextureBackGround(const std::string& name, TextureResType type) {
  load(0, name, type);
}
void CheckBox::loadTextureFrontCross(const std::string& name, TextureResType type) {
  load(2, name, type);
}

void CheckBox::load(int index, const std::string& name, TextureResType type) {
  if (name.empty()) return;
  _names[index] = name;
  _types[index] = type;
  loadSpriteTexture(*_sprites[index], name, type);
  // The box takes the background's size before the refresh below, which centres all sprites by
  // that size.
  if (index == 0) setContentSize(_sprites[0]->getContentSize());
  onPressStateChanged();
}

void CheckBox::setSelected(bool selected) {
  _selected = selected;
  onPressStateChanged();
}

void CheckBox::onPressStateChanged() {
  Size s = getContentSize();
  for (auto& sp : _sprites) {
    sp->setAnchorPoint({0.5f, 0.5f});
    sp->setPosition(s.width / 2, s.height / 2);
    sp->setVisible(false);
  }
  // Shows image i, or the fallback if i has no name; -1 means no fallback. A disabled, selected
  // box without disabled images thus shows 0 and 2.
  auto show = [&](int i, int fallback) {
    int use = _names[i].empty() ? fallback : i;
    if (use >= 0 && !_names[use].empty()) _sprites[use]->setVisible(true);
  };
  if (!_bright) {
    show(3, 0);
    if (_selected) show(4, 2);
  } else {
    show((_highlighted || _selected) && !_names[1].empty() ? 1 : 0, 0);
    if (_selected) show(2, -1);
  }
}

void CheckBox::onTouchEnded(const Touch& touch) {
  bool inside = hitTest(touch.location) && isClippingParentContainsPoint(touch.location);
  Widget::onTouchEnded(touch);
  if (!inside || !isRunning()) return;
  _selected = !_selected;
  onPressStateChanged();
  if (_callback) {
    auto self = std::static_pointer_cast<CheckBox>(shared_from_this());
    // The copy keeps the running function alive if the listener replaces itself through
    // addEventListener, and self does the same for the box.
    auto cb = _callback;
    guardedCall([&] { cb(self, _selected ? EventType::SELECTED : EventType::UNSELECTED); });
  }
}

WidgetPtr CheckBox::createCloneInstance() const {
  return CheckBox::create();
}

void CheckBox::copySpecialProperties(const Widget* model) {
  auto* m = dynamic_cast<const CheckBox*>(model);
  if (!m) return;
  for (int i = 0; i < 5; ++i) load(i, m->_names[i], m->_types[i]);
  _selected = m->_selected;
  _callback = m->_callback;
  // The loads above refreshed with the old _selected, so the look is updated once more; no event
  // is raised.
  onPressStateChanged();
}

}  // namespace engine
