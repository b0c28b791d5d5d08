#include "battle/fairy.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "config/game_config.h"
#include "config/res_config.h"
#include "engine/action.h"
#include "engine/particle.h"

const std::array<engine::Color3B, 5> CFairy::CLR_Start3 = {
    engine::Color3B{161, 161, 161}, engine::Color3B{0, 255, 0}, engine::Color3B{0, 120, 255},
    engine::Color3B{255, 15, 255}, engine::Color3B{255, 53, 0}};

namespace {

using game_config::BF;

// The power range of a soldier card, the same for every card: read once for the run.
struct PowerRange {
  double min = 0, max = 0, len = 0;
};
std::optional<PowerRange> gPowerRange;

engine::Color3B gradeTint(const CBing& b) {
  int grade = b.data ? b.data->getColor() : 1;
  if (grade < 1 || grade > 5) grade = 1;
  return CFairy::CLR_Start3[static_cast<std::size_t>(grade - 1)];
}

struct Corner {
  double x = 0, y = 0;
  std::vector<std::pair<int, int>> touching;  // cells of the group
};

}  // namespace

std::shared_ptr<CFairy> CFairy::newInstance() {
  return std::make_shared<CFairy>();
}

void CFairy::addToArmy(const ArmyPtr& army) {
  myArmy = army;
}

engine::NodePtr CFairy::_top() const {
  auto a = myArmy.lock();
  return a && a->layers ? a->layers->TopLayer : nullptr;
}

CFairy::BingList CFairy::_groupOrLargest(BingList bings) const {
  if (!bings.empty()) return bings;
  auto a = myArmy.lock();
  return a ? a->getBingInMaxGroup() : BingList{};
}

CFairy::Path CFairy::_getMaxBingGroupPath(const BingList& bings) const {
  Path path;
  auto a = myArmy.lock();
  if (!a || bings.empty()) return path;
  const bool up = a->isUp();
  const double hw = (up ? BF.TopBingWidth : BF.BottomBingWidth) / 2;
  const double hh = (up ? BF.TopBingHeight : BF.BottomBingHeight) / 2;
  std::map<std::pair<int, int>, bool> cells;
  for (const auto& b : bings) cells[{b->nRow, b->nCol}] = true;
  auto inGroup = [&](int r, int c) { return cells.count({r, c}) > 0; };
  std::map<std::pair<int, int>, Corner> corners;
  for (const auto& b : bings) {
    const double x = b->getPositionX(), y = b->getPositionY();
    const int r = b->nRow, c = b->nCol;
    const std::pair<std::pair<int, int>, std::pair<double, double>> four[] = {
        {{r, c}, {x - hw, y - hh}},
        {{r + 1, c}, {x - hw, y + hh}},
        {{r, c + 1}, {x + hw, y - hh}},
        {{r + 1, c + 1}, {x + hw, y + hh}}};
    for (const auto& [key, pos] : four) {
      auto [it, fresh] = corners.try_emplace(key);
      if (fresh) {
        it->second.x = pos.first;
        it->second.y = pos.second;
      }
      it->second.touching.emplace_back(r, c);
    }
  }
  std::erase_if(corners, [](const auto& kv) { return kv.second.touching.size() >= 4; });
  if (corners.empty()) return path;
  // Rank in the army's own frame: its front-left corner first.
  auto rankLess = [up](const std::pair<int, int>& p, const std::pair<int, int>& q) {
    if (p.first != q.first) return up ? p.first < q.first : p.first > q.first;
    return up ? p.second > q.second : p.second < q.second;
  };
  auto start = corners.begin()->first;
  for (const auto& [key, corner] : corners) {
    if (rankLess(key, start)) start = key;
  }
  // left, down, right, up on the screen; the upper army turns the order round.
  const std::array<std::pair<int, int>, 4> screen = {{{0, -1}, {-1, 0}, {0, 1}, {1, 0}}};
  std::array<std::pair<int, int>, 4> order = screen;
  if (up) order = {screen[2], screen[3], screen[0], screen[1]};
  // The single group cell an edge borders, or none.
  auto bordering = [&](std::pair<int, int> from,
                       std::pair<int, int> to) -> std::optional<std::pair<int, int>> {
    std::pair<int, int> c1, c2;
    if (from.first == to.first) {  // horizontal: the cells above and below
      int c = std::min(from.second, to.second);
      c1 = {from.first, c};
      c2 = {from.first - 1, c};
    } else {  // vertical: the cells right and left
      int r = std::min(from.first, to.first);
      c1 = {r, from.second};
      c2 = {r, from.second - 1};
    }
    bool in1 = inGroup(c1.first, c1.second), in2 = inGroup(c2.first, c2.second);
    if (in1 == in2) return std::nullopt;
    return in1 ? c1 : c2;
  };
  auto add = [&](const std::pair<int, int>& key) {
    path.push_back(corners[key].x);
    path.push_back(corners[key].y);
  };
  add(start);
  auto current = start;
  std::optional<std::pair<int, int>> previous;
  // The cell the walk last ran along; a plain pair with a flag, which GCC's flow analysis follows.
  std::pair<int, int> lastCell{};
  bool hasLastCell = false;
  const std::size_t limit = corners.size() * 4 + 4;
  for (std::size_t steps = 0; steps < limit; ++steps) {
    bool moved = false;
    for (const auto& [dr, dc] : order) {
      std::pair<int, int> next{current.first + dr, current.second + dc};
      if (!corners.count(next)) continue;
      std::optional<std::pair<int, int>> cell;
      if (previous) {
        if (next == *previous) continue;
        cell = bordering(current, next);
        if (!cell) continue;
        if (hasLastCell && lastCell.first != cell->first && lastCell.second != cell->second &&
            !inGroup(lastCell.first, cell->second) && !inGroup(cell->first, lastCell.second)) {
          continue;  // a pinch: the two cells touch only at this corner
        }
      } else {
        cell = bordering(current, next);
      }
      previous = current;
      hasLastCell = cell.has_value();
      if (cell) lastCell = *cell;
      current = next;
      add(current);
      moved = true;
      break;
    }
    if (!moved || current == start) break;
  }
  return path;
}

