#include "army/uTent.h"

#include <algorithm>
#include <map>
#include <utility>

#include "army/mBingJiang.h"
#include "common/common_tools.h"
#include "common/event.h"
#include "common/global.h"
#include "common/scene_tools.h"
#include "config/card_data.h"
#include "config/game_config.h"
#include "config/res_config.h"
#include "data/data_manager.h"
#include "data/data_manager_login.h"
#include "data/local_data.h"
#include "engine/button.h"
#include "engine/check_box.h"
#include "engine/image_view.h"
#include "engine/layout_reader.h"
#include "engine/list_view.h"
#include "engine/text.h"
#include "engine/weak_ref.h"
#include "widgets/border.h"
#include "widgets/cards.h"
#include "widgets/game_tools.h"
#include "widgets/iUImgr.h"
#include "widgets/items.h"
#include "widgets/widget_tools.h"

namespace uTent {

namespace {

namespace MT = event::MessageType;
namespace wt = widget_tools;
using game_config::BJT;
using game_config::CardPtr;
using game_config::JiangPtr;
using res_config::UIID;

constexpr int kTentCardRows = 4;
constexpr int kTentPropRows = 3;
constexpr float kTentPropRow = 166, kTentPropMargin = 8;
constexpr float kTentPanelX = 10;
constexpr double kTentSlide = 0.3;
const engine::Color3B kTentDimmed{70, 70, 70};

// The first cell of the kit's grids (the grid names its cells, not a layout).
constexpr const char* kTentFirstCell = "cell1";

const char kTentOwner = 0;
const common::ListenerId kTentId(&kTentOwner, "uTent");

CardPtr tentCardOf(engine::Widget& w) {
  if (auto* j = w.fieldAs<JiangPtr>(cards::kObject)) return *j;
  if (auto* b = w.fieldAs<game_config::BingPtr>(cards::kObject)) return *b;
  return nullptr;
}

long long tentId(const game_config::CCardBase& c) {
  if (!c.userData) return 0;
  return c.userData->whole<long long>(game_config::CardRecord::Field::id).value_or(0);
}

void tentBack(engine::Widget& w, const char* key) {
  if (auto* p = dynamic_cast<engine::Layout*>(&w)) p->setBackGroundImage(wt::res(key));
}

bool tentFragmentReady(const prop_config::CProp& p) {
  return p.config && p.count >= p.config->count;
}

struct TentState {
  engine::WeakRef layer;
  std::shared_ptr<engine::Layout> border, root, palJiang, palBing, palSuipian, palDet, palMain,
      palSale;
  std::shared_ptr<engine::ImageView> tabJiang, tabBing, tabSuipian;
  std::shared_ptr<engine::ListView> lsvJiang, lsvBing, list;
  std::shared_ptr<engine::Button> btnSale, btnCancel, btnSaleOk, btnZhenxing, btnUse;
  std::shared_ptr<engine::Text> count, info;
  std::shared_ptr<engine::TextBMFont> total;
  std::shared_ptr<engine::Layout> filter;

