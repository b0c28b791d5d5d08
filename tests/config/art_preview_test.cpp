// Sheets of the generated art as the screens compose it: a card list, one general's card in
// each colour, the buttons, an item of each category, and soldiers mid-attack. Each is drawn
// headless and must draw no placeholder; with SANGUO_ART_DOCS set to a folder the sheets are
// also written there (docs/art/ is made that way).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "config/game_config.h"
#include "config/prop_config.h"
#include "config/res_config.h"
#include "engine/app.h"
#include "engine/armature.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture.h"

using namespace engine;
namespace gc = game_config;
namespace rc = res_config;
using common_tools::Json;

namespace {

Color3B gradeColour(int c) {
  static const Color3B colours[] = {
      {255, 255, 255}, {147, 230, 11}, {0, 160, 255}, {192, 115, 249}, {255, 153, 0}};
  // Grades outside 1 to 5 are clamped to the nearest end: 0 gives the first colour and 7 the
  // fifth.
  return colours[std::clamp(c, 1, 5) - 1];
}

// Returns the same node, so placing can be nested inside addChild(). The result is a plain
// NodePtr, so callers that need sprite or label methods keep their own pointer.
NodePtr place(NodePtr n, float x, float y, Vec2 anchor = {0.5f, 0.5f}) {
  n->setAnchorPoint(anchor);
  n->setPosition(x, y);
  return n;
}

// Looks the name up among the loaded sprite frames, so a Sheet has to exist first.
NodePtr frame(const std::string& name, float x, float y, Vec2 anchor = {0.5f, 0.5f}) {
  return place(Sprite::createWithSpriteFrameName(name), x, y, anchor);
}

NodePtr text(const std::string& s, float size, Color3B colour, float x, float y,
             Vec2 anchor = {0.5f, 0.5f}, bool outline = true) {
  auto l = Label::createWithTTF(s, "", size);
  l->setTextColor(Color4B(colour, 255));
  if (outline) l->enableOutline({96, 60, 31, 255}, 2);
  return place(l, x, y, anchor);
}

// A frame of the sheet stretched over a card's box.
NodePtr fitted(const std::string& name, float w, float h) {
  auto s = Sprite::createWithSpriteFrameName(name);
  Size z = s->getContentSize();
  // Each axis is scaled on its own, so the frame fills the box exactly even if its proportions
  // differ. Centred at (w / 2, h / 2), its lower left corner falls on the parent's origin.
  s->setScaleX(w / z.width);
  s->setScaleY(h / z.height);
  return place(s, w / 2, h / 2);
}

// The small general card: border, portrait cut (55, 55, 100, 120), top border and flag.
NodePtr generalCard(const gc::CJiangData& j, bool withName, bool light) {
  auto card = Node::create();
  card->setContentSize({124, 148});
  // Grades 1 and 2 get no glow. It is added first so that it lies behind the rest of the card, and
  // it needs the "light" armature that Sheet loads.
  if (light && j.getColor() > 2) {
    auto glow = Armature::create("light");
    glow->playDefault();
    glow->setColor(gradeColour(j.getColor()));
    glow->setOpacity(120);
    glow->setScale(0.5f);
    card->addChild(place(glow, 62, 74));
  }
  card->addChild(fitted(j.getCardBorderFile(), 124, 148));
  card->addChild(place(Sprite::create(j.getBigFile(), Rect(55, 55, 100, 120)), 62, 76));
  auto top = Sprite::createWithSpriteFrameName(j.getCardBorderTopFile());
  // Only the width is fitted; the strip keeps its own height and hangs from the card's top edge at
  // 148.
  top->setScaleX(124 / top->getContentSize().width);
  card->addChild(place(top, 62, 148, {0.5f, 1}));
  card->addChild(frame(j.getFlagFile(), 14, 22));
  // The name sits at y = -14, below the card's box, so whoever places the card must leave room
  // under it.
  if (withName)
    card->addChild(text(j.getName(), 22, gradeColour(j.getColor()), 62, -14, {0.5f, 0.5f}, false));
  return card;
}

// The small soldier card: back and border, the portrait cut (23, 60, 112, 122) standing 14
// points above the card's foot, and the name plate over it.
NodePtr soldierCard(const gc::CBingData& b, bool withName) {
  auto card = Node::create();
  card->setContentSize({123, 148});
  card->addChild(fitted(b.getCardBackFile(), 123, 148));
  card->addChild(
      place(Sprite::create(b.getBigFile(), Rect(23, 60, 112, 122)), 61.5f, 14, {0.5f, 0}));
  // Added after the portrait so that the border covers its edges; the general card has its border
  // underneath instead.
  card->addChild(fitted(b.getCardBorderFile(), 123, 148));
  card->addChild(place(Sprite::create(b.getSmallNameFile()), 61.5f, 26));
  if (withName)
    card->addChild(
        text(b.getName(), 22, gradeColour(b.getColor()), 61.5f, -14, {0.5f, 0.5f}, false));
  return card;
}

NodePtr stars(int count, float x, float y, float scale, float gap) {
  auto row = Node::create();
  // Draws the full row of MAX_NUMSTAR, with the first count stars lit and the rest as empty slots.
  // A count of 0 gives only empty slots.
  for (int i = 0; i < gc::MAX_NUMSTAR; ++i) {
    auto s = Sprite::createWithSpriteFrameName(i < count ? "card_star.png" : "card_starbg.png");
    s->setScale(scale);
    row->addChild(place(s, x + i * gap, y));
  }
  return row;
}

NodePtr level(int lv, float x, float y) {
  auto n = Node::create();
  n->addChild(frame("card_lv.png", x, y));
  auto digits = Label::createWithBMFont("Font/lvnum.fnt", std::to_string(lv));
  digits->setScale(0.8f);
  // Anchored at its left edge, so a longer number grows to the right, away from the icon.
  n->addChild(place(digits, x + 20, y, {0, 0.5f}));
  return n;
}

// A row of the camp's general list, 340 x 180.
// The list row's background, fitted to the row.
NodePtr rowBack() {
  auto back = Sprite::create(rc::RES["ComListItem"]);
  back->setScaleX(340 / back->getContentSize().width);
  back->setScaleY(180 / back->getContentSize().height);
  return place(back, 170, 90);
}

NodePtr generalRow(const gc::CJiangData& j, bool deployed) {
  auto row = Node::create();
  row->setContentSize({340, 180});
  row->addChild(rowBack());
  auto card = generalCard(j, false, false);
  // The card is 124 wide and ends at 14 + 124 = 138, just short of the text column at 150.
  card->setPosition(14, 16);
  row->addChild(card);
  // Added after the card so that the badge lies over its upper left corner.
  if (deployed) row->addChild(frame("card_chuzhan.png", 24, 152));
  row->addChild(text(j.getName(), 26, gradeColour(j.getColor()), 150, 148, {0, 0.5f}));
  row->addChild(level(j.getLevel(), 162, 112));
  row->addChild(stars(j.getPinZhi(), 162, 78, 0.7f, 30));
  row->addChild(text("(" + j.getSkillName() + ")", 26, {238, 225, 199}, 150, 40, {0, 0.5f}));
  return row;
}

NodePtr soldierRow(const gc::CBingData& b) {
  auto row = Node::create();
  row->setContentSize({340, 180});
  row->addChild(rowBack());
  auto card = soldierCard(b, false);
  card->setPosition(14, 16);
  row->addChild(card);
  row->addChild(text(b.getName(), 26, gradeColour(b.getColor()), 150, 148, {0, 0.5f}));
  row->addChild(level(b.getLevel(), 162, 112));
  row->addChild(frame("card_att.png", 162, 76));
  // Attack and life are cut to whole numbers, not rounded.
  row->addChild(text(std::to_string(static_cast<int>(b.getAttack())), 20, {255, 255, 255}, 184, 76,
                     {0, 0.5f}));
  row->addChild(frame("card_blood.png", 162, 42));
  row->addChild(
      text(std::to_string(static_cast<int>(b.getLife())), 20, {255, 255, 255}, 184, 42, {0, 0.5f}));
  return row;
}

// The big item tile: the cell, the icon a little above the middle, the name along the foot.
NodePtr itemTile(long long pid, int count) {
  // The pid must be one that prop_config knows, as the result is dereferenced straight away.
  auto prop = prop_config::getPropByPID(pid);
  auto tile = Node::create();
  tile->setContentSize({158, 158});
  auto cell = Sprite::create(rc::RES["ComItemCell"]);
  cell->setScale(158 / cell->getContentSize().width);
  tile->addChild(place(cell, 79, 79));
  auto icon = Sprite::create(prop->getBigIconFile());
  icon->setScale(0.95f);
  tile->addChild(place(icon, 79, 88));
  if (pid >= 6003 && pid <= 6005) {  // a currency tile shows its amount, not its name
    auto n = Label::createWithBMFont(pid == 6004 ? "Font/yuanbao.fnt" : "Font/tongban.fnt",
                                     std::to_string(count));
    n->setScale(0.9f);
    tile->addChild(place(n, 148, 25, {1, 0.5f}));
    return tile;
  }
  // A count of 0 means no number at all, not a "0" in the corner.
  if (count > 0) {
    auto n = Label::createWithBMFont("Font/number.fnt", std::to_string(count));
    n->setScale(0.9f);
    tile->addChild(place(n, 150, 150, {1, 1}));
  }
  tile->addChild(text(prop->config->name, 22, gradeColour(prop->config->pz), 79, 14));
  return tile;
}

// Sets up the engine, the shared caches and a titled 720 x 1280 scene for one sheet. The member
// order matters: app must be running before Scene::create() and before the constructor loads
// anything. The destructor body empties the shared caches while app is still alive, so each sheet
// starts from freshly loaded art.
struct Sheet {
  Headless app;
  ScenePtr scene = Scene::create();
  Sheet(const std::string& background, const std::string& title) {
    rc::bindAssetSizes();
    rc::loadSpriteFrameCache();
    ArmatureDataManager::instance().addArmatureFileInfo("Armature/UI/light.ExportJson");
    Director::instance().runWithScene(scene);
    scene->addChild(place(Sprite::create(background), 360, 640));
    scene->addChild(text(title, 34, {255, 226, 140}, 360, 1240));
  }
  ~Sheet() {
    ArmatureDataManager::instance().clear();
    SpriteFrameCache::instance().removeSpriteFrames();
    TextureCache::instance().purgeAll();
  }
  // Draws the sheet; every picture drawn must be real art.
  void check(const std::string& name) {
    // The frame has to be rendered first, because the loop below reads the draw commands it leaves
    // behind. On failure this returns from check() only.
    ASSERT_NE(app.renderFrame(), nullptr);
    int quads = 0;
    for (const auto& c : app.renderer().commands()) {
      // Other kinds of drawing and quads without a texture cannot show a placeholder, so they are
      // not counted.
      if (c.kind != DrawKind::Quad || !c.texture) continue;
      ++quads;
      EXPECT_FALSE(c.texture->isPlaceholder()) << name << ": " << c.texture->path();
    }
    // Without a minimum, a sheet that drew nothing would pass the placeholder check.
    EXPECT_GT(quads, 20) << name;
    // Unset, the sheet is only checked. When it is set, a picture that cannot be written fails the
    // test.
    if (const char* dir = std::getenv("SANGUO_ART_DOCS")) {
      std::filesystem::create_directories(dir);
      EXPECT_TRUE(app.screenshot(std::string(dir) + "/" + name + ".png"));
    }
  }
};

std::shared_ptr<gc::CJiangData> general(int jtype, int color, int star, int lv) {
  return gc::CJiangData::newInstance1(
      Json{{"jtype", jtype}, {"star", star}, {"color", color}, {"level", lv}});
}
// Kind goes in as "btype" and grade as "number"; the parameter names and the JSON keys differ.
std::shared_ptr<gc::CBingData> soldier(int kind, int color, int grade, int lv) {
  return gc::CBingData::newInstance1(
      Json{{"btype", kind}, {"color", color}, {"number", grade}, {"level", lv}});
}

TEST(ArtSheets, CardList) {
  Sheet sheet("Image/Background/yingzhang.png", "营帐");
  struct G {
    int jtype, color, star, lv;
  } generals[] = {{105, 4, 3, 45}, {150, 5, 5, 80}, {1, 1, 0, 3}, {200, 3, 2, 30}, {60, 2, 1, 12}};
  struct B {
    int kind, color, grade, lv;
  } soldiers[] = {{3, 5, 5, 70}, {1, 2, 2, 9}, {5, 4, 3, 33}, {2, 3, 4, 21}, {6, 1, 1, 1}};
  // Rows are 180 high and 190 apart, from y = 1010 down to 250, which leaves gaps of 10. The left
  // column ends at 12 + 340 = 352 and the right one starts at 368. Both lists contain all five
  // colours once.
  for (int i = 0; i < 5; ++i) {
    auto j = general(generals[i].jtype, generals[i].color, generals[i].star, generals[i].lv);
    auto row = generalRow(*j, i < 2);
    row->setPosition(12, 1010 - i * 190);
    sheet.scene->addChild(row);
    auto b = soldier(soldiers[i].kind, soldiers[i].color, soldiers[i].grade, soldiers[i].lv);
    auto srow = soldierRow(*b);
    srow->setPosition(368, 1010 - i * 190);
    sheet.scene->addChild(srow);
  }
  sheet.check("card_list");
}

TEST(ArtSheets, OneGeneralInEachColour) {
  Sheet sheet("Image/Background/defaultBG.jpg", "武将卡 · 五色品级");
  // The grade drives the other values too: c = 3 gives 2 stars and level 30. Scaled cards are
  // about 130 wide on a pitch of 142, so the fifth, starting at 582, still ends inside the 720 of
  // the sheet.
  for (int c = 1; c <= 5; ++c) {
    auto card = generalCard(*general(105, c, c - 1, 10 * c), true, true);
    card->setScale(1.05f);
    card->setPosition(14 + (c - 1) * 142, 1010);
    sheet.scene->addChild(card);
    auto sc = soldierCard(*soldier(2, c, c, 10 * c), true);
    sc->setScale(1.05f);
    sc->setPosition(14 + (c - 1) * 142, 780);
    sheet.scene->addChild(sc);
  }
  // Big portraits of three powers and the small ones beside them.
  int portraits[] = {105, 150, 200};
  // The columns are centred at 120, 360 and 600, with the small portrait 50 to the left and the
  // battle icon 60 to the right of each centre.
  for (int i = 0; i < 3; ++i) {
    auto j = general(portraits[i], 3, 0, 1);
    auto big = Sprite::create(j->getBigFile());
    big->setScale(0.7f);
    sheet.scene->addChild(place(big, 120 + i * 240, 470));
    sheet.scene->addChild(place(Sprite::create(j->getSmallFile()), 70 + i * 240, 140));
    sheet.scene->addChild(place(Sprite::create(j->getBattleIconFile()), 180 + i * 240, 140));
    sheet.scene->addChild(place(Sprite::create(j->getSkillNameFile()), 120 + i * 240, 240));
  }
  sheet.app.advance(0.5);  // the glows behind blue, purple and orange cards pulse
  sheet.check("general_colours");
}

TEST(ArtSheets, Buttons) {
  Sheet sheet("Image/Background/panel2.png", "按钮");
  const char* keys[] = {"OK", "QX", "CZ", "Buy", "BY",       "USE", "SD",       "HC",   "ZX",
                        "MB", "QW", "TJ", "DH",  "GetJiang", "Vip", "Chongshi", "Close"};
  int i = 0;
  for (const char* k : keys) {
    // Two keys to a row: i % 2 picks the column and i / 2 the row, so i = 5 lands at x = 452, y =
    // 1150 - 2 * 84 = 982.
    float x = 92 + (i % 2) * 360, y = 1150 - (i / 2) * 84;
    for (int pressed = 0; pressed < 2; ++pressed) {
      // The pressed picture has the same key with a "T" added, as in BtnOK and BtnOKT, and is
      // drawn 172 to the right of the normal one.
      auto b = Sprite::create(rc::RES[std::string("Btn") + k + (pressed ? "T" : "")]);
      b->setScale(0.9f);
      sheet.scene->addChild(place(b, x + pressed * 172, y));
    }
    ++i;
  }
  auto disabled = Sprite::create(rc::RES["BtnSDD"]);
  disabled->setScale(0.9f);
  // The 17 keys fill rows 0 to 7 and the left half of row 8, so this takes the free right half.
  // Adding a key would need another place for it.
  sheet.scene->addChild(place(disabled, 452, 1150 - 8 * 84));
  for (int s = 0; s < 4; ++s) {
    sheet.scene->addChild(
        place(Sprite::create(rc::RES["BattleAF" + std::to_string(s) + "Up"]), 80 + s * 110, 300));
  }
  const char* marks[] = {"ComCheck", "ComCheckS",   "ComItemNew", "ComItemHot",
                         "ComSign",  "ComShouqing", "ComPvPWin",  "ComPVPLose"};
  for (int m = 0; m < 8; ++m)
    sheet.scene->addChild(place(Sprite::create(rc::RES[marks[m]]), 60 + m * 86, 180));
  for (int v = 0; v <= 10; v += 2) {  // the screens show the VIP badge at half size or less
    auto vip = Sprite::create(rc::getVipImg(v));
    vip->setScale(0.5f);
    sheet.scene->addChild(place(vip, 60 + v * 55, 90));
  }
  sheet.check("buttons");
}

TEST(ArtSheets, ItemsOfEachCategory) {
  Sheet sheet("Image/Background/store.png", "物品 · 各类图标");
  // One item of each category, then the currencies and the small tiles.
  long long pids[] = {1001, 1003, 2001, 3002, 4105, 5105, 5276, 6001, 7001, 9001, 9004, 10031};
  // Four tiles to a row. Tiles 0, 3, 6 and 9 carry a count of 5 and the others pass 0, so both
  // looks of the corner are drawn.
  for (int i = 0; i < 12; ++i) {
    auto tile = itemTile(pids[i], i % 3 == 0 ? 5 : 0);
    tile->setPosition(24 + (i % 4) * 172, 1000 - (i / 4) * 220);
    sheet.scene->addChild(tile);
  }
  long long currencies[] = {6003, 6004, 6005};
  int amounts[] = {12800, 360, 1500};
  // These pids fall in the currency range of itemTile(), so the amount takes the place of the
  // name.
  for (int i = 0; i < 3; ++i) {
    auto tile = itemTile(currencies[i], amounts[i]);
    tile->setPosition(110 + i * 180, 330);
    sheet.scene->addChild(tile);
  }
  long long small[] = {1001, 1003, 2001, 3001, 4001, 5001, 6004, 9001, 10010};
  for (int i = 0; i < 9; ++i) {
    auto prop = prop_config::getPropByPID(small[i]);
    auto cell = place(Sprite::create(rc::RES["ComItemCellS"]), 52 + i * 76, 200);
    // Scaled after placing, which is fine because the cell is anchored at its centre and stays
    // there.
    cell->setScale(60 / cell->getContentSize().width);
    sheet.scene->addChild(cell);
    auto icon = Sprite::create(prop->getSmallIconFile());
    icon->setScale(0.9f * 60 / 80);
    sheet.scene->addChild(place(icon, 52 + i * 76, 200));
  }
  sheet.check("item_icons");
}

// Soldiers of every kind caught in the middle of their attack, the upper army flinching under
// the hits, and an arrow in flight.
TEST(ArtSheets, SoldiersMidAttack) {
  Sheet sheet("Image/Chapter/bb_1.jpg", "士兵 · 攻击动作");
  auto& manager = ArmatureDataManager::instance();
  constexpr double kAt = 0.2;  // every movement is stopped at the same share of its length
  // Adds one soldier, timed so that after kAt seconds it has reached the given share of the
  // movement. The lambda returns nothing, as the ASSERT macros require, and a failed one skips
  // just that soldier.
  auto make = [&](int kind, int color, const char* dir, const std::string& movement, float x,
                  float y, float scale, double share) {
    auto b = soldier(kind, color, 1, 1);
    // Set before the file and node names are asked for, since both are derived from b.
    b->setDir(dir);
    // The file must be loaded before Armature::create() and the duration lookup, which both go by
    // names it provides.
    ASSERT_TRUE(manager.addArmatureFileInfo(rc::getBingArmatureFile(*b)));
    auto a = Armature::create(rc::getBingArmatureNode(*b));
    ASSERT_TRUE(a->hasParts());
    double duration = manager.getArmatureData(a->getArmatureName())->find(movement)->duration;
    // A movement of 0.8 seconds at share 0.45 runs at 0.8 * 0.45 / 0.2 = 1.8 times its speed, so
    // after 0.2 seconds it stands at 0.36, which is 45 percent. This lets a single advance stop
    // movements of different lengths, each at its own point.
    a->setSpeedScale(static_cast<float>(duration * share / kAt));
    a->play(movement, Armature::kLoopOnce);
    a->setScale(scale);
    sheet.scene->addChild(place(a, x, y));
  };
  for (int k = 1; k <= 6; ++k) {
    float x = 70 + (k - 1) * 116;
    // k % 5 + 1 keeps the colour within 1 to 5 over six kinds: 2, 3, 4, 5, 1, 2.
    make(k, (k % 5) + 1, "d", "GongJi", x, 300, 1.4f, 0.45);
    make(k, ((k + 2) % 5) + 1, "u", "FangYu", x, 820, 1.4f, 0.3);
    // Shares its spot with the soldier above and is drawn over it. The two colour formulas are
    // offset by 2, so the pair always differs in colour.
    make(k, (k % 5) + 1, "d", "BeiJi", x, 820, 1.4f, 0.35);
    sheet.scene->addChild(
        text(gc::getBingName(k, (k % 5) + 1, 1), 18, gradeColour((k % 5) + 1), x, 215));
  }
  make(1, 3, "d", "BingQi", 70, 560, 1.4f, 0.5);
  // 534 is 70 + 4 * 116, the column of kind 5, and 560 lies halfway between the armies at 300 and
  // 820.
  make(5, 4, "d", "BingQi", 534, 560, 1.4f, 0.5);
  // Called once, after every soldier has been added, so that all of them run for the same kAt
  // seconds.
  sheet.app.advance(kAt);
  sheet.check("soldiers_mid_attack");
}

}  // namespace
