#pragma once

// Fixtures of the battle field's tests: a fake controller that records what an army asks
// of it, soldier and general cards and army data from rosters, and a battle field on the
// virtual clock with scripted draws.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "battle/army.h"
#include "battle/army_data.h"
#include "battle/battle_context.h"
#include "battle/battle_layers.h"
#include "battle/battle_link.h"
#include "battle/battle_log.h"
#include "battle/skill_engine.h"
#include "engine/app.h"
#include "engine/scene.h"

namespace battle_fixtures {

// Records every call of the controller link, in order: "enableTouch", "hideJiangFrame d 2",
// ... `onCall` (when set) runs after each record.
class FakeBattleLink : public battle_link::CBattleLink {
 public:
  std::vector<std::string> calls;
  std::function<void(const std::string&)> onCall;

  std::size_t count(std::string_view name) const;
  void enableTouch() override { record("enableTouch"); }
  void disableTouch() override { record("disableTouch"); }
  void hideJiangFrame(const std::string& dir, int index) override {
    record("hideJiangFrame " + dir + " " + std::to_string(index));
  }
  void showMeBeingAttack() override { record("showMeBeingAttack"); }
  void startSlowMotion() override { record("startSlowMotion"); }
  void forwardSlowDown() override { record("forwardSlowDown"); }
  void stopArmyTouchListeners() override { record("stopArmyTouchListeners"); }
  void refreshBingJiangInfo() override { record("refreshBingJiangInfo"); }
  int turnCount = 0;
  int getTurnCount() const override { return turnCount; }
  void iAmWin() override { record("iAmWin"); }

 private:
  void record(std::string call);
};

// A soldier card over a fresh record {btype, color, level, number}.
game_config::BingPtr bingCard(int btype, int color = 1, int level = 1, int number = 1);
// A general card over a fresh record {jtype, color, star, level[, InitEnabled][, InitCD]}.
game_config::JiangPtr jiangCard(int jtype, int color = 1, int star = 0, int level = 1,
                                std::optional<bool> initEnabled = {},
                                std::optional<int> initCD = {});
// The first general type of the catalogue that leads the soldier kind.
int jiangLeading(int btype);
// A general card of the first type leading `btype`, over a private copy of its catalogue row
// that `edit` may change (effect and scope codes, direction, animations) without touching
// the shared catalogue; the card's per-star values may be set on the card afterwards.
game_config::JiangPtr customJiang(int btype,
                                  const std::function<void(game_config::JiangRow&)>& edit = {});

// Installs a builder for an effect code while it lives, then puts back the one before.
class BuilderScope {
 public:
  BuilderScope(std::string code, skill_engine::Builder builder);
  ~BuilderScope();
  BuilderScope(const BuilderScope&) = delete;
  BuilderScope& operator=(const BuilderScope&) = delete;

 private:
  std::string _code;
  skill_engine::Builder _before;
};

// Army data of one card per kind given, in that order.
std::shared_ptr<army_data::CRosterArmy> roster(std::vector<int> kinds, int morale = 20);

// An application of a skill class of its own (a new number) with the handlers `fill`
// sets; a state-mark code ("ZJiaGong" a boost, "JJianGong" a weakening) gives it its state
// kind and icon.
skill_app::AppPtr testApp(const std::function<void(skill_app::Handlers&)>& fill = {},
                          const std::string& mark = "");

// A floating text seen over a soldier.
struct SeenText {
  std::string text, font;
  float x = 0, y = 0;
  double at = 0;  // virtual seconds since the field was made
};

// The draws that fill a grid from a layout: one text per row, row 1 (the lowest on the
// screen) first, one digit per column giving the card's place (1-based) in the army data.
std::vector<int> gridDraws(const std::vector<std::string>& rows);
// The layout of four rows of one card each, the grid most tests start from.
inline const std::vector<std::string> kStripes = {"1111111", "2222222", "3333333", "4444444"};

// A battle on the virtual clock: a running scene with the layer tables, one context with
// scripted rules draws (cosmetic draws seeded), a recorded battle log, the fake controller.
class BattleField {
 public:
  BattleField();
  ~BattleField();

  engine::Headless app;
  engine::ScenePtr scene;
  battle_layers::LayersPtr upperLayers, lowerLayers;
  battle_context::ContextPtr ctx;
  std::shared_ptr<FakeBattleLink> link = std::make_shared<FakeBattleLink>();
  battle_log::CLogRecorder log;
  ArmyPtr npc, me;

  // Replaces the rules' stream by these draws; after the last, draws continue from `rest`
  // when given (a draw beyond the script is otherwise a test fault).
  void scriptRules(std::vector<int> draws, std::optional<std::uint64_t> rest = {});
  // Appends draws to the scripted stream.
  void moreRules(std::vector<int> draws);
  // Makes both armies at the standard origins (the computer's first, as the controller
  // does) and links them. Either data may be none: that army is not made.
  void makeArmies(army_data::ArmyDataPtr mine, army_data::ArmyDataPtr enemy);
  // The same with armies of the given classes (the march blocks).
  void makeArmies(army_data::ArmyDataPtr mine, army_data::ArmyDataPtr enemy, ArmyPtr meArmy,
                  ArmyPtr npcArmy, std::optional<double> npcGridY = {});
  // One army alone at the origin of its side; `gridY` moves its grid (the round-bounded
  // mode raises the computer's to 805).
  ArmyPtr makeArmy(army_data::ArmyDataPtr data, bool npcSide, std::optional<double> gridY = {});
  // Runs the virtual clock for `seconds` of real time, event by event.
  void run(double seconds) { app.runFor(seconds); }
  // The same, keeping every floating text that appeared meanwhile, in order of appearance.
  std::vector<SeenText> runCollectingTexts(double seconds);

 private:
  void setUpArmy(const ArmyPtr& a, army_data::ArmyDataPtr data, bool npcSide,
                 std::optional<double> gridY = {});
  battle_random::CScriptedStream* _scripted = nullptr;
};

}  // namespace battle_fixtures
