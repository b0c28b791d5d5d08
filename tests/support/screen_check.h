#pragma once

// What a screen shows, read from its scene graph, for the checks of the tour and of the battle
// pictures: the labels it shows (no two visible labels may overlap; labels under a full-screen
// cover, a dimmed pop-up or a sheet are hidden by it), what of it leaves the 720 x 1280 screen
// (a player cannot read what is off the screen) and the labelled plates it draws in place of a
// missing picture.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/clipping_node.h"
#include "engine/image_view.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/scroll_view.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "engine/ui_layout.h"

namespace screen_check {

inline constexpr float kScreenWidth = 720, kScreenHeight = 1280;

// A label as the screen shows it: its text and its box on the screen.
struct ShownLabel {
  std::string text;
  engine::Rect box;
};

// The screen rectangle of a node's content.
inline engine::Rect worldBox(const engine::Node& node, float bottom, float top) {
  engine::Size s = node.getContentSize();
  engine::Vec2 a = node.convertToWorldSpace({0, bottom});
  engine::Vec2 b = node.convertToWorldSpace({s.width, top});
  return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                      std::abs(b.y - a.y));
}

// The screen box of what a label shows: a text of its own size ends where its last written
// line ends (blank lines around it, a title followed by two line breaks, take room but show
// nothing); a text in fixed dimensions stands where its alignments put it inside them.
inline engine::Rect shownBox(const engine::Label& label) {
  const std::string& text = label.getString();
  engine::Size s = label.getContentSize();
  engine::Size area = label.getDimensions();
  if (area.width <= 0 && area.height <= 0) {
    int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    std::size_t first = text.find_first_not_of('\n'), last = text.find_last_not_of('\n');
    if (first == std::string::npos) return worldBox(label, 0, 0);
    int leading = static_cast<int>(first), trailing = static_cast<int>(text.size() - 1 - last);
    float line = s.height / static_cast<float>(lines);
    return worldBox(label, line * static_cast<float>(trailing),
                    s.height - line * static_cast<float>(leading));
  }
  engine::Size t = label.getTextSize();
  float tw = std::min(t.width, s.width), th = std::min(t.height, s.height);
  float x = 0, fromTop = 0;
  if (label.getHorizontalAlignment() == engine::TextHAlignment::CENTER) x = (s.width - tw) / 2;
  if (label.getHorizontalAlignment() == engine::TextHAlignment::RIGHT) x = s.width - tw;
  if (label.getVerticalAlignment() == engine::TextVAlignment::CENTER) fromTop = (s.height - th) / 2;
  if (label.getVerticalAlignment() == engine::TextVAlignment::BOTTOM) fromTop = s.height - th;
  engine::Vec2 a = label.convertToWorldSpace({x, s.height - fromTop - th});
  engine::Vec2 b = label.convertToWorldSpace({x + tw, s.height - fromTop});
  return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                      std::abs(b.y - a.y));
}

// Whether `node` is drawn opaque enough to hide what lies below it: a picture, or a panel
// with a background colour or picture.
inline bool covers(const engine::Node& node) {
  // A dimming layer over the screen (the battle's description card) hides what it dims.
  if (dynamic_cast<const engine::LayerColor*>(&node)) return node.getDisplayedOpacity() >= 100;
  if (node.getDisplayedOpacity() < 200) return false;
  if (dynamic_cast<const engine::ImageView*>(&node)) return true;
  auto panel = dynamic_cast<const engine::Layout*>(&node);
  if (!panel) return false;
  bool colour = panel->getBackGroundColorType() == engine::Layout::BackGroundColorType::SOLID &&
                panel->getBackGroundColorOpacity() >= 100;
  return colour || !panel->getBackGroundImageName().empty();
}

