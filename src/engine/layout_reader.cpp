#include "engine/layout_reader.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <map>
#include <set>

#include "engine/button.h"
#include "engine/check_box.h"
#include "engine/file_utils.h"
#include "engine/image_view.h"
#include "engine/json_numbers.h"
#include "engine/json_reader.h"
#include "engine/list_view.h"
#include "engine/loading_bar.h"
#include "engine/scroll_view.h"
#include "engine/text.h"
#include "engine/text_field.h"
#include "engine/ui_layout.h"

namespace engine {

using nlohmann::json;

namespace {

// The keys each kind takes (docs/layout-format.md). A key outside them is an
// error: a misspelt "posiiton" must never leave a widget silently at 0,0.
const std::set<std::string>& commonKeys() {
  static const std::set<std::string> keys = {"kind",    "name",         "position",       "anchor",
                                             "size",    "scale",        "rotation",       "z",
                                             "tag",     "opacity",      "color",          "visible",
                                             "enabled", "touchEnabled", "swallowTouches", "bright",
                                             "children"};
  return keys;
}

const std::set<std::string>* kindKeys(const std::string& kind) {
  static const std::set<std::string> panel = {"backgroundColor", "backgroundOpacity",
                                              "backgroundImage", "backgroundImageMode", "clipping"};
  auto withPanel = [](std::initializer_list<const char*> more) {
    std::set<std::string> out = panel;
    for (const char* k : more) out.insert(k);
    return out;
  };
  static const std::map<std::string, std::set<std::string>> byKind = {
      {"Panel", panel},
      {"Layout", panel},
      {"Button",
       {"normal", "pressed", "disabled", "title", "titleFont", "titleFontSize", "titleColor",
        "pressedAction", "zoomScale"}},
      {"CheckBox",
       {"background", "backgroundSelected", "cross", "backgroundDisabled", "crossDisabled",
        "selected"}},
      {"ImageView", {"image", "flipX", "flipY"}},
      {"Text",
       {"text", "font", "fontSize", "textColor", "areaSize", "hAlign", "vAlign", "outline",
        "shadow"}},
      {"Label",
       {"text", "font", "fontSize", "textColor", "areaSize", "hAlign", "vAlign", "outline",
        "shadow"}},
      {"BitmapText", {"text", "fnt"}},
      {"TextBMFont", {"text", "fnt"}},
      {"LoadingBar", {"image", "percent", "direction"}},
      {"ScrollView", withPanel({"direction", "innerSize", "bounce", "inertia"})},
      {"ListView",
       withPanel({"direction", "innerSize", "itemsMargin", "gravity", "bounce", "inertia"})},
      {"TextField",
       {"text", "placeholder", "placeholderColor", "font", "fontSize", "textColor", "maxLength",
        "password", "backgroundImage"}},
      {"Widget", {}},
  };
  auto it = byKind.find(kind);
  return it == byKind.end() ? nullptr : &it->second;
}

struct Reader {
  std::string source;
  mutable std::string widget;  // the path of the widget being read, for errors

  // Every key of `j` must be one of `allowed` (or of `more`).
  void onlyKeys(const json& j, const std::string& where, const std::string& what,
                const std::set<std::string>& allowed,
                const std::set<std::string>* more = nullptr) const {
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (allowed.count(it.key()) || (more && more->count(it.key()))) continue;
      fail(where, "unknown key \"" + it.key() + "\" for " + what);
    }
  }

  // Numbers go through these two (json_numbers.h): a layout can come with an update package,
  // and a value its field cannot hold (1e30 for an int, a fraction for a tag) must be an error
  // naming the widget, never an undefined conversion.
  float number(const json& v, const std::string& where, const char* key) const {
    if (auto f = json_numbers::finite(v)) return *f;
    fail(where, std::string("\"") + key + "\" must be a number within +-1e9");
  }

  template <class T>
  T whole(const json& v, const std::string& where, const char* key) const {
    if (auto n = json_numbers::whole<T>(v)) return *n;
    fail(where, std::string("\"") + key + "\" must be a whole number its field can hold");
  }

  [[noreturn]] void fail(const std::string& where, const std::string& what) const {
    throw Error("layout file " + source + ": " + where + ": " + what);
  }

  Vec2 vec2(const json& j, const char* key, const std::string& where, Vec2 fallback) const {
    if (!j.contains(key)) return fallback;
    const json& v = j[key];
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
      fail(where, std::string("\"") + key + "\" must be [number, number]");
    }
    return {number(v[0], where, key), number(v[1], where, key)};
  }