CFairy::Path CFairy::_simplifyPath(Path pts) {
  if (pts.size() < 6) return pts;
  std::size_t i = 0;  // the first point of the run, in points
  while ((i + 2) * 2 + 1 < pts.size()) {
    const double x1 = pts[i * 2], y1 = pts[i * 2 + 1];
    const double x2 = pts[i * 2 + 2], y2 = pts[i * 2 + 3];
    const double x3 = pts[i * 2 + 4], y3 = pts[i * 2 + 5];
    const bool vertical = std::abs(x1 - x2) < 3 && std::abs(x2 - x3) < 3;
    const bool horizontal = std::abs(y1 - y2) < 3 && std::abs(y2 - y3) < 3;
    if (vertical || horizontal) {
      pts.erase(pts.begin() + static_cast<std::ptrdiff_t>(i * 2 + 2),
                pts.begin() + static_cast<std::ptrdiff_t>(i * 2 + 4));
    } else {
      ++i;
    }
  }
  return pts;
}

double CFairy::_getBingValueByPower(const CBing& bing, double min, double max) const {
  if (!bing.data) return min;
  if (!gPowerRange) {
    PowerRange range;
    range.min = bing.data->getMinPower();
    range.max = bing.data->getMaxPower();
    range.len = range.max - range.min;
    gPowerRange = range;
  }
  if (gPowerRange->len == 0) return min;
  return min + (max - min) * (bing.data->getPower() / gPowerRange->len);
}

bool CFairy::_isTheSame(const BingList* a, const BingList* b) {
  if (!a || !b || a->size() != b->size()) return false;
  std::map<std::pair<int, int>, int> count;
  for (const auto* list : {a, b}) {
    for (const auto& s : *list) ++count[{s->nRow, s->nCol}];
  }
  return std::all_of(count.begin(), count.end(), [](const auto& kv) { return kv.second % 2 == 0; });
}