// The labels shown under `node`, in drawing order; what a later picture or panel is drawn
// over (a label whose centre it covers) is dropped.
inline void collectShown(engine::Node& node, std::vector<ShownLabel>& out) {
  if (!node.isVisible() || node.getDisplayedOpacity() == 0) return;
  node.sortAllChildren();
  const auto& children = node.getChildren();
  for (const auto& c : children)
    if (c->getLocalZOrder() < 0) collectShown(*c, out);
  if (covers(node)) {
    engine::Size s = node.getContentSize();
    engine::Rect box = worldBox(node, 0, s.height);
    out.erase(std::remove_if(out.begin(), out.end(),
                             [&box](const ShownLabel& l) {
                               return box.containsPoint({l.box.origin.x + l.box.size.width / 2,
                                                         l.box.origin.y + l.box.size.height / 2});
                             }),
              out.end());
  }
  if (auto label = dynamic_cast<engine::Label*>(&node)) {
    const std::string& text = label->getString();
    if (text.find_first_not_of('\n') == std::string::npos) return;
    out.push_back({text, shownBox(*label)});
    return;  // a label's own parts are no labels
  }
  for (const auto& c : children)
    if (c->getLocalZOrder() >= 0) collectShown(*c, out);
}

// Pairs of shown labels whose boxes overlap by more than a point each way.
inline std::vector<std::string> overlaps(const std::vector<ShownLabel>& labels) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < labels.size(); ++i)
    for (std::size_t j = i + 1; j < labels.size(); ++j) {
      const auto& a = labels[i].box;
      const auto& b = labels[j].box;
      float w = std::min(a.origin.x + a.size.width, b.origin.x + b.size.width) -
                std::max(a.origin.x, b.origin.x);
      float h = std::min(a.origin.y + a.size.height, b.origin.y + b.size.height) -
                std::max(a.origin.y, b.origin.y);
      if (w > 1 && h > 1) out.push_back("\"" + labels[i].text + "\" / \"" + labels[j].text + "\"");
    }
  return out;
}

// The screen box of a node's whole content, all four corners taken (a rotated node too).
inline engine::Rect contentBox(const engine::Node& node) {
  engine::Size s = node.getContentSize();
  std::array<engine::Vec2, 4> corners = {
      node.convertToWorldSpace({0, 0}), node.convertToWorldSpace({s.width, 0}),
      node.convertToWorldSpace({0, s.height}), node.convertToWorldSpace({s.width, s.height})};
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const auto& c : corners) {
    x0 = std::min(x0, c.x);
    x1 = std::max(x1, c.x);
    y0 = std::min(y0, c.y);
    y1 = std::max(y1, c.y);
  }
  return engine::Rect(x0, y0, x1 - x0, y1 - y0);
}

