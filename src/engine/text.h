// Text widgets: TrueType text (with outline and shadow) and bitmap-font text.
#pragma once

#include "engine/label.h"
#include "engine/widget.h"

namespace engine {

// The string, font and colour live in the label alone, and the getters read them back from there.
// Only the area is kept here, so a new property needs no second copy, but one that changes the
// text's size must end in relayout.
class Text : public Widget {
 public:
  static std::shared_ptr<Text> create();
  static std::shared_ptr<Text> create(const std::string& text, const std::string& font,
                                      float fontSize);
  Text();
  const char* kindName() const override { return "Text"; }

  void setString(const std::string& text);
  const std::string& getString() const { return _label->getString(); }
  // Number of characters (UTF-8 code points).
  size_t getStringLength() const;
  void setFontSize(float size);
  float getFontSize() const { return _label->getFontSize(); }
  void setFontName(const std::string& font);
  const std::string& getFontName() const { return _label->getFontFile(); }
  void setTextColor(Color4B color) { _label->setTextColor(color); }
  Color4B getTextColor() const { return _label->getTextColor(); }
  // A fixed box the text wraps and aligns in ({0,0}: the text's own size).
  void setTextAreaSize(Size size);
  Size getTextAreaSize() const { return _area; }
  void setTextHorizontalAlignment(TextHAlignment h);
  void setTextVerticalAlignment(TextVAlignment v);
  void enableOutline(Color4B color, int width = 1) { _label->enableOutline(color, width); }
  void enableShadow(Color4B color = {0, 0, 0, 128}, Size offset = {2, -2}, int blur = 0) {
    _label->enableShadow(color, offset, blur);
  }
  void disableEffects() { _label->disableEffects(); }
  // Changes made directly on this label skip relayout, so the widget keeps its old size until a
  // setter here runs it.
  std::shared_ptr<Label> getVirtualRenderer() const { return _label; }

 protected:
  WidgetPtr createCloneInstance() const override;
  void copySpecialProperties(const Widget* model) override;
  void relayout();

  std::shared_ptr<Label> _label;
  // Becomes the widget's size only when both sides are above 0; otherwise the label's size is
  // used.
  Size _area;
};

// Unlike Text, holds the string and font path as its own fields, since they must outlive the label
// that rebuild replaces.
class TextBMFont : public Widget {
 public:
  static std::shared_ptr<TextBMFont> create();
  static std::shared_ptr<TextBMFont> create(const std::string& text, const std::string& fntFile);
  TextBMFont();
  const char* kindName() const override { return "TextBMFont"; }

  void setFntFile(const std::string& fntFile);
  const std::string& getFntFile() const { return _fnt; }
  void setString(const std::string& text);
  const std::string& getString() const { return _text; }
  // A pointer kept across setFntFile refers to the former label, no longer a child of this widget.
  std::shared_ptr<Label> getVirtualRenderer() const { return _label; }

 protected:
  WidgetPtr createCloneInstance() const override;
  void copySpecialProperties(const Widget* model) override;
  // Run after _fnt changes; a new string alone needs only setString, which reuses the label.
  void rebuild();

  std::shared_ptr<Label> _label;
  std::string _fnt, _text;
};

}  // namespace engine
