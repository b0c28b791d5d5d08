/*
 * Edits one line of UTF-8 text and routes keyboard input to whichever field is active. A single
 * weak slot holds that field: attachWithIME fills it after detaching the previous holder, and
 * detachWithIME or onExit clears it. SDL events arrive in keyboardWatch and go through the
 * text_input functions to the active field's insertText, deleteBackward or detachWithIME; without
 * a window, callers use the same functions directly. Changes to text, font, colour or box end in
 * refresh, which rebuilds what is shown, and emit then reports edits made by typing.
 */
#include "engine/text_field.h"

#include <SDL.h>

#include "engine/error_hook.h"

namespace engine {

size_t utf8Length(const std::string& text) {
  size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

// Stops at the byte that starts the next code point, so a character is never split: for "aéb" and
// 2 it breaks at index 3 and returns the 3 bytes of "aé". A text with fewer code points comes back
// whole.
std::string utf8Prefix(const std::string& text, size_t characters) {
  size_t count = 0, i = 0;
  for (; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (count == characters) break;
      ++count;
    }
  }
  return text.substr(0, i);
}

namespace {

// Weak, so having input does not keep a field alive; once it is destroyed, activeField gives
// nullptr.
std::weak_ptr<Node>& activeSlot() {
  static std::weak_ptr<Node> slot;
  return slot;
}

// In the window the platform's keyboard and IME events reach the active field through an SDL
// event watch, so the window loop needs no knowledge of text fields.
int SDLCALL keyboardWatch(void*, SDL_Event* e) {
  if (e->type == SDL_TEXTINPUT) {
    std::string text = e->text.text;
    guardedCall([&] { text_input::typeText(text); });
  } else if (e->type == SDL_KEYDOWN) {
    if (e->key.keysym.sym == SDLK_BACKSPACE) {
      guardedCall([] { text_input::pressBackspace(); });
    } else if (e->key.keysym.sym == SDLK_RETURN || e->key.keysym.sym == SDLK_KP_ENTER) {
      guardedCall([] { text_input::pressReturn(); });
    }
  }
  // SDL ignores the result of an event watch, so the event still reaches the normal queue.
  return 1;
}

void platformStart(TextField* field) {
  // Without SDL video, as in headless runs, there is no keyboard to start; the field still becomes
  // active and takes text from typeText.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  static bool watching = false;
  // The watch is added once and stays for the whole run. Adding it at each attach would deliver
  // every key press several times.
  if (!watching) {
    SDL_AddEventWatch(keyboardWatch, nullptr);
    watching = true;
  }
  // The IME's candidate box goes next to the field, in window pixels.
  Vec2 o = field->convertToWorldSpace({0, 0});
  Size s = field->getContentSize();
  float sx = 1, sy = 1;
  if (SDL_Window* window = SDL_GetKeyboardFocus()) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    sx = static_cast<float>(w) / 720;
    sy = static_cast<float>(h) / 1280;
  }
  // World y grows upwards and window y downwards, so the box's top is 1280 - y - height. In a 360
  // by 640 window both scales are 0.5, and a 300 by 40 field at (100, 200) gives x 50, y 520,
  // width 150, height 20.
  SDL_Rect r{static_cast<int>(o.x * sx), static_cast<int>((1280 - o.y - s.height) * sy),
             static_cast<int>(s.width * sx), static_cast<int>(s.height * sy)};
  SDL_SetTextInputRect(&r);
  SDL_StartTextInput();
}

void platformStop() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
}

}  // namespace

namespace text_input {

std::shared_ptr<TextField> activeField() {
  // The cast holds because setActive is the slot's only writer and takes nothing but a TextField.
  return std::static_pointer_cast<TextField>(activeSlot().lock());
}

void setActive(TextField* field) {
  if (field) {
    // Needs a field already owned by a shared_ptr; in a constructor weak_from_this is still empty.
    activeSlot() = field->weak_from_this();
  } else {
    activeSlot().reset();
  }
}

void typeText(const std::string& utf8) {
  if (auto f = activeField()) f->insertText(utf8);
}

void pressBackspace() {
  if (auto f = activeField()) f->deleteBackward();
}

void pressReturn() {
  if (auto f = activeField()) f->detachWithIME();
}

}  // namespace text_input

