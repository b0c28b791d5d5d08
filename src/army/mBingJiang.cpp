#include "army/mBingJiang.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/event.h"
#include "common/global.h"
#include "common/logger.h"
#include "common/scene_tools.h"
#include "config/game_config.h"
#include "config/res_config.h"
#include "data/data_manager_login.h"
#include "data/local_data.h"
#include "engine/action.h"
#include "engine/armature.h"
#include "engine/button.h"
#include "engine/check_box.h"
#include "engine/image_view.h"
#include "engine/layout_reader.h"
#include "engine/list_view.h"
#include "engine/sprite.h"
#include "engine/text.h"
#include "engine/weak_ref.h"
#include "widgets/cards.h"
#include "widgets/game_tools.h"
#include "widgets/iUImgr.h"
#include "widgets/items.h"
#include "widgets/widget_tools.h"

namespace mBingJiang {

namespace {

namespace MT = event::MessageType;
namespace wt = widget_tools;
using game_config::BingPtr;
using game_config::CBingData;
using game_config::CCardBase;
using game_config::CJiangData;
using res_config::UIID;

// Where the panels stand while open, and where they wait while closed.
constexpr engine::Vec2 kBJPanelAt{360, 375};
constexpr engine::Vec2 kBJPanelAway{-1000, -1000};
// The figure labels' rows in pal_dt (level, experience, power, attack, life) and their x.
constexpr float kBJFigureY[] = {250, 195, 140, 85, 30};
constexpr float kBJValueX = 62;
// The stage turns once every minute for as long as the detail stands.
constexpr double kBJStageTurn = 60;
constexpr double kBJLockMessage = 1, kBJLockFade = 0.5, kBJLockPause = 1.5;

// The owner of the tutorial listeners (one detail at a time).
const char kBJOwner = 0;
const common::ListenerId kBJNewbieId(&kBJOwner, "mBingJiang");

enum BJFigure { kBJLevel, kBJExp, kBJPower, kBJAttk, kBJBlood, kBJFigureCount };

JiangPtr bjJiang(const CardPtr& c) {
  return std::dynamic_pointer_cast<CJiangData>(c);
}
BingPtr bjBing(const CardPtr& c) {
  return std::dynamic_pointer_cast<CBingData>(c);
}

// The card a list cell or row carries (the kit's builders keep its own pointer type).
CardPtr bjCardOf(engine::Widget& w) {
  if (auto* j = w.fieldAs<JiangPtr>(cards::kObject)) return *j;
  if (auto* b = w.fieldAs<BingPtr>(cards::kObject)) return *b;
  return nullptr;
}

long long bjId(const CCardBase& c) {
  if (!c.userData) return 0;
  return c.userData->whole<long long>(game_config::CardRecord::Field::id).value_or(0);
}

// Picture paths are made only from numbers the catalogues know.
bool bjDrawable(const CCardBase& c) {
  auto in = [&c](const char* f, int lo, int hi) {
    double v = c.num(f);
    return v >= lo && v <= hi && v == std::floor(v);
  };
  if (auto* j = dynamic_cast<const CJiangData*>(&c))
    return j->config && in("color", 1, 5) && in("star", 0, game_config::MAX_NUMSTAR);
  if (auto* b = dynamic_cast<const CBingData*>(&c))
    return game_config::BABBR.find(b->oType) && in("color", 1, 5) &&
           in("number", 1, game_config::MAX_NUMSTAR);
  return false;
}

double bjAttack(const CCardBase& c) {
  if (auto* j = dynamic_cast<const CJiangData*>(&c)) return j->getPlusAttack();
  if (auto* b = dynamic_cast<const CBingData*>(&c)) return b->getAttack();
  return 0;
}
double bjLife(const CCardBase& c) {
  if (auto* j = dynamic_cast<const CJiangData*>(&c)) return j->getPlusLife();
  if (auto* b = dynamic_cast<const CBingData*>(&c)) return b->getLife();
  return 0;
}
double bjPower(const CCardBase& c) {
  if (auto* j = dynamic_cast<const CJiangData*>(&c)) return j->getPower();
  if (auto* b = dynamic_cast<const CBingData*>(&c)) return b->getPower();
  return 0;
}
std::string bjDescription(const CCardBase& c) {
  if (auto* j = dynamic_cast<const CJiangData*>(&c)) return j->getDescription();
  if (auto* b = dynamic_cast<const CBingData*>(&c)) return b->getDescription();
  return "";
}
std::string bjName(const CCardBase& c) {
  if (auto* j = dynamic_cast<const CJiangData*>(&c)) return j->config ? j->getName() : "";
  if (auto* b = dynamic_cast<const CBingData*>(&c)) return b->getName();
  return "";
}
std::string bjText(double v) {
  return game_config::formatNumber(v);
}

// The value a figure label shows for a card.
std::string bjFigure(const CCardBase& c, int figure) {
  switch (figure) {
    case kBJLevel:
      return std::to_string(c.getLevel());
    case kBJExp:
      return bjText(c.num("exp")) + "/" + bjText(c.getUpExp());
    case kBJPower:
      return bjText(bjPower(c));
    case kBJAttk:
      return bjText(bjAttack(c));
    default:
      return bjText(bjLife(c));
  }
}
double bjFigureValue(const CCardBase& c, int figure) {
  switch (figure) {
    case kBJPower:
      return bjPower(c);
    case kBJAttk:
      return bjAttack(c);
    case kBJBlood:
      return bjLife(c);
    default:
      return 0;
  }
}

std::shared_ptr<data_manager::CUser> bjUser() {
  return getCurrentUserData();
}
int bjLordLevel() {
  auto user = bjUser();
  return user ? std::min(user->getLevel(), game_config::MAX_LV) : 1;
}
double bjMoney() {
  auto user = bjUser();
  return user ? user->userNumOr("money", 0) : 0;
}

void bjGrey(const std::shared_ptr<engine::Button>& b, bool grey) {
  if (!b) return;
  b->setBright(!grey);
  b->setTouchEnabled(!grey);
}
// Hidden and untouchable.
void bjOff(const engine::WidgetPtr& w) {
  if (!w) return;
  w->setVisible(false);
  w->setTouchEnabled(false);
  w->setEnabled(false);
}

void bjBack(engine::Widget& cell, bool chosen) {
  if (auto* panel = dynamic_cast<engine::Layout*>(&cell))
    panel->setBackGroundImage(wt::res(chosen ? "ComListItemSel" : "ComListItem"));
}

std::shared_ptr<engine::Layout> bjListRow(const CardPtr& card) {
  if (auto j = bjJiang(card)) return cards::getJiangListItem(j);
  if (auto b = bjBing(card)) return cards::getBingListItem(b);
  return nullptr;
}

// ---- the star raise's touch lock ----

// The node the star animation plays under. The raise locks every touch of the game for the
// effect; whatever ends the effect (its end, its node leaving the scene before that) gives
// touch back exactly once.
class CBJStarGuard : public engine::Node {
 public:
  const char* kindName() const override { return "CBJStarGuard"; }
  void unlock() {
    if (_done) return;
    _done = true;
    global::setTouchEnabled(true, false);
  }
  void onExit() override {
    unlock();
    engine::Node::onExit();
  }

