#pragma once

// The small makers the kit builds its widgets from: texts in the catalogue's fonts and
// colours, images, panels, buttons and the touch-up binding. Nothing here keeps state.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/button.h"
#include "engine/image_view.h"
#include "engine/sprite.h"
#include "engine/text.h"
#include "engine/ui_layout.h"

namespace widget_tools {

// A colour of the resource catalogue (COLOR), by key.
engine::Color3B color(const std::string& key);
// A font file of the catalogue (FONT), by key.
std::string font(const std::string& key);
// An image path of the catalogue (RES), by key.
std::string res(const std::string& key);

// A text widget in the catalogue font `fontKey` at `size` points.
std::shared_ptr<engine::Text> text(const std::string& s, const std::string& fontKey, float size,
                                   engine::Color3B colour = engine::Color3B::white());
// A text wrapped and aligned in a box.
std::shared_ptr<engine::Text> textBox(const std::string& s, const std::string& fontKey, float size,
                                      engine::Color3B colour, engine::Size box,
                                      engine::TextHAlignment h,
                                      engine::TextVAlignment v = engine::TextVAlignment::TOP);
void outline(engine::Text& t, engine::Color3B colour, int width = 1);
// The kit's soft shadow under a text (no offset, a small blur).
void shadow(engine::Text& t);
// A bitmap-font text in the catalogue font `fontKey`.
std::shared_ptr<engine::TextBMFont> bmText(const std::string& s, const std::string& fontKey);

// An image view of a file, or of a sheet frame with `frame`.
std::shared_ptr<engine::ImageView> image(const std::string& path, bool frame = false);
// A sprite of a sheet frame.
std::shared_ptr<engine::Sprite> frameSprite(const std::string& frameName);
// A panel of `size` with the background image stretched over it (none when empty).
std::shared_ptr<engine::Layout> panel(engine::Size size, const std::string& background = "");
// A button with a normal and a pressed image.
std::shared_ptr<engine::Button> button(const std::string& normal, const std::string& pressed);

// Makes `w` touchable and runs `action` when a touch ends on it; the other phases do nothing.
void onTouchUp(const engine::WidgetPtr& w, std::function<void()> action);

}  // namespace widget_tools