  int shown = 0;  // BJT.jiang, BJT.bing, or 0 for the fragments
  bool builtJiang = false, builtBing = false;
  bool sale = false;
  std::map<int, std::vector<CardPtr>> chosen;  // by card kind
  iUImgr::Handle saleHandle = 0;
  int quality = 0;
  std::vector<PropPtr> fragments;
  engine::WidgetPtr chosenCell;
  PropPtr chosenProp;
  engine::WeakRef redDot;
  bool newbie = false;
  bool open = false;
};
TentState& tentState() {
  static TentState s;
  return s;
}

std::shared_ptr<data_manager::CUser> tentUser() {
  return getCurrentUserData();
}

double tentTotalOf(int kind) {
  double sum = 0;
  for (const auto& c : tentState().chosen[kind]) {
    if (auto j = std::dynamic_pointer_cast<game_config::CJiangData>(c)) sum += j->getSellPrice();
    if (auto b = std::dynamic_pointer_cast<game_config::CBingData>(c)) sum += b->getSellPrice();
  }
  return sum;
}

void tentShowTotal() {
  auto& s = tentState();
  if (s.total) s.total->setString(game_config::formatNumber(s.shown ? tentTotalOf(s.shown) : 0));
}

bool tentChosen(const CardPtr& c) {
  for (const auto& [kind, list] : tentState().chosen)
    if (std::find(list.begin(), list.end(), c) != list.end()) return true;
  return false;
}

// ---- card tabs ----

void tentShowPanel(const std::shared_ptr<engine::Layout>& shownPanel) {
  auto& s = tentState();
  // The others stand aside hidden, so nothing of theirs shows or takes a touch.
  for (const auto& p : {s.palJiang, s.palBing, s.palSuipian}) {
    if (p == shownPanel) continue;
    p->stopAllActions();
    p->setPositionX(-1000);
    p->setVisible(false);
  }
  shownPanel->setVisible(true);
  if (shownPanel->getPositionX() != kTentPanelX) {
    shownPanel->stopAllActions();
    shownPanel->setPositionX(720);
    scene_tools::slideTo(shownPanel, kTentPanelX, shownPanel->getPositionY(), kTentSlide);
  }
}

void tentSelectHead(const std::shared_ptr<engine::ImageView>& head) {
  auto& s = tentState();
  for (const auto& h : {s.tabJiang, s.tabBing, s.tabSuipian})
    h->loadTexture(h == head ? "Image/Army/tent_tab_sel.png" : "Image/Army/tent_tab.png");
}

void tentMainBar(bool on) {
  auto& s = tentState();
  // In sale mode the sale bar stands in the main bar's place.
  bool main = on && !s.sale, sale = on && s.sale;
  s.palMain->setPositionX(main ? 0 : -1000);
  s.palMain->setVisible(main);
  s.palSale->setPositionX(sale ? 0 : -1000);
  s.palSale->setVisible(sale);
}

void tentOnCard(const engine::WidgetPtr& sender, engine::Widget::TouchEventType type);

// Every card of a kind the player holds, deployed and at work included.
template <class Ptr>
std::vector<Ptr> tentAll(const std::optional<std::map<long long, Ptr>>& cards) {
  std::vector<Ptr> out;
  if (cards)
    for (const auto& [id, c] : *cards) out.push_back(c);
  return out;
}

void tentBuildList(int kind) {
  auto& s = tentState();
  auto user = tentUser();
  if (!user) return;
  auto list = kind == BJT.jiang ? s.lsvJiang : s.lsvBing;
  std::vector<CardPtr> shown;
  if (kind == BJT.jiang) {
    auto all = s.sale ? game_tools::sortByColorReversed(user->getNoUseJiangs())
                      : game_tools::sortByColor(tentAll(user->jiangs));
    shown.assign(all.begin(), all.end());
  } else {
    auto all = s.sale ? game_tools::sortByColorReversed(user->getNoUseBings())
                      : game_tools::sortByColor(tentAll(user->bings));
    shown.assign(all.begin(), all.end());
  }
  game_tools::setListDataForCard(
      list, shown, kTentCardRows,
      [](const CardPtr& c, bool isSale) -> engine::WidgetPtr {
        engine::WidgetPtr cell;
        if (auto j = std::dynamic_pointer_cast<game_config::CJiangData>(c))
          cell = cards::getJiangListItem(j, isSale);
        if (auto b = std::dynamic_pointer_cast<game_config::CBingData>(c))
          cell = cards::getBingListItem(b, isSale);
        // A chosen card's row built later (scrolled into view) shows it on its first frame.
        if (cell)
          cell->scheduleOnce(
              [w = engine::WeakRef(cell), c] {
                auto cl = w.lockAs<engine::Widget>();
                if (cl && tentState().sale && tentChosen(c)) tentBack(*cl, "ComListItemSel");
              },
              0);
        return cell;
      },
      tentOnCard, s.sale);
}

void tentShowCards(int kind) {
  auto& s = tentState();
  auto user = tentUser();
  s.shown = kind;
  tentSelectHead(kind == BJT.jiang ? s.tabJiang : s.tabBing);
  tentMainBar(true);
  tentShowPanel(kind == BJT.jiang ? s.palJiang : s.palBing);
  bool& built = kind == BJT.jiang ? s.builtJiang : s.builtBing;
  if (!s.sale && user) {
    std::size_t n = kind == BJT.jiang ? (user->jiangs ? user->jiangs->size() : 0)
                                      : (user->bings ? user->bings->size() : 0);
    s.count->setString(std::to_string(n) + "/" + std::to_string(kCapacity));
  }
  if (!built) {
    built = true;
    tentBuildList(kind);
  }
  tentShowTotal();
}

void tentOnCard(const engine::WidgetPtr& sender, engine::Widget::TouchEventType type) {
  auto& s = tentState();
  if (!sender || !s.open) return;
  auto card = tentCardOf(*sender);
  if (!card) return;
  int phase = event::phase(type);
  if (!s.sale) {
    if (phase == event::EventType::began) {
      tentBack(*sender, "ComListItemSel");
    } else if (phase == event::EventType::move) {
      if (scene_tools::checkMove(*sender)) tentBack(*sender, "ComListItem");
    } else if (phase == event::EventType::cancel) {
      tentBack(*sender, "ComListItem");
    } else if (phase == event::EventType::up) {
      tentBack(*sender, "ComListItem");
      gUIEventMgr().dispatchEvent(MT::OPEN_MODULE, UIID.bingjing, card);
    }
    return;
  }
  if (phase != event::EventType::up) return;
  auto& list = s.chosen[card->getBJType()];
  if (auto it = std::find(list.begin(), list.end(), card); it != list.end()) {
    list.erase(it);
    tentBack(*sender, "ComListItem");
  } else if (mBingJiang::isLocked(*card)) {
    items::showTips(kLockedTip);
    return;
  } else {
    list.push_back(card);
    tentBack(*sender, "ComListItemSel");
  }
  tentShowTotal();
}

// ---- sale mode ----

void tentCancelSale();

void tentEnterSale() {
  auto& s = tentState();
  if (s.sale || !s.shown) return;
  s.sale = true;
  s.chosen.clear();
  s.tabSuipian->setColor(kTentDimmed);
  tentMainBar(true);
  s.builtJiang = s.builtBing = false;
  tentShowCards(s.shown);
  s.saleHandle = iUImgr::open([] { tentCancelSale(); });
}

void tentCancelSale() {
  auto& s = tentState();
  if (!s.sale) return;
  s.tabSuipian->setColor(engine::Color3B::white());
  s.sale = false;
  s.chosen.clear();
  s.builtJiang = s.builtBing = false;
  iUImgr::release(s.saleHandle);
  s.saleHandle = 0;
  if (s.shown) tentShowCards(s.shown);
  tentShowTotal();
}

void tentSell() {
  auto& s = tentState();
  auto user = tentUser();
  if (!s.sale || !s.shown || !user) return;
  int kind = s.shown;
  auto chosen = s.chosen[kind];
  if (chosen.empty()) return;
  auto go = [kind, chosen] {
    auto& st = tentState();
    auto u = tentUser();
    if (!st.open || !st.sale || !u) return;
    std::vector<long long> ids;
    for (const auto& c : chosen) ids.push_back(tentId(*c));
    global::loading();
    (kind == BJT.jiang ? st.builtJiang : st.builtBing) = false;
    auto done = [kind](int status) {
      global::loadingComplete();
      if (status != 0) {
        game_tools::showError(status);
        return;
      }
      items::showTips(kSold);
      gUIEventMgr().dispatchEvent(MT::LOAD_USERINFO);
      auto& t = tentState();
      if (!t.open) return;
      t.chosen[kind].clear();
      if (t.shown == kind) {
        tentShowCards(kind);
      }
      tentShowTotal();
    };
    if (kind == BJT.jiang) {
      u->sellJiangs(ids, done);
    } else {
      u->sellBings(ids, done);
    }
  };
  bool above = std::any_of(chosen.begin(), chosen.end(),
                           [](const CardPtr& c) { return c->getColor() > game_config::CLR.Green; });
  if (above) {
    items::showMessageBox(kTipTitle, kQualityQuestion, go);
  } else {
    go();
  }
}

// ---- fragments ----

void tentShowDetail();
void tentOnFragment(const engine::WidgetPtr& sender, engine::Widget::TouchEventType type);

std::vector<PropPtr> tentOwnedFragments() {
  std::vector<PropPtr> out;
  auto user = tentUser();
  if (!user || !user->props) return out;
  for (const auto& [pid, p] : *user->props)
    if (p && p->count > 0 && items::isFragment(*p)) out.push_back(p);
  return out;
}

void tentFillFragments(const std::vector<PropPtr>& shown, bool marks) {
  auto& s = tentState();
  game_tools::setListDataForProp(
      s.list, shown, kTentPropRows, kTentPropRow, kTentPropMargin,
      [marks](const PropPtr& p) -> engine::WidgetPtr {
        auto tile = items::getBagPropItem(p);
        if (tile && marks && p->att) {
          auto mark = wt::image(wt::res("ComGuanzhu"));
          mark->setName("img_watch");
          mark->setScale(0.5f);
          mark->setOpacity(150);
          mark->setPosition(30, 128);
          tile->addChild(mark, 8);
        }
        return tile;
      },
      tentOnFragment);
}

void tentShowFragments(bool tapped) {
  auto& s = tentState();
  if (s.sale) return;
  s.shown = 0;
  if (tapped)
    if (auto dot = s.redDot.lock()) dot->removeFromParent();
  tentSelectHead(s.tabSuipian);
  tentMainBar(false);
  tentShowPanel(s.palSuipian);
  s.btnUse->setBright(false);
  s.btnUse->setTouchEnabled(false);
  if (!s.filter) {
    s.filter = items::getPZCheckBox();
    s.filter->setName("pal_quality");
    s.filter->setPosition(200, 802);
    s.palSuipian->addChild(s.filter, 3);
  }
  s.chosenCell.reset();
  s.chosenProp.reset();
  tentShowDetail();
  s.fragments = fragmentOrder(tentOwnedFragments());
  tentFillFragments(withQuality(s.fragments, s.quality), true);
}

void tentOnQuality(const common::EventArgs& a) {
  auto& s = tentState();
  if (!s.open) return;
  s.quality = a.getOr<int>(0, 0);
  s.chosenCell.reset();
  s.chosenProp.reset();
  tentShowDetail();
  tentFillFragments(withQuality(s.fragments, s.quality), false);
}

void tentOnFragment(const engine::WidgetPtr& sender, engine::Widget::TouchEventType type) {
  auto& s = tentState();
  if (!sender || event::phase(type) != event::EventType::up || !s.open) return;
  auto* prop = sender->fieldAs<PropPtr>("object");
  if (!prop || !*prop) return;
  if (s.chosenCell == sender) {
    tentBack(*sender, "ComItemCell");
    s.chosenCell.reset();
    s.chosenProp.reset();
    tentShowDetail();
    return;
  }
  if (s.chosenCell) tentBack(*s.chosenCell, "ComItemCell");
  tentBack(*sender, "ComItemCellSel");
  s.chosenCell = sender;
  s.chosenProp = *prop;
  tentShowDetail();
}

void tentToggleWatch(bool on) {
  auto& s = tentState();
  if (!s.chosenProp) return;
  long long pid = s.chosenProp->pid;
  auto ids = local_data::getIdList(local_data::IdList::AttentionSP);
  if (on) {
    ids.push_back(pid);
  } else if (auto it = std::find(ids.begin(), ids.end(), pid); it != ids.end()) {
    ids.erase(it);
  }
  s.chosenProp->att = on;
  local_data::setIdList(local_data::IdList::AttentionSP, ids);
}

void tentShowDetail() {
  auto& s = tentState();
  s.palDet->removeAllChildren();
  s.palDet->addTouchEventListener(nullptr);
  s.info = wt::text("", "DH", 22, wt::color("red"));
  s.info->setName("txt_info");
  s.info->setPosition(588, 98);
  s.palDet->addChild(s.info, 2);
  auto p = s.chosenProp;
  if (!p || !p->config) {
    s.btnUse->setBright(false);
    s.btnUse->setTouchEnabled(false);
    auto hint = wt::text(kChooseOne, "DH", 26, wt::color("huibai"));
    hint->setName("txt_choose");
    hint->setPosition(340, 170);
    s.palDet->addChild(hint, 1);
    return;
  }
  bool enough = tentFragmentReady(*p);
  s.info->setString(enough ? "" : kNotEnough);
  s.btnUse->setBright(enough);
  s.btnUse->setTouchEnabled(enough);

  auto tile = items::getPropItemBig(p);
  if (auto* box = dynamic_cast<engine::Layout*>(tile.get())) box->removeBackGroundImage();
  if (auto* name = tile->fieldAs<std::shared_ptr<engine::Text>>(items::kTxtName))
    (*name)->setVisible(false);
  tile->setName("img_prop");
  tile->setPosition(14, 100);
  s.palDet->addChild(tile, 1);

  auto name = wt::text(p->config->name, "DH", 26,
                       game_tools::getLevelColor(p->config->pz).value_or(engine::Color3B::white()));
  name->setName("txt_name");
  name->setAnchorPoint({0, 0.5f});
  name->setPosition(190, 250);
  wt::outline(*name, wt::color("brown"));
  s.palDet->addChild(name, 1);
  auto have =
      wt::text("(" + std::to_string(p->count) + "/" + std::to_string(p->config->count) + ")", "DH",
               24, wt::color(enough ? "green" : "red"));
  have->setName("txt_have");
  have->setAnchorPoint({0, 0.5f});
  have->setPosition(200 + name->getContentSize().width, 250);
  s.palDet->addChild(have, 1);

  auto shown = prop_detail::cutDescription(p->getDescription());
  auto desc = wt::textBox(shown.text, "DH", 22, wt::color("huibai"), {470, 100},
                          engine::TextHAlignment::LEFT);
  desc->setName("txt_desc");
  desc->setAnchorPoint({0, 1});
  desc->setPosition(190, 226);
  s.palDet->addChild(desc, 1);
  if (shown.cut) {
    auto more = wt::text(kMoreText, "DH", 20, wt::color("orange"));
    more->setName("txt_more");
    more->setAnchorPoint({0, 0.5f});
    more->setPosition(190, 104);
    s.palDet->addChild(more, 1);
    std::string title = p->config->name, whole = p->getDescription();
    wt::onTouchUp(s.palDet, [title, whole] { items::showMessageBox(title, whole); });
  }

  auto from = wt::button(wt::res("BtnTJ"), wt::res("BtnTJT"));
  from->setName("btn_from");
  from->setPosition(300, 38);
  wt::onTouchUp(from, [p] { items::showPropFrom(p); });
  s.palDet->addChild(from, 2);

  auto watch = engine::CheckBox::create(wt::res("ComCheck"), wt::res("ComCheckS"));
  watch->setName("chk_watch");
  watch->setPosition(50, 38);
  watch->setTouchEnabled(true);
  watch->setSelected(p->att);
  watch->addEventListener([](const std::shared_ptr<engine::CheckBox>& box,
                             engine::CheckBox::EventType) { tentToggleWatch(box->isSelected()); });
  s.palDet->addChild(watch, 2);
  auto watchText = wt::text(kWatch, "DH", 22, wt::color("huibai"));
  watchText->setAnchorPoint({0, 0.5f});
  watchText->setPosition(88, 38);
  s.palDet->addChild(watchText, 2);
}

void tentCompose() {
  auto& s = tentState();
  auto user = tentUser();
  auto p = s.chosenProp;
  if (!user || !p || !tentFragmentReady(*p)) return;
  if (user->jiangs && static_cast<int>(user->jiangs->size()) >= kCapacity) {
    items::showTips(kFull);
    return;
  }
  global::loading();
  int pid = p->pid;
  user->useProp(pid, [pid](int status, const data_manager::VisualAwardInfoPtr& award) {
    if (status != 0) {
      game_tools::showError(status);
      global::loadingComplete();
      return;
    }
    auto u = tentUser();
    bool usedUp = true;
    if (u && u->props)
      if (auto it = u->props->find(pid);
          it != u->props->end() && it->second && it->second->count >= 1)
        usedUp = false;
    if (usedUp) {
      auto ids = local_data::getIdList(local_data::IdList::AttentionSP);
      ids.erase(std::remove(ids.begin(), ids.end(), static_cast<long long>(pid)), ids.end());
      local_data::setIdList(local_data::IdList::AttentionSP, ids);
    }
    game_tools::onUsePropCallBack(award);
    global::loadingComplete();
    gUIEventMgr().dispatchEvent(MT::LOAD_USERINFO);
    auto& t = tentState();
    if (!t.open) return;
    t.chosenCell.reset();
    t.chosenProp.reset();
    t.builtJiang = false;
    tentShowFragments(false);
  });
}

// ---- refresh and the tutorial ----

void tentRefresh(const common::EventArgs&) {
  auto& s = tentState();
  if (!s.open || !s.shown) return;
  s.builtJiang = s.builtBing = false;
  tentShowCards(s.shown);
}

void tentRegister() {
  auto& bus = gUIEventMgr();
  bus.addListener(MT::PZCHECKBOX, kTentId, tentOnQuality);
  bus.addListener(MT::REFRESH_LIST, kTentId, tentRefresh);
  bus.addListener(MT::ZHENXING_CLOSE, kTentId, tentRefresh);
  auto& s = tentState();
  auto user = tentUser();
  s.newbie = user && user->isNewBie().value_or(false);
  if (!s.newbie) return;
  bus.addListener(MT::NEWBIE_AGGR_CHOOSE, kTentId, [](const common::EventArgs& a) {
    auto& t = tentState();
    if (!t.open) return;
    int kind = a.getOr<int>(0, 0);
    auto list = kind == BJT.bing ? t.lsvBing : kind == BJT.jiang ? t.lsvJiang : nullptr;
    if (!list) return;
    auto cell = std::dynamic_pointer_cast<engine::Widget>(
        engine::findNodeByName(list.get(), kTentFirstCell));
    if (!cell) return;
    tentOnCard(cell, engine::Widget::TouchEventType::BEGAN);
    tentOnCard(cell, engine::Widget::TouchEventType::ENDED);
  });
  bus.addListener(MT::NEWBIE_BAG_ITEM_CLICK, kTentId, [](const common::EventArgs&) {
    auto& t = tentState();
    if (!t.open) return;
    auto cell = std::dynamic_pointer_cast<engine::Widget>(
        engine::findNodeByName(t.list.get(), kTentFirstCell));
    if (cell) tentOnFragment(cell, engine::Widget::TouchEventType::ENDED);
  });
  bus.addListener(MT::NEWBIE_BAG_USE, kTentId, [](const common::EventArgs&) {
    if (tentState().open) tentCompose();
  });
}

void tentUnregister() {
  for (auto e : {MT::PZCHECKBOX, MT::REFRESH_LIST, MT::ZHENXING_CLOSE, MT::NEWBIE_AGGR_CHOOSE,
                 MT::NEWBIE_BAG_ITEM_CLICK, MT::NEWBIE_BAG_USE})
    gUIEventMgr().removeListener(e, kTentId);
}

void tentOnHead(const std::shared_ptr<engine::ImageView>& head, std::function<void()> action) {
  head->setTouchEnabled(true);
  head->addTouchEventListener(
      [action = std::move(action)](const engine::WidgetPtr&, engine::Widget::TouchEventType t) {
        if (event::phase(t) == event::EventType::up && tentState().open) action();
      });
}

class CTentScreen : public screen_registry::CScreenModule {
 public:
  void getLayout(const engine::NodePtr& parent, const common::EventArgs& args) override {
    std::optional<int> index;
    if (args.has(0)) index = args.getOr<int>(0, kTabJiang);
    uTent::getLayout(parent, index);
  }
  void release() override { uTent::release(); }
};

}  // namespace

// ---- the rules ----

std::vector<PropPtr> fragmentOrder(const std::vector<PropPtr>& props) {
  std::vector<PropPtr> watched, ready, rest;
  for (const auto& p : props) {
    if (!p || !p->config || !items::isFragment(*p)) continue;
    (p->att ? watched : tentFragmentReady(*p) ? ready : rest).push_back(p);
  }
  auto byCount = [](const PropPtr& a, const PropPtr& b) { return a->count > b->count; };
  auto byQuality = [](const PropPtr& a, const PropPtr& b) {
    if (a->config->pz != b->config->pz) return a->config->pz > b->config->pz;
    return a->count > b->count;
  };
  std::stable_sort(watched.begin(), watched.end(), byCount);
  std::stable_sort(ready.begin(), ready.end(), byQuality);
  std::stable_sort(rest.begin(), rest.end(), byQuality);
  watched.insert(watched.end(), ready.begin(), ready.end());
  watched.insert(watched.end(), rest.begin(), rest.end());
  return watched;
}

std::vector<PropPtr> withQuality(const std::vector<PropPtr>& ordered, int pz) {
  if (pz == 0) return ordered;
  std::vector<PropPtr> out;
  for (const auto& p : ordered)
    if (p && p->config && p->config->pz == pz) out.push_back(p);
  return out;
}

// ---- the screen ----

void getLayout(const engine::NodePtr& parent, std::optional<int> index) {
  if (!parent) return;
  auto& s = tentState();
  if (s.open) release();
  s = TentState{};
  s.layer = engine::WeakRef(parent);
  s.border = border::getBorder(wt::res("TitleTent"));
  parent->addChild(s.border);
  s.root = std::dynamic_pointer_cast<engine::Layout>(
      engine::LayoutReader::load("UI/Tent/Tent.ExportJson"));
  if (!s.root) throw engine::Error("UI/Tent/Tent.ExportJson: the root is not a panel");
  s.border->addChild(s.root, 1);
  s.tabJiang = engine::findWidget<engine::ImageView>(s.root.get(), "img_tabJiang");
  s.tabBing = engine::findWidget<engine::ImageView>(s.root.get(), "img_tabBing");
  s.tabSuipian = engine::findWidget<engine::ImageView>(s.root.get(), "img_tabSuipian");
  s.palJiang = engine::findWidget<engine::Layout>(s.root.get(), "pal_jiang");
  s.lsvJiang = engine::findWidget<engine::ListView>(s.palJiang.get(), "lsv_jiang");
  s.palBing = engine::findWidget<engine::Layout>(s.root.get(), "pal_bing");
  s.lsvBing = engine::findWidget<engine::ListView>(s.palBing.get(), "lsv_bing");
  s.palSuipian = engine::findWidget<engine::Layout>(s.root.get(), "pal_suipian");
  s.list = engine::findWidget<engine::ListView>(s.palSuipian.get(), "list");
  s.palDet = engine::findWidget<engine::Layout>(s.palSuipian.get(), "pal_det");
  s.btnUse = engine::findWidget<engine::Button>(s.palSuipian.get(), "btn_use");
  s.palMain = engine::findWidget<engine::Layout>(s.root.get(), "pal_main");
  s.palSale = engine::findWidget<engine::Layout>(s.root.get(), "pal_sale");
  s.btnSale = engine::findWidget<engine::Button>(s.root.get(), "btn_sale");
  s.btnCancel = engine::findWidget<engine::Button>(s.root.get(), "btn_cancel");
  s.btnSaleOk = engine::findWidget<engine::Button>(s.root.get(), "btn_saleOk");
  s.btnZhenxing = engine::findWidget<engine::Button>(s.root.get(), "btn_zhenxing");
  s.open = true;

  // 1. The count label, the sale total.
  s.count = wt::text("0/" + std::to_string(kCapacity), "DH", 24, engine::Color3B::white());
  s.count->setName("txt_count");
  s.count->setAnchorPoint({0, 0.5f});
  s.count->setPosition(104, 53);
  s.palMain->addChild(s.count, 2);
  auto sum = wt::text("合计:", "DH", 24, wt::color("huibai"));
  sum->setAnchorPoint({0, 0.5f});
  sum->setPosition(260, 53);
  s.palSale->addChild(sum, 2);
  s.total = wt::bmText("0", "Tongban");
  s.total->setName("txt_total");
  s.total->setAnchorPoint({0, 0.5f});
  s.total->setPosition(326, 53);
  s.palSale->addChild(s.total, 2);

  // 2. The tab of the index.
  int tab = index.value_or(kTabJiang);
  if (tab == kTabSuipian) {
    tentShowFragments(false);
  } else {
    tentShowCards(BJT.jiang);
    if (tab == kTabBing) tentShowCards(BJT.bing);
  }

  // 3. A red dot while a fragment stack can compose.
  if (tab != kTabSuipian) {
    auto owned = tentOwnedFragments();
    if (std::any_of(owned.begin(), owned.end(),
                    [](const PropPtr& p) { return tentFragmentReady(*p); })) {
      auto dot = wt::image(wt::res("ComRedPoint"));
      dot->setName("red");
      s.redDot = engine::WeakRef(dot);
      engine::Size size = s.tabSuipian->getContentSize();
      dot->setPosition(size.width - 12, size.height - 10);
      s.tabSuipian->addChild(dot, 5);
    }
  }

  // 4. The handlers and listeners.
  tentOnHead(s.tabJiang, [] { tentShowCards(BJT.jiang); });
  tentOnHead(s.tabBing, [] { tentShowCards(BJT.bing); });
  tentOnHead(s.tabSuipian, [] { tentShowFragments(true); });
  wt::onTouchUp(s.btnSale, [] { tentEnterSale(); });
  wt::onTouchUp(s.btnCancel, [] { tentCancelSale(); });
  wt::onTouchUp(s.btnSaleOk, [] { tentSell(); });
  wt::onTouchUp(s.btnZhenxing, [] { gUIEventMgr().dispatchEvent(MT::OPEN_MODULE, UIID.zhenxing); });
  // The compose button keeps the touch state its fragment gave it.
  s.btnUse->addTouchEventListener([](const engine::WidgetPtr&, engine::Widget::TouchEventType t) {
    if (event::phase(t) == event::EventType::up && tentState().open) tentCompose();
  });
  tentRegister();
}

void release() {
  auto& s = tentState();
  tentUnregister();
  if (s.saleHandle) iUImgr::release(s.saleHandle);
  if (auto layer = s.layer.lock()) layer->removeAllChildren();
  s = TentState{};
}

screen_registry::ScreenPtr module() {
  static auto screen = std::make_shared<CTentScreen>();
  return screen;
}

namespace testing {
std::shared_ptr<engine::Layout> root() {
  return tentState().open ? tentState().root : nullptr;
}
int shownTab() {
  auto& s = tentState();
  if (!s.open) return 0;
  return s.shown == BJT.jiang ? kTabJiang : s.shown == BJT.bing ? kTabBing : kTabSuipian;
}
bool saleMode() {
  return tentState().sale;
}
std::vector<long long> saleSelection(int bjType) {
  std::vector<long long> out;
  for (const auto& c : tentState().chosen[bjType]) out.push_back(tentId(*c));
  return out;
}
double saleTotal() {
  auto& s = tentState();
  return s.shown ? tentTotalOf(s.shown) : 0;
}
std::string countText() {
  auto& s = tentState();
  return s.count ? s.count->getString() : "";
}
std::string infoText() {
  auto& s = tentState();
  return s.info ? s.info->getString() : "";
}
std::vector<PropPtr> fragments() {
  return tentState().fragments;
}
}  // namespace testing

}  // namespace uTent
