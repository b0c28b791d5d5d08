// The lazy card and item grids.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "config/res_config.h"
#include "engine/weak_ref.h"
#include "widgets/game_tools.h"
#include "widgets/widget_tools.h"

namespace game_tools::detail {

namespace {

constexpr const char* kInit = "init";
constexpr const char* kData = "data";
// The scroll listener waits this long after a fill, so the list settles first.
constexpr double kListenDelay = 0.05;

struct Grid {
  GridMeasures m;
  std::function<engine::WidgetPtr(std::size_t)> build;
  engine::Widget::TouchCallback click;
  std::size_t count = 0;
  std::vector<std::weak_ptr<engine::Widget>> rows;
};

std::optional<bool> initOf(engine::Widget& row) {
  if (auto* v = row.fieldAs<bool>(kInit)) return *v;
  return std::nullopt;
}

void buildRow(const Grid& g, engine::Widget& row, std::size_t r) {
  for (int i = 1; i <= g.m.perRow; ++i) {
    std::size_t index = r * static_cast<std::size_t>(g.m.perRow) + static_cast<std::size_t>(i) - 1;
    engine::WidgetPtr cell;
    if (index < g.count) cell = g.build(index);
    if (cell) {
      cell->addTouchEventListener(g.click);
      cell->setTouchEnabled(true);
      cell->setName("cell" + std::to_string(index + 1));
    } else {
      cell = widget_tools::panel(g.m.emptyCell);
    }
    // The background stands centred at its own size: a card item (124 x 148, anchored so that
    // it sits in the middle of its cell) gets the whole 158 x 158 cell behind it, not a cell
    // squeezed to the card.
    if (auto* panel = dynamic_cast<engine::Layout*>(cell.get())) {
      panel->setBackGroundImageMode(engine::Layout::BackGroundImageMode::CENTRE);
      panel->setBackGroundImage(widget_tools::res(g.m.cellBackKey));
    }
    cell->setPosition(static_cast<float>(i - 1) * g.m.cellStep, g.m.cellY);
    row.addChild(cell);
  }
  row.setField(kInit, true);
}

// The scroll listener: builds the rows entering the band, disables those leaving it and enables
// again those coming back. The comparisons are strict: a row that only touches an edge keeps its
// state.
void onScroll(const Grid& g, float bandLow, float bandHigh) {
  float h = g.m.row.height;
  for (std::size_t r = 0; r < g.rows.size(); ++r) {
    auto row = g.rows[r].lock();
    if (!row) break;
    float y = row->convertToWorldSpace({0, 0}).y;
    bool inBand = y + h > bandLow && y < bandHigh;
    auto init = initOf(*row);
    if (!init) {
      if (inBand) buildRow(g, *row, r);
    } else if (*init) {
      if (y > bandHigh || y + h < bandLow) {
        row->setEnabled(false);
        row->setField(kInit, false);
      }
    } else if (inBand) {
      row->setEnabled(true);
      row->setField(kInit, true);
    }
  }
}

}  // namespace

void fillGrid(const std::shared_ptr<engine::ListView>& list, const GridMeasures& m,
              std::size_t count, int initRowNum,
              const std::function<engine::WidgetPtr(std::size_t)>& build,
              const engine::Widget::TouchCallback& cellClickFunc,
              const std::function<std::any(std::size_t, std::size_t)>& rowData) {
  if (!list) return;
  auto g = std::make_shared<Grid>();
  g->m = m;
  g->build = build;
  g->click = cellClickFunc;
  g->count = count;

  std::size_t per = static_cast<std::size_t>(m.perRow);
  std::size_t rows = std::max<std::size_t>((count + per - 1) / per,
                                           static_cast<std::size_t>(std::max(initRowNum, 0)));
  list->removeAllItems();
  list->addEventListener([](const engine::WidgetPtr&, engine::ScrollView::EventType) {});
  list->setItemModel(widget_tools::panel(m.row));
  for (std::size_t r = 0; r < rows; ++r) {
    auto row = list->pushBackDefaultItem();
    // A card item's name hangs just below its card, into the gap under its row: each row draws
    // over the one below it, so the row below never covers that name.
    row->setLocalZOrder(static_cast<int>(rows - r));
    std::size_t first = r * per;
    if (first < count) row->setField(kData, rowData(first, std::min(per, count - first)));
    g->rows.push_back(row);
  }
  list->doLayout();

  // The rows visible now, in the list's scrolled content.
  float start = std::fabs(list->getInnerContainerPosition().y);
  float end = start + list->getContentSize().height;
  for (std::size_t r = 0; r < rows; ++r) {
    auto row = list->getItem(r);
    float bottom = row->getPositionY() - row->getAnchorPointInPoints().y;
    float top = bottom + m.row.height;
    if (start < top && bottom < end) buildRow(*g, *row, r);
  }
  list->doLayout();

  // The band on screen is taken once, now.
  float bandLow = list->convertToWorldSpace({0, 0}).y;
  float bandHigh = bandLow + list->getContentSize().height;
  engine::WeakRef weak(list);
  list->scheduleOnce(
      [weak, g, bandLow, bandHigh] {
        auto l = weak.lockAs<engine::ListView>();
        if (!l) return;
        l->addEventListener(
            [g, bandLow, bandHigh](const engine::WidgetPtr&, engine::ScrollView::EventType type) {
              if (type == engine::ScrollView::EventType::SCROLLING) onScroll(*g, bandLow, bandHigh);
            });
      },
      kListenDelay);
}

}  // namespace game_tools::detail
