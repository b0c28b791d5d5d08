#include "widgets/widget_tools.h"

#include "common/event.h"
#include "config/res_config.h"

namespace widget_tools {

engine::Color3B color(const std::string& key) {
  const auto& c = res_config::COLOR[key];
  return {c.r, c.g, c.b};
}

std::string font(const std::string& key) {
  return res_config::FONT[key];
}

std::string res(const std::string& key) {
  return res_config::RES[key];
}

std::shared_ptr<engine::Text> text(const std::string& s, const std::string& fontKey, float size,
                                   engine::Color3B colour) {
  auto t = engine::Text::create(s, font(fontKey), size);
  t->setTextColor(engine::Color4B(colour));
  return t;
}

std::shared_ptr<engine::Text> textBox(const std::string& s, const std::string& fontKey, float size,
                                      engine::Color3B colour, engine::Size box,
                                      engine::TextHAlignment h, engine::TextVAlignment v) {
  auto t = text(s, fontKey, size, colour);
  t->setTextAreaSize(box);
  t->setTextHorizontalAlignment(h);
  t->setTextVerticalAlignment(v);
  return t;
}

void outline(engine::Text& t, engine::Color3B colour, int width) {
  t.enableOutline(engine::Color4B(colour), width);
}

void shadow(engine::Text& t) {
  t.enableShadow(engine::Color4B(0, 0, 0, 255), engine::Size(0, 0), 2);
}

std::shared_ptr<engine::TextBMFont> bmText(const std::string& s, const std::string& fontKey) {
  return engine::TextBMFont::create(s, font(fontKey));
}

std::shared_ptr<engine::ImageView> image(const std::string& path, bool frame) {
  return engine::ImageView::create(
      path, frame ? engine::TextureResType::PLIST : engine::TextureResType::LOCAL);
}

std::shared_ptr<engine::Sprite> frameSprite(const std::string& frameName) {
  return engine::Sprite::createWithSpriteFrameName(frameName);
}

std::shared_ptr<engine::Layout> panel(engine::Size size, const std::string& background) {
  auto p = engine::Layout::create();
  p->setContentSize(size);
  if (!background.empty()) {
    p->setBackGroundImageMode(engine::Layout::BackGroundImageMode::STRETCH);
    p->setBackGroundImage(background);
  }
  return p;
}

std::shared_ptr<engine::Button> button(const std::string& normal, const std::string& pressed) {
  return engine::Button::create(normal, pressed);
}

void onTouchUp(const engine::WidgetPtr& w, std::function<void()> action) {
  if (!w) return;
  w->setTouchEnabled(true);
  w->addTouchEventListener(
      [action = std::move(action)](const engine::WidgetPtr&, engine::Widget::TouchEventType type) {
        if (event::phase(type) == event::EventType::up && action) action();
      });
}

}  // namespace widget_tools
