#include "engine/grid_effect.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/director.h"

namespace engine {

namespace {
// Opacity that tile fades took from plain nodes, to give back on removeGrid.
std::map<const Node*, std::pair<std::weak_ptr<Node>, uint8_t>>& takenOpacity() {
  static std::map<const Node*, std::pair<std::weak_ptr<Node>, uint8_t>> map;
  return map;
}
}  // namespace

std::shared_ptr<NodeGrid> NodeGrid::create() {
  return makeNode<NodeGrid>();
}

NodeGrid::NodeGrid() = default;

std::vector<Vertex> NodeGrid::buildGrid() const {
  std::vector<Vertex> out;
  Size screen = Director::kDesignSize;
  int cols = std::max(1, static_cast<int>(_state.gridSize.width));
  int rows = std::max(1, static_cast<int>(_state.gridSize.height));
  float cw = screen.width / cols, ch = screen.height / rows;
  double t = std::clamp(_state.time, 0.0, 1.0);
  auto uv = [&](Vec2 p) { return Vec2(p.x / screen.width, 1 - p.y / screen.height); };
  Color4B white;
  if (_state.kind == GridEffectKind::LIQUID) {
    // Ripples rise and settle again, so the last state is the untouched picture.
    float envelope = static_cast<float>(std::sin(M_PI * t));
    double phase = t * M_PI * _state.waves * 2;
    auto displaced = [&](int i, int j) {
      Vec2 p(i * cw, j * ch);
      if (i == 0 || j == 0 || i == cols || j == rows) return p;  // edges stay put
      Vec2 q = p;
      q.x += static_cast<float>(std::sin(phase + p.x * .01f) * _state.amplitude * envelope);
      q.y += static_cast<float>(std::sin(phase + p.y * .01f) * _state.amplitude * envelope);
      return q;
    };
    for (int j = 0; j < rows; ++j) {
      for (int i = 0; i < cols; ++i) {
        Vec2 bl = displaced(i, j), br = displaced(i + 1, j), tr = displaced(i + 1, j + 1),
             tl = displaced(i, j + 1);
        Vec2 ubl = uv({i * cw, j * ch}), ubr = uv({(i + 1) * cw, j * ch}),
             utr = uv({(i + 1) * cw, (j + 1) * ch}), utl = uv({i * cw, (j + 1) * ch});
        out.push_back({bl, ubl, white});
        out.push_back({br, ubr, white});
        out.push_back({tr, utr, white});
        out.push_back({bl, ubl, white});
        out.push_back({tr, utr, white});
        out.push_back({tl, utl, white});
      }
    }
    return out;
  }
  bool up = _state.kind == GridEffectKind::FADE_OUT_UP_TILES;
  for (int j = 0; j < rows; ++j) {
    // Upwards the bottom row goes first: row r (0 bottom .. 1 top) shrinks away from t = r/2
    // to t = r/2 + 1/2, so the last row is gone exactly at the end.
    float r = rows > 1 ? static_cast<float>(j) / (rows - 1) : 0;
    if (!up) r = 1 - r;
    float p = std::clamp((static_cast<float>(t) - r / 2) * 2, 0.0f, 1.0f);
    float k = 1 - p;
    if (k <= 0) continue;
    for (int i = 0; i < cols; ++i) {
      Vec2 c((i + 0.5f) * cw, (j + 0.5f) * ch);
      float hw = cw / 2 * k, hh = ch / 2 * k;
      Vec2 bl(c.x - hw, c.y - hh), br(c.x + hw, c.y - hh), tr(c.x + hw, c.y + hh),
          tl(c.x - hw, c.y + hh);
      Vec2 ubl = uv({i * cw, j * ch}), ubr = uv({(i + 1) * cw, j * ch}),
           utr = uv({(i + 1) * cw, (j + 1) * ch}), utl = uv({i * cw, (j + 1) * ch});
      out.push_back({bl, ubl, white});
      out.push_back({br, ubr, white});
      out.push_back({tr, utr, white});
      out.push_back({bl, ubl, white});
      out.push_back({tr, utr, white});
      out.push_back({tl, utl, white});
    }
  }
  return out;
}

void NodeGrid::visit(Renderer& renderer, const Transform& parentWorld, uint8_t parentOpacity,
                     Color3B parentColor) {
  if (!isVisible()) return;
  if (!hasGrid()) {
    Node::visit(renderer, parentWorld, parentOpacity, parentColor);
    return;
  }
  if (!_target) _target = std::make_shared<RenderTarget>(Director::kDesignSize);
  renderer.beginTarget(_target.get());
  Node::visit(renderer, parentWorld, parentOpacity, parentColor);
  renderer.endTarget();
  auto target = _target;
  auto vertices = buildGrid();
  renderer.addCustom([target, vertices = std::move(vertices)](RasterContext& ctx) {
    if (vertices.empty()) return;
    SDL_Texture* tex = target->sdlTexture(ctx.sdl);
    if (!tex) return;
    std::vector<SDL_Vertex> v(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
      const Vertex& s = vertices[i];
      v[i].position = {s.pos.x, ctx.height - s.pos.y};
      v[i].color = {s.color.r, s.color.g, s.color.b, s.color.a};
      v[i].tex_coord = {s.uv.x, s.uv.y};
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_RenderGeometry(ctx.sdl, tex, v.data(), static_cast<int>(v.size()), nullptr, 0);
  });
}

void GridAction::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (!target) return;
  if (!dynamic_cast<NodeGrid*>(target)) {
    auto& taken = takenOpacity();
    if (!taken.count(target)) taken[target] = {target->weak_from_this(), target->getOpacity()};
    _startOpacity = taken[target].second;
  }
}

void GridAction::update(double t) {
  if (!_target) return;
  GridState s = _grid;
  s.time = std::clamp(t, 0.0, 1.0);
  if (auto* grid = dynamic_cast<NodeGrid*>(_target)) {
    grid->setGridState(s);
    return;
  }
  if (s.kind == GridEffectKind::FADE_OUT_UP_TILES ||
      s.kind == GridEffectKind::FADE_OUT_DOWN_TILES) {
    _target->setOpacity(static_cast<uint8_t>(std::lround(_startOpacity * (1 - s.time))));
  }
}

std::shared_ptr<Liquid> Liquid::create(double duration, Size gridSize, int waves, float amplitude) {
  GridState s;
  s.kind = GridEffectKind::LIQUID;
  s.gridSize = gridSize;
  s.waves = waves;
  s.amplitude = amplitude;
  return std::make_shared<Liquid>(duration, s);
}
ActionPtr Liquid::clone() const {
  return std::make_shared<Liquid>(getDuration(), _grid);
}

namespace {
GridState tileFade(GridEffectKind kind, Size gridSize) {
  GridState s;
  s.kind = kind;
  s.gridSize = gridSize;
  return s;
}
}  // namespace

std::shared_ptr<FadeOutUpTiles> FadeOutUpTiles::create(double duration, Size gridSize) {
  return std::make_shared<FadeOutUpTiles>(duration,
                                          tileFade(GridEffectKind::FADE_OUT_UP_TILES, gridSize));
}
ActionPtr FadeOutUpTiles::clone() const {
  return std::make_shared<FadeOutUpTiles>(getDuration(), _grid);
}

std::shared_ptr<FadeOutDownTiles> FadeOutDownTiles::create(double duration, Size gridSize) {
  return std::make_shared<FadeOutDownTiles>(
      duration, tileFade(GridEffectKind::FADE_OUT_DOWN_TILES, gridSize));
}
ActionPtr FadeOutDownTiles::clone() const {
  return std::make_shared<FadeOutDownTiles>(getDuration(), _grid);
}

namespace grid_effect {
void removeGrid(Node* node) {
  if (!node) return;
  if (auto* grid = dynamic_cast<NodeGrid*>(node)) grid->removeGrid();
  auto& taken = takenOpacity();
  auto it = taken.find(node);
  if (it != taken.end()) {
    if (!it->second.first.expired()) node->setOpacity(it->second.second);
    taken.erase(it);
  }
  for (auto i = taken.begin(); i != taken.end();) {
    i = i->second.first.expired() ? taken.erase(i) : std::next(i);
  }
}
}  // namespace grid_effect

}  // namespace engine
