// The item detail, the item sources, the quality filter, the player menu and the formation
// view.
#include "common/event.h"
#include "common/global.h"
#include "common/scene_tools.h"
#include "config/chapter_config.h"
#include "config/prop_config.h"
#include "config/res_config.h"
#include "config/shop_config.h"
#include "data/data_manager_login.h"
#include "engine/check_box.h"
#include "engine/layout_reader.h"
#include "engine/list_view.h"
#include "engine/weak_ref.h"
#include "widgets/cards.h"
#include "widgets/game_tools.h"
#include "widgets/iUImgr.h"
#include "widgets/items.h"
#include "widgets/modal_frame.h"
#include "widgets/widget_tools.h"

namespace items {

namespace wt = widget_tools;
namespace mf = modal_frame;
namespace MT = event::MessageType;
using engine::Vec2;

namespace {

// The amount the player holds, not p.count. No user, no item table, no entry and a null entry all
// count as 0.
long long owned(const prop_config::CProp& p) {
  auto user = getCurrentUserData();
  if (!user || !user->props) return 0;
  auto it = user->props->find(p.pid);
  return it == user->props->end() || !it->second ? 0 : it->second->count;
}

std::shared_ptr<engine::Text> itemTitle(engine::Layout& inner, const prop_config::CProp& p) {
  auto t = mf::addTitle(inner, p.config ? p.config->name : "");
  wt::outline(*t, wt::color("brown"));
  wt::shadow(*t);
  return t;
}

// "拥有" N "件", 10 points apart; gives the right end.
float ownedLine(engine::Layout& inner, const prop_config::CProp& p, Vec2 at) {
  // x walks along the line: with texts 40, 24 and 20 points wide from 230, they start at 230, 280
  // and 314 and the result is 344. It thus includes the 10 points after the last text; showProp
  // adds 6 more before its button.
  float x = at.x;
  for (auto [text, colour] : {std::pair<std::string, const char*>{"拥有", "huibai"},
                              {std::to_string(owned(p)), "green"},
                              {"件", "huibai"}}) {
    auto t = wt::text(text, "DH", 24, wt::color(colour));
    t->setAnchorPoint({0, 0.5f});
    t->setPosition(x, at.y);
    inner.addChild(t, 3);
    x += t->getContentSize().width + 10;
  }
  return x;
}

std::shared_ptr<engine::Button> closeButton(engine::Layout& inner) {
  auto b = wt::button(wt::res("BtnClose"), wt::res("BtnCloseT"));
  b->setName("btn_close");
  engine::Size s = inner.getContentSize();
  b->setPosition(s.width - 30, s.height - 30);
  inner.addChild(b, 4);
  return b;
}

}  // namespace

// ---- item detail ----

void showProp(const PropPtr& prop, std::function<void()> buyFunc) {
  // Without buyFunc this is a plain look at the item, closed by OK or by a tap on the dim. With it
  // the tile comes from getStorePropItem, and buy and close buttons stand in place of OK; a tap on
  // the dim still closes without buying.
  if (!prop) return;
  auto frame = mf::makeFrame();
  auto& inner = *frame.inner;
  auto window = mf::Window::create(frame.dim, frame.inner);
  wt::onTouchUp(frame.dim, [window] { window->close(); });
  engine::Size s = inner.getContentSize();
  itemTitle(inner, *prop);

  auto tile = buyFunc ? getStorePropItem(prop, true) : getPropItemBig(prop, true);
  if (tile) {
    tile->setPosition(40, 150);
    tile->setName("tile");
    inner.addChild(tile, 2);
  }
  // Currency has no owned line, and so no sources button either, whose place is reckoned from the
  // end of that line.
  if (!isCurrency(*prop)) {
    float end = ownedLine(inner, *prop, {230, 304});
    if (isFragment(*prop)) {
      // At 0.8 the button stands on the owned line's height, right after it.
      auto from = wt::button(wt::res("BtnTJ"), wt::res("BtnTJT"));
      from->setName("btn_from");
      from->setScale(0.8f);
      from->setAnchorPoint({0, 0.5f});
      from->setPosition(end + 6, 304);
      inner.addChild(from, 4);
      wt::onTouchUp(from, [prop] { showPropFrom(prop); });
    }
  }
  auto desc = wt::textBox(prop->getDescription(), "DH", 24, engine::Color3B{247, 242, 236},
                          {380, 150}, engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
  wt::outline(*desc, wt::color("brown"));
  wt::shadow(*desc);
  desc->setAnchorPoint({0, 1});
  desc->setPosition(230, 268);
  inner.addChild(desc, 3);

  if (!buyFunc) {
    auto ok = mf::addButton(inner, mf::ButtonKind::Ok, mf::singleButtonAt());
    wt::onTouchUp(ok, [window] { window->close(); });
  } else {
    auto buy = wt::button(wt::res("BtnBuy"), wt::res("BtnBuyT"));
    buy->setName("btn_buy");
    buy->setPosition(mf::singleButtonAt(s));
    inner.addChild(buy, 3);
    // The purchase is handed to the window to go with its closing instead of being called here.
    // The close button and the dim pass nothing and therefore buy nothing.
    wt::onTouchUp(buy, [window, buyFunc] { window->closeNow(buyFunc); });
    wt::onTouchUp(closeButton(inner), [window] { window->close(); });
  }
  window->show(mf::Layer::Frame);
}

// ---- item sources ----

namespace {

std::shared_ptr<engine::Text> centredText(engine::Layout& inner, const std::string& s, float y) {
  auto t = wt::textBox(s, "DH", 26, wt::color("huibai"), {420, 200}, engine::TextHAlignment::CENTER,
                       engine::TextVAlignment::CENTER);
  t->setName("txt_from");
  t->setPosition(inner.getContentSize().width / 2, y);
  inner.addChild(t, 3);
  return t;
}

// A jump to the stage of a tapped row: the window closes through its own close path, the
// campaign shows the stage, and only when that switched screens is the way back pushed, so the
// return entry always stands at the bottom of the new screen's stack.
void jumpTo(const chapter_config::BarrierPtr& b, const PropPtr& prop, const mf::WindowPtr& window) {
  window->close();
  scene_tools::playEffect(res_config::RES["MusicTurn"], false);
  // The last argument reopens the item sources when the player comes back. It holds prop by value,
  // because by then jumpTo has long returned.
  iUImgr::returnAfterSwitch(
      [&b] {
        gUIEventMgr().dispatchEvent(
            MT::GOTO_ZHANYI,
            chapter_config::getChapterIDByBarrierID(static_cast<long long>(b->nIndex)), b->nIndex,
            b->bIsJingYing);
      },
      res_config::UIID.tent, 3, [prop] { showPropFrom(prop); });
}

}  // namespace

// Answers where an item comes from, in this order: a fixed hint from prop_config, then the stages
// that drop it as a tappable list, then the shops, and last a line saying that no stage yields it.
// The first that applies is the only one shown, so an item with both stages and a shop lists just
// its stages.
void showPropFrom(const PropPtr& prop) {
  if (!prop || !prop->config) return;
  auto dim = mf::makeDim(130);
  auto inner = wt::panel({471, 591}, wt::res("BackPanel4"));
  inner->setName("pal_inner");
  inner->setAnchorPoint({0.5f, 0.5f});
  inner->setPosition(360, 600);
  inner->setTouchEnabled(true);
  dim->addChild(inner);
  auto window = mf::Window::create(dim, inner);
  wt::onTouchUp(dim, [window] { window->close(); });
  wt::onTouchUp(closeButton(*inner), [window] { window->close(); });

  auto tiao = wt::image(wt::res("ComTiao"));
  tiao->setScale(0.7f, 1.2f);
  tiao->setPosition(235, 330);
  inner->addChild(tiao, 1);
  itemTitle(*inner, *prop);
  // Only the picture of the big tile is wanted here: background, number and name are taken off, as
  // the title and the owned line already give name and amount. Each field is checked before use,
  // since a tile may lack it.
  if (auto tile = getPropItemBig(prop, true)) {
    if (auto* panel = dynamic_cast<engine::Layout*>(tile.get())) panel->removeBackGroundImage();
    if (auto* n = tile->fieldAs<std::shared_ptr<engine::TextBMFont>>(kTxtNum)) (*n)->setString("");
    if (auto* n = tile->fieldAs<std::shared_ptr<engine::Text>>(kTxtName)) (*n)->setString("");
    tile->setPosition(20, 360);
    inner->addChild(tile, 2);
  }
  ownedLine(*inner, *prop, {200, 470});
  auto how = wt::text("获得途径:", "DH", 30, wt::color("green"));
  how->setAnchorPoint({0, 0.5f});
  how->setPosition(200, 410);
  inner->addChild(how, 3);

  if (auto hint = prop_config::getPropFrom(*prop)) {
    centredText(*inner, *hint, 180);
  } else {
    auto [normal, elite] = chapter_config::getPropDropBIDs(prop->config->pid);
    auto [points, mysterious] = shop_config::getPropShop(prop->config->pid);
    if (normal.empty() && elite.empty()) {
      if (!points && !mysterious) {
        centredText(*inner, "该物品暂不由关卡产出!", 180);
      } else {
        centredText(*inner,
                    std::string(points ? "该物品由积分商店产出" : "") + "\n" +
                        (mysterious ? "该物品由神秘商店产出" : ""),
                    180);
      }
    } else {
      auto list = engine::ListView::create();
      list->setName("lsv_from");
      list->setDirection(engine::ScrollView::Direction::VERTICAL);
      list->setContentSize({420, 290});
      list->setClippingEnabled(true);
      // The negative margin closes the air around the small rows: a slot is 164 high but its row
      // at 0.6 only 98.4, so with -50 the rows step by 114 and keep 15.6 points between them.
      list->setItemsMargin(-50);
      list->setPosition(25, 20);
      inner->addChild(list, 3);
      std::vector<chapter_config::BarrierPtr> stages;
      for (int id : normal)
        if (auto b = chapter_config::getNormalBarrierByID(id)) stages.push_back(b);
      for (int id : elite)
        if (auto b = chapter_config::getJingYingBarrierByID(id)) stages.push_back(b);
      std::weak_ptr<engine::ListView> weakList = list;
      for (const auto& b : stages) {
        auto cell = getBarrierListItemForQuick(b);
        auto row = std::dynamic_pointer_cast<CBarrierRow>(cell);
        // The list steps by the row's own height less 50, the rows standing at 0.6 in it.
        auto slot = wt::panel({668 * 0.6f, 164});
        row->setPosition(slot->getContentSize().width / 2, slot->getContentSize().height / 2);
        slot->addChild(row);
        list->pushBackCustomItem(slot);
        // The listener is stored in the row itself, so a shared pointer to the row inside it would
        // keep the row alive for good. The list is held weakly for the same reason, since it owns
        // the rows through their slots.
        std::weak_ptr<CBarrierRow> weakRow = row;
        row->addTouchEventListener([weakRow, weakList, b, prop, window](
                                       const engine::WidgetPtr&, engine::Widget::TouchEventType t) {
          auto r = weakRow.lock();
          if (!r) return;
          int phase = event::phase(t);
          if (phase == event::EventType::began) {
            // The phases have to mirror each other: the background and scale that began changes
            // are put back by both cancel and up, with clear() and 0.6, the scale the row was
            // built with.
            r->sel();
            r->setScale(0.55f);
          } else if (phase == event::EventType::cancel) {
            r->clear();
            r->setScale(0.6f);
          } else if (phase == event::EventType::up) {
            r->clear();
            r->setScale(0.6f);
            // Read again at the tap instead of kept from the building of the list, so progress
            // made meanwhile counts. A locked stage only gives a tip, and the window stays open.
            auto user = getCurrentUserData();
            double progress = user ? user->userNumOr("progress", 0) : 0;
            if (b->nIndex > progress + 1) {
              showTips("关卡未解锁!", 2);
              return;
            }
            // All rows stop taking touches before the jump, so a second tap during the closing
            // cannot start another one. The rows are children of the slots, hence the two loops.
            if (auto l = weakList.lock())
              for (const auto& s : l->getItems())
                for (const auto& c : s->getChildren())
                  if (auto w = std::dynamic_pointer_cast<engine::Widget>(c))
                    w->setTouchEnabled(false);
            jumpTo(b, prop, window);
          }
        });
      }
    }
  }
  game_tools::animationOpen(inner);
  mf::handToHall(dim, mf::Layer::Frame);
}

// ---- quality filter ----

std::shared_ptr<engine::Layout> getPZCheckBox() {
  auto panel = wt::panel({300, 55});
  // Shared by the listeners so that each box can reach its siblings. The entries are weak because
  // the boxes own the listeners that hold this vector; strong ones would form a loop and never be
  // freed.
  auto boxes = std::make_shared<std::vector<std::weak_ptr<engine::CheckBox>>>();
  for (int q = 2; q <= 5; ++q) {
    auto box = engine::CheckBox::create("Image/Common/pz_" + std::to_string(q) + ".png",
                                        "Image/Common/pz_" + std::to_string(q) + "_s.png");
    box->setName("cb_pz" + std::to_string(q));
    box->setAnchorPoint({0, 0});
    box->setPosition(60.0f * static_cast<float>(q - 2), 0);
    box->setTouchEnabled(true);
    boxes->push_back(box);
    box->addEventListener(
        [boxes, q](const std::shared_ptr<engine::CheckBox>& sender, engine::CheckBox::EventType) {
          // At most one box stays ticked: ticking one clears the rest. Unticking the ticked one
          // leaves none, and the message then carries 0 in place of a quality from 2 to 5.
          for (const auto& w : *boxes)
            if (auto other = w.lock(); other && other != sender) other->setSelected(false);
          gUIEventMgr().dispatchEvent(MT::PZCHECKBOX, sender->isSelected() ? q : 0);
        });
    panel->addChild(box);
  }
  return panel;
}

// ---- player menu ----

std::shared_ptr<engine::Layout> getShowUserPanel(std::function<void(const std::string&)> callback) {
  static const std::vector<std::string> entries{"查看阵型"};
  // 50 points for each entry plus 16 below and 16 above: one entry gives 82. The panel grows with
  // the list, and the entries are stacked upwards from 16, so the first stands lowest.
  float height = 16 + 50.0f * static_cast<float>(entries.size()) + 16;
  auto panel = wt::panel({150, height});
  auto bottom = wt::image(wt::res("ComUserShow1"));
  bottom->setAnchorPoint({0, 0});
  panel->addChild(bottom);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    auto entry = wt::panel({150, 50}, wt::res("ComUserShow2"));
    entry->setName("entry" + std::to_string(i + 1));
    entry->setPosition(0, 16 + 50.0f * static_cast<float>(i));
    auto t = wt::text(entries[i], "DH", 20, wt::color("yellow2"));
    t->setPosition(75, 25);
    entry->addChild(t, 1);
    std::string text = entries[i];
    // The callback gets the entry's text, so a caller that tells entries apart depends on the
    // exact words in the list above. An empty callback is allowed; the tap then does nothing.
    wt::onTouchUp(entry, [callback, text] {
      if (callback) callback(text);
    });
    panel->addChild(entry, 1);
  }
  auto top = wt::image(wt::res("ComUserShow3"));
  top->setAnchorPoint({0, 1});
  top->setPosition(0, height);
  panel->addChild(top);
  return panel;
}

// ---- formation view ----

void showZhenxing(const data_manager::CUser::UserInfo& user, std::function<void()> finishCallback) {
  auto dim = mf::makeDim();
  auto layout = std::dynamic_pointer_cast<engine::Layout>(
      engine::LayoutReader::load("UI/Zhenxing/Zhenxing.ExportJson"));
  if (!layout) throw engine::Error("UI/Zhenxing/Zhenxing.ExportJson: the root is not a panel");
  layout->setAnchorPoint({0.5f, 0.5f});
  layout->setPosition(360, 638);
  layout->setBackGroundImageMode(engine::Layout::BackGroundImageMode::STRETCH);
  layout->setBackGroundImage(wt::res("BackZhenxing"));
  layout->setTouchEnabled(true);
  dim->addChild(layout);

  auto main = engine::findWidget<engine::Layout>(layout.get(), "pal_main");
  // The layout's change buttons are switched off: here the formation can only be looked at, and a
  // tap on a card just opens its detail.
  for (const char* name : {"btn_change1", "btn_change2", "btn_change3", "btn_change4"})
    engine::findWidget<engine::Button>(main.get(), name)->setEnabled(false);

  // card comes in as std::any, which gives back only the exact type put into it. That is why both
  // loops below convert to CardPtr first instead of passing a BingPtr or a JiangPtr.
  auto openCard = [](const std::any& card) {
    return [card](const engine::WidgetPtr&, engine::Widget::TouchEventType t) {
      if (event::phase(t) == event::EventType::up)
        gUIEventMgr().dispatchEvent(MT::OPEN_MODULE, res_config::UIID.bingjing, card, true);
    };
  };
  auto bingList = engine::findWidget<engine::ListView>(main.get(), "lsv_bing");
  bingList->removeAllItems();
  for (int i = 1; i <= 4; ++i) {
    auto it = user.bings.find(i);
    // The troop list always has four slots: an empty one still gets its item, made from null, but
    // no numbers and no listener. The loop for the generals skips empty slots instead, so that
    // list can be shorter.
    game_config::BingPtr bing = it == user.bings.end() ? nullptr : it->second;
    auto slot = cards::getBingZhenXingItem(bing);
    slot->setAnchorPoint({0.5f, 0.5f});
    if (bing) {
      auto j = user.jiangs.find(i);
      game_config::JiangPtr general = j == user.jiangs.end() ? nullptr : j->second;
      // Troop and general are paired by slot number: a troop with attack 100 beside a general
      // whose plus is 20 shows 120, and without a general in that slot just its own 100.
      double attack = bing->getAttack() + (general ? general->getPlusAttack() : 0);
      double life = bing->getLife() + (general ? general->getPlusLife() : 0);
      cards::label(*slot, cards::kAttk)->setString(game_config::formatNumber(attack));
      cards::label(*slot, cards::kBlood)->setString(game_config::formatNumber(life));
      slot->addTouchEventListener(openCard(game_config::CardPtr(bing)));
    }
    bingList->pushBackCustomItem(slot);
  }
  auto jiangList = engine::findWidget<engine::ListView>(main.get(), "lsv_jiang");
  jiangList->removeAllItems();
  for (int i = 1; i <= 4; ++i) {
    auto it = user.jiangs.find(i);
    if (it == user.jiangs.end() || !it->second) continue;
    auto slot = cards::getJiangZhenXingItem(it->second);
    slot->setAnchorPoint({0.5f, 0.5f});
    slot->addTouchEventListener(openCard(game_config::CardPtr(it->second)));
    jiangList->pushBackCustomItem(slot);
  }

  auto window = mf::Window::create(dim, layout, finishCallback);
  wt::onTouchUp(dim, [window, finishCallback] { window->close(finishCallback); });
  wt::onTouchUp(engine::findWidget<engine::Button>(layout.get(), "btn_close"),
                [window, finishCallback] { window->close(finishCallback); });
  window->show(mf::Layer::Ui);
}

}  // namespace items