  Color3B color(const json& v, const std::string& where) const {
    if (v.is_string()) {
      std::string s = v.get<std::string>();
      if (s.size() == 7 && s[0] == '#') {
        try {
          unsigned long n = std::stoul(s.substr(1), nullptr, 16);
          return {static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 8),
                  static_cast<uint8_t>(n)};
        } catch (...) {
        }
      }
    } else if (v.is_array() && v.size() == 3) {
      return {whole<uint8_t>(v[0], where, "color"), whole<uint8_t>(v[1], where, "color"),
              whole<uint8_t>(v[2], where, "color")};
    }
    fail(where, "a colour must be \"#rrggbb\" or [r, g, b]");
  }

  Color4B color4(const json& j, const char* key, const std::string& where, Color4B fallback,
                 const char* alphaKey = nullptr) const {
    if (!j.contains(key)) return fallback;
    Color4B c(color(j[key], where), fallback.a);
    if (alphaKey && j.contains(alphaKey)) c.a = whole<uint8_t>(j[alphaKey], where, alphaKey);
    return c;
  }

  std::string str(const json& j, const char* key, const std::string& fallback = "") const {
    if (!j.contains(key)) return fallback;
    if (!j[key].is_string()) fail(widget, std::string("\"") + key + "\" must be text");
    return j[key].get<std::string>();
  }

  static TextHAlignment hAlign(const std::string& s) {
    if (s == "center" || s == "centre") return TextHAlignment::CENTER;
    if (s == "right") return TextHAlignment::RIGHT;
    return TextHAlignment::LEFT;
  }
  static TextVAlignment vAlign(const std::string& s) {
    if (s == "center" || s == "centre") return TextVAlignment::CENTER;
    if (s == "bottom") return TextVAlignment::BOTTOM;
    return TextVAlignment::TOP;
  }
  static ScrollView::Direction direction(const std::string& s) {
    if (s == "horizontal") return ScrollView::Direction::HORIZONTAL;
    if (s == "both") return ScrollView::Direction::BOTH;
    if (s == "none") return ScrollView::Direction::NONE;
    return ScrollView::Direction::VERTICAL;
  }

  WidgetPtr make(const std::string& kind, const std::string& where) const {
    if (kind == "Panel" || kind == "Layout") return Layout::create();
    if (kind == "Button") return Button::create();
    if (kind == "CheckBox") return CheckBox::create();
    if (kind == "ImageView") return ImageView::create();
    if (kind == "Text" || kind == "Label") return Text::create();
    if (kind == "BitmapText" || kind == "TextBMFont") return TextBMFont::create();
    if (kind == "LoadingBar") return LoadingBar::create();
    if (kind == "ScrollView") return ScrollView::create();
    if (kind == "ListView") return ListView::create();
    if (kind == "TextField") return TextField::create();
    if (kind == "Widget") return Widget::create();
    fail(where, "unknown kind \"" + kind + "\"");
  }

  void applyPanel(Layout& p, const json& j, const std::string& where) const {
    if (j.contains("backgroundColor")) p.setBackGroundColor(color(j["backgroundColor"], where));
    if (j.contains("backgroundOpacity")) {
      p.setBackGroundColorOpacity(
          whole<uint8_t>(j["backgroundOpacity"], where, "backgroundOpacity"));
    }
    if (j.contains("backgroundImage")) {
      p.setBackGroundImageMode(str(j, "backgroundImageMode") == "stretch"
                                   ? Layout::BackGroundImageMode::STRETCH
                                   : Layout::BackGroundImageMode::CENTRE);
      p.setBackGroundImage(str(j, "backgroundImage"));
    }
    if (j.contains("clipping")) p.setClippingEnabled(j["clipping"].get<bool>());
  }

  void applyKind(Widget& w, const json& j, const std::string& where) const {
    if (auto* list = dynamic_cast<ListView*>(&w)) {
      applyPanel(*list, j, where);
      if (j.contains("direction")) list->setDirection(direction(str(j, "direction")));
      if (j.contains("itemsMargin"))
        list->setItemsMargin(number(j["itemsMargin"], where, "itemsMargin"));
      if (j.contains("gravity")) {
        static const std::map<std::string, ListView::Gravity> g = {
            {"left", ListView::Gravity::LEFT},
            {"right", ListView::Gravity::RIGHT},
            {"centerHorizontal", ListView::Gravity::CENTER_HORIZONTAL},
            {"top", ListView::Gravity::TOP},
            {"bottom", ListView::Gravity::BOTTOM},
            {"centerVertical", ListView::Gravity::CENTER_VERTICAL}};
        auto it = g.find(str(j, "gravity"));
        if (it == g.end()) fail(where, "unknown gravity \"" + str(j, "gravity") + "\"");
        list->setGravity(it->second);
      }
      if (j.contains("bounce")) list->setBounceEnabled(j["bounce"].get<bool>());
      if (j.contains("inertia")) list->setInertiaScrollEnabled(j["inertia"].get<bool>());
    } else if (auto* sv = dynamic_cast<ScrollView*>(&w)) {
      applyPanel(*sv, j, where);
      if (j.contains("direction")) sv->setDirection(direction(str(j, "direction")));
      if (j.contains("bounce")) sv->setBounceEnabled(j["bounce"].get<bool>());
      if (j.contains("inertia")) sv->setInertiaScrollEnabled(j["inertia"].get<bool>());
    } else if (auto* p = dynamic_cast<Layout*>(&w)) {
      applyPanel(*p, j, where);
    } else if (auto* b = dynamic_cast<Button*>(&w)) {
      b->loadTextures(str(j, "normal"), str(j, "pressed"), str(j, "disabled"));
      if (j.contains("titleFont")) b->setTitleFontName(str(j, "titleFont"));
      if (j.contains("titleFontSize"))
        b->setTitleFontSize(number(j["titleFontSize"], where, "titleFontSize"));
      if (j.contains("titleColor")) b->setTitleColor(color(j["titleColor"], where));
      if (j.contains("title")) b->setTitleText(str(j, "title"));
      if (j.contains("pressedAction")) b->setPressedActionEnabled(j["pressedAction"].get<bool>());
      if (j.contains("zoomScale")) b->setZoomScale(number(j["zoomScale"], where, "zoomScale"));
    } else if (auto* c = dynamic_cast<CheckBox*>(&w)) {
      c->loadTextures(str(j, "background"), str(j, "backgroundSelected"), str(j, "cross"),
                      str(j, "backgroundDisabled"), str(j, "crossDisabled"));
      if (j.contains("selected")) c->setSelected(j["selected"].get<bool>());
    } else if (auto* iv = dynamic_cast<ImageView*>(&w)) {
      if (j.contains("image")) iv->loadTexture(str(j, "image"));
      if (j.contains("flipX")) iv->setFlippedX(j["flipX"].get<bool>());
      if (j.contains("flipY")) iv->setFlippedY(j["flipY"].get<bool>());
    } else if (auto* t = dynamic_cast<Text*>(&w)) {
      if (j.contains("font")) t->setFontName(str(j, "font"));
      if (j.contains("fontSize")) t->setFontSize(number(j["fontSize"], where, "fontSize"));
      t->setTextColor(color4(j, "textColor", where, Color4B(255, 255, 255, 255)));
      if (j.contains("areaSize"))
        t->setTextAreaSize(
            Size(vec2(j, "areaSize", where, {}).x, vec2(j, "areaSize", where, {}).y));
      if (j.contains("hAlign")) t->setTextHorizontalAlignment(hAlign(str(j, "hAlign")));
      if (j.contains("vAlign")) t->setTextVerticalAlignment(vAlign(str(j, "vAlign")));
      if (j.contains("outline")) {
        const json& o = j["outline"];
        if (!o.is_object()) fail(where, "\"outline\" must be an object");
        onlyKeys(o, where, "an outline", {"color", "width"});
        t->enableOutline(color4(o, "color", where, Color4B(0, 0, 0, 255)),
                         o.contains("width") ? whole<int>(o["width"], where, "width") : 1);
      }
      if (j.contains("shadow")) {
        const json& s = j["shadow"];
        if (!s.is_object()) fail(where, "\"shadow\" must be an object");
        onlyKeys(s, where, "a shadow", {"color", "alpha", "offset"});
        Vec2 off = vec2(s, "offset", where, {2, -2});
        t->enableShadow(color4(s, "color", where, Color4B(0, 0, 0, 128), "alpha"),
                        Size(off.x, off.y));
      }
      t->setString(str(j, "text"));
    } else if (auto* bm = dynamic_cast<TextBMFont*>(&w)) {
      if (j.contains("fnt")) bm->setFntFile(str(j, "fnt"));
      bm->setString(str(j, "text"));
    } else if (auto* bar = dynamic_cast<LoadingBar*>(&w)) {
      if (j.contains("image")) bar->loadTexture(str(j, "image"));
      if (j.contains("percent")) bar->setPercent(number(j["percent"], where, "percent"));
      if (str(j, "direction") == "right") bar->setDirection(LoadingBar::Direction::RIGHT);
    } else if (auto* tf = dynamic_cast<TextField*>(&w)) {
      if (j.contains("font")) tf->setFontName(str(j, "font"));
      if (j.contains("fontSize")) tf->setFontSize(number(j["fontSize"], where, "fontSize"));
      if (j.contains("textColor")) {
        tf->setTextColor(color4(j, "textColor", where, Color4B(255, 255, 255, 255)));
      }
      if (j.contains("placeholderColor")) {
        tf->setPlaceHolderColor(color4(j, "placeholderColor", where, Color4B(160, 160, 160, 255)));
      }
      if (j.contains("backgroundImage")) tf->setBackGroundImage(str(j, "backgroundImage"));
      if (j.contains("maxLength"))
        tf->setMaxLength(whole<size_t>(j["maxLength"], where, "maxLength"));
      if (j.contains("password")) tf->setPasswordEnabled(j["password"].get<bool>());
      tf->setPlaceHolder(str(j, "placeholder"));
      tf->setString(str(j, "text"));
    }
  }

  WidgetPtr build(const json& j, const std::string& parentWhere) const {
    if (!j.is_object()) fail(parentWhere, "a widget must be an object");
    std::string name =
        j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : std::string();
    std::string where = parentWhere + "/" + (name.empty() ? "?" : name);
    if (!j.contains("kind") || !j["kind"].is_string()) fail(where, "\"kind\" is missing");
    const std::string kind = j["kind"].get<std::string>();
    WidgetPtr w = make(kind, where);
    widget = where;
    onlyKeys(j, where, "a " + kind, commonKeys(), kindKeys(kind));
    w->setName(name);
    try {
      applyKind(*w, j, where);
      if (j.contains("size")) {
        Vec2 s = vec2(j, "size", where, {});
        w->setContentSize(Size(s.x, s.y));
      }
      if (auto* sv = dynamic_cast<ScrollView*>(w.get()); sv && j.contains("innerSize")) {
        Vec2 s = vec2(j, "innerSize", where, {});
        sv->setInnerContainerSize(Size(s.x, s.y));
      }
      w->setAnchorPoint(vec2(j, "anchor", where, w->getAnchorPoint()));
      w->setPosition(vec2(j, "position", where, {}));
      if (j.contains("scale")) {
        if (j["scale"].is_number()) {
          w->setScale(number(j["scale"], where, "scale"));
        } else {
          Vec2 s = vec2(j, "scale", where, {1, 1});
          w->setScale(s.x, s.y);
        }
      }
      if (j.contains("rotation")) w->setRotation(number(j["rotation"], where, "rotation"));
      if (j.contains("tag")) w->setTag(whole<int>(j["tag"], where, "tag"));
      if (j.contains("z")) w->setLocalZOrder(whole<int>(j["z"], where, "z"));
      if (j.contains("opacity")) w->setOpacity(whole<uint8_t>(j["opacity"], where, "opacity"));
      if (j.contains("color")) w->setColor(color(j["color"], where));
      if (j.contains("touchEnabled")) w->setTouchEnabled(j["touchEnabled"].get<bool>());
      if (j.contains("swallowTouches")) w->setSwallowTouches(j["swallowTouches"].get<bool>());
      if (j.contains("bright")) w->setBright(j["bright"].get<bool>());
      if (j.contains("visible")) w->setVisible(j["visible"].get<bool>());
      if (j.contains("enabled")) w->setEnabled(j["enabled"].get<bool>());
    } catch (const json::exception& e) {
      fail(where, std::string("bad value: ") + e.what());
    }
    if (j.contains("children")) {
      if (!j["children"].is_array()) fail(where, "\"children\" must be a list");
      auto* list = dynamic_cast<ListView*>(w.get());
      for (const json& c : j["children"]) {
        WidgetPtr child = build(c, where);
        if (list) {
          list->pushBackCustomItem(child);
        } else {
          w->addChild(child, child->getLocalZOrder());
        }
      }
    }
    return w;
  }
};

}  // namespace

WidgetPtr LayoutReader::loadFromString(const std::string& text, const std::string& source) {
  json j;
  try {
    j = json_reader::parse(text);
  } catch (const json::exception& e) {
    throw Error("layout file " + source + ": not JSON (" + e.what() + ")");
  }
  Reader r{source, {}};
  if (!j.is_object() || !j.contains("root")) r.fail("top", "\"root\" is missing");
  r.onlyKeys(j, "top", "the file", {"format", "version", "root"});
  return r.build(j["root"], "");
}

WidgetPtr LayoutReader::load(const std::string& path) {
  auto text = file_utils::readText(path);
  if (!text) throw Error("layout file missing: " + path + " (" + file_utils::fullPath(path) + ")");
  return loadFromString(*text, path);
}

void throwWidgetNotFound(const Node* root, const std::string& name, bool wrongKind,
                         const char* kind) {
  std::string under = root ? root->getName() : std::string();
  if (wrongKind) {
    throw Error("widget \"" + name + "\" under \"" + under + "\" is a " + kind +
                ", not the kind asked for");
  }
  throw Error("widget \"" + name + "\" not found under \"" + under + "\"");
}

}  // namespace engine
