#include "tutorial/newbie_army.h"

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

#include "army/mBingJiang.h"
#include "common/event.h"
#include "common/global.h"
#include "common/logger.h"
#include "common/scene_tools.h"
#include "config/game_config.h"
#include "config/res_config.h"
#include "data/data_manager_login.h"
#include "data/local_data.h"
#include "data/user.h"
#include "engine/action.h"
#include "engine/armature.h"
#include "engine/button.h"
#include "engine/image_view.h"
#include "engine/layout_reader.h"
#include "engine/text.h"
#include "engine/weak_ref.h"
#include "tutorial/newbie.h"
#include "tutorial/newbie_walk.h"
#include "widgets/game_tools.h"
#include "widgets/widget_tools.h"

namespace newbie_army {

namespace {

namespace MT = event::MessageType;
namespace nw = newbie_walk;
namespace wt = widget_tools;
using res_config::UIID;
using TouchType = engine::Widget::TouchEventType;

// The continue arrow's pulse.
constexpr double kArmyPulse = 0.2;
constexpr float kArmyPulseScale = 0.9f;

void armySend(std::string_view event) {
  gUIEventMgr().dispatchEvent(event);
}

// ---- step 3 ----

struct CArmyGift {
  std::weak_ptr<engine::Layout> presentation;
  std::weak_ptr<engine::ImageView> box, adviser;
  std::weak_ptr<engine::Button> ok;
};

void armySetOk(const CArmyGift& g, bool on) {
  if (auto ok = g.ok.lock()) {
    ok->setVisible(on);
    ok->setTouchEnabled(on);
    ok->setBright(on);
  }
}

// The gift general's card as the presentation shows it: its portrait in the upper middle; in
// the detail area its flag, five star slots, name, skill and figures.
void armyShowGift(const std::shared_ptr<engine::Layout>& presentation,
                  const game_config::JiangPtr& gift) {
  if (!gift) return;
  auto portrait = wt::image(gift->getBigFile());
  portrait->setName("newbie_gift_portrait");
  portrait->setPosition(360, 820);
  presentation->addChild(portrait, 1);

  auto detail = nw::run().parts.giftDetail;
  if (!detail) return;
  const engine::Size ds = detail->getContentSize();
  auto flag = wt::image(gift->getFlagFile(), true);
  flag->setPosition(70, ds.height - 70);
  detail->addChild(flag, 1);
  const int stars = gift->whole(game_config::CardRecord::Field::star);
  for (int i = 1; i <= game_config::MAX_NUMSTAR; ++i) {
    auto star = wt::image(wt::res(i <= stars ? "CardStar" : "CardStarBg"), true);
    star->setPosition(180 + 44 * static_cast<float>(i - 1), ds.height - 44);
    detail->addChild(star, 1);
  }
  auto name = wt::text(gift->getName(), "DH", 34,
                       game_tools::getLevelColor(gift->getColor()).value_or(wt::color("white")));
  wt::outline(*name, wt::color("brown"), 2);
  name->setAnchorPoint({0, 0.5f});
  name->setPosition(170, ds.height - 100);
  detail->addChild(name, 1);

  auto caption = wt::text(kSkillCaption, "DH", 26, wt::color("yellow"));
  caption->setAnchorPoint({0, 0.5f});
  caption->setPosition(30, ds.height - 160);
  detail->addChild(caption, 1);
  auto skill = wt::image(gift->getSkillNameFile());
  skill->setScale(0.4f);
  skill->setAnchorPoint({0, 0.5f});
  skill->setPosition(110, ds.height - 160);
  detail->addChild(skill, 1);
  auto desc = wt::textBox(gift->getDescription(), "DH", 22, wt::color("white"), {ds.width - 60, 80},
                          engine::TextHAlignment::LEFT);
  desc->setAnchorPoint({0, 1});
  desc->setPosition(30, ds.height - 185);
  detail->addChild(desc, 1);

  const std::pair<const char*, double> figures[] = {{"CardAtt", gift->getPlusAttack()},
                                                    {"CardBlood", gift->getPlusLife()}};
  float x = 60;
  for (const auto& [icon, value] : figures) {
    auto pic = wt::image(wt::res(icon), true);
    pic->setPosition(x, 40);
    detail->addChild(pic, 1);
    auto figure = wt::text(game_config::formatNumber(value), "DH", 26);
    figure->setAnchorPoint({0, 0.5f});
    figure->setPosition(x + 30, 40);
    detail->addChild(figure, 1);
    x += 280;
  }
}

// The real cards back in place of the roster; the deployed maps rebuilt from their slots.
void armyRestoreCards() {
  auto& r = nw::run();
  auto user = getCurrentUserData();
  if (!user || !r.tmpBings || !r.tmpJiangs) return;
  user->bings = newbie::copyBings(*r.tmpBings);
  user->jiangs = newbie::copyJiangs(*r.tmpJiangs);
  user->usingBingIDs = newbie::deployedOf(*user->bings);
  user->usingJiangIDs = newbie::deployedOf(*user->jiangs);
  r.tmpBings.reset();
  r.tmpJiangs.reset();
  user->clearCache();
}

void armyGiftDetail() {
  auto& r = nw::run();
  mBingJiang::getLayout(r.group, r.gift, true, nw::live([] {
                          auto& r2 = nw::run();
                          if (r2.parts.gift) r2.parts.gift->removeFromParent();
                          r2.overlay.clearAll();
                          newbie::runStep(4);
                        }));
}

// The composing animation over the tutorial, touch locked meanwhile; the card detail between
// its two movements.
void armyCompose() {
  auto& r = nw::run();
  global::setTouchEnabled(false);
  const auto& cfg = res_config::ARMATURE["HCWJ"];
  auto anim = scene_tools::createArmatureNode({cfg.Path, cfg.Node});
  if (!anim || !r.group) {
    global::setTouchEnabled(true);
    armyGiftDetail();
    return;
  }
  auto layer = engine::Layout::create();
  layer->setName("newbie_compose");
  layer->setContentSize({720, 1280});
  anim->setPosition(360, 640);
  layer->addChild(anim);
  r.group->addWidget(layer, 20);
  engine::WeakRef weakLayer(layer);
  engine::WeakRef weakAnim(anim);
  anim->setMovementCompleteCallback([weakLayer, weakAnim](const std::string& m) {
    if (m == "1") {
      scene_tools::playEffect(res_config::RES["MusicHecheng"]);
      armyGiftDetail();
      // The next movement starts on the next frame, outside this one's end.
      scene_tools::delayCall(0, [weakAnim] {
        if (auto a = weakAnim.lockAs<engine::Armature>()) a->play("2", engine::Armature::kLoopOnce);
      });
    } else if (m == "2") {
      scene_tools::delayCall(0, [weakLayer] {
        if (auto l = weakLayer.lock()) l->removeFromParent();
      });
      global::setTouchEnabled(true);
    }
  });
  anim->play("1", engine::Armature::kLoopOnce);
}

void armyGiftOk(const std::shared_ptr<CArmyGift>& g) {
  armySetOk(*g, false);
  nw::save(4, true, nw::liveWith<int>([g](int status) {
             if (status != 0) {
               game_tools::showError(status);
               // OK stays on: its next tap asks again.
               armySetOk(*g, true);
               return;
             }
             armyRestoreCards();
             armyCompose();
           }));
}

void armyPulse(const engine::NodePtr& arrow) {
  arrow->runAction(engine::RepeatForever::create(
      engine::Sequence::create({engine::ScaleTo::create(kArmyPulse, kArmyPulseScale),
                                engine::ScaleTo::create(kArmyPulse, 1)})));
}

// ---- step 4 ----

void army4Got() {
  nw::hideBubble();
  gUIEventMgr().dispatchEvent(MT::UI_CHANGE, UIID.home);
  nw::clears(nw::live([] {
    nw::showGotItems(kSoldiersTitle, giftSoldierItems(), nw::live([] {
                       nw::removePanel();
                       newbie::runStep(5);
                     }));
  }));
}

void army4Deploy() {
  nw::hideFinger();
  nw::save(5, true, nw::liveWith<int>([](int status) {
             if (status != 0) {
               game_tools::showError(status);
               // The hole over the entry stays live: its next tap saves again.
               nw::armHole(army4Deploy);
               return;
             }
             gUIEventMgr().dispatchEvent(MT::NEWBIE_CHUZHAN, 1);
             nw::hideBubble();
             nw::dimAll(true, nw::live([] {
                          nw::bubbleText(kStep4Great);
                          nw::bubbleArrow(true);
                          nw::showBubble();
                          nw::onPanelTap(army4Got);
                        }));
           }));
}

void army4Entry() {
  gUIEventMgr().dispatchEvent(MT::NEWBIE_CLICK_ZX_WJ, 0);
  nw::bubbleText(kStep4TapGeneral);
  nw::point({nw::Look::Pointing, &nw::targets::ZXFirstEntry}, army4Deploy,
            [](const engine::Rect& hole) { nw::showBubble(hole); });
}

void army4Slot() {
  nw::hideBubble();
  nw::clears(nw::live([] {
    nw::bubbleText(kStep4TapSlot);
    nw::bubbleArrow(false);
    nw::point({nw::Look::Pointing, &nw::targets::ZXGeneral1}, army4Entry,
              [](const engine::Rect& hole) { nw::showBubble(hole); });
  }));
}

void army4Formation() {
  gUIEventMgr().dispatchEvent(MT::OPEN_MODULE, UIID.zhenxing);
  nw::hideBubble();
  nw::hideFinger();
  nw::dimAll(true, nw::live([] {
               nw::bubbleText(kStep4Why);
               nw::bubbleArrow(true);
               nw::showBubble();
               nw::onPanelTap([] {
                 const auto& gift = nw::run().gift;
                 nw::bubbleText(step4TryText(gift ? gift->getName() : ""));
                 nw::onPanelTap(army4Slot);
               });
             }));
}

void army4ToFormation() {
  nw::bubbleText(kStep4ToFormation);
  nw::bubbleArrow(false);
  nw::point({nw::Look::Quick, &nw::targets::CampFormation}, army4Formation,
            [](const engine::Rect& hole) { nw::showBubble(hole); });
}

void army4Camp() {
  gUIEventMgr().dispatchEvent(MT::UI_CHANGE, UIID.tent);
  nw::hideBubble();
  nw::hideFinger();
  nw::bubbleText(kStep4ThisOne);
  nw::bubbleArrow(true);
  nw::point(
      {nw::Look::Spot, &nw::targets::CampFirstJiang, false, zhezhao::kFingerScale, true}, nullptr,
      [](const engine::Rect& hole) { nw::slideBubble(hole); },
      [] { nw::onPanelTap(army4ToFormation); });
}

void army4Enter() {
  nw::bubbleText(kStep4Enter);
  nw::bubbleArrow(false);
  nw::point({nw::Look::Quick, &nw::targets::CampEntry}, army4Camp,
            [](const engine::Rect& hole) { nw::showBubble(hole); });
}

// ---- step 5 ----

void army5Done() {
  armySend(MT::NEWBIE_CLOSE_ZX_LIST);
  nw::dimAll(false);
  nw::bubbleText(kStep5Done);
  nw::bubbleArrow(true);
  nw::showBubble();
  nw::onPanelTap([] {
    nw::bubbleText(kStep5Next);
    nw::onPanelTap([] {
      nw::removePanel();
      gUIEventMgr().dispatchEvent(MT::UI_CHANGE, UIID.home);
      newbie::runStep(6);
    });
  });
}

void army5Swap();

void army5Failed(int status) {
  global::loadingComplete();
  game_tools::showError(status);
  // The hole over the soldier list stays live: its next tap runs the swap again.
  nw::armHole(army5Swap);
}

void army5Deploy() {
  auto user = getCurrentUserData();
  if (!user) return global::loadingComplete();
  std::map<int, game_config::BingPtr> deployed;
  for (const auto& b : user->getUsingBings())
    deployed[b->whole(game_config::CardRecord::Field::chuzhan)] = b;
  const auto spare = user->getNoUseBings();
  const auto choice = swapChoice(deployed, spare);
  // Every spare soldier is locked on this device, the chosen ones too.
  std::vector<long long> ids;
  for (const auto& b : spare) {
    ids.push_back(b->whole(game_config::CardRecord::Field::id));
    if (b->userData) (*b->userData)["lock"] = true;
  }
  local_data::setIdList(local_data::IdList::LockBings,
                        withLocked(local_data::getIdList(local_data::IdList::LockBings), ids));
  std::map<long long, game_config::BingPtr> cards;
  for (const auto& [id, slot] : choice)
    if (auto it = user->bings->find(id); it != user->bings->end()) cards[id] = it->second;
  if (cards.empty()) {
    // Nothing to swap: the formation stays as it stands.
    global::loadingComplete();
    return army5Done();
  }
  user->setBingsChuZhan(cards, choice, nw::liveWith<int>([](int status) {
                          if (status != 0) return army5Failed(status);
                          global::loadingComplete();
                          army5Done();
                        }));
}

void army5Swap() {
  nw::save(6, true, nw::liveWith<int>([](int status) {
             if (status != 0) {
               game_tools::showError(status);
               nw::armHole(army5Swap);
               return;
             }
             // The busy overlay stands again for the deployment.
             global::loading();
             army5Deploy();
           }));
}

void army5Soldiers() {
  armySend(MT::NEWBIE_CLICK_ZX_SB);
  nw::point({nw::Look::Flash, &nw::targets::ZXFirstEntry}, army5Swap);
}

void army5Camp() {
  nw::walkToEditorSlot(nw::targets::ZXSoldier4, army5Soldiers);
}

}  // namespace

std::string step4TryText(const std::string& name) {
  return "现在我们来试一下\n将 " + name + " 派遣上阵！";
}

const std::vector<int>& giftSoldierItems() {
  static const std::vector<int> ids = {4340, 4365, 4390, 4415, 4440, 4465};
  return ids;
}

std::map<long long, int> swapChoice(const std::map<int, game_config::BingPtr>& deployed,
                                    const std::vector<game_config::BingPtr>& spare) {
  std::map<long long, int> choice;
  for (int slot = 1; slot <= 4; ++slot) {
    auto held = deployed.find(slot);
    if (held == deployed.end() || !held->second) continue;
    const int kind = held->second->whole(game_config::CardRecord::Field::btype);
    for (const auto& b : spare) {
      if (!b || b->whole(game_config::CardRecord::Field::btype) != kind) continue;
      choice[b->whole(game_config::CardRecord::Field::id)] = slot;
      break;
    }
  }
  return choice;
}

std::vector<long long> withLocked(const std::vector<long long>& listed,
                                  const std::vector<long long>& ids) {
  std::vector<long long> out;
  std::set<long long> seen;
  for (const auto& list : {listed, ids})
    for (long long id : list)
      if (seen.insert(id).second) out.push_back(id);
  return out;
}

void step3() {
  auto& r = nw::run();
  if (!r.widget) return;
  auto presentation = r.parts.gift;
  auto box = r.parts.giftBox;
  auto ok = r.parts.giftOk;
  if (!presentation || !box || !ok) return;
  presentation->setPosition(0, 0);
  presentation->setVisible(true);
  presentation->setTouchEnabled(false);
  auto g = std::make_shared<CArmyGift>();
  g->presentation = presentation;
  g->box = box;
  g->ok = ok;
  box->setVisible(false);
  armySetOk(*g, false);
  wt::onTouchUp(ok, nw::live([g] { armyGiftOk(g); }));
  ok->setTouchEnabled(false);
  presentation->setField("newbie_gift", g);

  // The speech: the adviser's line in the box with the pulsing arrow, the portrait beside it.
  const engine::Size bs = box->getContentSize();
  auto line = wt::textBox(kGiftLine, "DH", 26, wt::color("brown"), {bs.width - 110, bs.height - 40},
                          engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
  line->setPosition(bs.width / 2 + 5, bs.height / 2 + 5);
  box->addChild(line, 1);
  auto arrow = wt::image(wt::res("ComHuiChe"));
  arrow->setPosition(bs.width - 40, 34);
  box->addChild(arrow, 2);
  armyPulse(arrow);
  auto adviser = wt::image(wt::res("ComNPC"));
  adviser->setPosition(box->getPositionX() - bs.width / 2 - 20, box->getPositionY() + 10);
  adviser->setVisible(false);
  presentation->addChild(adviser, 3);
  g->adviser = adviser;

  armyShowGift(presentation, r.gift);

  // Laid off-screen and cleared at once, so the presentation shows undimmed.
  r.overlay.setMask(presentation, {-1000, -1000}, 0, 0);
  r.overlay.openMask(nw::live([g] {
    auto p = g->presentation.lock();
    if (!p) return;
    if (auto b = g->box.lock()) b->setVisible(true);
    if (auto a = g->adviser.lock()) a->setVisible(true);
    p->setTouchEnabled(true);
    p->addTouchEventListener([g](const engine::WidgetPtr& sender, TouchType t) {
      if (t != TouchType::ENDED || !sender) return;
      sender->addTouchEventListener(nullptr);
      sender->setTouchEnabled(false);
      armySetOk(*g, true);
      if (auto b = g->box.lock()) b->setVisible(false);
      if (auto a = g->adviser.lock()) a->setVisible(false);
    });
  }));
}

void step4() {
  if (!nw::newPanel()) return;
  nw::newFinger();
  nw::newBubble(kStep4Start, true);
  nw::dimAll(true, nw::live([] { nw::run().overlay.quickFlashBorder(); }));
  nw::slideBubble();
  nw::after(kStep4FirstTap, [] { nw::onPanelTap(army4Enter); });
}

void step5() {
  nw::talkStart(kStep5Start, false, kStep5FirstTap, true, army5Camp);
}

}  // namespace newbie_army
