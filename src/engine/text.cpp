/*
 * Shows text through a Label kept as a protected child at the centre of each widget. Text passes
 * its settings to the label, and the setters for string, font and area end in relayout, which
 * sizes the widget. TextBMFont keeps its string and font path itself, because rebuild drops the
 * label and fills a new one from them. For a clone, createCloneInstance supplies an empty widget
 * and copySpecialProperties fills it.
 */
#include "engine/text.h"

namespace engine {

std::shared_ptr<Text> Text::create() {
  return makeNode<Text>();
}

std::shared_ptr<Text> Text::create(const std::string& text, const std::string& font,
                                   float fontSize) {
  auto t = create();
  t->setFontName(font);
  t->setFontSize(fontSize);
  t->setString(text);
  return t;
}

Text::Text() {
  _label = Label::createWithSystemFont("", "", 20);
  _label->setAnchorPoint({0.5f, 0.5f});
  addProtectedChild(_label, 0);
  relayout();
}

void Text::setString(const std::string& text) {
  _label->setString(text);
  relayout();
}

size_t Text::getStringLength() const {
  size_t n = 0;
  // Counts only bytes that start a code point; UTF-8 continuation bytes have the form 10xxxxxx, so
  // the 3 bytes of "aé" count as 2.
  for (unsigned char c : _label->getString()) n += (c & 0xC0) != 0x80;
  return n;
}

void Text::setFontSize(float size) {
  _label->setFontSize(size);
  relayout();
}

void Text::setFontName(const std::string& font) {
  _label->setFontFile(font);
  relayout();
}

void Text::setTextAreaSize(Size size) {
  _area = size;
  _label->setDimensions(size.width, size.height);
  relayout();
}

void Text::setTextHorizontalAlignment(TextHAlignment h) {
  _label->setHorizontalAlignment(h);
}
void Text::setTextVerticalAlignment(TextVAlignment v) {
  _label->setVerticalAlignment(v);
}

void Text::relayout() {
  Size s = _label->getContentSize();
  // Needs both sides above 0: an area of {200, 0} still reaches the label as its dimensions, but
  // the widget takes the size the label reports.
  if (_area.width > 0 && _area.height > 0) s = _area;
  Widget::setContentSize(s);
  _label->setPosition(s.width / 2, s.height / 2);
}

WidgetPtr Text::createCloneInstance() const {
  return Text::create();
}

void Text::copySpecialProperties(const Widget* model) {
  auto* m = dynamic_cast<const Text*>(model);
  if (!m) return;
  _label->setFontFile(m->_label->getFontFile());
  _label->setFontSize(m->_label->getFontSize());
  _label->setTextColor(m->_label->getTextColor());
  _label->setAlignment(m->_label->getHorizontalAlignment(), m->_label->getVerticalAlignment());
  if (m->_area.width > 0) setTextAreaSize(m->_area);
  // Comes last because its relayout measures the label, and the font calls above went straight to
  // the label without one.
  setString(m->_label->getString());
}

std::shared_ptr<TextBMFont> TextBMFont::create() {
  return makeNode<TextBMFont>();
}

std::shared_ptr<TextBMFont> TextBMFont::create(const std::string& text,
                                               const std::string& fntFile) {
  auto t = create();
  t->_fnt = fntFile;
  t->_text = text;
  t->rebuild();
  return t;
}

TextBMFont::TextBMFont() {
  rebuild();
}

void TextBMFont::setFntFile(const std::string& fntFile) {
  _fnt = fntFile;
  rebuild();
}

void TextBMFont::setString(const std::string& text) {
  _text = text;
  if (_label) {
    _label->setString(text);
    Size s = _label->getContentSize();
    Widget::setContentSize(s);
    _label->setPosition(s.width / 2, s.height / 2);
  }
}

void TextBMFont::rebuild() {
  removeProtectedChild(_label);
  _label =
      _fnt.empty() ? Label::createWithSystemFont("", "", 24) : Label::createWithBMFont(_fnt, "");
  _label->setAnchorPoint({0.5f, 0.5f});
  addProtectedChild(_label, 0);
  // The new label starts empty, so this puts the kept string into it, then sizes the widget and
  // centres the label.
  setString(_text);
}

WidgetPtr TextBMFont::createCloneInstance() const {
  return TextBMFont::create();
}

void TextBMFont::copySpecialProperties(const Widget* model) {
  auto* m = dynamic_cast<const TextBMFont*>(model);
  if (!m) return;
  _fnt = m->_fnt;
  _text = m->_text;
  rebuild();
}

}  // namespace engine