 private:
  bool _done = false;
};

// ---- the detail ----

class CBJView : public std::enable_shared_from_this<CBJView> {
 public:
  CardPtr card;
  bool viewOnly = false;
  std::function<void()> onClose;
  bool closed = false;
  bool armed = false;
  bool newbie = false;

  std::shared_ptr<engine::Layout> root, main, obj, dt, preview, shengji, jinjie, skill;
  std::shared_ptr<engine::Button> btnShengji, btnJinjie, btnClose, btnYj, btnSj, btnJj, btnCloseSJ,
      btnCloseJJ;
  std::shared_ptr<engine::CheckBox> chkLock;
  std::shared_ptr<engine::ListView> lsvSj, lsvJj;
  std::shared_ptr<engine::Widget> zhezhao;

  std::shared_ptr<engine::Text> name, desc, useLv;
  std::shared_ptr<engine::ImageView> skillName;
  std::shared_ptr<engine::Node> stars;
  engine::WeakRef nextStar, lockMessage;
  engine::WidgetPtr figures[kBJFigureCount];

  iUImgr::Handle handle = 0, sjHandle = 0, jjHandle = 0;
  bool sjOpen = false, jjOpen = false, sjReady = false, jjReady = false;
  unsigned sjGen = 0, jjGen = 0;

  // Levelling.
  std::vector<CardPtr> chosen;
  Pricing pricing;
  std::shared_ptr<engine::Text> sjHint, sjCostLabel;
  std::shared_ptr<engine::TextBMFont> sjPrice;
  engine::NodePtr sjNoMoney;

  // Star raising.
  engine::WidgetPtr jjRow;
  JiangPtr source;
  engine::NodePtr jjNoSource;

  void build(const engine::NodePtr& parent);
  void close(bool animated = true);

  void buildCardView();
  void refreshFigures();
  void refreshStars();
  void clearPreview();
  void showPreview(const CCardBase& next, bool levelling, bool overflow);

  void putAway(const std::shared_ptr<engine::Layout>& panel, unsigned& generation);
  void openShengji();
  void closeShengji();
  void chooseMaterial(const CardPtr& c, const engine::WidgetPtr& cell);
  void repriced();
  void pickAutomatically();
  void pressLevelUp();
  void ask(const std::vector<Question>& questions, std::size_t i);
  void sendLevelUp();
  void levelUpEffect(int levelBefore);

  void openJinjie();
  void closeJinjie();
  void chooseSource(const engine::WidgetPtr& row);
  void pressStarUp();
  void starUpEffect();

  void toggleLock();
  void showLockMessage(const std::string& text);