// What is shown and leaves the screen by more than a point: every visible label, button and
// picture (image view or sprite: cards, portraits, bubbles) under `node` that crosses an edge,
// each as its kind, its name or text and how far it reaches past each edge. Not counted: what a
// clipping node, a clipping panel or a scroll view cuts on purpose (their content is theirs to
// cut), a background (a picture at least as wide or as tall as the screen) and what is not drawn
// (hidden, or transparent).
inline void collectOffScreen(const engine::Node& node, std::vector<std::string>& out) {
  if (!node.isVisible() || node.getDisplayedOpacity() == 0) return;
  const bool label = dynamic_cast<const engine::Label*>(&node) != nullptr;
  const bool button = dynamic_cast<const engine::Button*>(&node) != nullptr;
  const bool picture = dynamic_cast<const engine::ImageView*>(&node) != nullptr ||
                       dynamic_cast<const engine::Sprite*>(&node) != nullptr;
  // The picture of an image view or a button is the widget's own: its box stands for it.
  const bool inner = dynamic_cast<const engine::Sprite*>(&node) && node.getParent() &&
                     (dynamic_cast<const engine::ImageView*>(node.getParent()) ||
                      dynamic_cast<const engine::Button*>(node.getParent()));
  if ((label || button || picture) && !inner) {
    engine::Rect box = label ? shownBox(static_cast<const engine::Label&>(node)) : contentBox(node);
    const bool background =
        picture && (box.size.width >= kScreenWidth || box.size.height >= kScreenHeight);
    const float left = -box.origin.x, right = box.origin.x + box.size.width - kScreenWidth;
    const float bottom = -box.origin.y, top = box.origin.y + box.size.height - kScreenHeight;
    // Wholly outside, a node is not shown at all (a panel parked beside the screen until it
    // slides in): only one that crosses an edge is cut.
    const bool outside = box.origin.x >= kScreenWidth || box.origin.y >= kScreenHeight ||
                         box.origin.x + box.size.width <= 0 || box.origin.y + box.size.height <= 0;
    const bool empty = outside || box.size.width <= 0 || box.size.height <= 0 ||
                       (label && static_cast<const engine::Label&>(node).getString().empty());
    if (!background && !empty && std::max({left, right, bottom, top}) > 1) {
      std::string what =
          label    ? "label \"" + static_cast<const engine::Label&>(node).getString() + "\""
          : button ? "button \"" + node.getName() + "\""
                   : std::string(node.kindName()) + " \"" + node.getName() + "\"";
      char past[96];
      std::snprintf(past, sizeof past,
                    " leaves the screen (past left %.0f, right %.0f, bottom %.0f, top %.0f)",
                    std::max(left, 0.f), std::max(right, 0.f), std::max(bottom, 0.f),
                    std::max(top, 0.f));
      out.push_back(what + past);
    }
    if (label) return;  // a label's own parts are no labels
  }
  if (dynamic_cast<const engine::ClippingNode*>(&node) ||
      dynamic_cast<const engine::ScrollView*>(&node))
    return;
  if (auto panel = dynamic_cast<const engine::Layout*>(&node); panel && panel->isClippingEnabled())
    return;
  for (const auto& c : node.getChildren()) collectOffScreen(*c, out);
}

inline std::vector<std::string> offScreen(const engine::Node& root) {
  std::vector<std::string> out;
  collectOffScreen(root, out);
  return out;
}

// The labelled plates shown under `node`: pictures (sprites, image views) drawn as the
// placeholder of a missing image or sprite-sheet frame, each named by what it stands for.
inline void collectPlates(const engine::Node& node, std::vector<std::string>& out) {
  if (!node.isVisible() || node.getDisplayedOpacity() == 0) return;
  if (auto sprite = dynamic_cast<const engine::Sprite*>(&node)) {
    const auto& t = sprite->getTexture();
    if (t && t->isPlaceholder()) out.push_back(t->path());
  }
  if (auto image = dynamic_cast<const engine::ImageView*>(&node)) {
    if (!image->getTextureName().empty() && !image->isTextureLoaded())
      out.push_back(image->getTextureName());
  }
  for (const auto& c : node.getChildren()) collectPlates(*c, out);
}

inline std::vector<std::string> plates(const engine::Node& root) {
  std::vector<std::string> out;
  collectPlates(root, out);
  return out;
}

// What leaves the screen and the labelled plates drawn under `root` (for a picture taken in
// the middle of an animation, whose floating texts may pass over one another).
inline std::vector<std::string> placementFaults(const engine::Node& root) {
  std::vector<std::string> out = offScreen(root);
  for (auto& p : plates(root)) out.push_back("a labelled plate for " + p);
  return out;
}

// Every fault of the screen under `root`: labels that overlap, what leaves the screen and the
// labelled plates drawn; empty when it reads right.
inline std::vector<std::string> faults(engine::Node& root) {
  std::vector<ShownLabel> shown;
  collectShown(root, shown);
  std::vector<std::string> out;
  for (auto& c : overlaps(shown)) out.push_back("overlapping labels " + c);
  for (auto& f : placementFaults(root)) out.push_back(std::move(f));
  return out;
}

}  // namespace screen_check
