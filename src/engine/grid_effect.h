// Grid effects: a node's picture drawn through a grid that ripples (liquid) or whose tiles
// fade away upwards or downwards. Run the effects as actions on a NodeGrid; the effect's last
// state stays until removeGrid(). On any other node they keep their exact timing, and the
// tile fades fade the node's opacity instead (restored by grid_effect::removeGrid).
#pragma once

#include <memory>
#include <vector>

#include "engine/action.h"
#include "engine/node.h"
#include "engine/renderer.h"

namespace engine {

enum class GridEffectKind : uint8_t { NONE, LIQUID, FADE_OUT_UP_TILES, FADE_OUT_DOWN_TILES };

struct GridState {
  GridEffectKind kind = GridEffectKind::NONE;
  Size gridSize{1, 1};  // columns, rows
  double time = 0;      // 0..1 through the effect
  int waves = 1;
  float amplitude = 0;
};

class NodeGrid : public Node {
 public:
  static std::shared_ptr<NodeGrid> create();
  NodeGrid();
  const char* kindName() const override { return "NodeGrid"; }

  void setGridState(const GridState& state) { _state = state; }
  const GridState& getGridState() const { return _state; }
  bool hasGrid() const { return _state.kind != GridEffectKind::NONE; }
  // Back to drawing normally.
  void removeGrid() { _state = GridState(); }

  // The grid's vertices (liquid) or tile quads (tiles) in world points, 6 per cell; for tests.
  std::vector<Vertex> buildGrid() const;

  void visit(Renderer& renderer, const Transform& parentWorld, uint8_t parentOpacity,
             Color3B parentColor) override;

 private:
  GridState _state;
  std::shared_ptr<RenderTarget> _target;
};

// The effect actions.
class GridAction : public ActionInterval {
 public:
  void startWithTarget(Node* target) override;
  void update(double t) override;

 protected:
  GridAction(double duration, GridState state) : ActionInterval(duration), _grid(state) {}
  GridState _grid;
  uint8_t _startOpacity = 255;
};

class Liquid : public GridAction {
 public:
  static std::shared_ptr<Liquid> create(double duration, Size gridSize, int waves, float amplitude);
  ActionPtr clone() const override;
  Liquid(double duration, GridState state) : GridAction(duration, state) {}
};

class FadeOutUpTiles : public GridAction {
 public:
  static std::shared_ptr<FadeOutUpTiles> create(double duration, Size gridSize);
  ActionPtr clone() const override;
  FadeOutUpTiles(double duration, GridState state) : GridAction(duration, state) {}
};

class FadeOutDownTiles : public GridAction {
 public:
  static std::shared_ptr<FadeOutDownTiles> create(double duration, Size gridSize);
  ActionPtr clone() const override;
  FadeOutDownTiles(double duration, GridState state) : GridAction(duration, state) {}
};

namespace grid_effect {
// Removes the node's grid: a NodeGrid draws normally again; another node gets back the
// opacity a tile fade took from it.
void removeGrid(Node* node);
}  // namespace grid_effect

}  // namespace engine
