#include "tutorial/newbie_opening.h"

#include <memory>
#include <optional>
#include <utility>

#include "battle/battle.h"
#include "battle/newbieShow.h"
#include "common/event.h"
#include "common/global.h"
#include "common/logger.h"
#include "config/res_config.h"
#include "data/data_manager.h"
#include "data/data_manager_login.h"
#include "data/user.h"
#include "engine/action.h"
#include "engine/button.h"
#include "engine/director.h"
#include "engine/image_view.h"
#include "engine/layout_reader.h"
#include "engine/particle.h"
#include "engine/scene.h"
#include "engine/text.h"
#include "engine/text_field.h"
#include "tutorial/mNewBieShow.h"
#include "tutorial/newbie.h"
#include "tutorial/newbie_config.h"
#include "tutorial/newbie_walk.h"
#include "widgets/game_tools.h"
#include "widgets/items.h"
#include "widgets/widget_tools.h"
#include "zhengzhan/battle_launch.h"
#include "zhengzhan/uFightResult.h"

namespace newbie_opening {

namespace {

namespace MT = event::MessageType;
namespace nw = newbie_walk;
namespace wt = widget_tools;
using TouchType = engine::Widget::TouchEventType;

constexpr const char* kOpeningBlackName = "newbie_black";

// The black layer of steps 0 and 1, on the tutorial widget.
std::shared_ptr<engine::Layout> openingBlack(bool make) {
  auto& r = nw::run();
  if (!r.widget) return nullptr;
  auto found = std::dynamic_pointer_cast<engine::Layout>(
      engine::findNodeByName(r.widget.get(), kOpeningBlackName));
  if (found || !make) return found;
  auto black = engine::Layout::create();
  black->setName(kOpeningBlackName);
  black->setContentSize({720, 1280});
  black->setBackGroundColorType(engine::Layout::BackGroundColorType::SOLID);
  black->setBackGroundColor(wt::color("zhezhao"));
  black->setBackGroundColorOpacity(255);
  black->setTouchEnabled(true);
  r.widget->addChild(black, 4);
  return black;
}

// The widget's next touch-up runs `fn` once.
void openingOnTap(const engine::WidgetPtr& w, nw::Tap fn) {
  if (!w) return;
  w->addTouchEventListener([fn = std::move(fn)](const engine::WidgetPtr& sender, TouchType t) {
    if (t != TouchType::ENDED || !sender) return;
    sender->addTouchEventListener(nullptr);
    fn();
  });
}

void openingAfter(const engine::NodePtr& node, double seconds, nw::Tap fn) {
  if (!node) return;
  node->runAction(engine::Sequence::create(
      {engine::DelayTime::create(seconds), engine::CallFunc::create(std::move(fn))}));
}

// ---- step 0 ----

void openingSave1() {
  nw::save(1, true, nw::liveWith<int>([](int status) {
             if (status == 0) {
               nw::run().overlay.clearAll();
               newbie::runStep(1);
               return;
             }
             game_tools::showError(status);
             // The black layer covers the hall: a tap on it asks again.
             if (auto black = openingBlack(false)) {
               black->setTouchEnabled(true);
               openingOnTap(black, nw::live(openingSave1));
             }
           }));
}

void openingAfterShowcase() {
  // The showcase left automatic fighting on; the next battle starts in manual play.
  data_manager::gRuntimeConfig.IsAutoFight = false;
  openingSave1();
}

// ---- step 1: the naming ----

struct COpeningNaming {
  std::weak_ptr<engine::Layout> panel;
  std::weak_ptr<engine::Text> message;
  std::weak_ptr<engine::TextField> field;
  std::weak_ptr<engine::Button> ok;
  // A request of the naming is out: OK and the random name wait for it.
  bool asking = false;
  // The name the server stored, whose save of 2 has not succeeded yet.
  std::optional<std::string> stored;
};

void openingSetOk(const std::shared_ptr<COpeningNaming>& n, bool on) {
  if (auto ok = n->ok.lock()) {
    ok->setTouchEnabled(on);
    ok->setBright(on);
  }
}

void openingSay(const std::shared_ptr<COpeningNaming>& n, const std::string& text) {
  if (auto m = n->message.lock()) m->setString(text);
}

void openingPlaceField(const std::shared_ptr<COpeningNaming>& n) {
  if (auto f = n->field.lock()) f->setPositionX(nameFieldX(f->getString()));
}

void openingShowName(const std::shared_ptr<COpeningNaming>& n, const common_tools::Json& name) {
  auto f = n->field.lock();
  if (!f || !name.is_string()) return;
  f->setString(name.get<std::string>());
  openingPlaceField(n);
}

void openingSave2(const std::shared_ptr<COpeningNaming>& n) {
  n->asking = true;
  nw::save(2, false, nw::liveWith<int>([n](int status) {
             n->asking = false;
             if (status != 0) return game_tools::showError(status);
             n->stored.reset();
             nw::reloadUserInfo();
             if (auto p = n->panel.lock()) p->removeFromParent();
             newbie::runStep(2);
           }));
}

void openingOk(const std::shared_ptr<COpeningNaming>& n) {
  auto f = n->field.lock();
  if (!f || n->asking) return;
  const std::string name = f->getString();
  if (name.empty()) return openingSay(n, kNameEmpty);
  // The server holds this name already: only its save went wrong.
  if (n->stored && *n->stored == name) return openingSave2(n);
  auto user = getCurrentUserData();
  if (!user) return;
  n->asking = true;
  global::loading();
  std::weak_ptr<data_manager::CUser> weakUser = user;
  user->checkNameDuplication(name,
                             nw::liveWith<int, bool>([n, name, weakUser](int status, bool taken) {
                               if (status != 0) {
                                 n->asking = false;
                                 global::loadingComplete();
                                 return game_tools::showError(status);
                               }
                               if (taken) {
                                 n->asking = false;
                                 openingSay(n, kNameTaken);
                                 openingSetOk(n, false);
                                 global::loadingComplete();
                                 return;
                               }
                               auto u = weakUser.lock();
                               if (!u) {
                                 n->asking = false;
                                 global::loadingComplete();
                                 return;
                               }
                               u->setUserName(name, nw::liveWith<int>([n, name](int st) {
                                                global::loadingComplete();
                                                n->asking = false;
                                                if (st == 0) {
                                                  n->stored = name;
                                                  return openingSave2(n);
                                                }
                                                if (st == data_manager::RT.EInvalidName) {
                                                  openingSay(n, kNameInvalid);
                                                } else {
                                                  game_tools::showError(st);
                                                }
                                                openingSetOk(n, false);
                                              }));
                             }));
}

void openingRandom(const std::shared_ptr<COpeningNaming>& n) {
  auto user = getCurrentUserData();
  if (!user || n->asking) return;
  n->asking = true;
  global::loading();
  user->getRandomNickName(
      nw::liveWith<int, common_tools::Json>([n](int status, common_tools::Json name) {
        n->asking = false;
        global::loadingComplete();
        if (status != 0) return game_tools::showError(status);
        openingShowName(n, name);
        if (n->field.lock()) openingSetOk(n, true);
      }));
}

void openingNaming() {
  auto& r = nw::run();
  if (!r.widget) return;
  auto panel = r.parts.naming;
  auto box = r.parts.namingBox;
  auto ok = r.parts.nameOk;
  auto random = r.parts.randomName;
  if (!panel || !box || !ok || !random) return;
  panel->setPosition(0, 0);
  panel->setVisible(true);
  panel->setBackGroundImageMode(engine::Layout::BackGroundImageMode::STRETCH);
  panel->setBackGroundImage(wt::res("BackNewBieBg"));
  if (r.parts.skip) r.parts.skip->setEnabled(false);

  auto n = std::make_shared<COpeningNaming>();
  n->panel = panel;
  n->ok = ok;
  const engine::Size bs = box->getContentSize();
  auto message =
      wt::textBox(kNamePrompt, "DH", 26, wt::color("brown"), {bs.width - 90, bs.height - 40},
                  engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
  message->setPosition(bs.width / 2 + 12, bs.height / 2);
  box->addChild(message, 1);
  n->message = message;
  auto adviser = wt::image(wt::res("ComNPC"));
  adviser->setPosition(box->getPositionX() - bs.width / 2 - 10, box->getPositionY() + 10);
  panel->addChild(adviser, 1);

  auto field = engine::TextField::create(kNamePlaceholder, wt::font("DH"), kNameFontSize);
  field->setName("newbie_name");
  field->setMaxLength(kNameMaxChars);
  field->setAnchorPoint({0, 0.5f});
  field->setPosition(nameFieldX(""), 620);
  field->setTextColor({255, 255, 255, 255});
  field->addEventListener(
      [weak = std::weak_ptr<COpeningNaming>(n)](const std::shared_ptr<engine::TextField>&,
                                                engine::TextField::EventType t) {
        auto nn = weak.lock();
        if (!nn) return;
        if (t != engine::TextField::EventType::INSERT_TEXT &&
            t != engine::TextField::EventType::DELETE_BACKWARD)
          return;
        openingPlaceField(nn);
        auto f = nn->field.lock();
        if (f && !f->getString().empty()) openingSetOk(nn, true);
      });
  panel->addChild(field, 2);
  n->field = field;

  wt::onTouchUp(ok, nw::live([n] { openingOk(n); }));
  // The buttons keep the naming alive as long as they stand; it holds its widgets weakly.
  wt::onTouchUp(random, nw::live([n] { openingRandom(n); }));

  if (auto user = getCurrentUserData())
    user->getRandomNickName(nw::liveWith<int, common_tools::Json>(
        [weak = std::weak_ptr<COpeningNaming>(n)](int status, common_tools::Json name) {
          if (auto nn = weak.lock(); nn && status == 0) openingShowName(nn, name);
        }));
}

// ---- step 1: the dialogue and the dream ----

struct COpeningTale {
  std::size_t line = 0;
  std::weak_ptr<mNewBieShow::CPortraitDialog> box;
};

void openingWake(const std::shared_ptr<engine::Layout>& black,
                 const std::shared_ptr<engine::ParticleSystem>& sun) {
  auto adviser = items::getNPCDialog(kWakeLine, true);
  black->addChild(adviser, 2);
  adviser->show(nw::bubblePlace(std::nullopt));
  adviser->setTouchEnabled(false);
  black->setTouchEnabled(false);
  std::weak_ptr<engine::Layout> weakBlack = black;
  std::weak_ptr<items::CNPCDialog> weakAdviser = adviser;
  std::weak_ptr<engine::ParticleSystem> weakSun = sun;
  openingAfter(black, kWakeWait, [weakBlack, weakAdviser, weakSun] {
    auto b = weakBlack.lock();
    if (!b) return;
    b->setTouchEnabled(true);
    openingOnTap(b, [weakBlack, weakAdviser, weakSun] {
      if (auto a = weakAdviser.lock()) a->removeFromParent();
      auto s = weakSun.lock();
      auto b2 = weakBlack.lock();
      if (!s || !b2) return;
      b2->setTouchEnabled(false);
      s->runAction(engine::Sequence::create({engine::DelayTime::create(kSunGrowWait),
                                             engine::ScaleTo::create(kSunGrowTime, kSunGrowScale),
                                             engine::CallFunc::create(nw::live([weakBlack] {
                                               if (auto b3 = weakBlack.lock())
                                                 b3->removeFromParent();
                                               openingNaming();
                                             }))}));
    });
  });
}

void openingDream(const std::shared_ptr<engine::Layout>& black) {
  std::weak_ptr<engine::Layout> weakBlack = black;
  auto sun = std::make_shared<std::weak_ptr<engine::ParticleSystem>>();
  openingAfter(black, kSunAt, [weakBlack, sun] {
    auto b = weakBlack.lock();
    if (!b) return;
    auto s = engine::ParticleSystem::createSun();
    s->setName("newbie_sun");
    s->setStartSize(60);
    s->setLife(2);
    s->setLifeVar(1);
    s->setPosition(360, 640);
    b->addChild(s, 1);
    *sun = s;
  });
  openingAfter(black, kDreamLineAt, [weakBlack, sun] {
    auto b = weakBlack.lock();
    if (!b) return;
    auto line = items::getNPCDialog2(kDreamLine);
    line->setPosition(nw::bubblePlace(std::nullopt));
    line->setTouchEnabled(false);
    b->addChild(line, 2);
    b->setTouchEnabled(true);
    std::weak_ptr<engine::Layout> weakLine = line;
    openingOnTap(b, [weakBlack, weakLine, sun] {
      if (auto l = weakLine.lock()) l->removeFromParent();
      auto b2 = weakBlack.lock();
      if (b2) openingWake(b2, sun->lock());
    });
  });
}

void openingShowLine(const std::shared_ptr<COpeningTale>& tale,
                     const std::shared_ptr<engine::Layout>& black) {
  const auto& l = dialogue()[tale->line];
  tale->box = mNewBieShow::getNPCDialog(black, l.speaker, l.text, l.side);
}

}  // namespace

const std::vector<DialogueLine>& dialogue() {
  static const std::vector<DialogueLine> lines = {
      {"乐进", "哼，今日暂且退兵！\n他日卷土重来，\n定叫你城破人亡！", mNewBieShow::kUp},
      {"步骘", "贼将休走！\n有胆便留下来，\n与我再战三百回合！", mNewBieShow::kDown},
  };
  return lines;
}

const std::vector<std::string>& battleTips() {
  static const std::vector<std::string> tips = {"主公，点击相连的一组士兵，\n他们会一起出击哦。",
                                                "主公太棒了！再来一次！",
                                                "主公加油，敌人就快被消灭了！"};
  return tips;
}

float nameWidth(const std::string& name) {
  float width = 0;
  for (std::size_t i = 0; i < name.size();) {
    if (static_cast<unsigned char>(name[i]) > 128) {
      width += 42.0f;
      i += 3;
    } else {
      width += 27.5f;
      i += 1;
    }
  }
  return width;
}

float nameFieldX(const std::string& name) {
  return name.empty() ? 240.0f : 350.0f - nameWidth(name) / 2;
}

void step0() {
  auto& r = nw::run();
  if (!r.widget) return;
  res_config::loadSpriteFrameCache();
  auto scene = engine::Scene::create();
  engine::Director::instance().replaceScene(scene);
  std::weak_ptr<engine::Scene> weak = scene;
  const bool built = newbieShow::module().init(
      scene,
      [weak] {
        if (auto s = weak.lock()) mNewBieShow::start(s);
      },
      [](int) {}, [] { uFightResult::getLayout(true, 0); });
  openingBlack(true);
  nw::awaitReturn(openingAfterShowcase);
  if (!built) {
    // Nothing to watch: the hall comes up as after the battle.
    logger::error("tutorial: the showcase battle could not be built");
    gUIEventMgr().dispatchEvent(MT::BATTLE_RETURN);
  }
}

void step1() {
  auto black = openingBlack(true);
  if (!black) return;
  black->setTouchEnabled(true);
  auto tale = std::make_shared<COpeningTale>();
  openingShowLine(tale, black);
  std::weak_ptr<engine::Layout> weakBlack = black;
  black->addTouchEventListener([tale, weakBlack](const engine::WidgetPtr&, TouchType t) {
    auto b = weakBlack.lock();
    auto box = tale->box.lock();
    if (t != TouchType::ENDED || !b || !box || !box->next) return;
    box->release();
    if (++tale->line < dialogue().size()) return openingShowLine(tale, b);
    b->addTouchEventListener(nullptr);
    b->setTouchEnabled(false);
    openingDream(b);
  });
}

namespace {

void openingSave3() {
  nw::save(3, true, nw::liveWith<int>([](int status) {
             if (status == 0) {
               nw::reloadUserInfo();
               nw::removePanel();
               newbie::runStep(3);
               return;
             }
             game_tools::showError(status);
             // The step panel went with the battle: a dimmed one takes the tap that asks again.
             nw::newPanel();
             nw::dimAll(false);
             nw::onPanelTap(nw::live(openingSave3));
           }));
}

void openingAfterBattle() {
  battle::turnOffNBMode();
  openingSave3();
}

void openingLaunch() {
  battle_launch::Launch l;
  l.mode = battle_launch::Mode::Tutorial;
  l.stage = newbie_config::getNewBieBarrier();
  l.beforeInit = nw::live([] {
    battle::turnOnNBMode(battleTips());
    // The hall's scene is behind the battle now: its return shows the home screen bare.
    nw::removePanel();
  });
  if (!battle_launch::launch(std::move(l))) {
    logger::error("tutorial: the tutorial battle could not be launched");
    nw::onPanelTap(nw::live(openingLaunch));
  }
}

}  // namespace

void step2() {
  if (!nw::newPanel()) return;
  nw::dimAll(false);
  nw::newBubble(kBattleCall, true);
  nw::awaitReturn(openingAfterBattle);
  nw::run().overlay.closeMask(nw::live([] {
    nw::slideBubble();
    nw::after(kBattleTapWait, [] { nw::onPanelTap(openingLaunch); });
  }));
}

}  // namespace newbie_opening
