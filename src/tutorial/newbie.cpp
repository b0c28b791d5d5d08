#include "tutorial/newbie.h"

#include <array>
#include <functional>
#include <utility>

#include "common/event.h"
#include "common/global.h"
#include "common/logger.h"
#include "common/scene_tools.h"
#include "config/res_config.h"
#include "data/data_manager.h"
#include "data/data_manager_login.h"
#include "data/user.h"
#include "engine/button.h"
#include "engine/image_view.h"
#include "engine/layout_reader.h"
#include "shell/tutorial_entry.h"
#include "tutorial/newbie_army.h"
#include "tutorial/newbie_config.h"
#include "tutorial/newbie_growth.h"
#include "tutorial/newbie_opening.h"
#include "tutorial/newbie_task.h"
#include "tutorial/newbie_walk.h"
#include "zhengzhan/uFightResult.h"

namespace newbie {

namespace {

namespace MT = event::MessageType;
namespace nw = newbie_walk;

const common::ListenerId kNewbieLogoutId(&nw::run(), "newbie_logout");

using NewbieStepFn = void (*)();
const std::array<NewbieStepFn, kLastStep + 1>& newbieSteps() {
  static const std::array<NewbieStepFn, kLastStep + 1> steps = {
      newbie_opening::step0, newbie_opening::step1, newbie_opening::step2, newbie_army::step3,
      newbie_army::step4,    newbie_army::step5,    newbie_task::step6,    newbie_task::step7,
      newbie_growth::step8,  newbie_growth::step9,  newbie_growth::step10, newbie_growth::step11};
  return steps;
}

// The tutorial roster in place of the player's cards, the real ones kept for step 3.
void newbieInstallRoster(const data_manager::UserPtr& user) {
  auto& r = nw::run();
  r.tmpBings = user->bings ? copyBings(*user->bings) : decltype(r.tmpBings)::value_type{};
  r.tmpJiangs = user->jiangs ? copyJiangs(*user->jiangs) : decltype(r.tmpJiangs)::value_type{};
  newbie_config::setNewBieUserData(user);
  nw::reloadUserInfo();
}

}  // namespace

namespace {
// New cards made from the records of `cards` (a card without a record is left out).
template <class Card, class Make>
std::map<long long, Card> copyCards(const std::map<long long, Card>& cards, Make make) {
  std::map<long long, Card> out;
  for (const auto& [id, card] : cards)
    if (card && card->userData)
      if (auto copy = make(card->userData->toJson())) out[id] = copy;
  return out;
}
}  // namespace

std::map<long long, game_config::BingPtr> copyBings(
    const std::map<long long, game_config::BingPtr>& cards) {
  return copyCards(cards, [](const common_tools::Json& r) { return data_manager::makeBing(r); });
}

std::map<long long, game_config::JiangPtr> copyJiangs(
    const std::map<long long, game_config::JiangPtr>& cards) {
  return copyCards(cards, [](const common_tools::Json& r) { return data_manager::makeJiang(r); });
}

void getLayout(const engine::NodePtr& parent, int nb) {
  if (!parent || nb < kFirstStep || nb > kLastStep) return;
  auto user = getCurrentUserData();
  if (!user) return;
  release();
  auto& r = nw::run();
  r.group = engine::TouchGroup::create();
  parent->addChild(r.group, 10);
  r.widget = std::dynamic_pointer_cast<engine::Layout>(
      engine::LayoutReader::load("UI/Newbie/Newbie.ExportJson"));
  if (!r.widget) throw engine::Error("UI/Newbie/Newbie.ExportJson: the root is not a panel");
  r.group->addWidget(r.widget);
  auto& p = r.parts;
  p.touchModule = engine::findWidget<engine::Layout>(r.widget.get(), "touchModule");
  p.naming = engine::findWidget<engine::Layout>(r.widget.get(), "step_1");
  p.namingBox = engine::findWidget<engine::ImageView>(p.naming.get(), "img_duihua");
  p.skip = engine::findWidget<engine::Button>(p.naming.get(), "btn_tiaoguo");
  p.nameOk = engine::findWidget<engine::Button>(p.naming.get(), "btn_nameOK");
  p.randomName = engine::findWidget<engine::Button>(p.naming.get(), "btn_rName");
  p.gift = engine::findWidget<engine::Layout>(r.widget.get(), "step_3");
  p.giftBox = engine::findWidget<engine::ImageView>(p.gift.get(), "img_duihua");
  p.giftOk = engine::findWidget<engine::Button>(p.gift.get(), "btn_jiangOK");
  p.giftDetail = engine::findWidget<engine::Layout>(p.gift.get(), "pal_detail");
  if (nb < kRealCardsStep) newbieInstallRoster(user);
  auto gifts = newbie_config::getGiftJiangs();
  r.gift = gifts.empty() ? nullptr : gifts.front();
  logger::info("tutorial: step " + std::to_string(nb));
  runStep(nb);
}

void release() {
  auto& r = nw::run();
  if (r.widget) r.widget->removeFromParent(true);
  if (r.group) {
    r.group->clear();
    r.group->removeFromParent(true);
  }
  newbie_task::forget();
  nw::reset();
}

void runStep(int n) {
  auto& r = nw::run();
  if (!nw::standing() || n < kFirstStep || n > kLastStep) return;
  r.step = n;
  newbieSteps()[static_cast<std::size_t>(n)]();
}

void finish() {
  nw::removePanel();
  scene_tools::delayCall(kEndDelay, nw::live([] {
                           gUIEventMgr().dispatchEvent(MT::NEWBIE_OVER);
                           gUIEventMgr().dispatchEvent(MT::UI_CHANGE, res_config::UIID.home);
                           gUIEventMgr().dispatchEvent(MT::LOAD_USERINFO);
                           // The hall removed the tutorial layer with everything on it.
                           release();
                         }));
}

void load() {
  // A logout leaves the tutorial with its login: the next one starts it again from its step.
  // The listener stands for the whole run: one that took itself off the list during the
  // LOGOUT walk would make the bus pass over the listener after it (the hall's, a screen's).
  gUIEventMgr().addListener(MT::LOGOUT, kNewbieLogoutId, [](const common::EventArgs&) {
    if (nw::standing()) release();
  });
  tutorial_entry::Entries entries;
  entries.newbie = [](const engine::NodePtr& parent, int step) { getLayout(parent, step); };
  tutorial_entry::install(std::move(entries));
  // The result screen's save of 7 waits for any save out, as the tutorial's own do.
  uFightResult::setNewbieSave([](int step) { nw::save(step, false, nullptr); });
}

namespace testing {
int step() {
  return nw::run().step;
}
std::shared_ptr<engine::Layout> widget() {
  return nw::run().widget;
}
std::shared_ptr<engine::TouchGroup> group() {
  return nw::run().group;
}
std::shared_ptr<engine::Layout> panel() {
  return nw::run().panel;
}
void reset() {
  release();
}
}  // namespace testing

}  // namespace newbie
