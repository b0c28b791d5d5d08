// Single-line text fields: placeholder, optional background image, font size, a maximum length
// in characters, and text-changed / editing-ended events. In the window the keyboard (with the
// platform's IME) types into the field that has input; headless tests type with
// text_input::typeText.
#pragma once

#include "engine/label.h"
#include "engine/widget.h"

namespace engine {

class TextField : public Widget {
 public:
  enum class EventType : int {
    ATTACH_WITH_IME = 0,  // input started
    DETACH_WITH_IME = 1,  // editing ended
    INSERT_TEXT = 2,      // the text changed by typing
    DELETE_BACKWARD = 3,  // the text changed by a backspace
  };
  using Callback = std::function<void(const std::shared_ptr<TextField>& sender, EventType type)>;

  static std::shared_ptr<TextField> create();
  static std::shared_ptr<TextField> create(const std::string& placeholder, const std::string& font,
                                           float fontSize);
  TextField();
  ~TextField() override;
  const char* kindName() const override { return "TextField"; }

  void setPlaceHolder(const std::string& text);
  const std::string& getPlaceHolder() const { return _placeholder; }
  void setPlaceHolderColor(Color4B color);
  // Setting the text from code raises no event; it is cut to the maximum length.
  void setString(const std::string& text);
  const std::string& getString() const { return _text; }
  // Characters (UTF-8 code points).
  size_t getStringLength() const;
  void setFontSize(float size);
  float getFontSize() const { return _fontSize; }
  void setFontName(const std::string& font);
  void setTextColor(Color4B color);
  void setMaxLengthEnabled(bool on);
  bool isMaxLengthEnabled() const { return _maxEnabled; }
  // Also enables the limit.
  void setMaxLength(size_t characters);
  size_t getMaxLength() const { return _maxLength; }
  void setPasswordEnabled(bool on);
  bool isPasswordEnabled() const { return _password; }
  bool setBackGroundImage(const std::string& name, TextureResType type = TextureResType::LOCAL);
  // A fixed box for the text; otherwise the field measures its text.
  void setTextAreaSize(Size size) { setContentSize(size); }

  // Replaces the listener.
  void addEventListener(Callback callback) { _callback = std::move(callback); }

  // Input on and off: while off, taps do not start input and typing is ignored.
  void setInputEnabled(bool on);
  bool isInputEnabled() const { return _inputEnabled; }
  void attachWithIME();
  void detachWithIME();
  bool isAttached() const;

  // What the keyboard delivers.
  void insertText(const std::string& utf8);
  void deleteBackward();

  void setContentSize(Size size) override;
  void onTouchEnded(const Touch& touch) override;
  void onExit() override;

 protected:
  WidgetPtr createCloneInstance() const override;
  void copySpecialProperties(const Widget* model) override;
  void refresh();
  void emit(EventType type);

  std::shared_ptr<Label> _label;
  std::shared_ptr<Sprite> _background;
  std::string _backgroundName;
  TextureResType _backgroundType = TextureResType::LOCAL;
  std::string _text, _placeholder;
  std::string _font;
  float _fontSize = 24;
  Color4B _textColor{255, 255, 255, 255}, _placeholderColor{160, 160, 160, 255};
  bool _maxEnabled = false, _password = false, _inputEnabled = true, _fixedSize = false;
  size_t _maxLength = 0;
  Callback _callback;
};

namespace text_input {
// The field that has input now, or nullptr.
std::shared_ptr<TextField> activeField();
// Typed text for the active field (what the window's keyboard and IME deliver; tests call it).
void typeText(const std::string& utf8);
void pressBackspace();
// Ends editing (the return key).
void pressReturn();
// Keeps the active field (the window back end starts and stops the platform's text input).
void setActive(TextField* field);
}  // namespace text_input

// Number of UTF-8 code points in `text`.
size_t utf8Length(const std::string& text);
// The first `characters` code points of `text`.
std::string utf8Prefix(const std::string& text, size_t characters);

}  // namespace engine