std::shared_ptr<TextField> TextField::create() {
  return makeNode<TextField>();
}

std::shared_ptr<TextField> TextField::create(const std::string& placeholder,
                                             const std::string& font, float fontSize) {
  auto f = create();
  f->_font = font;
  f->_fontSize = fontSize;
  f->_label->setFontFile(font);
  f->_label->setFontSize(fontSize);
  f->setPlaceHolder(placeholder);
  return f;
}

TextField::TextField() {
  setTouchEnabled(true);
  _label = Label::createWithSystemFont("", "", _fontSize);
  _label->setAnchorPoint({0, 0.5f});
  addProtectedChild(_label, 0);
  refresh();
}

TextField::~TextField() = default;

void TextField::setPlaceHolder(const std::string& text) {
  _placeholder = text;
  refresh();
}

void TextField::setPlaceHolderColor(Color4B color) {
  _placeholderColor = color;
  refresh();
}

void TextField::setString(const std::string& text) {
  _text = _maxEnabled ? utf8Prefix(text, _maxLength) : text;
  refresh();
}

size_t TextField::getStringLength() const {
  return utf8Length(_text);
}

void TextField::setFontSize(float size) {
  _fontSize = size;
  _label->setFontSize(size);
  refresh();
}

void TextField::setFontName(const std::string& font) {
  _font = font;
  _label->setFontFile(font);
  refresh();
}

void TextField::setTextColor(Color4B color) {
  _textColor = color;
  refresh();
}

void TextField::setMaxLengthEnabled(bool on) {
  _maxEnabled = on;
  // Cuts the present text to the limit at once. Since _maxLength starts at 0, enabling the limit
  // before setting a length empties the text; turning it off does not bring cut text back.
  if (on) setString(_text);
}

void TextField::setMaxLength(size_t characters) {
  _maxLength = characters;
  setMaxLengthEnabled(true);
}

void TextField::setPasswordEnabled(bool on) {
  _password = on;
  refresh();
}

bool TextField::setBackGroundImage(const std::string& name, TextureResType type) {
  if (!_background) {
    _background = Sprite::create();
    _background->setAnchorPoint({0.5f, 0.5f});
    addProtectedChild(_background, -1);
  }
  // Kept even if loading reports false, because a clone loads its background from this name and
  // type.
  _backgroundName = name;
  _backgroundType = type;
  bool ok = loadSpriteTexture(*_background, name, type);
  refresh();
  return ok;
}

void TextField::setContentSize(Size size) {
  // From here on refresh no longer fits the field to its label. Its own resizing calls
  // Widget::setContentSize directly so that this flag stays unset.
  _fixedSize = true;
  Widget::setContentSize(size);
  refresh();
}

void TextField::refresh() {
  bool empty = _text.empty();
  std::string shown = _text;
  // One star for each code point, not each byte, so "aé" shows two. The placeholder is never
  // masked.
  if (_password && !empty) shown = std::string(utf8Length(_text), '*');
  _label->setString(empty ? _placeholder : shown);
  _label->setTextColor(empty ? _placeholderColor : _textColor);
  if (!_fixedSize) Widget::setContentSize(_label->getContentSize());
  Size s = getContentSize();
  _label->setPosition(0, s.height / 2);
  if (_background) {
    _background->setPosition(s.width / 2, s.height / 2);
    Size img = _background->getContentSize();
    if (img.width > 0 && img.height > 0) {
      // Stretches the image over the field: a 100 by 25 image in a 200 by 50 field gets scales 2
      // and 2. The check above avoids dividing by zero while no image has a size.
      _background->setScale(s.width / img.width, s.height / img.height);
    }
  }
}

void TextField::emit(EventType type) {
  if (!_callback) return;
  auto self = std::static_pointer_cast<TextField>(shared_from_this());
  // The copy keeps the running callback alive if the listener calls addEventListener, and self
  // keeps the field alive if the listener drops its last other owner.
  auto cb = _callback;
  guardedCall([&] { cb(self, type); });
}

