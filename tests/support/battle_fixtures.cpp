/*
 * Builds battles that tests can predict: cards and rosters made from fresh records, skill
 * applications made to order, and a BattleField that runs armies on a virtual clock. The field's
 * context carries the rules' random stream, so a test usually scripts the draws, makes the armies
 * and then runs the clock. Static data is loaded by the BattleField constructor, and the catalogue
 * lookups here rely on it.
 */
#include "support/battle_fixtures.h"

#include <algorithm>
#include <stdexcept>

#include "config/game_config.h"
#include "config/res_config.h"
#include "config/static_data.h"
#include "engine/director.h"
#include "engine/label.h"

namespace battle_fixtures {

void FakeBattleLink::record(std::string call) {
  // Stored before the callback runs, so onCall already finds this call in the list.
  calls.push_back(call);
  if (onCall) onCall(call);
}

std::size_t FakeBattleLink::count(std::string_view name) const {
  // A name matches a whole record or one followed by a space: "hideJiangFrame" counts
  // "hideJiangFrame d 2", while "show" does not count "showMeBeingAttack".
  return static_cast<std::size_t>(std::count_if(
      calls.begin(), calls.end(),
      [&](const std::string& c) { return c == name || c.rfind(std::string(name) + " ", 0) == 0; }));
}

game_config::BingPtr bingCard(int btype, int color, int level, int number) {
  common_tools::Json r = {{"btype", btype}, {"color", color}, {"level", level}, {"number", number}};
  return game_config::CBingData::newInstance1(r);
}

game_config::JiangPtr jiangCard(int jtype, int color, int star, int level,
                                std::optional<bool> initEnabled, std::optional<int> initCD) {
  common_tools::Json r = {{"jtype", jtype}, {"color", color}, {"star", star}, {"level", level}};
  // The optional keys are left out unless given, so that an absent value stays distinct from false
  // or 0.
  if (initEnabled) r["InitEnabled"] = *initEnabled;
  if (initCD) r["InitCD"] = *initCD;
  return game_config::CJiangData::newInstance1(r);
}

int jiangLeading(int btype) {
  for (const auto& [jtype, row] : game_config::Jiangs()) {
    if (row->oBType == btype) return jtype;
  }
  throw std::logic_error("no general leads kind " + std::to_string(btype));
}

game_config::JiangPtr customJiang(int btype,
                                  const std::function<void(game_config::JiangRow&)>& edit) {
  auto card = jiangCard(jiangLeading(btype));
  // The card's row is shared with the catalogue, so the edit goes to a copy that then replaces the
  // card's pointer.
  auto row = std::make_shared<game_config::JiangRow>(*card->config);
  if (edit) edit(*row);
  card->config = row;
  return card;
}

// _code must stay declared before _before, whose initialiser uses it. Scopes on the same code must
// end in reverse order, or an outer builder is put back too early.
BuilderScope::BuilderScope(std::string code, skill_engine::Builder builder)
    : _code(std::move(code)), _before(skill_engine::builders()[_code]) {
  skill_engine::installBuilder(_code, std::move(builder));
}

BuilderScope::~BuilderScope() {
  skill_engine::installBuilder(_code, std::move(_before));
}

std::shared_ptr<army_data::CRosterArmy> roster(std::vector<int> kinds, int morale) {
  auto data = std::make_shared<army_data::CRosterArmy>();
  for (int k : kinds) data->bings.push_back(bingCard(k));
  data->morale = morale;
  return data;
}

skill_app::AppPtr testApp(const std::function<void(skill_app::Handlers&)>& fill,
                          const std::string& mark) {
  // Counts up for the whole process, so two applications never share a class number.
  static int next = 100000;
  auto cls = std::make_shared<skill_app::CSkillClass>();
  cls->nID = next++;
  if (fill) fill(cls->handlers);
  if (!mark.empty()) {
    cls->sBSAT = res_config::getBSAT(mark).value_or("");
    cls->fCreateStateNode = skill_app::stateNodeMaker(mark);
  }
  return std::make_shared<skill_app::CSkillApp>(cls);
}

std::vector<int> gridDraws(const std::vector<std::string>& rows) {
  std::vector<int> out;
  for (const auto& row : rows) {
    for (char ch : row) {
      // Characters other than 1 to 9 are skipped, so "12 3" yields 1, 2, 3. The digit is passed on
      // as it stands, still 1-based.
      if (ch >= '1' && ch <= '9') out.push_back(ch - '0');
    }
  }
  return out;
}

BattleField::BattleField() {
  static_data::load();
  scene = engine::Scene::create();
  engine::Director::instance().runWithScene(scene);
  auto tables = battle_layers::makeLayerTables(scene);
  upperLayers = tables.first;
  lowerLayers = tables.second;
  ctx = battle_context::CBattleContext::create(20150620);
  ctx->log().setSink(log.sink());
}

// Armies hold the context, so they are released before it closes. Armies from makeArmy are not
// stored in npc or me and are not released here.
BattleField::~BattleField() {
  if (npc) npc->release();
  if (me) me->release();
  ctx->close();
}

std::vector<SeenText> BattleField::runCollectingTexts(double seconds) {
  std::vector<SeenText> seen;
  std::vector<const engine::Node*> known;
  auto scan = [&] {
    for (const auto& child : lowerLayers->JiangContainer->getChildren()) {
      auto label = std::dynamic_pointer_cast<engine::Label>(child);
      // Labels are recognised by address, so each is reported once, with the position and time at
      // which it was first seen.
      if (!label || std::find(known.begin(), known.end(), label.get()) != known.end()) continue;
      known.push_back(label.get());
      seen.push_back({label->getString(), label->getFontFile(), label->getPositionX(),
                      label->getPositionY(), app.now()});
    }
  };
  scan();
  double remaining = seconds;
  int idle = 0;
  // Events due at the same instant give steps of 0. After 10000 of those in a row the loop stops,
  // and the time left is advanced in one go below. The 1e-9 absorbs rounding from the repeated
  // subtraction.
  while (remaining > 1e-9 && idle < 10000) {
    auto step = app.advanceToNextEvent(remaining);
    if (!step) break;
    remaining -= *step;
    idle = *step > 0 ? 0 : idle + 1;
    scan();
  }
  if (remaining > 1e-9) app.advance(remaining);
  scan();
  return seen;
}

void BattleField::scriptRules(std::vector<int> draws, std::optional<std::uint64_t> rest) {
  auto stream = std::make_unique<battle_random::CScriptedStream>(std::move(draws), rest);
  // The context owns the stream; this plain pointer serves moreRules and is good only until the
  // context is given other rules.
  _scripted = stream.get();
  ctx->setRules(std::move(stream));
}

void BattleField::moreRules(std::vector<int> draws) {
  if (!_scripted) throw std::logic_error("no scripted stream");
  _scripted->push(std::move(draws));
}

void BattleField::setUpArmy(const ArmyPtr& a, army_data::ArmyDataPtr data, bool npcSide,
                            std::optional<double> gridY) {
  a->setContext(ctx);
  a->battle = link;
  const auto& BF = game_config::BF;
  a->nBX = npcSide ? BF.TopBingX : BF.BottomBingX;
  // gridY moves the soldiers' grid only; the generals keep the standard origin of their side.
  a->nBY = gridY.value_or(npcSide ? BF.TopBingY : BF.BottomBingY);
  a->nJX = npcSide ? BF.TopJiangX : BF.BottomJiangX;
  a->nJY = npcSide ? BF.TopJiangY : BF.BottomJiangY;
  // Without data the army still has its context, link and origins, but getReady is not called and
  // no layers are given to it.
  if (!data) return;
  a->getReady(npcSide ? upperLayers : lowerLayers, std::move(data), npcSide,
              npcSide ? common_tools::DIR["Up"] : common_tools::DIR["Down"]);
}

ArmyPtr BattleField::makeArmy(army_data::ArmyDataPtr data, bool npcSide,
                              std::optional<double> gridY) {
  auto a = CArmy::newInstance();
  setUpArmy(a, std::move(data), npcSide, gridY);
  return a;
}

void BattleField::makeArmies(army_data::ArmyDataPtr mine, army_data::ArmyDataPtr enemy) {
  makeArmies(std::move(mine), std::move(enemy), CArmy::newInstance(), CArmy::newInstance());
}

void BattleField::makeArmies(army_data::ArmyDataPtr mine, army_data::ArmyDataPtr enemy,
                             ArmyPtr meArmy, ArmyPtr npcArmy, std::optional<double> npcGridY) {
  npc = std::move(npcArmy);
  me = std::move(meArmy);
  // Both links are set before either army gets ready. Both draw from the one context, so the order
  // of the two setUpArmy calls decides whose draws come first in a script.
  npc->enemy = me;
  me->enemy = npc;
  setUpArmy(npc, std::move(enemy), true, npcGridY);
  setUpArmy(me, std::move(mine), false);
}

}  // namespace battle_fixtures
