#include "army/mZhenxing.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "common/event.h"
#include "common/global.h"
#include "config/game_config.h"
#include "config/res_config.h"
#include "data/data_manager_login.h"
#include "engine/action.h"
#include "engine/button.h"
#include "engine/check_box.h"
#include "engine/image_view.h"
#include "engine/layout_reader.h"
#include "engine/list_view.h"
#include "engine/text.h"
#include "engine/weak_ref.h"
#include "widgets/cards.h"
#include "widgets/game_tools.h"
#include "widgets/iUImgr.h"
#include "widgets/items.h"
#include "widgets/widget_tools.h"

namespace mZhenxing {

namespace {

namespace MT = event::MessageType;
namespace wt = widget_tools;
using game_config::CBingData;
using game_config::CJiangData;
using res_config::UIID;

constexpr int kZXDimOpacity = 150;
constexpr int kZXMinRows = 4;
constexpr engine::Size kZXRow{340, 180};
// The editor stands so that its general slots' centres lie 770 points up.
constexpr engine::Vec2 kZXAt{360, 560};
// The chooser's list panel: the right half for slots 1 and 2, the left half for 3 and 4.
constexpr float kZXListRight = 360, kZXListLeft = 0;
constexpr float kZXHandleGap = 15;
constexpr uint8_t kZXHandleHeld = 255, kZXHandleLetGo = 150;
constexpr float kZXTileWidth = 172;

enum ZXList { kZXNone = 0, kZXGenerals = 1, kZXSoldiers = 2 };

const char kZXOwner = 0;
const common::ListenerId kZXId(&kZXOwner, "mZhenxing");

long long zxId(const game_config::CCardBase& c) {
  if (!c.userData) return 0;
  return c.userData->whole<long long>(game_config::CardRecord::Field::id).value_or(0);
}

// Kinds 1 to 6 that a slot other than `slot` holds.
std::array<bool, 6> zxKindsElsewhere(const Formation& f, int slot) {
  std::array<bool, 6> used{};
  for (int s = 1; s <= 4; ++s) {
    const auto& b = f.bings[static_cast<std::size_t>(s - 1)];
    if (s != slot && b && b->oType >= 1 && b->oType <= 6)
      used[static_cast<std::size_t>(b->oType - 1)] = true;
  }
  return used;
}

bool zxKindIn(const std::array<bool, 6>& kinds, int kind) {
  return kind >= 1 && kind <= 6 && kinds[static_cast<std::size_t>(kind - 1)];
}

// Runs after the panel that holds it leaves the scene.
class CZXExitHook : public engine::Node {
 public:
  const char* kindName() const override { return "CZXExitHook"; }
  std::function<void()> onLeave;
  void onExit() override {
    if (auto f = std::move(onLeave)) f();
    onLeave = nullptr;
    engine::Node::onExit();
  }
};

class CZXView : public std::enable_shared_from_this<CZXView> {
 public:
  std::shared_ptr<engine::Layout> dim, layout, main, choose, palList, filter;
  std::shared_ptr<engine::ListView> lsvJiang, lsvBing, lsvChoose;
  std::shared_ptr<engine::Button> btnClose, btnCloseList;
  std::shared_ptr<engine::ImageView> imgJiang, imgBing;
  std::array<std::shared_ptr<engine::Button>, 4> handles;
  std::array<std::shared_ptr<engine::CheckBox>, 6> boxes;
  std::array<engine::WidgetPtr, 4> bingTiles, jiangTiles;
  Formation shown;
  int current = 0;
  int list = kZXNone;
  iUImgr::Handle handle = 0, listHandle = 0;
  bool closed = false;

  // A drag in progress.
  int dragFrom = 0;
  float dragStartX = 0;
  bool dragMoved = false;
  std::array<float, 4> cardX{}, handleX{};
  std::array<bool, 4> hover{};

  void build(const engine::NodePtr& parent);
  void release();
  void drawSlots();
  void refreshFigures();

  void tapGeneral(int slot);
  void tapSoldier(int slot);
  void openList(int kind, int slot, const std::vector<engine::WidgetPtr>& rows, bool animated);
  void fillChooser(const std::vector<engine::WidgetPtr>& rows);
  void closeList();
  void placeChooser(int slot);
  std::vector<engine::WidgetPtr> generalRows();
  std::vector<engine::WidgetPtr> soldierRows(const std::vector<BingPtr>& soldiers);
  void relistByFilter();
  void chooseRow(int n);
  void chooseGeneral(const JiangPtr& j);
  void chooseSoldier(const BingPtr& b);
  void send(const Formation& f);
  void refresh();