void CFairy::_actShowBingGroup_Round(BingList bings) {
  auto path = _getMaxBingGroupPath(_groupOrLargest(std::move(bings)));
  auto top = _top();
  if (path.size() < 4 || !top) return;
  auto sun = engine::ParticleSystem::createSun();
  sun->setPosition(static_cast<float>(path[0]), static_cast<float>(path[1]));
  std::vector<engine::ActionPtr> steps;
  for (std::size_t i = 2; i + 1 < path.size(); i += 2) {
    steps.push_back(engine::MoveTo::create(
        0.2, engine::Vec2(static_cast<float>(path[i]), static_cast<float>(path[i + 1]))));
  }
  steps.push_back(engine::RemoveSelf::create());
  sun->runAction(engine::Sequence::create(std::move(steps)));
  top->addChild(sun);
}

void CFairy::_actShowBingGroup_MRound(BingList bings) {
  auto path = _getMaxBingGroupPath(_groupOrLargest(std::move(bings)));
  auto top = _top();
  if (path.size() < 4 || !top) return;
  // Stays on the top layer until the scene goes.
  auto batch = engine::Node::create();
  top->addChild(batch);
  for (std::size_t i = 0; i + 3 < path.size(); i += 2) {
    auto sun = engine::ParticleSystem::createSun();
    sun->setStartSize(5);
    sun->setEndSize(10);
    sun->setPosition(static_cast<float>(path[i]), static_cast<float>(path[i + 1]));
    sun->runAction(engine::Sequence::create(
        {engine::MoveTo::create(
             0.5, engine::Vec2(static_cast<float>(path[i + 2]), static_cast<float>(path[i + 3]))),
         engine::RemoveSelf::create()}));
    batch->addChild(sun);
  }
}

void CFairy::_actShowBingGroup_Explode(BingList bings) {
  bings = _groupOrLargest(std::move(bings));
  auto path = _simplifyPath(_getMaxBingGroupPath(bings));
  auto top = _top();
  if (path.size() < 4 || !top || bings.empty()) return;
  const auto& first = *bings.front();
  const double size = _getBingValueByPower(first, SIZE_MIN_BingGroup, SIZE_MAX_BingGroup);
  const auto tint = gradeTint(first);
  for (std::size_t i = 0; i + 3 < path.size(); i += 2) {
    const double x1 = path[i], y1 = path[i + 1], x2 = path[i + 2], y2 = path[i + 3];
    auto p = engine::ParticleSystem::createWithFile(res_config::PARTICLE["PBingFrame"]);
    p->setPosition(static_cast<float>((x1 + x2) / 2), static_cast<float>((y1 + y2) / 2));
    p->setDuration(0.1f);
    p->setSpeed(6);
    p->setLife(2);
    p->setStartSize(static_cast<float>(size));
    p->setEndSize(0);
    p->setStartColor({tint.r / 255.0f, tint.g / 255.0f, tint.b / 255.0f, 1});
    p->setAutoRemoveOnFinish(true);
    float length = 0;
    if (std::abs(x1 - x2) < 10) {
      if (y2 < y1) p->setRotation(180);
      length = static_cast<float>(std::abs(y2 - y1));
    } else {
      p->setRotation(x2 > x1 ? 90 : 270);
      length = static_cast<float>(std::abs(x2 - x1));
    }
    p->setPosVar(engine::Vec2(0, length / 2));
    top->addChild(p);
  }
}

void CFairy::_blink(const BingList& bings) const {
  if (bings.empty()) return;
  const auto tint = gradeTint(*bings.front());
  for (const auto& b : bings) b->highlightBlink(0.3, tint);
}

void CFairy::_onRecruitFinish(bool newBingAdded) {
  auto a = myArmy.lock();
  if (!newBingAdded || !a) return;
  for (const auto& group : a->getAllGroups()) {
    if (static_cast<int>(group.size()) >= THR_BingGroupCount) _actShowBingGroup_Explode(group);
  }
}

void CFairy::_onBingSelected(const BingList& bings) {
  _actShowBingGroup_Explode(bings);
  _blink(bings);
}

void CFairy::_onBingToAttack(const BingList& bings) {
  if (static_cast<int>(bings.size()) < THR_BingGroupCount) return;
  if (_isTheSame(&bings, _lastShowedGroup.empty() ? nullptr : &_lastShowedGroup)) return;
  _actShowBingGroup_Explode(bings);
  _lastShowedGroup = bings;
  _blink(bings);
}