void TextField::setInputEnabled(bool on) {
  _inputEnabled = on;
  if (!on) detachWithIME();
}

bool TextField::isAttached() const {
  return text_input::activeField().get() == this;
}

void TextField::attachWithIME() {
  if (!_inputEnabled || isAttached()) return;
  // The previous field is detached first, so its listener hears DETACH_WITH_IME before this one
  // hears ATTACH_WITH_IME.
  if (auto previous = text_input::activeField()) previous->detachWithIME();
  text_input::setActive(this);
  platformStart(this);
  emit(EventType::ATTACH_WITH_IME);
}

void TextField::detachWithIME() {
  if (!isAttached()) return;
  // Cleared before the event, so a listener sees isAttached() false and a nested detach returns at
  // once.
  text_input::setActive(nullptr);
  platformStop();
  emit(EventType::DETACH_WITH_IME);
}

void TextField::insertText(const std::string& utf8) {
  if (!_inputEnabled || utf8.empty()) return;
  std::string add = utf8;
  // A line break in typed text ends editing instead of entering the text.
  auto nl = add.find_first_of("\r\n");
  bool finish = nl != std::string::npos;
  if (finish) add = add.substr(0, nl);
  if (_maxEnabled) {
    size_t have = utf8Length(_text);
    // With a limit of 5 and "abc" present, typing "defg" and a line break leaves room for 2: the
    // text becomes "abcde", INSERT_TEXT is raised, then editing ends.
    add = have >= _maxLength ? std::string() : utf8Prefix(add, _maxLength - have);
  }
  if (!add.empty()) {
    _text += add;
    refresh();
    emit(EventType::INSERT_TEXT);
  }
  if (finish) detachWithIME();
}

void TextField::deleteBackward() {
  if (!_inputEnabled || _text.empty()) return;
  size_t i = _text.size();
  while (i > 0 && (static_cast<unsigned char>(_text[i - 1]) & 0xC0) == 0x80) --i;
  // The loop stops just after the lead byte, and this step includes it: for "aé" i goes from 3 to
  // 2, then 1, leaving "a".
  if (i > 0) --i;
  _text.erase(i);
  refresh();
  emit(EventType::DELETE_BACKWARD);
}

void TextField::onTouchEnded(const Touch& touch) {
  bool inside = hitTest(touch.location) && isClippingParentContainsPoint(touch.location);
  Widget::onTouchEnded(touch);
  // The hit was tested before the base handler ran; isRunning is asked after it, so a field that
  // has left the scene meanwhile does not take input.
  if (inside && isRunning()) attachWithIME();
}

void TextField::onExit() {
  if (isAttached()) {
    // Gives up input without calling detachWithIME, so leaving the scene raises no
    // DETACH_WITH_IME.
    text_input::setActive(nullptr);
    platformStop();
  }
  Widget::onExit();
}

WidgetPtr TextField::createCloneInstance() const {
  return TextField::create();
}

void TextField::copySpecialProperties(const Widget* model) {
  auto* m = dynamic_cast<const TextField*>(model);
  if (!m) return;
  Size size = getContentSize();
  // Must precede setBackGroundImage, whose refresh would fit a field that is not fixed to its
  // label.
  _fixedSize = m->_fixedSize;
  _font = m->_font;
  _fontSize = m->_fontSize;
  _label->setFontFile(_font);
  _label->setFontSize(_fontSize);
  _textColor = m->_textColor;
  _placeholderColor = m->_placeholderColor;
  _placeholder = m->_placeholder;
  _maxEnabled = m->_maxEnabled;
  _maxLength = m->_maxLength;
  _password = m->_password;
  _inputEnabled = m->_inputEnabled;
  // The clone reports to the same listener, but emit passes the clone itself as sender.
  _callback = m->_callback;
  if (!m->_backgroundName.empty()) setBackGroundImage(m->_backgroundName, m->_backgroundType);
  if (_fixedSize) Widget::setContentSize(size);
  _text = m->_text;
  refresh();
}

}  // namespace engine