  void dragBegan(int column);
  void dragMovedTo(float x);
  void dragEnded(float x);

  std::weak_ptr<CZXView> weak() { return weak_from_this(); }
};

struct ZXState {
  std::shared_ptr<CZXView> view;
};
ZXState& zxState() {
  static ZXState s;
  return s;
}

template <class F>
auto zxLive(std::weak_ptr<CZXView> weak, F fn) {
  return [weak = std::move(weak), fn = std::move(fn)](auto&&... a) {
    auto v = weak.lock();
    if (v && !v->closed) fn(*v, std::forward<decltype(a)>(a)...);
  };
}

// The long-press touch of a tile or a row: `tap` on an early release, `hold` after 0.8 s.
engine::Widget::TouchCallback zxPress(std::weak_ptr<CZXView> weak,
                                      std::function<void(CZXView&)> tap,
                                      std::function<void(CZXView&)> hold, const char* normal,
                                      const char* selected) {
  return [weak, tap, hold, normal, selected](const engine::WidgetPtr& sender,
                                             engine::Widget::TouchEventType t) {
    auto v = weak.lock();
    if (!v || v->closed) return;
    game_tools::doLongPress(sender, event::phase(t), zxLive(weak, hold), zxLive(weak, tap),
                            wt::res(normal), wt::res(selected));
  };
}

void zxOpenDetail(const game_config::CardPtr& card) {
  if (card) gUIEventMgr().dispatchEvent(MT::OPEN_MODULE, UIID.bingjing, card);
}

// ---- building ----

void CZXView::build(const engine::NodePtr& parent) {
  dim = engine::Layout::create();
  dim->setName("pal_dim");
  dim->setContentSize({720, 1280});
  dim->setBackGroundColorType(engine::Layout::BackGroundColorType::SOLID);
  dim->setBackGroundColor(wt::color("zhezhao"));
  dim->setBackGroundColorOpacity(kZXDimOpacity);
  dim->setTouchEnabled(true);
  dim->addTouchEventListener([](const engine::WidgetPtr& s, engine::Widget::TouchEventType t) {
    mZhenxing::release(s, event::phase(t));
  });

  layout = std::dynamic_pointer_cast<engine::Layout>(
      engine::LayoutReader::load("UI/Zhenxing/Zhenxing.ExportJson"));
  if (!layout) throw engine::Error("UI/Zhenxing/Zhenxing.ExportJson: the root is not a panel");
  layout->setAnchorPoint({0.5f, 0.5f});
  layout->setPosition(kZXAt);
  layout->setBackGroundImageMode(engine::Layout::BackGroundImageMode::STRETCH);
  layout->setBackGroundImage(wt::res("BackZhenxing"));
  layout->setTouchEnabled(true);
  dim->addChild(layout);

  main = engine::findWidget<engine::Layout>(layout.get(), "pal_main");
  lsvJiang = engine::findWidget<engine::ListView>(main.get(), "lsv_jiang");
  lsvBing = engine::findWidget<engine::ListView>(main.get(), "lsv_bing");
  handles = {engine::findWidget<engine::Button>(main.get(), "btn_change1"),
             engine::findWidget<engine::Button>(main.get(), "btn_change2"),
             engine::findWidget<engine::Button>(main.get(), "btn_change3"),
             engine::findWidget<engine::Button>(main.get(), "btn_change4")};
  btnClose = engine::findWidget<engine::Button>(layout.get(), "btn_close");
  choose = engine::findWidget<engine::Layout>(layout.get(), "pal_choose");
  palList = engine::findWidget<engine::Layout>(choose.get(), "pal_list");
  lsvChoose = engine::findWidget<engine::ListView>(palList.get(), "lsv_choose");
  imgJiang = engine::findWidget<engine::ImageView>(palList.get(), "img_jiang");
  imgBing = engine::findWidget<engine::ImageView>(palList.get(), "img_bing");
  filter = engine::findWidget<engine::Layout>(palList.get(), "pal_filter");
  btnCloseList = engine::findWidget<engine::Button>(palList.get(), "btn_closeList");
  const char* const boxNames[] = {"1", "2", "3", "4", "5", "6"};
  for (std::size_t k = 0; k < 6; ++k)
    boxes[k] = engine::findWidget<engine::CheckBox>(filter.get(), boxNames[k]);

  // The chooser: its own dim, the list panel's background, the filter off, the tip.
  choose->setBackGroundColorType(engine::Layout::BackGroundColorType::SOLID);
  choose->setBackGroundColor(wt::color("zhezhao"));
  choose->setBackGroundColorOpacity(kZXDimOpacity);
  choose->setTouchEnabled(true);
  choose->addTouchEventListener(
      [w = weak()](const engine::WidgetPtr&, engine::Widget::TouchEventType t) {
        if (event::phase(t) != event::EventType::up) return;
        auto v = w.lock();
        if (v && !v->closed) v->closeList();
      });
  palList->setBackGroundImageMode(engine::Layout::BackGroundImageMode::STRETCH);
  palList->setBackGroundImage(wt::res("BackList"));
  palList->setTouchEnabled(true);
  filter->setEnabled(false);
  choose->setVisible(false);
  auto tip = wt::text(kLongPressTip, "DH", 20, wt::color("brown"));
  tip->setName("txt_longPress");
  tip->setPosition(180, 852);
  palList->addChild(tip, 2);
  filter->setLocalZOrder(3);
  wt::onTouchUp(btnCloseList, zxLive(weak(), [](CZXView& v) { v.closeList(); }));
  wt::onTouchUp(btnClose, [] { mZhenxing::release(nullptr, event::EventType::up); });
  for (std::size_t k = 0; k < 6; ++k)
    boxes[k]->addEventListener(
        [w = weak()](const std::shared_ptr<engine::CheckBox>&, engine::CheckBox::EventType) {
          auto v = w.lock();
          if (v && !v->closed && v->list == kZXSoldiers) v->relistByFilter();
        });
  for (auto& h : handles) {
    h->setOpacity(kZXHandleLetGo);
    h->addTouchEventListener(
        [w = weak()](const engine::WidgetPtr& sender, engine::Widget::TouchEventType t) {
          auto v = w.lock();
          if (!v || v->closed || !sender) return;
          // The handle's column is its name's: the handles trade names when columns swap.
          int column = sender->getName().back() - '0';
          switch (event::phase(t)) {
            case event::EventType::began:
              v->dragBegan(column);
              break;
            case event::EventType::move:
              v->dragMovedTo(sender->getTouchMovePosition().x);
              break;
            case event::EventType::up:
              v->dragEnded(sender->getTouchEndPosition().x);
              break;
            default:
              v->dragEnded(sender->getTouchMovePosition().x);
              break;
          }
        });
  }

  drawSlots();

  // The listeners stand until the editor's panel leaves the scene.
  auto& bus = gUIEventMgr();
  bus.addListener(MT::REFRESH_LIST, kZXId,
                  zxLive(weak(), [](CZXView& v, const common::EventArgs&) { v.refresh(); }));
  bus.addListener(MT::NEWBIE_CLICK_ZX_WJ, kZXId,
                  zxLive(weak(), [](CZXView& v, const common::EventArgs& a) {
                    int n = a.getOr<int>(0, -1);
                    if (n >= 0 && n < 4) v.tapGeneral(n + 1);
                  }));
  bus.addListener(MT::NEWBIE_CLICK_ZX_SB, kZXId,
                  zxLive(weak(), [](CZXView& v, const common::EventArgs&) { v.tapSoldier(4); }));
  bus.addListener(MT::NEWBIE_CHUZHAN, kZXId,
                  zxLive(weak(), [](CZXView& v, const common::EventArgs& a) {
                    v.chooseRow(a.getOr<int>(0, 0));
                  }));
  bus.addListener(MT::NEWBIE_CLOSE_ZX_LIST, kZXId,
                  zxLive(weak(), [](CZXView& v, const common::EventArgs&) {
                    gUIEventMgr().dispatchEvent(MT::LOAD_USERINFO);
                    v.drawSlots();
                    v.closeList();
                  }));
  auto hook = std::make_shared<CZXExitHook>();
  hook->onLeave = [] {
    for (auto e : {MT::REFRESH_LIST, MT::NEWBIE_CLICK_ZX_WJ, MT::NEWBIE_CLICK_ZX_SB,
                   MT::NEWBIE_CHUZHAN, MT::NEWBIE_CLOSE_ZX_LIST})
      gUIEventMgr().removeListener(e, kZXId);
  };
  dim->addChild(hook);

  handle = iUImgr::open([] { mZhenxing::release(nullptr, event::EventType::up); });
  parent->addChild(dim, 10);
  game_tools::animationOpen(layout);
}

void CZXView::drawSlots() {
  auto user = getCurrentUserData();
  shown = user ? formationOf(*user) : Formation{};
  lsvBing->removeAllItems();
  lsvJiang->removeAllItems();
  // A tile: a tap opens its slot's list, a long press its card's detail.
  auto tile = [this](engine::WidgetPtr t, const std::string& name,
                     std::function<void(CZXView&)> tap, std::function<void(CZXView&)> hold) {
    t->setAnchorPoint({0.5f, 0.5f});
    t->setName(name);
    t->addTouchEventListener(
        zxPress(weak(), std::move(tap), std::move(hold), "ComZXListItem", "ComZXListItemSel"));
    return t;
  };
  for (int s = 1; s <= 4; ++s) {
    auto i = static_cast<std::size_t>(s - 1);
    bingTiles[i] = tile(
        cards::getBingZhenXingItem(shown.bings[i]), "tile_bing" + std::to_string(s),
        [s](CZXView& v) { v.tapSoldier(s); }, [i](CZXView& v) { zxOpenDetail(v.shown.bings[i]); });
    lsvBing->pushBackCustomItem(bingTiles[i]);
    jiangTiles[i] = tile(
        cards::getJiangZhenXingItem(shown.jiangs[i]), "tile_jiang" + std::to_string(s),
        [s](CZXView& v) { v.tapGeneral(s); }, [i](CZXView& v) { zxOpenDetail(v.shown.jiangs[i]); });
    lsvJiang->pushBackCustomItem(jiangTiles[i]);
  }
  lsvBing->doLayout();
  lsvJiang->doLayout();
  // The handles stand over their columns.
  for (int c = 1; c <= 4; ++c) {
    auto& h = handles[static_cast<std::size_t>(c - 1)];
    h->setName("btn_change" + std::to_string(c));
    auto at =
        main->convertToNodeSpace(bingTiles[static_cast<std::size_t>(c - 1)]->getWorldPosition());
    h->setPositionX(at.x);
    h->setOpacity(kZXHandleLetGo);
  }
  refreshFigures();
}

// Each soldier tile shows its column's attack and life: the soldier's own plus its general's.
void CZXView::refreshFigures() {
  for (std::size_t i = 0; i < 4; ++i) {
    const auto& b = shown.bings[i];
    if (!b || !bingTiles[i]) continue;
    const auto& j = shown.jiangs[i];
    double attack = b->getAttack() + (j ? j->getPlusAttack() : 0);
    double life = b->getLife() + (j ? j->getPlusLife() : 0);
    if (auto t = cards::label(*bingTiles[i], cards::kAttk))
      t->setString(game_config::formatNumber(attack));
    if (auto t = cards::label(*bingTiles[i], cards::kBlood))
      t->setString(game_config::formatNumber(life));
  }
}

// ---- the chooser ----

void CZXView::placeChooser(int slot) {
  // The chooser covers the whole screen whatever the editor's place.
  choose->setPosition(layout->convertToNodeSpace({0, 0}));
  palList->setPositionX(slot <= 2 ? kZXListRight : kZXListLeft);
}

void CZXView::fillChooser(const std::vector<engine::WidgetPtr>& rows) {
  lsvChoose->removeAllItems();
  for (const auto& r : rows) lsvChoose->pushBackCustomItem(r);
  for (std::size_t n = rows.size(); n < static_cast<std::size_t>(kZXMinRows); ++n) {
    auto empty = wt::panel(kZXRow);
    empty->setBackGroundImageMode(engine::Layout::BackGroundImageMode::CENTRE);
    empty->setBackGroundImage(wt::res("ComListItem"));
    lsvChoose->pushBackCustomItem(empty);
  }
  lsvChoose->doLayout();
  lsvChoose->jumpToTop();
}

void CZXView::openList(int kind, int slot, const std::vector<engine::WidgetPtr>& rows,
                       bool animated) {
  list = kind;
  placeChooser(slot);
  choose->setVisible(true);
  imgJiang->setVisible(kind == kZXGenerals);
  imgBing->setVisible(kind == kZXSoldiers);
  filter->setEnabled(kind == kZXSoldiers);
  fillChooser(rows);
  if (!listHandle) listHandle = iUImgr::open(zxLive(weak(), [](CZXView& v) { v.closeList(); }));
  if (animated) game_tools::animationOpen(palList);
}

void CZXView::closeList() {
  if (list == kZXNone) return;
  list = kZXNone;
  iUImgr::release(listHandle);
  listHandle = 0;
  auto away = zxLive(weak(), [](CZXView& v) {
    if (v.list != kZXNone) return;
    v.choose->setPosition(-1000, -1000);
    v.choose->setVisible(false);
    v.palList->setScale(1);
    v.lsvChoose->removeAllItems();
  });
  if (palList->isRunning()) {
    game_tools::animationClose(palList, away);
  } else {
    away();
  }
  refreshFigures();
}

std::vector<engine::WidgetPtr> CZXView::generalRows() {
  std::vector<engine::WidgetPtr> rows;
  auto user = getCurrentUserData();
  if (!user) return rows;
  auto i = static_cast<std::size_t>(current - 1);
  if (const auto& held = shown.jiangs[i]) {
    // The unload entry: the unload image, carrying the card id -1 and no card.
    common_tools::Json rec =
        held->userData ? held->userData->toJson() : common_tools::Json::object();
    rec["id"] = -1;
    auto row = cards::getJiangListItem(CJiangData::newInstance1(rec));
    row->setName("row_unload");
    row->setField("unload", true);
    rows.push_back(row);
  }
  for (const auto& j : generalCandidates(*user, shown, current))
    rows.push_back(cards::getJiangListItem(j));
  for (std::size_t n = 0; n < rows.size(); ++n) {
    auto& r = rows[n];
    if (auto* p = dynamic_cast<engine::Layout*>(r.get())) {
      p->setBackGroundImageMode(engine::Layout::BackGroundImageMode::CENTRE);
      p->setBackGroundImage(wt::res("ComListItem"));
    }
    int place = static_cast<int>(n) + 1;
    r->addTouchEventListener(zxPress(
        weak(), [place](CZXView& v) { v.chooseRow(place); },
        [place](CZXView& v) {
          auto item = v.lsvChoose->getItem(static_cast<std::size_t>(place - 1));
          auto* j = item ? item->fieldAs<JiangPtr>(cards::kObject) : nullptr;
          if (j && *j) zxOpenDetail(*j);
        },
        "ComListItem", "ComListItemSel"));
  }
  return rows;
}

std::vector<engine::WidgetPtr> CZXView::soldierRows(const std::vector<BingPtr>& soldiers) {
  std::vector<engine::WidgetPtr> rows;
  for (std::size_t n = 0; n < soldiers.size(); ++n) {
    auto r = cards::getBingListItem(soldiers[n]);
    r->setBackGroundImageMode(engine::Layout::BackGroundImageMode::CENTRE);
    r->setBackGroundImage(wt::res("ComListItem"));
    BingPtr b = soldiers[n];
    r->addTouchEventListener(zxPress(
        weak(), [b](CZXView& v) { v.chooseSoldier(b); }, [b](CZXView&) { zxOpenDetail(b); },
        "ComListItem", "ComListItemSel"));
    rows.push_back(r);
  }
  return rows;
}

void CZXView::tapGeneral(int slot) {
  current = slot;
  openList(kZXGenerals, slot, generalRows(), true);
}

void CZXView::tapSoldier(int slot) {
  current = slot;
  auto user = getCurrentUserData();
  if (!user) return;
  auto rows = soldierRows(soldierCandidates(*user, shown, slot));
  auto states = filterStates(shown, slot);
  for (std::size_t k = 0; k < 6; ++k) {
    boxes[k]->setSelected(states[k]);
    boxes[k]->setTouchEnabled(states[k]);
    boxes[k]->setColor(states[k] ? engine::Color3B::white() : engine::Color3B{90, 90, 90});
  }
  openList(kZXSoldiers, slot, rows, true);
}

void CZXView::relistByFilter() {
  auto user = getCurrentUserData();
  if (!user) return;
  std::array<bool, 6> allowed{};
  for (std::size_t k = 0; k < 6; ++k) allowed[k] = boxes[k]->isSelected();
  fillChooser(soldierRows(filteredSoldiers(*user, shown, current, allowed)));
}

// A row of the open list, counted from 1, taken as a general row.
void CZXView::chooseRow(int n) {
  if (list == kZXNone || n < 1 || static_cast<std::size_t>(n) > lsvChoose->getItemCount()) return;
  auto item = lsvChoose->getItem(static_cast<std::size_t>(n - 1));
  if (!item) return;
  if (item->hasField("unload")) {
    chooseGeneral(nullptr);
  } else if (auto* j = item->fieldAs<JiangPtr>(cards::kObject)) {
    chooseGeneral(*j);
  }
}

void CZXView::chooseGeneral(const JiangPtr& j) {
  if (current < 1) return;
  Formation f = shown;
  f.jiangs[static_cast<std::size_t>(current - 1)] = j;
  send(f);
}

void CZXView::chooseSoldier(const BingPtr& b) {
  if (current < 1 || !b) return;
  auto user = getCurrentUserData();
  if (!user) return;
  int level = user->getLevel();
  if (b->getUseLv() > level) {
    items::showTips(kUseLevelTip);
    return;
  }
  int slot = current;
  const auto& held = shown.bings[static_cast<std::size_t>(slot - 1)];
  auto go = zxLive(weak(), [slot, b](CZXView& v) { v.send(withSoldier(v.shown, slot, b)); });
  if (held && held->getUseLv() > level) {
    items::showMessageBox(kTipTitle, kReplaceQuestion, go);
  } else {
    go();
  }
}

void CZXView::send(const Formation& f) {
  auto user = getCurrentUserData();
  if (!user) return;
  std::vector<long long> soldiers;
  for (const auto& b : f.bings)
    if (b) soldiers.push_back(zxId(*b));
  std::vector<std::optional<long long>> generals;
  for (const auto& j : f.jiangs)
    generals.push_back(j ? std::optional<long long>(zxId(*j)) : std::nullopt);
  global::loading();
  user->updateBJsChuZhan(soldiers, generals, [w = weak()](int status) {
    global::loadingComplete();
    if (status == 0) gUIEventMgr().dispatchEvent(MT::LOAD_USERINFO);
    if (status != 0) game_tools::showError(status);
    auto v = w.lock();
    if (!v || v->closed) return;
    // Accepted or refused, the slots show the player model's formation at once.
    v->drawSlots();
    if (status == 0) v->closeList();
  });
}

void CZXView::refresh() {
  drawSlots();
  auto user = getCurrentUserData();
  if (!user || current < 1) return;
  if (list == kZXGenerals) {
    fillChooser(generalRows());
    game_tools::animationOpen(palList);
  } else if (list == kZXSoldiers) {
    std::array<bool, 6> all;
    all.fill(true);
    fillChooser(soldierRows(filteredSoldiers(*user, shown, current, all)));
    game_tools::animationOpen(palList);
  }
}

// ---- dragging a column ----

void CZXView::dragBegan(int column) {
  if (column < 1 || column > 4) return;
  dragFrom = column;
  dragMoved = false;
  hover.fill(false);
  for (std::size_t i = 0; i < 4; ++i) {
    cardX[i] = bingTiles[i]->getWorldPosition().x;
    handleX[i] = handles[i]->getPositionX();
  }
  auto i = static_cast<std::size_t>(column - 1);
  dragStartX = handles[i]->getTouchBeganPosition().x;
  for (const auto& tile : {bingTiles[i], jiangTiles[i]}) {
    if (auto* p = dynamic_cast<engine::Layout*>(tile.get()))
      p->setBackGroundImage(wt::res("ComZXListItemSel"));
    tile->setLocalZOrder(10);
    tile->stopAllActions();
    tile->runAction(engine::EaseBackInOut::create(engine::ScaleTo::create(0.2, 1.15f)));
  }
  handles[i]->setLocalZOrder(5);
  handles[i]->setOpacity(kZXHandleHeld);
}

void CZXView::dragMovedTo(float x) {
  if (dragFrom == 0) return;
  auto i = static_cast<std::size_t>(dragFrom - 1);
  if (x != dragStartX) dragMoved = true;
  if (dragMoved && x > kDragMinX && x < kDragMaxX) {
    for (const auto& tile : {bingTiles[i], jiangTiles[i]})
      if (auto* parent = tile->getParent())
        tile->setPositionX(parent->convertToNodeSpace({x, 0}).x);
    handles[i]->setPositionX(main->convertToNodeSpace({x + kZXHandleGap, 0}).x);
  }
  for (int c = 1; c <= 4; ++c) {
    if (c == dragFrom) continue;
    auto j = static_cast<std::size_t>(c - 1);
    bool in = dropTarget(dragFrom, x, cardX, kZXTileWidth) == c;
    if (in == hover[j]) continue;
    hover[j] = in;
    for (const auto& tile : {bingTiles[j], jiangTiles[j]}) {
      if (auto* p = dynamic_cast<engine::Layout*>(tile.get()))
        p->setBackGroundImage(wt::res(in ? "ComZXListItemSel" : "ComZXListItem"));
      tile->stopAllActions();
      tile->runAction(engine::ScaleTo::create(0.1, in ? 0.9f : 1.0f));
    }
  }
}

void CZXView::dragEnded(float x) {
  if (dragFrom == 0) return;
  int from = dragFrom;
  dragFrom = 0;
  auto i = static_cast<std::size_t>(from - 1);
  handles[i]->setOpacity(kZXHandleLetGo);
  auto target = dropTarget(from, x, cardX, kZXTileWidth);
  if (!target) {
    drawSlots();
    handles[i]->setPositionX(handleX[i]);
    return;
  }
  auto j = static_cast<std::size_t>(*target - 1);
  // The target's cards slide to the dragged column's place, the dragged ones take the target's.
  auto placeAt = [](const engine::WidgetPtr& tile, float worldX, bool slide) {
    auto* parent = tile->getParent();
    if (!parent) return;
    float local = parent->convertToNodeSpace({worldX, 0}).x;
    tile->stopAllActions();
    tile->setLocalZOrder(0);
    if (slide) {
      tile->runAction(engine::Spawn::create(
          {engine::EaseOut::create(engine::MoveTo::create(0.3, {local, tile->getPositionY()}), 3),
           engine::ScaleTo::create(0.2, 1)}));
    } else {
      tile->setPositionX(local);
      tile->runAction(engine::ScaleTo::create(0.2, 1));
    }
    if (auto* p = dynamic_cast<engine::Layout*>(tile.get()))
      p->setBackGroundImage(wt::res("ComZXListItem"));
  };
  for (const auto& tile : {bingTiles[j], jiangTiles[j]}) placeAt(tile, cardX[i], true);
  for (const auto& tile : {bingTiles[i], jiangTiles[i]}) placeAt(tile, cardX[j], false);
  handles[i]->setPositionX(handleX[j]);
  handles[j]->setPositionX(handleX[i]);
  handles[i]->setName("btn_change" + std::to_string(*target));
  handles[j]->setName("btn_change" + std::to_string(from));
  std::swap(handles[i], handles[j]);
  std::swap(bingTiles[i], bingTiles[j]);
  std::swap(jiangTiles[i], jiangTiles[j]);
  send(swapped(shown, from, *target));
}

// ---- closing ----

void CZXView::release() {
  if (closed) return;
  auto self = shared_from_this();
  closed = true;
  gUIEventMgr().dispatchEvent(MT::ZHENXING_CLOSE);
  if (listHandle) iUImgr::release(listHandle);
  listHandle = 0;
  iUImgr::release(handle);
  handle = 0;
  dim->setTouchEnabled(false);
  layout->setTouchEnabled(false);
  engine::WeakRef weakDim(dim);
  auto drop = [weakDim] {
    if (auto d = weakDim.lock()) d->removeFromParent();
  };
  if (layout->isRunning()) {
    game_tools::animationClose(layout, drop);
  } else {
    drop();
  }
  if (zxState().view == self) zxState().view.reset();
}

class CZhenxingOverlay : public screen_registry::COverlayModule {
 public:
  void getLayout(const engine::NodePtr& parent, const common::EventArgs&) override {
    mZhenxing::getLayout(parent);
  }
};

}  // namespace

// ---- the rules ----

Formation formationOf(const data_manager::CUser& user) {
  Formation f;
  if (user.usingBingIDs && user.bings)
    for (const auto& [slot, cid] : *user.usingBingIDs) {
      if (slot < 1 || slot > 4) continue;
      if (auto it = user.bings->find(cid); it != user.bings->end())
        f.bings[static_cast<std::size_t>(slot - 1)] = it->second;
    }
  for (const auto& [slot, j] : user.getUsingJiangs())
    if (slot >= 1 && slot <= 4) f.jiangs[static_cast<std::size_t>(slot - 1)] = j;
  return f;
}

std::vector<JiangPtr> generalCandidates(const data_manager::CUser& user, const Formation& f,
                                        int slot) {
  std::vector<JiangPtr> out;
  if (slot < 1 || slot > 4) return out;
  const auto& soldier = f.bings[static_cast<std::size_t>(slot - 1)];
  if (!soldier) return out;
  for (const auto& j : user.getNoUseJiangs(true))
    if (j->oBType == soldier->oType) out.push_back(j);
  return game_tools::sortByColor(out);
}

std::vector<BingPtr> soldierCandidates(const data_manager::CUser& user, const Formation& f,
                                       int slot) {
  std::vector<BingPtr> same, others;
  if (slot < 1 || slot > 4) return same;
  const auto& held = f.bings[static_cast<std::size_t>(slot - 1)];
  auto elsewhere = zxKindsElsewhere(f, slot);
  for (const auto& b : user.getNoUseBings()) {
    if (held && b->oType == held->oType) {
      same.push_back(b);
    } else if (!zxKindIn(elsewhere, b->oType) && (!held || b->oType != held->oType)) {
      others.push_back(b);
    }
  }
  auto out = game_tools::sortByColor(same);
  auto rest = game_tools::sortByColor(others);
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

std::vector<BingPtr> filteredSoldiers(const data_manager::CUser& user, const Formation& f, int slot,
                                      const std::array<bool, 6>& allowed) {
  std::vector<BingPtr> out;
  auto elsewhere = zxKindsElsewhere(f, slot);
  for (const auto& b : user.getNoUseBings())
    if (!zxKindIn(elsewhere, b->oType) && zxKindIn(allowed, b->oType)) out.push_back(b);
  return game_tools::sortByColor(out);
}

std::array<bool, 6> filterStates(const Formation& f, int slot) {
  auto elsewhere = zxKindsElsewhere(f, slot);
  std::array<bool, 6> out{};
  for (std::size_t k = 0; k < 6; ++k) out[k] = !elsewhere[k];
  return out;
}

Formation withSoldier(Formation f, int slot, const BingPtr& bing) {
  if (slot < 1 || slot > 4) return f;
  auto i = static_cast<std::size_t>(slot - 1);
  f.bings[i] = bing;
  if (f.jiangs[i] && bing && f.jiangs[i]->oBType != bing->oType) f.jiangs[i] = nullptr;
  return f;
}

Formation swapped(Formation f, int a, int b) {
  if (a < 1 || a > 4 || b < 1 || b > 4) return f;
  auto i = static_cast<std::size_t>(a - 1), j = static_cast<std::size_t>(b - 1);
  std::swap(f.bings[i], f.bings[j]);
  std::swap(f.jiangs[i], f.jiangs[j]);
  return f;
}

std::optional<int> dropTarget(int from, float x, const std::array<float, 4>& cardX, float width) {
  for (int c = 1; c <= 4; ++c) {
    if (c == from) continue;
    float centre = cardX[static_cast<std::size_t>(c - 1)];
    float left = centre - width / 2, right = centre + width / 2;
    if (c == 1) {
      left -= 20;
      right -= 20;
    }
    if (c == 4) right += 40;
    if (x >= left && x <= right) return c;
  }
  return std::nullopt;
}

// ---- the entry ----

void getLayout(const engine::NodePtr& parent) {
  if (!parent) return;
  if (auto old = zxState().view) old->release();
  auto view = std::make_shared<CZXView>();
  zxState().view = view;
  view->build(parent);
}

void release(const engine::WidgetPtr&, int eType) {
  if (eType != event::EventType::up) return;
  if (auto v = zxState().view) v->release();
}

screen_registry::OverlayPtr module() {
  static auto overlay = std::make_shared<CZhenxingOverlay>();
  return overlay;
}

bool isOpen() {
  return static_cast<bool>(zxState().view);
}

namespace testing {
std::shared_ptr<engine::Layout> root() {
  auto v = zxState().view;
  return v ? v->dim : nullptr;
}
int currentSlot() {
  auto v = zxState().view;
  return v ? v->current : 0;
}
int openList() {
  auto v = zxState().view;
  return v ? v->list : 0;
}
void reset() {
  if (auto v = zxState().view) {
    v->closed = true;
    if (v->listHandle) iUImgr::release(v->listHandle);
    iUImgr::release(v->handle);
    if (v->dim) v->dim->removeFromParent();
  }
  zxState().view.reset();
}
}  // namespace testing

}  // namespace mZhenxing
