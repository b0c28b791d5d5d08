/*
 * Drives the battle controller with fake sides in place of real armies. The side factory set by
 * ControllerField hands out FakeSides, which log each command and report a finished round start or
 * attack either when the test says so or after a set delay. Touches go through the real
 * dispatcher, and a journal shared by both sides keeps their calls in one order. The field,
 * LogLines and ResultRecorder all replace process-wide state, which their destructors put back or
 * reset.
 */
#include "support/controller_fixtures.h"

#include <algorithm>

#include "battle/battle_services.h"
#include "common/console.h"
#include "config/static_data.h"
#include "data/data_manager_login.h"
#include "engine/director.h"
#include "engine/input.h"
#include "engine/sprite.h"
#include "engine/touch_dispatcher.h"
#include "support/battle_fixtures.h"

namespace controller_fixtures {

namespace {
// Trims the fixed six decimals so that tests can write short numbers: 1.5 becomes "1.500000" and
// then "1.5", while 10 becomes "10." and then "10". The point stops the trimming before it reaches
// the zeros of a whole number.
std::string at(const char* what, float x, float y) {
  auto n = [](float v) {
    auto s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  };
  return std::string(what) + " " + n(x) + " " + n(y);
}
}  // namespace

void FakeSide::record(std::string call) {
  // The journal takes its prefixed copy first, because the next line moves the text away.
  if (journal) journal->push_back((isNPC ? "npc " : "me ") + call);
  calls.push_back(std::move(call));
}

std::size_t FakeSide::count(std::string_view call) const {
  return static_cast<std::size_t>(std::count_if(calls.begin(), calls.end(), [&](const auto& c) {
    return c == call || c.rfind(std::string(call) + " ", 0) == 0;
  }));
}

void FakeSide::finishRoundStart() {
  if (roundStartFinish) {
    // Called through a copy, since the callback may set a new one and so destroy the function that
    // is still running. The other callbacks below are copied for the same reason.
    auto cb = roundStartFinish;
    cb();
  }
}

void FakeSide::refill() {
  if (setup.shiQiDownCallback) {
    auto cb = setup.shiQiDownCallback;
    cb();
  }
}

// Ends an attack: the enemy loses morale, both sides report their refill, the enemy first, and
// only then is the attack reported finished. With 3 kills an enemy at 20 is already at 17 when the
// callbacks run.
void FakeSide::finishAttack(int kills) {
  auto e = enemy.lock();
  if (e) {
    e->cdMorale -= kills;
    e->refill();
  }
  refill();
  if (setup.attackFinishCallback) {
    auto cb = setup.attackFinishCallback;
    cb();
  }
}

void FakeSide::setUp(const battle_side::SideSetup& s) {
  setup = s;
  record("setUp");
}

void FakeSide::setEnemy(const battle_side::SidePtr& e) {
  // A side of another class leaves enemy empty, and finishAttack then skips the enemy's part.
  enemy = std::dynamic_pointer_cast<FakeSide>(e);
  record(e ? "setEnemy" : "setEnemy none");
}

bool FakeSide::getReady(const battle_layers::LayersPtr& l, army_data::ArmyDataPtr d, bool npc,
                        const std::string& dir) {
  layers = l;
  data = std::move(d);
  if (data) cdMorale = data->getMorale();
  record(std::string("getReady ") + (npc ? "npc " : "me ") + dir);
  return ready;
}

void FakeSide::setRoundStartFinishCallback(battle_side::Callback cb) {
  roundStartFinish = std::move(cb);
}

void FakeSide::clearShiQiDownCallback() {
  setup.shiQiDownCallback = nullptr;
  record("clearShiQiDownCallback");
}

void FakeSide::turnNBModeOn(std::vector<std::string> tips) {
  record("turnNBModeOn " + std::to_string(tips.size()));
}

void FakeSide::turnTBModeOn() {
  record("turnTBModeOn");
}

void FakeSide::roundStart() {
  record("roundStart");
  // With no delay set, nothing follows until the test calls finishRoundStart itself. The timer
  // captures this, so the side must outlive it; autoAttack works the same way.
  if (roundStartAfter && setup.context) {
    setup.context->after(*roundStartAfter, [this] { finishRoundStart(); });
  }
}

void FakeSide::autoAttack() {
  record("autoAttack");
  if (attackAfter && setup.context) {
    setup.context->after(*attackAfter, [this] { finishAttack(killsPerAttack); });
  }
}

void FakeSide::switchAutoFight(bool on) {
  record(on ? "switchAutoFight on" : "switchAutoFight off");
}

bool FakeSide::makeMainJiangReady() {
  record("makeMainJiangReady");
  return hasMainJiang;
}

bool FakeSide::onTouchDown(float x, float y) {
  record(at("onTouchDown", x, y));
  touching = takesTouch;
  return takesTouch;
}

void FakeSide::onTouchMove(float x, float y) {
  record(at("onTouchMove", x, y));
}

bool FakeSide::onTouchEnd(float x, float y) {
  record(at("onTouchEnd", x, y));
  touching = false;
  // Only the player's side can answer that the lifted finger started an attack.
  return !isNPC && attackOnEnd;
}

void FakeSide::onTouchCancel(float x, float y) {
  record(at("onTouchCancel", x, y));
  touching = false;
}

bool FakeSide::showBJDescription() {
  record("showBJDescription");
  // True means that the card opened just now, which takes a finger held on this side and no card
  // open yet. hideBJDescription likewise returns true only when it closed one.
  if (!canOpenCard || !touching || cardOpen) return false;
  cardOpen = true;
  return true;
}

bool FakeSide::hideBJDescription() {
  record("hideBJDescription");
  if (!cardOpen) return false;
  cardOpen = false;
  return true;
}

void FakeSide::showBingJiangInfo(const engine::NodePtr& panel) {
  record("showBingJiangInfo");
  panels.push_back(panel);
}

void FakeSide::setJiangsVisible(bool visible) {
  record(visible ? "setJiangsVisible on" : "setJiangsVisible off");
}

int FakeSide::totalMorale() const {
  return data ? data->getMorale() : 0;
}

int FakeSide::getLeftMoraleRatio() const {
  // No data or a morale of 0 gives 0 and avoids dividing by zero. Otherwise the percentage is
  // rounded down and held within 0 to 100: 13 of 20 gives 65, and -2 of 20 gives 0.
  int total = totalMorale();
  if (total < 1) return 0;
  return std::clamp(cdMorale * 100 / total, 0, 100);
}

void FakeSide::saveTo(common_tools::Json& r) {
  r["cdMorale"] = cdMorale;
  record("saveTo");
}

void FakeSide::restoreFrom(const common_tools::Json& r) {
  // A record without the key leaves the present morale alone.
  if (r.contains("cdMorale")) cdMorale = r["cdMorale"].get<int>();
  record("restoreFrom");
}

void FakeSide::release() {
  record("release");
}

std::shared_ptr<army_data::CRosterArmy> rosterData(int morale, std::vector<int> kinds) {
  return battle_fixtures::roster(std::move(kinds), morale);
}

ControllerField::ControllerField() {
  // A fixed device clock makes time-dependent results repeatable; the previous one is kept for the
  // destructor.
  _oldClock =
      common_tools::setDeviceClock(std::make_shared<common_tools::FixedClock>(1434816000, 0));
  static_data::load();
  data_manager::gRuntimeConfig = data_manager::RuntimeConfig{};
  battle->setSideFactory([this](bool isNPC) {
    auto side = std::make_shared<FakeSide>(isNPC);
    side->journal = &journal;
    side->ready = sidesReady;
    (isNPC ? npc : me) = side;
    return side;
  });
  battle->setFinishCallback([this] { ++wins; }, [this] { ++losses; });
  battle->setTurnFinishCallback([this](int n) { turnsFinished.push_back(n); });
  battle->addListener(controller::BE.ToUserTurn, {this, "test"},
                      [this](const common::EventArgs&) { ++toUserTurns; });
}

ControllerField::~ControllerField() {
  // A finger a test left down must not hold the next field's first touch.
  engine::TouchDispatcher::instance().cancelAllTouches();
  battle->release();
  // The grid's height lives in the shared configuration, and a battle may have moved it.
  game_config::BF.TopBingY = game_config::BF.OriginalTopBingY;
  common_tools::setDeviceClock(_oldClock);
}

bool ControllerField::init() {
  scene = engine::Scene::create();
  engine::Director::instance().runWithScene(scene);
  // The data is handed over here, not in the constructor, so a test can change myData and
  // enemyData before calling init.
  battle->setArmyData(myData, enemyData);
  return battle->init(scene, [this] { ++readyCalls; });
}

void ControllerField::runGame(double seconds) {
  // Turns game seconds into real ones: at a time scale of 2, one game second takes half a real
  // one.
  run(seconds / scene_tools::getTimeScale());
}

void ControllerField::enemyTurn() {
  // The extra 0.01 carries the clock past the gap so that its timer has fired before the side
  // answers.
  runGame(game_config::ARMY.tRoundGap1 + 0.01);
  npc->finishRoundStart();
  runGame(game_config::ARMY.tRoundGap2 + 0.01);
  npc->finishAttack(0);
}

namespace {
void deliver(engine::TouchPhase phase, std::vector<engine::TouchPoint> touches) {
  engine::TouchDispatcher::instance().handleTouch({phase, std::move(touches)});
}
}  // namespace

void ControllerField::down(float x, float y, int id) {
  deliver(engine::TouchPhase::Began, {{id, x, y}});
}

void ControllerField::move(float x, float y, int id) {
  deliver(engine::TouchPhase::Moved, {{id, x, y}});
}

void ControllerField::up(float x, float y, int id) {
  deliver(engine::TouchPhase::Ended, {{id, x, y}});
}

void ControllerField::tap(float x, float y, int id) {
  down(x, y, id);
  // The finger shifts by one unit and lifts there, so a tap includes a small movement.
  move(x + 1, y, id);
  up(x + 1, y, id);
}

void ControllerField::twoFingerTap(float x1, float y1, float x2, float y2) {
  // Both fingers arrive in a single event, not as two touches one after the other.
  deliver(engine::TouchPhase::Began, {{1, x1, y1}, {2, x2, y2}});
  deliver(engine::TouchPhase::Ended, {{1, x1, y1}, {2, x2, y2}});
}

std::string picturePath(const engine::NodePtr& node) {
  auto s = std::dynamic_pointer_cast<engine::Sprite>(node);
  if (!s || !s->getTexture()) return "";
  const std::string& full = s->getTexture()->path();
  auto at = full.find("Image/");
  // Drops what precedes "Image/", so that paths compare equal wherever the resources lie; a path
  // without it is returned whole.
  return at == std::string::npos ? full : full.substr(at);
}

LogLines::LogLines() {
  // The writer is handed only a view, so each line is copied. The previous writer comes back from
  // the call and is restored on destruction.
  _old = console::setWriter([this](std::string_view l) { lines.emplace_back(l); });
}

LogLines::~LogLines() {
  console::setWriter(std::move(_old));
}

bool LogLines::has(std::string_view part) const {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

ResultRecorder::ResultRecorder() {
  battle_services::resetForTests();
  battle_services::setResultScreen({[this](bool isWin, int ratio) {
                                      shown.push_back({isWin, ratio});
                                    },
                                    [this](int ft) { fightTypes.push_back(ft); }});
}

ResultRecorder::~ResultRecorder() {
  // Drops the callbacks that capture this recorder before it goes away.
  battle_services::resetForTests();
}

}  // namespace controller_fixtures