  std::weak_ptr<CBJView> weak() { return weak_from_this(); }
};

struct BJState {
  std::shared_ptr<CBJView> view;
};
BJState& bjState() {
  static BJState s;
  return s;
}

// Runs `fn` on the detail while it stands and has not closed.
template <class F>
auto bjLive(std::weak_ptr<CBJView> weak, F fn) {
  return [weak = std::move(weak), fn = std::move(fn)](auto&&... a) {
    auto v = weak.lock();
    if (v && !v->closed) fn(*v, std::forward<decltype(a)>(a)...);
  };
}

engine::Widget::TouchCallback bjOnUp(std::weak_ptr<CBJView> weak,
                                     std::function<void(CBJView&)> fn) {
  return [weak = std::move(weak), fn = std::move(fn)](const engine::WidgetPtr&,
                                                      engine::Widget::TouchEventType t) {
    if (event::phase(t) != event::EventType::up) return;
    auto v = weak.lock();
    if (v && !v->closed) fn(*v);
  };
}

// ---- building ----

void CBJView::build(const engine::NodePtr& parent) {
  root = std::dynamic_pointer_cast<engine::Layout>(
      engine::LayoutReader::load("UI/BingJiang/BingJiang.ExportJson"));
  if (!root) throw engine::Error("UI/BingJiang/BingJiang.ExportJson: the root is not a panel");
  main = engine::findWidget<engine::Layout>(root.get(), "pal_main");
  obj = engine::findWidget<engine::Layout>(main.get(), "pal_obj");
  dt = engine::findWidget<engine::Layout>(main.get(), "pal_dt");
  preview = engine::findWidget<engine::Layout>(main.get(), "pal_preview");
  chkLock = engine::findWidget<engine::CheckBox>(main.get(), "chk_lock");
  btnShengji = engine::findWidget<engine::Button>(main.get(), "btn_shengji");
  btnJinjie = engine::findWidget<engine::Button>(main.get(), "btn_jinjie");
  btnClose = engine::findWidget<engine::Button>(main.get(), "btn_close");
  zhezhao = engine::findWidget<engine::Widget>(main.get(), "pal_zhezhao");
  shengji = engine::findWidget<engine::Layout>(root.get(), "pal_shengji");
  lsvSj = engine::findWidget<engine::ListView>(shengji.get(), "lsv_sj");
  btnYj = engine::findWidget<engine::Button>(shengji.get(), "btn_yj");
  btnSj = engine::findWidget<engine::Button>(shengji.get(), "btn_sj");
  btnCloseSJ = engine::findWidget<engine::Button>(shengji.get(), "btn_closeSJ");
  jinjie = engine::findWidget<engine::Layout>(root.get(), "pal_jinjie");
  lsvJj = engine::findWidget<engine::ListView>(jinjie.get(), "lsv_jj");
  btnJj = engine::findWidget<engine::Button>(jinjie.get(), "btn_jj");
  btnCloseJJ = engine::findWidget<engine::Button>(jinjie.get(), "btn_closeJJ");
  skill = engine::findWidget<engine::Layout>(jinjie.get(), "pal_skill");
  shengji->setVisible(false);
  jinjie->setVisible(false);
  parent->addChild(root, 10);

  // 2. The root's tap closes the open panel, else the detail, from 0.3 s on.
  root->scheduleOnce(bjLive(weak(), [](CBJView& v) { v.armed = true; }), kArmDelay);
  root->addTouchEventListener(bjOnUp(weak(), [](CBJView& v) {
    if (!v.armed) return;
    if (v.sjOpen) {
      v.closeShengji();
    } else if (v.jjOpen) {
      v.closeJinjie();
    } else {
      v.close();
    }
  }));

  // 3. The card and the buttons of the mode.
  buildCardView();
  if (viewOnly) {
    for (const engine::WidgetPtr& w : std::initializer_list<engine::WidgetPtr>{
             btnJinjie, btnShengji, btnClose, zhezhao, chkLock})
      bjOff(w);
    auto tap = wt::text(kTapToClose, "DH", 24, wt::color("orange"));
    tap->setName("txt_tapToClose");
    tap->setPosition(350, 70);
    main->addChild(tap, 4);
  } else {
    if (bjBing(card)) bjOff(btnJinjie);
    if (auto j = bjJiang(card); j && j->whole("star") >= game_config::MAX_NUMSTAR)
      bjGrey(btnJinjie, true);
    if (card->getLevel() >= game_config::MAX_LV) bjGrey(btnShengji, true);
    chkLock->setSelected(isLocked(*card));
  }

  // 4. The handlers.
  btnClose->addTouchEventListener(bjOnUp(weak(), [](CBJView& v) { v.close(); }));
  btnShengji->addTouchEventListener(bjOnUp(weak(), [](CBJView& v) { v.openShengji(); }));
  btnJinjie->addTouchEventListener(bjOnUp(weak(), [](CBJView& v) { v.openJinjie(); }));
  chkLock->addEventListener(
      [w = weak()](const std::shared_ptr<engine::CheckBox>&, engine::CheckBox::EventType) {
        auto v = w.lock();
        if (v && !v->closed) v->toggleLock();
      });
  btnCloseSJ->addTouchEventListener(bjOnUp(weak(), [](CBJView& v) { v.closeShengji(); }));
  btnYj->addTouchEventListener(bjOnUp(weak(), [](CBJView& v) { v.pickAutomatically(); }));
  btnSj->addTouchEventListener(bjOnUp(weak(), [](CBJView& v) { v.pressLevelUp(); }));
  btnCloseJJ->addTouchEventListener(bjOnUp(weak(), [](CBJView& v) { v.closeJinjie(); }));
  btnJj->addTouchEventListener(bjOnUp(weak(), [](CBJView& v) { v.pressStarUp(); }));

  auto user = bjUser();
  newbie = user && user->isNewBie().value_or(false);
  if (newbie) {
    auto& bus = gUIEventMgr();
    bus.addListener(MT::NEWBIE_AGGR_BTN, kBJNewbieId,
                    bjLive(weak(), [](CBJView& v, const common::EventArgs& a) {
                      std::string which = a.getOr<std::string>(0, "");
                      if (which == "btn_sj") v.openShengji();
                      if (which == "btn_jj") v.openJinjie();
                    }));
    bus.addListener(
        MT::NEWBIE_BJ_XUANKA, kBJNewbieId,
        bjLive(weak(), [](CBJView& v, const common::EventArgs&) { v.pickAutomatically(); }));
    bus.addListener(MT::NEWBIE_BJ_SJ, kBJNewbieId,
                    bjLive(weak(), [](CBJView& v, const common::EventArgs&) { v.pressLevelUp(); }));
    bus.addListener(MT::NEWBIE_BJ_JJ, kBJNewbieId,
                    bjLive(weak(), [](CBJView& v, const common::EventArgs&) { v.pressStarUp(); }));
  }

  // 5. The back key closes it.
  handle = iUImgr::open(bjLive(weak(), [](CBJView& v) { v.close(); }));
  game_tools::animationOpen(main);
}

void CBJView::buildCardView() {
  obj->removeAllChildren();
  engine::Size area = obj->getContentSize();
  engine::Vec2 centre{area.width / 2, area.height / 2};
  bool drawable = bjDrawable(*card);
  if (!drawable)
    logger::warn("card detail: cannot draw " + (card->userData ? card->userData->dump() : "") +
                 ", shown as the default card");

  if (drawable) {
    auto stage =
        wt::image(bjJiang(card) ? bjJiang(card)->getStageFile() : bjBing(card)->getStageFile());
    stage->setName("img_stage");
    stage->setPosition(centre);
    stage->setScale(0.7f);
    stage->runAction(engine::Sequence::create(
        {engine::Spawn::create(
             {engine::ScaleTo::create(0.3, 1), engine::RotateBy::create(0.3, 90)}),
         engine::CallFunc::create([w = engine::WeakRef(stage)] {
           if (auto s = w.lock())
             s->runAction(
                 engine::RepeatForever::create(engine::RotateBy::create(kBJStageTurn, 360)));
         })}));
    obj->addChild(stage, 0);
  }
  if (auto j = bjJiang(card); j && drawable) {
    if (auto cfg = j->getArmatureYZFile())
      if (auto arm = scene_tools::createArmatureNode({cfg->Path, cfg->Node});
          arm && arm->hasData()) {
        arm->setName("arm_stand");
        arm->setPosition(centre);
        arm->playDefault(engine::Armature::kLoopRepeat);
        obj->addChild(arm, 1);
      }
  }
  engine::NodePtr portrait;
  if (drawable) {
    portrait = wt::image(bjJiang(card) ? bjJiang(card)->getBigFile() : bjBing(card)->getBigFile());
  } else {
    portrait = wt::image(wt::res("ComJiangCardDefault"));
  }
  portrait->setName("img_portrait");
  portrait->setPosition(centre.x, centre.y + 10);
  obj->addChild(portrait, 2);
  if (drawable) {
    engine::NodePtr mark;
    if (auto j = bjJiang(card)) {
      mark = wt::frameSprite(j->getFlagFile());
      mark->setPosition(60, area.height - 70);
    } else {
      mark = wt::image(bjBing(card)->getSmallNameFile());
      mark->setPosition(centre.x, 40);
    }
    mark->setName("img_mark");
    mark->setScale(1.2f);
    obj->addChild(mark, 3);
  }

  // The name in the grade's colour with a brown outline, over the right column.
  if (!name) {
    name = wt::text("", "DH", 30);
    name->setName("txt_name");
    name->setPosition(535, 918);
    wt::outline(*name, wt::color("brown"), 2);
    main->addChild(name, 3);
  }
  name->setString(bjName(*card));
  name->setTextColor(engine::Color4B(
      game_tools::getLevelColor(card->getColor()).value_or(engine::Color3B::white())));

  // The figure labels, tagged by their kind.
  static const char* const kNames[kBJFigureCount] = {"level", "exp", "power", "attk", "blood"};
  for (int f = 0; f < kBJFigureCount; ++f) {
    if (figures[f]) continue;
    engine::WidgetPtr label;
    if (f == kBJLevel) {
      label = wt::bmText("", "LvNum");
    } else {
      auto t = wt::text("", "DH", f == kBJExp ? 18 : 20,
                        f == kBJPower ? wt::color("orange") : engine::Color3B::white());
      label = t;
    }
    label->setName(kNames[f]);
    label->setTag(f);
    label->setAnchorPoint({0, 0.5f});
    label->setPosition(kBJValueX, kBJFigureY[f]);
    dt->addChild(label, 1);
    figures[f] = label;
  }

  // The text: the skill or the description.
  if (!desc) {
    desc = wt::textBox("", "DH", 22, wt::color("huibai"), {660, 270}, engine::TextHAlignment::LEFT);
    desc->setName("txt_desc");
    desc->setAnchorPoint({0, 1});
    desc->setPosition(20, 480);
    main->addChild(desc, 1);
  }
  if (auto j = bjJiang(card); j && drawable && !skillName) {
    skillName = wt::image(j->getSkillNameFile());
    skillName->setName("img_skillName");
    skillName->setPosition(190, 462);
    main->addChild(skillName, 2);
  }
  if (auto b = bjBing(card); b && !useLv) {
    useLv = wt::text("", "DH", 20);
    useLv->setName("txt_useLv");
    useLv->setAnchorPoint({0, 0.5f});
    useLv->setPosition(380, 525);
    main->addChild(useLv, 1);
  }
  refreshStars();
  refreshFigures();
}

void CBJView::refreshStars() {
  if (stars) stars->removeFromParent();
  stars.reset();
  auto j = bjJiang(card);
  if (!j) return;
  stars = engine::Node::create();
  stars->setName("star_row");
  stars->setPosition(535, 872);
  int n = j->whole("star");
  for (int i = 1; i <= game_config::MAX_NUMSTAR; ++i) {
    auto s = wt::frameSprite(wt::res(i <= n ? "CardStar" : "CardStarBg"));
    s->setName(i <= n ? "star_on" : "star_off");
    s->setPosition(static_cast<float>(i - 3) * 40, 0);
    stars->addChild(s);
  }
  main->addChild(stars, 3);
}

void CBJView::refreshFigures() {
  for (int f = 0; f < kBJFigureCount; ++f) {
    std::string value = bjFigure(*card, f);
    if (auto t = std::dynamic_pointer_cast<engine::Text>(figures[f])) t->setString(value);
    if (auto t = std::dynamic_pointer_cast<engine::TextBMFont>(figures[f])) t->setString(value);
  }
  const bool general = static_cast<bool>(bjJiang(card));
  desc->setString(std::string(general ? "技能:\n\n" : "描述:\n\n") + bjDescription(*card));
  if (auto b = bjBing(card); b && useLv) {
    int lv = b->getUseLv();
    auto user = bjUser();
    bool usable = user && lv <= user->getLevel();
    useLv->setString("使用等级: " + std::to_string(lv));
    useLv->setTextColor(engine::Color4B(wt::color(usable ? "green" : "red")));
  }
}

void CBJView::clearPreview() {
  preview->removeAllChildren();
  if (auto extra = nextStar.lock()) extra->removeFromParent();
}

void CBJView::showPreview(const CCardBase& next, bool levelling, bool overflow) {
  clearPreview();
  const engine::Color3B green = wt::color("green"), red = wt::color("red");
  for (int f = levelling ? 0 : kBJPower; f < kBJFigureCount; ++f) {
    auto label = figures[f];
    float right = kBJValueX + label->getContentSize().width * label->getScaleX();
    auto arrow = wt::image(wt::res("ComArrow"));
    arrow->setName(std::string("arrow_") + label->getName());
    arrow->setScale(0.35f);
    arrow->setPosition(right + 18, kBJFigureY[f]);
    preview->addChild(arrow);
    std::string value = bjFigure(next, f);
    engine::WidgetPtr shown;
    engine::Color3B colour = engine::Color3B::white();
    bool coloured = true;
    if (!levelling || f == kBJExp) {
      colour = green;
    } else if (f == kBJLevel) {
      coloured = false;
    } else {
      coloured = bjFigureValue(next, f) > bjFigureValue(*card, f);
      colour = green;
    }
    if (overflow) {
      colour = red;
      coloured = true;
    }
    if (f == kBJLevel) {
      auto t = wt::bmText(value, "LvNum");
      if (coloured) t->setColor(colour);
      shown = t;
    } else {
      auto t = wt::text(value, "DH", f == kBJExp ? 18 : 20,
                        coloured ? colour : engine::Color3B::white());
      shown = t;
    }
    shown->setName(std::string("next_") + label->getName());
    shown->setAnchorPoint({0, 0.5f});
    shown->setPosition(right + 34, kBJFigureY[f]);
    preview->addChild(shown);
  }
}

// ---- closing ----

void CBJView::close(bool animated) {
  if (closed) return;
  auto self = shared_from_this();
  if (sjOpen) closeShengji();
  if (jjOpen) closeJinjie();
  closed = true;
  iUImgr::release(handle);
  handle = 0;
  if (newbie)
    for (auto e : {MT::NEWBIE_AGGR_BTN, MT::NEWBIE_BJ_XUANKA, MT::NEWBIE_BJ_SJ, MT::NEWBIE_BJ_JJ})
      gUIEventMgr().removeListener(e, kBJNewbieId);
  if (auto& s = bjState(); s.view == self) s.view.reset();
  auto callback = std::move(onClose);
  onClose = nullptr;
  if (callback) callback();
  engine::WeakRef weakRoot(root);
  auto drop = [weakRoot] {
    if (auto r = weakRoot.lock()) r->removeFromParent();
  };
  if (animated && main->isRunning()) {
    game_tools::animationClose(main, drop);
  } else {
    drop();
  }
}

// ---- levelling ----

void CBJView::openShengji() {
  if (sjOpen || viewOnly) return;
  if (!sjReady) {
    sjReady = true;
    sjHint = wt::text(kChooseHint, "DH", 22, wt::color("huibai"));
    sjHint->setName("txt_hint");
    sjHint->setAnchorPoint({0, 0.5f});
    sjHint->setPosition(24, 468);
    shengji->addChild(sjHint, 2);
    if (bjJiang(card)) {
      auto recruit = wt::button(wt::res("BtnZX"), wt::res("BtnZXT"));
      recruit->setName("btn_recruit");
      recruit->setScale(0.6f);
      recruit->setPosition(520, 480);
      wt::onTouchUp(recruit, [] {
        gUIEventMgr().dispatchEvent(MT::UI_CHANGE, UIID.sgml);
        iUImgr::setReturnToWhere(UIID.tent);
      });
      shengji->addChild(recruit, 2);
    }
    sjCostLabel = wt::text("费用:", "DH", 22, wt::color("huibai"));
    sjCostLabel->setAnchorPoint({0, 0.5f});
    sjCostLabel->setPosition(236, 50);
    shengji->addChild(sjCostLabel, 2);
    sjPrice = wt::bmText("0", "Tongban");
    sjPrice->setName("txt_price");
    sjPrice->setAnchorPoint({0, 0.5f});
    sjPrice->setPosition(308, 50);
    shengji->addChild(sjPrice, 2);
  }
  bjGrey(btnSj, true);
  sjOpen = true;
  ++sjGen;
  chosen.clear();
  pricing = {};
  shengji->stopAllActions();
  shengji->setScale(1);
  shengji->setPosition(kBJPanelAt);
  shengji->setVisible(true);
  sjHandle = iUImgr::open(bjLive(weak(), [](CBJView& v) { v.closeShengji(); }));

  auto user = bjUser();
  std::vector<CardPtr> list = user ? materials(*user, *card) : std::vector<CardPtr>{};
  auto w = weak();
  game_tools::setListDataForCard(
      lsvSj, list, 2,
      [w](const CardPtr& c, bool) -> engine::WidgetPtr {
        auto cell = bjListRow(c);
        // A row built after the automatic pick chose its card takes the chosen look on its
        // first frame (the grid sets the plain background after building it).
        if (cell)
          cell->scheduleOnce(
              [w, weakCell = engine::WeakRef(cell), c] {
                auto v = w.lock();
                auto cl = weakCell.lockAs<engine::Widget>();
                if (v && cl && std::find(v->chosen.begin(), v->chosen.end(), c) != v->chosen.end())
                  bjBack(*cl, true);
              },
              0);
        return cell;
      },
      [w](const engine::WidgetPtr& sender, engine::Widget::TouchEventType t) {
        if (event::phase(t) != event::EventType::up || !sender) return;
        auto v = w.lock();
        if (!v || v->closed || !v->sjOpen) return;
        if (auto c = bjCardOf(*sender)) v->chooseMaterial(c, sender);
      });
  repriced();
  game_tools::animationOpen(shengji);
}

void CBJView::closeShengji() {
  if (!sjOpen) return;
  sjOpen = false;
  iUImgr::release(sjHandle);
  sjHandle = 0;
  lsvSj->removeAllItems();
  chosen.clear();
  pricing = {};
  if (sjPrice) {
    sjPrice->setString("0");
    sjPrice->setColor(engine::Color3B::white());
  }
  if (sjHint) sjHint->setString(kChooseHint);
  if (sjNoMoney) sjNoMoney->removeFromParent();
  sjNoMoney.reset();
  clearPreview();
  putAway(shengji, sjGen);
}

// A panel closes with the common closing animation and then waits off screen, hidden; an
// opening meanwhile (a new generation) keeps it where it is.
void CBJView::putAway(const std::shared_ptr<engine::Layout>& panel, unsigned& generation) {
  unsigned gen = ++generation;
  auto away = [w = weak(), weakPanel = engine::WeakRef(panel), &generation, gen] {
    auto v = w.lock();
    auto p = weakPanel.lockAs<engine::Layout>();
    if (!v || v->closed || !p || generation != gen) return;
    p->setPosition(kBJPanelAway);
    p->setScale(1);
    p->setVisible(false);
  };
  if (panel->isRunning()) {
    game_tools::animationClose(panel, away);
  } else {
    away();
  }
}

void CBJView::chooseMaterial(const CardPtr& c, const engine::WidgetPtr& cell) {
  auto it = std::find(chosen.begin(), chosen.end(), c);
  if (it != chosen.end()) {
    chosen.erase(it);
    if (cell) bjBack(*cell, false);
    repriced();
    return;
  }
  if (isLocked(*c)) {
    items::showTips(kLockedTip);
    return;
  }
  if (static_cast<int>(chosen.size()) >= kMaxMaterials) return;
  chosen.push_back(c);
  if (cell) bjBack(*cell, true);
  repriced();
}

void CBJView::repriced() {
  pricing = priceOf(*card, chosen, bjLordLevel());
  sjPrice->setString(bjText(pricing.price));
  bjGrey(btnSj, true);
  if (bjMoney() < pricing.price) {
    sjPrice->setColor(wt::color("red"));
    if (!sjNoMoney) {
      auto tip = items::getTips(kNoMoneyTip);
      tip->setName("img_noMoney");
      tip->setScale(0.5f);
      tip->setPosition(350, 280);
      shengji->addChild(tip, 10);
      sjNoMoney = tip;
    }
  } else {
    if (pricing.price > 0) bjGrey(btnSj, false);
    sjPrice->setColor(engine::Color3B::white());
    if (sjNoMoney) sjNoMoney->removeFromParent();
    sjNoMoney.reset();
  }
  if (!chosen.empty()) {
    sjHint->setString("已选材料  " + std::to_string(chosen.size()) + "/" +
                      std::to_string(kMaxMaterials));
    if (pricing.preview) {
      showPreview(*pricing.preview, true, pricing.overflow);
    } else {
      clearPreview();
    }
  } else {
    sjHint->setString(kChooseHint);
    clearPreview();
  }
}

// The first rows of the material list as the automatic pick reads them: each row's entries
// (which the grid keeps on the row, built or not).
std::vector<std::vector<CardPtr>> bjRows(const std::shared_ptr<engine::ListView>& list) {
  std::vector<std::vector<CardPtr>> rows;
  for (std::size_t r = 0; r < list->getItemCount() && r < kAutoPickRows; ++r) {
    auto row = list->getItem(r);
    auto* data = row ? row->fieldAs<std::vector<CardPtr>>("data") : nullptr;
    rows.push_back(data ? *data : std::vector<CardPtr>{});
  }
  return rows;
}

// The built cell of a card in the material list, if its row is built.
engine::WidgetPtr bjCellOf(const std::shared_ptr<engine::ListView>& list, const CardPtr& c) {
  for (const auto& row : list->getItems())
    for (const auto& child : row->getChildren())
      if (auto w = std::dynamic_pointer_cast<engine::Widget>(child); w && bjCardOf(*w) == c)
        return w;
  return nullptr;
}

void CBJView::pickAutomatically() {
  if (!sjOpen) return;
  auto picked = autoPick(bjRows(lsvSj), chosen, *card, bjMoney(), bjLordLevel());
  if (picked.size() == chosen.size()) return;
  for (std::size_t i = chosen.size(); i < picked.size(); ++i)
    if (auto cell = bjCellOf(lsvSj, picked[i])) bjBack(*cell, true);
  chosen = std::move(picked);
  repriced();
}

void CBJView::pressLevelUp() {
  if (!sjOpen || chosen.empty()) return;
  ask(levelUpQuestions(chosen, pricing.overflow), 0);
}

void CBJView::ask(const std::vector<Question>& questions, std::size_t i) {
  if (i >= questions.size()) {
    sendLevelUp();
    return;
  }
  // Each OK asks the next question; the last one sends. Cancel ends the chain.
  items::showMessageBox(kTipTitle,
                        questions[i] == Question::Quality ? kQualityQuestion : kOverflowQuestion,
                        bjLive(weak(), [questions, i](CBJView& v) {
                          if (v.sjOpen) v.ask(questions, i + 1);
                        }));
}

void CBJView::sendLevelUp() {
  auto user = bjUser();
  if (!user) return;
  std::vector<long long> ids;
  for (const auto& c : chosen) ids.push_back(bjId(*c));
  long long target = bjId(*card);
  int levelBefore = card->getLevel();
  global::loading();
  auto done = [w = weak(), levelBefore](int status) {
    global::loadingComplete();
    auto v = w.lock();
    bool live = v && !v->closed;
    if (status != 0) {
      game_tools::showError(status);
      return;
    }
    if (live) {
      v->closeShengji();
      v->levelUpEffect(levelBefore);
    } else {
      gUIEventMgr().dispatchEvent(MT::REFRESH_LIST);
    }
    gUIEventMgr().dispatchEvent(MT::LOAD_USERINFO);
  };
  if (bjJiang(card)) {
    user->jiangLevelUp(target, ids, done);
  } else {
    user->bingLevelUp(target, ids, done);
  }
}

void CBJView::levelUpEffect(int levelBefore) {
  scene_tools::playEffect(wt::res("MusicQianghua"));
  const auto& cfg = res_config::ARMATURE["Shengji"];
  auto arm = scene_tools::createArmatureNode({cfg.Path, cfg.Node});
  if (card->getLevel() >= game_config::MAX_LV) bjGrey(btnShengji, true);
  clearPreview();
  gUIEventMgr().dispatchEvent(MT::REFRESH_LIST);
  if (!arm || !arm->hasData()) {
    refreshFigures();
    return;
  }
  arm->setName("arm_shengji");
  engine::Size area = obj->getContentSize();
  arm->setPosition(area.width / 2, area.height / 2);
  obj->addChild(arm, 10);
  std::weak_ptr<engine::Armature> weakArm = arm;
  arm->setMovementCompleteCallback([w = weak(), weakArm, levelBefore](const std::string& movement) {
    auto a = weakArm.lock();
    auto v = w.lock();
    if (movement == "ExpUp") {
      if (!v || v->closed) return;
      if (v->card->getLevel() > levelBefore && a) {
        a->play("LevelUp", engine::Armature::kLoopOnce);
      } else if (a) {
        a->removeFromParent();
      }
      v->refreshFigures();
    } else if (a) {
      a->removeFromParent();
    }
  });
  arm->play("ExpUp", engine::Armature::kLoopOnce);
}

// ---- star raising ----

void CBJView::openJinjie() {
  auto target = bjJiang(card);
  if (!target || jjOpen || viewOnly) return;
  if (!jjReady) {
    jjReady = true;
    auto hint = wt::text(kStarHint, "DH", 22, wt::color("huibai"));
    hint->setName("txt_starHint");
    hint->setAnchorPoint({0, 0.5f});
    hint->setPosition(24, 468);
    jinjie->addChild(hint, 2);
  }
  if (target->whole("star") >= game_config::MAX_NUMSTAR) {
    items::showTips(kMaxStarTip, 1.5);
    return;
  }
  bjGrey(btnJj, true);
  jjOpen = true;
  ++jjGen;
  source.reset();
  jjRow.reset();
  jinjie->stopAllActions();
  jinjie->setScale(1);
  jinjie->setPosition(kBJPanelAt);
  jinjie->setVisible(true);
  jjHandle = iUImgr::open(bjLive(weak(), [](CBJView& v) { v.closeJinjie(); }));

  lsvJj->removeAllItems();
  auto user = bjUser();
  auto sources = user ? starSources(*user, *target) : std::vector<JiangPtr>{};
  if (sources.empty()) {
    common_tools::Json rec = target->userData ? target->userData->toJson() : common_tools::Json();
    rec["level"] = 1;
    rec["star"] = 0;
    rec["chuzhan"] = 0;
    rec.erase("lock");
    auto copy = CJiangData::newInstance1(rec);
    auto row = cards::getJiangListItem(copy);
    row->setTouchEnabled(false);
    row->setName("row_inert");
    row->setBackGroundImageMode(engine::Layout::BackGroundImageMode::CENTRE);
    row->setBackGroundImage(wt::res("ComListItem"));
    lsvJj->pushBackCustomItem(row);
    auto tip = items::getTips(kNoSourceTip);
    tip->setName("img_noSource");
    tip->setScale(0.5f);
    tip->setPosition(250, 50);
    jinjie->addChild(tip, 10);
    jjNoSource = tip;
  } else {
    auto w = weak();
    for (const auto& s : sources) {
      auto row = cards::getJiangListItem(s);
      row->setName(std::to_string(bjId(*s)));
      row->setBackGroundImageMode(engine::Layout::BackGroundImageMode::CENTRE);
      row->setBackGroundImage(wt::res("ComListItem"));
      row->addTouchEventListener(
          [w](const engine::WidgetPtr& sender, engine::Widget::TouchEventType t) {
            if (event::phase(t) != event::EventType::up) return;
            auto v = w.lock();
            if (v && !v->closed && v->jjOpen) v->chooseSource(sender);
          });
      lsvJj->pushBackCustomItem(row);
    }
    chooseSource(lsvJj->getItem(0));
  }

  // The next star's preview.
  auto next = target->getNextStarInstance();
  showPreview(*next, false, false);
  if (stars) {
    int slot = target->whole("star") + 1;
    auto star = wt::frameSprite(wt::res("CardStar"));
    star->setName("star_next");
    nextStar = engine::WeakRef(star);
    star->setPosition(static_cast<float>(slot - 3) * 40, 0);
    stars->addChild(star, 1);
  }
  skill->removeAllChildren();
  auto head = wt::text("技能提升: ", "DH", 22, wt::color("green"));
  head->setName("txt_skillUp");
  head->setAnchorPoint({0, 1});
  head->setPosition(6, 294);
  skill->addChild(head);
  auto text = wt::textBox(next->getDescription(), "DH", 20, wt::color("huibai"), {318, 250},
                          engine::TextHAlignment::LEFT);
  text->setName("txt_skillNext");
  text->setAnchorPoint({0, 1});
  text->setPosition(6, 262);
  skill->addChild(text);
  game_tools::animationOpen(jinjie);
}

void CBJView::closeJinjie() {
  if (!jjOpen) return;
  jjOpen = false;
  iUImgr::release(jjHandle);
  jjHandle = 0;
  lsvJj->removeAllItems();
  source.reset();
  jjRow.reset();
  if (jjNoSource) jjNoSource->removeFromParent();
  jjNoSource.reset();
  clearPreview();
  skill->removeAllChildren();
  putAway(jinjie, jjGen);
}

void CBJView::chooseSource(const engine::WidgetPtr& row) {
  if (!row) return;
  auto c = bjJiang(bjCardOf(*row));
  if (!c) return;
  if (isLocked(*c)) {
    items::showTips(kLockedTip);
    return;
  }
  if (row == jjRow) return;
  if (jjRow) bjBack(*jjRow, false);
  bjBack(*row, true);
  jjRow = row;
  source = c;
  bjGrey(btnJj, false);
}

void CBJView::pressStarUp() {
  auto target = bjJiang(card);
  if (!jjOpen || !target || !source) return;
  if (target->whole("star") >= game_config::MAX_NUMSTAR) return;
  if (source->whole("star") > target->whole("star")) return;
  auto user = bjUser();
  if (!user) return;
  global::loading();
  user->jiangStarUp(bjId(*target), bjId(*source), [w = weak(), target](int status) {
    global::loadingComplete();
    if (status != 0) {
      game_tools::showError(status);
      return;
    }
    auto v = w.lock();
    if (v && !v->closed) {
      v->closeJinjie();
      v->starUpEffect();
    } else {
      gUIEventMgr().dispatchEvent(MT::REFRESH_LIST);
    }
    if (target->num("chuzhan") > 0) gUIEventMgr().dispatchEvent(MT::LOAD_USERINFO);
  });
}

void CBJView::starUpEffect() {
  scene_tools::playEffect(wt::res("MusicJinjie"));
  // Held: the star panel's closing animation, which ends during the effect, gives touch back
  // without the hold and so leaves the effect's lock standing.
  global::setTouchEnabled(false, true);
  auto guard = std::make_shared<CBJStarGuard>();
  guard->setName("star_guard");
  const auto& cfg = res_config::ARMATURE["Jinjie"];
  auto arm = scene_tools::createArmatureNode({cfg.Path, cfg.Node});
  if (auto j = bjJiang(card); j && j->whole("star") >= game_config::MAX_NUMSTAR)
    bjGrey(btnJinjie, true);
  gUIEventMgr().dispatchEvent(MT::REFRESH_LIST);
  if (!arm || !arm->hasData()) {
    // Nothing to wait for: the lock comes off at once.
    guard->unlock();
    refreshStars();
    refreshFigures();
    return;
  }
  engine::Size area = obj->getContentSize();
  guard->setPosition(area.width / 2, area.height / 2);
  guard->addChild(arm);
  obj->addChild(guard, 10);
  std::weak_ptr<CBJStarGuard> weakGuard = guard;
  std::weak_ptr<engine::Armature> weakArm = arm;
  arm->setMovementCompleteCallback([w = weak(), weakGuard, weakArm](const std::string&) {
    auto a = weakArm.lock();  // alive until the callback returns
    auto g = weakGuard.lock();
    if (auto v = w.lock(); v && !v->closed) {
      v->refreshStars();
      v->refreshFigures();
    }
    if (g) {
      g->unlock();
      g->removeFromParent();
    }
  });
  arm->playDefault(engine::Armature::kLoopOnce);
}

// ---- locking ----

void CBJView::toggleLock() {
  bool on = chkLock->isSelected();
  setLocked(*card, on);
  showLockMessage(on ? kLockedMessage : kUnlockedMessage);
  chkLock->setTouchEnabled(false);
  chkLock->scheduleOnce(bjLive(weak(), [](CBJView& v) { v.chkLock->setTouchEnabled(true); }),
                        kBJLockPause);
  gUIEventMgr().dispatchEvent(MT::REFRESH_LIST);
}

void CBJView::showLockMessage(const std::string& text) {
  if (auto old = lockMessage.lock()) old->removeFromParent();
  auto t = wt::text(text, "DH", 20, wt::color("yellow"));
  t->setName("txt_lockMessage");
  lockMessage = engine::WeakRef(t);
  t->setAnchorPoint({0, 0.5f});
  t->setPosition(24, 150);
  t->runAction(engine::Sequence::create({engine::DelayTime::create(kBJLockMessage),
                                         engine::FadeOut::create(kBJLockFade),
                                         engine::RemoveSelf::create()}));
  root->addChild(t, 20);
}

// ---- the overlay module ----

class CBingJiangOverlay : public screen_registry::COverlayModule {
 public:
  void getLayout(const engine::NodePtr& parent, const common::EventArgs& args) override {
    CardPtr card;
    if (auto c = args.tryGet<CardPtr>(0)) card = *c;
    if (auto j = args.tryGet<JiangPtr>(0)) card = *j;
    if (auto b = args.tryGet<BingPtr>(0)) card = *b;
    if (!card) {
      logger::warn("card detail: opened without a card, nothing shown");
      return;
    }
    std::function<void()> callback;
    if (auto f = args.tryGet<std::function<void()>>(2)) callback = *f;
    mBingJiang::getLayout(parent, card, args.getOr<bool>(1, false), std::move(callback),
                          args.getOr<int>(3, 0));
  }
};

}  // namespace

// ---- the rules ----

bool isLocked(const CCardBase& card) {
  const auto* v = card.userData ? card.userData->find("lock") : nullptr;
  if (!v) return false;
  return v->is_boolean() ? v->get<bool>() : (v->is_number() && v->get<double>() != 0);
}

void setLocked(CCardBase& card, bool locked) {
  if (!card.userData) return;
  auto list = card.getBJType() == game_config::BJT.jiang ? local_data::IdList::LockJiangs
                                                         : local_data::IdList::LockBings;
  long long id = bjId(card);
  auto ids = local_data::getIdList(list);
  if (locked) {
    ids.push_back(id);
    (*card.userData)["lock"] = true;
  } else {
    if (auto it = std::find(ids.begin(), ids.end(), id); it != ids.end()) ids.erase(it);
    card.userData->erase("lock");
  }
  local_data::setIdList(list, ids);
}

std::vector<CardPtr> materials(const data_manager::CUser& user, const CCardBase& target) {
  std::vector<CardPtr> out;
  long long id = bjId(target);
  if (target.getBJType() == game_config::BJT.jiang) {
    for (const auto& j : game_tools::sortByColorReversed(user.getNoUseJiangs()))
      if (bjId(*j) != id) out.push_back(j);
  } else {
    for (const auto& b : game_tools::sortByColorReversed(user.getNoUseBings()))
      if (bjId(*b) != id) out.push_back(b);
  }
  return out;
}

Pricing priceOf(const CCardBase& target, const std::vector<CardPtr>& selection, int maxLevel) {
  Pricing out;
  if (selection.empty()) return out;
  if (auto* j = dynamic_cast<const CJiangData*>(&target)) {
    auto r = j->calcLevelUpMoney(selection, maxLevel);
    out = {r.price, r.card, r.overflow};
  } else if (auto* b = dynamic_cast<const CBingData*>(&target)) {
    auto r = b->calcLevelUpMoney(selection, maxLevel);
    out = {r.price, r.card, r.overflow};
  }
  return out;
}

std::vector<CardPtr> autoPick(const std::vector<std::vector<CardPtr>>& rows,
                              std::vector<CardPtr> selection, const CCardBase& target, double money,
                              int maxLevel) {
  std::size_t walked = 0;
  for (const auto& row : rows) {
    if (walked++ >= static_cast<std::size_t>(kAutoPickRows)) break;
    for (const auto& c : row) {
      if (static_cast<int>(selection.size()) >= kMaxMaterials) return selection;
      if (!c) break;
      if (std::find(selection.begin(), selection.end(), c) != selection.end()) continue;
      if (c->getColor() >= game_config::CLR.Blue || isLocked(*c)) continue;
      auto trial = selection;
      trial.push_back(c);
      auto p = priceOf(target, trial, maxLevel);
      if (money < p.price || p.overflow) break;
      selection = std::move(trial);
    }
  }
  return selection;
}

std::vector<Question> levelUpQuestions(const std::vector<CardPtr>& selection, bool overflow) {
  std::vector<Question> out;
  for (const auto& c : selection)
    if (c && c->getColor() > game_config::CLR.Green) {
      out.push_back(Question::Quality);
      break;
    }
  if (overflow) out.push_back(Question::Overflow);
  return out;
}

std::vector<JiangPtr> starSources(const data_manager::CUser& user, const CJiangData& target) {
  std::vector<JiangPtr> out;
  long long id = bjId(target);
  int star = target.whole("star");
  for (const auto& j : user.getNoUseJiangs())
    if (j->oType == target.oType && j->getColor() == target.getColor() && bjId(*j) != id &&
        j->whole("star") <= star)
      out.push_back(j);
  return game_tools::sortByColor(out);
}

// ---- the entry ----

void getLayout(const engine::NodePtr& parent, const CardPtr& target, bool isShow,
               std::function<void()> closeCallback, int panel) {
  if (!parent || !target) return;
  if (auto old = bjState().view) old->close(false);
  auto view = std::make_shared<CBJView>();
  view->card = target;
  view->viewOnly = isShow;
  view->onClose = std::move(closeCallback);
  bjState().view = view;
  view->build(parent);
  if (!isShow) {
    if (panel == kPanelShengji) view->openShengji();
    if (panel == kPanelJinjie) view->openJinjie();
  }
}

screen_registry::OverlayPtr module() {
  static auto overlay = std::make_shared<CBingJiangOverlay>();
  return overlay;
}

bool isOpen() {
  return static_cast<bool>(bjState().view);
}

CardPtr shownCard() {
  auto v = bjState().view;
  return v ? v->card : nullptr;
}

namespace testing {
std::shared_ptr<engine::Layout> root() {
  auto v = bjState().view;
  return v ? v->root : nullptr;
}
std::vector<CardPtr> selection() {
  auto v = bjState().view;
  return v ? v->chosen : std::vector<CardPtr>{};
}
JiangPtr starSource() {
  auto v = bjState().view;
  return v ? v->source : nullptr;
}
bool shengjiOpen() {
  auto v = bjState().view;
  return v && v->sjOpen;
}
bool jinjieOpen() {
  auto v = bjState().view;
  return v && v->jjOpen;
}
void reset() {
  if (auto v = bjState().view) v->close(false);
  bjState().view.reset();
}
}  // namespace testing

}  // namespace mBingJiang
