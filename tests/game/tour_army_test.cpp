// The tour's cards segment: the camp's three tabs and its sale mode, the card detail in full
// mode with its levelling panel (a preview, then a level-up the server answers) and its star
// panel, a fragment stack composed into a general whose detail shows view only, and the
// formation editor with a chooser open and a general deployed. It starts and ends on the home
// screen.

#include <gtest/gtest.h>

#include "army/mBingJiang.h"
#include "army/mZhenxing.h"
#include "army/uTent.h"
#include "config/res_config.h"
#include "engine/input.h"
#include "engine/list_view.h"
#include "tour.h"

namespace tour {

namespace {

// A tap on the middle of a widget as it shows.
void armyTourTap(engine::Headless& app, const engine::WidgetPtr& w) {
  ASSERT_TRUE(w);
  engine::Size s = w->getContentSize();
  auto at = w->convertToWorldSpace({s.width / 2, s.height / 2});
  engine::injectTap(at.x, at.y);
  app.advance(0.02);
}

engine::WidgetPtr armyTourFind(const engine::NodePtr& root, const std::string& name) {
  return root ? std::dynamic_pointer_cast<engine::Widget>(engine::findNodeByName(root.get(), name))
              : nullptr;
}

}  // namespace

void Tour::armySegment() {
  // Spare cards and fragments, as play would bring them: White and Green soldiers, generals of
  // the gift general's type and others, and fragment stacks (one enough to compose).
  auto me = getCurrentUserData();
  std::vector<Json> soldiers, generals;
  const int soldierKinds[] = {4, 6, 1, 2, 4, 6};
  for (int i = 0; i < 6; ++i)
    soldiers.push_back({{"btype", soldierKinds[i]},
                        {"color", 1 + i % 2},
                        {"number", 1},
                        {"level", 1 + i},
                        {"exp", 0},
                        {"chuzhan", 0}});
  const int generalTypes[] = {18, 18, 1, 7, 4, 3};
  for (int i = 0; i < 6; ++i)
    generals.push_back({{"jtype", generalTypes[i]},
                        {"color", i < 2 ? 3 : 1 + i % 2},
                        {"star", i == 1 ? 1 : 0},
                        {"level", 1 + i},
                        {"exp", 0},
                        {"chuzhan", 0}});
  editPlayer(me->id, [&](Json& doc) {
    long long next = doc.value("nextCard", Json(100)).get<long long>();
    for (auto* list : {&soldiers, &generals})
      for (auto& rec : *list) rec["id"] = next++;
    doc["nextCard"] = next;
    for (const auto& s : soldiers) doc["bs"][std::to_string(s["id"].get<long long>())] = s;
    for (const auto& g : generals) doc["js"][std::to_string(g["id"].get<long long>())] = g;
    doc["ps"]["5001"] = 10;
    doc["ps"]["5014"] = 7;
    doc["ps"]["5038"] = 3;
  });
  for (const auto& s : soldiers) me->_addBing(s);
  for (const auto& g : generals) me->_addJiang(g);
  me->_addProp(5001, 10);
  me->_addProp(5014, 7);
  me->_addProp(5038, 3);

  // The camp: generals, soldiers, fragments with a detail.
  tap(frameTab("btn_tent"));
  app.runFor(0.5);
  auto camp = [] { return uTent::testing::root(); };
  ASSERT_TRUE(camp());
  look("camp-generals");
  armyTourTap(app, armyTourFind(camp(), "img_tabBing"));
  app.runFor(0.5);
  look("camp-soldiers");
  armyTourTap(app, armyTourFind(camp(), "img_tabSuipian"));
  app.runFor(0.5);
  armyTourTap(app, armyTourFind(armyTourFind(camp(), "list"), "cell2"));
  app.runFor(0.2);
  look("camp-fragments");

  // Sale mode on the generals.
  armyTourTap(app, armyTourFind(camp(), "img_tabJiang"));
  app.runFor(0.5);
  armyTourTap(app, armyTourFind(camp(), "btn_sale"));
  app.runFor(0.5);
  armyTourTap(app, armyTourFind(armyTourFind(camp(), "lsv_jiang"), "cell1"));
  app.runFor(0.2);
  look("camp-sale");
  back();
  app.runFor(0.5);
  ASSERT_FALSE(uTent::testing::saleMode());

  // The detail of the first general, full mode: the levelling panel with a preview, a level-up,
  // then the star panel.
  armyTourTap(app, armyTourFind(armyTourFind(camp(), "lsv_jiang"), "cell2"));
  app.runFor(0.5);
  ASSERT_TRUE(mBingJiang::isOpen());
  look("detail");
  auto detail = [] { return mBingJiang::testing::root(); };
  armyTourTap(app, armyTourFind(detail(), "btn_shengji"));
  app.runFor(0.4);
  armyTourTap(app, armyTourFind(armyTourFind(detail(), "lsv_sj"), "cell1"));
  app.runFor(0.2);
  look("detail-levelling");
  std::size_t generalsBefore = me->jiangs->size();
  armyTourTap(app, armyTourFind(detail(), "btn_sj"));
  ASSERT_TRUE(runUntil([&] { return me->jiangs->size() < generalsBefore; }));
  app.runFor(2);
  armyTourTap(app, armyTourFind(detail(), "btn_jinjie"));
  app.runFor(0.4);
  look("detail-stars");
  back();
  app.runFor(0.3);
  back();
  app.runFor(0.3);
  ASSERT_FALSE(mBingJiang::isOpen());

  // A fragment stack composed: the new general's detail, view only.
  armyTourTap(app, armyTourFind(camp(), "img_tabSuipian"));
  app.runFor(0.5);
  armyTourTap(app, armyTourFind(armyTourFind(camp(), "list"), "cell1"));
  app.runFor(0.2);
  armyTourTap(app, armyTourFind(camp(), "btn_use"));
  ASSERT_TRUE(runUntil([] { return mBingJiang::isOpen(); }));
  app.runFor(1.2);
  look("detail-view-only");
  armyTourTap(app, std::dynamic_pointer_cast<engine::Widget>(detail()));
  app.runFor(0.3);
  ASSERT_FALSE(mBingJiang::isOpen());

  // The formation editor: a chooser open on the first slot, where the tutorial left the gift
  // general, and another general deployed in its place.
  armyTourTap(app, armyTourFind(camp(), "img_tabJiang"));
  app.runFor(0.5);
  armyTourTap(app, armyTourFind(camp(), "btn_zhenxing"));
  app.runFor(0.5);
  ASSERT_TRUE(mZhenxing::isOpen());
  look("formation");
  armyTourTap(app, armyTourFind(mZhenxing::testing::root(), "tile_jiang1"));
  app.runFor(0.4);
  look("formation-chooser");
  auto rows = std::dynamic_pointer_cast<engine::ListView>(
      armyTourFind(mZhenxing::testing::root(), "lsv_choose"));
  ASSERT_TRUE(rows);
  engine::WidgetPtr otherRow;
  long long other = 0;
  for (const auto& r : rows->getItems())
    if (auto* j = r->fieldAs<game_config::JiangPtr>("object"); j && (*j)->num("chuzhan") != 1) {
      otherRow = r;
      other = static_cast<long long>((*j)->num("id"));
      break;
    }
  armyTourTap(app, otherRow);
  ASSERT_TRUE(runUntil([&] { return me->jiangs->at(other)->num("chuzhan") == 1; }));
  app.runFor(0.4);
  look("formation-deployed");
  back();
  app.runFor(0.4);
  ASSERT_FALSE(mZhenxing::isOpen());
  back();
  app.runFor(0.4);
  ASSERT_EQ(hall::testing::currentScreen(), uHome::module());
}

}  // namespace tour
