#include "debug/debug_interface.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "battle/army.h"
#include "battle/battle.h"
#include "battle/battle_snapshot.h"
#include "battle/jiang.h"
#include "common/console.h"
#include "common/debug_tools.h"
#include "common/logger.h"
#include "common/multi_touch.h"
#include "config/game_config.h"
#include "config/res_config.h"
#include "data/data_manager_login.h"
#include "data/local_data.h"
#include "debug/debug_client.h"
#include "debug/test_manager.h"
#include "engine/director.h"

namespace debug_interface {

namespace {

using game_config::CardRecord;
using game_config::StarValue;
using Field = CardRecord::Field;

// A refused call: the error line it prints and answers.
struct Refusal {
  std::string line;
};
[[noreturn]] void refuse(std::string line) {
  throw Refusal{std::move(line)};
}

template <class Body>
Answer answerOf(Body&& body) {
  try {
    body();
    return {};
  } catch (const Refusal& r) {
    console::print(r.line);
    return {false, r.line};
  }
}

[[noreturn]] void refuseParams(std::string_view usage) {
  refuse("ERROR: Invalid params! " + std::string(usage));
}

// --- texts ----------------------------------------------------------------------------

std::string num(double v) {
  return common_tools::detail::numberText(v);
}
std::string starText(const StarValue& v) {
  if (v.isNull()) return std::string(common_tools::NULL_TEXT);
  if (v.isNumber()) return num(v.number());
  return common_tools::JSON.encode(v.toJson());
}
std::string flagText(bool b) {
  return b ? "true" : "false";
}
std::string valueText(const Json& v) {
  return logger::text(v);
}

// The names of the enum values, built on first use.
struct ReverseTables {
  std::map<std::string, std::string> ms, mt;
  std::map<int, std::string> ma, bt;
};
const ReverseTables& reverseTables() {
  static const ReverseTables tables = [] {
    ReverseTables t;
    for (const auto& [name, code] : game_config::MS) t.ms.emplace(code, name);
    for (const auto& [name, code] : game_config::MT) t.mt.emplace(code, name);
    for (const auto& [name, value] : game_config::MA) t.ma.emplace(value, name);
    for (const auto& [name, value] : game_config::BT) t.bt.emplace(value, name);
    return t;
  }();
  return tables;
}
template <class K>
std::string nameIn(const std::map<K, std::string>& table, const K& value) {
  auto it = table.find(value);
  if (it != table.end()) return it->second;
  if constexpr (std::is_same_v<K, std::string>) {
    return value;
  } else {
    return std::to_string(value);
  }
}
std::string kindName(int kind) {
  return nameIn(reverseTables().bt, kind);
}

// --- the battle on screen --------------------------------------------------------------

struct OnScreen {
  ArmyPtr my, npc;
  ArmyPtr of(bool enemy) const { return enemy ? npc : my; }
};

std::optional<OnScreen> findBattle() {
  auto my = battle::getMyArmy();
  auto npc = battle::getNPCArmy();
  if (!my || !npc || my->isReleased() || npc->isReleased()) return std::nullopt;
  const auto& scene = battle::controller()._rootCont;
  if (!scene || scene.get() != engine::Director::instance().getRunningScene()) return std::nullopt;
  return OnScreen{my, npc};
}

constexpr const char* kNoBattle = "ERROR: No battle on screen!";

OnScreen battleOnScreen() {
  auto b = findBattle();
  if (!b) refuse(kNoBattle);
  return *b;
}

const char* sideWord(bool enemy) {
  return enemy ? "npc" : "my";
}

// --- params ----------------------------------------------------------------------------

// The call's params as `want` values followed by the enemy flag, which may be left out.
struct ListArgs {
  std::vector<const Json*> values;
  bool enemy = false;
};
ListArgs listArgs(const Json* params, std::size_t want, std::string_view usage) {
  if (!params || !params->is_array()) refuseParams(usage);
  const auto& list = *params;
  if (list.size() != want && list.size() != want + 1) refuseParams(usage);
  ListArgs out;
  for (std::size_t i = 0; i < want; ++i) out.values.push_back(&list[i]);
  if (list.size() == want + 1) {
    if (!list[want].is_boolean()) refuseParams(usage);
    out.enemy = list[want].get<bool>();
  }
  return out;
}

// A whole number within int, from a JSON number; none for another number (an index out of
// every range), a refusal for what is no number.
std::optional<int> indexArg(const Json& v, std::string_view usage) {
  if (!v.is_number()) refuseParams(usage);
  return common_tools::readWhole<int>(v, common_tools::NumberText::Refused);
}

// A finite JSON number within ±bound.
double numberArg(const Json& v, double bound, std::string_view usage) {
  auto n =
      v.is_number() ? common_tools::readNumber(v, common_tools::NumberText::Refused) : std::nullopt;
  if (!n || std::abs(*n) > bound) refuseParams(usage);
  return *n;
}

constexpr double kCountBound = 1e9;

// The general in the slot, or none (no slot of 1 to 4, or an empty one).
JiangPtr jiangAt(const CArmy& army, std::optional<int> slot) {
  if (!slot || *slot < 1 || *slot > game_config::ARMY.nMaxJiang || !army.jiangs) return nullptr;
  return (*army.jiangs)[static_cast<std::size_t>(*slot)];
}

// The general of [slot, count, enemy flag], the params of addJiangLife and subJiangCD.
std::pair<JiangPtr, ListArgs> slotAndCount(const Json* params, std::string_view usage) {
  auto f = battleOnScreen();
  auto args = listArgs(params, 2, usage);
  auto j = jiangAt(*f.of(args.enemy), indexArg(*args.values[0], usage));
  if (!j) refuse("ERROR: Invalid jiang index " + valueText(*args.values[0]));
  return {j, std::move(args)};
}

// --- printed layouts ---------------------------------------------------------------------

void printJiang(const CJiang& j) {
  const auto& row = *j.config;
  const auto& card = *j.jdata;
  const auto& names = reverseTables();
  console::print(row.sName + "/" + row.sAbbr + " " + row.sSkill + "/" + row.sSAbbr +
                 " ToSelf:" + flagText(row.bIs2Self) + " Color:" + std::to_string(card.getColor()) +
                 " Star:" + std::to_string(card.whole(Field::star)) +
                 " Level:" + std::to_string(card.getLevel()) + " SkillAddType:" +
                 nameIn(names.ma, row.oSkillAdd) + " BingType:" + kindName(row.oBType));
  console::print("    LastRound:" + starText(card.rdLastRound) + " ColdRound:" +
                 starText(card.rdColdRound) + " LifeConsume:" + starText(card.rdLifeConsume));
  console::print("    MS:" + nameIn(names.ms, row.oScopeType) +
                 " Arg1:" + starText(card.rdScopeArg1) + " Arg2:" + starText(card.rdScopeArg2));
  console::print("    MT:" + nameIn(names.mt, row.oSkillType) +
                 " Arg1:" + starText(card.rdSkillArg1) + " Arg2:" + starText(card.rdSkillArg2));
  console::print("    sJBS:" + row.sJBS + " sBSA:" + row.sBSA);
  console::print(" ");
}

void printJiangs(const CArmy& army) {
  if (!army.jiangs) return;
  for (const auto& j : *army.jiangs)
    if (j && j->config && j->jdata) printJiang(*j);
}

double plusOf(const std::map<int, double>& plus, int kind) {
  auto it = plus.find(kind);
  return it == plus.end() ? 0 : it->second;
}

std::string jiangName(const skill_app::AppPtr& app) {
  auto j = app && app->cls ? app->cls->myJiang.lock() : nullptr;
  return j && j->config ? j->config->sName : "?";
}

void printBing(const CArmy& army, CBing& b, bool enemy, int row, int col) {
  console::print(std::string(enemy ? "--- NPC Bing: " : "--- My Bing: ") + "row " +
                 std::to_string(row) + " col " + std::to_string(col) +
                 " ----------------------------");
  const auto& card = *b.data;
  console::print("Current Life/Total Life: " + num(b.cdLife) + "/" + num(b.rdLife));
  console::print("Self Life: " + num(card.getLife()));
  console::print("Jiang Plus Life: " + num(plusOf(army._initPlusLife, b.oType)));
  console::print("Current Attack: " + num(b._getCurrentAttack()));
  console::print("Self Attack: " + num(card.getAttack()));
  console::print("Jiang Plus Attack: " + num(plusOf(army._initPlusAttack, b.oType)));
  console::print("Current Defense: " + num(b._getCurrentDefense()));
  console::print("Self Defense: " + num(card.getDefense()));
  console::print("Jiang Plus Defense: " + num(plusOf(army._initPlusDefense, b.oType)));
  console::print("Current Applied Jiang Skill:");
  if (const auto* apps = b.apps()) {
    for (const auto& app : *apps) {
      console::print("\t" + jiangName(app) + " Current Last: " + std::to_string(app->cdLast));
    }
  }
}

void printKinds(const CArmy& army) {
  for (const auto& card : army._usingBings) {
    console::print("BType:" + card->getName() + "/" + kindName(card->oType) +
                   " color:" + std::to_string(card->getColor()) +
                   " number:" + std::to_string(card->whole(Field::number)) +
                   " level:" + std::to_string(card->getLevel()));
    console::print(" ");
  }
}

using CellText = std::string (*)(CBing& b);

// Header, the enemy's grid, header, the player's grid, closing rule; each grid from its last
// row to its first.
void printGrids(const OnScreen& f, const std::string& what, std::size_t ruleLength, CellText cell) {
  auto grid = [cell](const CArmy& army) {
    for (int r = army._getRowCount(); r >= 1; --r) {
      std::string line = "\t";
      for (int c = 1; c <= army._getColCount(); ++c) {
        auto b = army.bingAt(r, c);
        line += (b ? cell(*b) : std::string("-")) + "\t";
      }
      console::print(line);
    }
  };
  console::print("--- NPC Bings (" + what + ") -------------------------------");
  grid(*f.npc);
  console::print("--- My Bings (" + what + ") --------------------------------");
  grid(*f.my);
  console::print(std::string(ruleLength, '-'));
}

void printApp(const skill_app::CSkillApp& app) {
  console::print("App - cdLast:" + std::to_string(app.cdLast));
  if (!app.destBings) return;
  for (const auto& b : *app.destBings) {
    if (!b) continue;
    console::print("    (" + std::to_string(b->nRow) + ", " + std::to_string(b->nCol) + ") - " +
                   (b->data ? b->data->getName() : std::string("?")) + " " + b->logName());
  }
}

// --- changes of setJiang and setBing --------------------------------------------------------

// A colour grade: its number or its name in CLR.
int colourArg(const Json& v, std::string_view usage) {
  if (v.is_string()) {
    const int* grade = game_config::CLR.find(v.get<std::string>());
    if (!grade) refuse("ERROR: Unknown colour grade: " + v.get<std::string>());
    return *grade;
  }
  auto n = indexArg(v, usage);
  if (!n || *n < 1 || *n > game_config::kColorCount) {
    refuse("ERROR: Invalid colour grade " + valueText(v));
  }
  return *n;
}

int wholeInRange(const Json& v, int low, int high, const char* what, std::string_view usage) {
  auto n = indexArg(v, usage);
  if (!n || *n < low || *n > high)
    refuse(std::string("ERROR: Invalid ") + what + " " + valueText(v));
  return *n;
}

const Json* member(const Json& changes, const char* key) {
  auto it = changes.find(key);
  return it == changes.end() ? nullptr : &*it;
}

// What a changes object sets on a card's record: its colour grade, its grade (a general's
// "star" from 0, a soldier's "number" from 1) and its level.
struct Grades {
  const char* gradeKey;
  std::optional<int> colour, grade, level;
  bool any() const { return colour || grade || level; }
  void writeTo(CardRecord& record) const {
    if (colour) record["color"] = *colour;
    if (grade) record[gradeKey] = *grade;
    if (level) record["level"] = *level;
  }
};
Grades gradesArg(const Json& changes, const char* gradeKey, int lowestGrade,
                 std::string_view usage) {
  Grades g{gradeKey, {}, {}, {}};
  if (auto v = member(changes, "color")) g.colour = colourArg(*v, usage);
  if (auto v = member(changes, gradeKey)) {
    g.grade = wholeInRange(*v, lowestGrade, game_config::MAX_NUMSTAR, gradeKey, usage);
  }
  if (auto v = member(changes, "level")) {
    g.level = wholeInRange(*v, 1, game_config::MAX_LV, "level", usage);
  }
  return g;
}

// A skill argument: a number, a list of numbers or "NULL".
StarValue starArg(const Json& v, const char* what) {
  auto bad = [&] { refuse(std::string("ERROR: Invalid ") + what + " " + valueText(v)); };
  if (v.is_string()) {
    if (v.get<std::string>() != common_tools::NULL_TEXT) bad();
    return StarValue();
  }
  auto number = [&](const Json& n) {
    auto d = n.is_number() ? common_tools::readNumber(n, common_tools::NumberText::Refused)
                           : std::nullopt;
    if (!d || std::abs(*d) > kCountBound) bad();
    return *d;
  };
  if (!v.is_array()) return StarValue(number(v));
  if (v.empty() || v.size() > 16) bad();
  std::vector<double> list;
  for (const auto& n : v) list.push_back(number(n));
  return StarValue(std::move(list));
}

// A name of a table of codes, looked up without the frozen table's error.
std::string codeArg(const Json& v, const common_tools::FrozenMap<std::string>& table,
                    const char* what) {
  const std::string* code = v.is_string() ? table.find(v.get<std::string>()) : nullptr;
  if (!code) refuse(std::string("ERROR: Unknown ") + what + " name: " + valueText(v));
  return *code;
}

// A name of the game's own files and movements: letters, digits and underscores.
std::string plainNameArg(const Json& v, bool mayBeEmpty, const char* what) {
  bool ok = v.is_string();
  if (ok) {
    const auto& s = v.get_ref<const std::string&>();
    ok = (mayBeEmpty || !s.empty()) && s.size() <= 64 &&
         std::all_of(s.begin(), s.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '_'; });
  }
  if (!ok) refuse(std::string("ERROR: Invalid ") + what + " " + valueText(v));
  return v.get<std::string>();
}

// The keys a changes object may hold.
void onlyKnownKeys(const Json& changes, std::initializer_list<std::string_view> keys) {
  for (const auto& [key, value] : changes.items()) {
    (void)value;
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
      refuse("ERROR: Unknown change: " + key);
    }
  }
}

// The changes object of setJiang and setBing (an empty one travels as []).
const Json& changesArg(const Json& v, std::string_view usage) {
  static const Json none = Json::object();
  if (v.is_array() && v.empty()) return none;
  if (!v.is_object()) refuseParams(usage);
  return v;
}

// --- recording ---------------------------------------------------------------------------

struct Recording {
  std::string func;
  bool listening = false;
};
Recording& rec() {
  static Recording r;
  return r;
}
const char kRecordOwner = 0;
const common::ListenerId kRecordListener{&kRecordOwner, "debug record"};

void sendSnapshot() {
  if (rec().func.empty() || !findBattle()) return;
  Json snapshot = Json::object();
  battle::saveTo(snapshot);
  debug_client::callServer(rec().func, std::move(snapshot));
}

// --- log forwarding ------------------------------------------------------------------------

bool isKeyChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Field names whose values are secrets, in lower case.
bool isSecretKey(std::string key) {
  std::transform(key.begin(), key.end(), key.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  static const std::array<std::string_view, 11> keys = {
      "sid",     "pfsid",   "token",     "accesstoken",   "logintoken", "sessiontoken",
      "transid", "orderid", "paymentid", "transactionid", "tradeno"};
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

void replaceAll(std::string& s, const std::string& what, std::string_view with) {
  for (std::size_t at = s.find(what); at != std::string::npos;
       at = s.find(what, at + with.size())) {
    s.replace(at, what.size(), with);
  }
}

bool gForwarding = false;

void forwardLine(const std::string& line) {
  // A line written while a line is being sent is not sent again.
  if (gForwarding || !debug_client::isConnected()) return;
  gForwarding = true;
  try {
    debug_client::callServer("logMessage", Json(redact(line)));
  } catch (...) {
    // A line the writer refuses (not UTF-8) is not forwarded; the logger goes on.
  }
  gForwarding = false;
}

// --- the function table ------------------------------------------------------------------

struct Entry {
  std::string_view name;
  Function fn;
};
constexpr std::array<Entry, 23> kTable = {{
    {"magic", magic},
    {"slowDown", slowDown},
    {"record", record},
    {"endrec", endrec},
    {"gotoRecordState", gotoRecordState},
    {"showJiang", showJiang},
    {"showBing", showBing},
    {"setJiang", setJiang},
    {"foreverYoung", foreverYoung},
    {"foreverStrong", foreverStrong},
    {"setBing", setBing},
    {"showBingLife", showBingLife},
    {"showBingAttack", showBingAttack},
    {"showBingDefense", showBingDefense},
    {"showJiangApp", showJiangApp},
    {"setBingLife", setBingLife},
    {"addJiangLife", addJiangLife},
    {"subJiangCD", subJiangCD},
    {"showBingJiang", showBingJiang},
    {"receiveLog", receiveLog},
    {"setLastUID", setLastUID},
    {"simulateTouch", simulateTouch},
    {"autoTest", autoTest},
}};

}  // namespace

const Function* find(std::string_view name) {
  for (const auto& e : kTable)
    if (e.name == name) return &e.fn;
  return nullptr;
}

std::vector<std::string> names() {
  std::vector<std::string> out;
  for (const auto& e : kTable) out.emplace_back(e.name);
  return out;
}

// --- the functions -----------------------------------------------------------------------

Answer magic(const Json* params) {
  debug_tools::printTable(params ? *params : Json());
  console::print("(ﾉ◕ヮ◕)ﾉ*:･ﾟ✧ 魔法生效了，主公请看！");
  return {};
}

Answer slowDown(const Json* params) {
  return answerOf([&] {
    auto n = params && params->is_number()
                 ? common_tools::readNumber(*params, common_tools::NumberText::Refused)
                 : std::nullopt;
    if (!n || *n <= 0 || *n > kMaxTimeScale) {
      refuse("ERROR: Invalid time scale " + (params ? valueText(*params) : std::string("nil")) +
             " (above 0, at most " + num(kMaxTimeScale) + ")");
    }
    debug_tools::setTimeScale(*n);
    console::print("setTimeScale: " + num(*n));
  });
}

Answer record(const Json* params) {
  return answerOf([&] {
    if (!params || !params->is_string() || params->get_ref<const std::string&>().empty() ||
        params->get_ref<const std::string&>().size() > 128) {
      refuseParams("record takes the name of a server function");
    }
    rec().func = params->get<std::string>();
    if (!rec().listening) {
      battle::addListener(battle::BE.ToUserTurn, kRecordListener,
                          [](const common::EventArgs&) { sendSnapshot(); });
      rec().listening = true;
    }
    console::print("DEBUG: start recording...");
    if (!findBattle()) refuse("ERROR: No battle on screen! Recording waits for the next battle.");
    sendSnapshot();
  });
}

Answer endrec(const Json*) {
  rec().func.clear();
  if (rec().listening) battle::removeListener(battle::BE.ToUserTurn, kRecordListener);
  rec().listening = false;
  console::print("DEBUG: end recording!");
  return {};
}

Answer gotoRecordState(const Json* params) {
  return answerOf([&] {
    auto f = battleOnScreen();
    if (!params || !params->is_object()) refuseParams("gotoRecordState takes a battle snapshot");
    Json snapshot = *params;
    auto flag = [&](const char* key) {
      auto it = snapshot.find(key);
      if (it == snapshot.end() || !it->is_boolean()) {
        refuse(std::string("ERROR: Snapshot refused: ") + key + ": not a truth value");
      }
    };
    flag("_gIsMyTurn");
    flag("_gIsPeaceful");
    // The record must fit the battle on screen (its grids, kinds and slots) as a whole
    // before the battle's restore touches anything.
    for (const auto& [key, army, enemy] :
         {std::tuple{"myInfo", f.my, f.npc}, std::tuple{"npcInfo", f.npc, f.my}}) {
      auto it = snapshot.find(key);
      if (it == snapshot.end())
        refuse(std::string("ERROR: Snapshot refused: ") + key + ": missing");
      if (auto fault = battle_snapshot::checkArmy(*it, *army, enemy.get(), key)) {
        refuse("ERROR: Snapshot refused: " + *fault);
      }
    }
    battle::restoreFrom(snapshot);
  });
}

Answer showJiang(const Json*) {
  return answerOf([&] {
    auto f = battleOnScreen();
    console::print("--- NPC Jiangs ------------------------------");
    printJiangs(*f.npc);
    console::print("--- My Jiangs -------------------------------");
    printJiangs(*f.my);
    console::print("---------------------------------------------");
  });
}

Answer showBing(const Json* params) {
  constexpr std::string_view usage = "showBing takes [row, col, enemy flag] or [enemy flag]";
  return answerOf([&] {
    auto f = battleOnScreen();
    const bool kinds = !params || (params->is_array() && params->size() <= 1);
    if (kinds) {
      if (params) listArgs(params, 0, usage);  // the flag, when given, must be one
      console::print("--- NPC Bings -------------------------------");
      printKinds(*f.npc);
      console::print("--- My Bings --------------------------------");
      printKinds(*f.my);
      console::print("---------------------------------------------");
      return;
    }
    auto args = listArgs(params, 2, usage);
    auto army = f.of(args.enemy);
    auto row = indexArg(*args.values[0], usage);
    if (!row || *row < 1 || *row > army->_getRowCount()) refuse("ERROR: Invalid bing row index!");
    auto col = indexArg(*args.values[1], usage);
    if (!col || *col < 1 || *col > army->_getColCount()) refuse("ERROR: Invalid bing col index!");
    auto b = army->bingAt(*row, *col);
    if (!b || !b->data)
      refuse("ERROR: No bing at row " + std::to_string(*row) + " col " + std::to_string(*col) +
             "!");
    printBing(*army, *b, args.enemy, *row, *col);
  });
}

Answer setJiang(const Json* params) {
  constexpr std::string_view usage = "setJiang takes [changes, slot, enemy flag]";
  return answerOf([&] {
    auto f = battleOnScreen();
    auto args = listArgs(params, 2, usage);
    const Json& changes = changesArg(*args.values[0], usage);
    auto slotArg = *args.values[1];
    auto j = jiangAt(*f.of(args.enemy), indexArg(slotArg, usage));
    if (!j || !j->config || !j->jdata) {
      refuse("ERROR: Invalid target index " + valueText(slotArg));
    }
    onlyKnownKeys(changes, {"color", "star", "level", "MS", "MS_Arg1", "MS_Arg2", "MT", "MT_Arg1",
                            "MT_Arg2", "toSelf", "BSA", "SkillAbbr", "CD", "LC"});
    // Every change is read and checked before any is made.
    const Grades grades = gradesArg(changes, "star", 0, usage);
    std::optional<std::string> scope, effect, bsa, abbr;
    std::optional<StarValue> ms1, ms2, mt1, mt2, cd, lc;
    std::optional<bool> toSelf;
    if (auto v = member(changes, "MS")) scope = codeArg(*v, game_config::MS, "MS");
    if (auto v = member(changes, "MS_Arg1")) ms1 = starArg(*v, "MS_Arg1");
    if (auto v = member(changes, "MS_Arg2")) ms2 = starArg(*v, "MS_Arg2");
    if (auto v = member(changes, "MT")) effect = codeArg(*v, game_config::MT, "MT");
    if (auto v = member(changes, "MT_Arg1")) mt1 = starArg(*v, "MT_Arg1");
    if (auto v = member(changes, "MT_Arg2")) mt2 = starArg(*v, "MT_Arg2");
    if (auto v = member(changes, "toSelf")) {
      if (!v->is_boolean()) refuse("ERROR: Invalid toSelf " + valueText(*v));
      toSelf = v->get<bool>();
    }
    if (auto v = member(changes, "BSA")) {
      bsa = plainNameArg(*v, true, "BSA");
      const auto& marks = res_config::BSA;
      if (!bsa->empty() && std::find(marks.begin(), marks.end(), *bsa) == marks.end()) {
        refuse("ERROR: Unknown BSA name: " + *bsa);
      }
    }
    if (auto v = member(changes, "SkillAbbr")) abbr = plainNameArg(*v, false, "SkillAbbr");
    if (auto v = member(changes, "CD")) {
      cd = StarValue(wholeInRange(*v, 0, 1000000, "CD", usage));
    }
    if (auto v = member(changes, "LC")) lc = StarValue(numberArg(*v, kCountBound, usage));
    if (lc && lc->number() < 0) refuse("ERROR: Invalid LC " + num(lc->number()));

    std::shared_ptr<game_config::CJiangData> remade;
    if (grades.any()) {
      // The new card is made over a copy first: a record it cannot be made from (one that
      // lost its type) changes nothing.
      auto trial = std::make_shared<CardRecord>(*j->jdata->userData);
      grades.writeTo(*trial);
      game_config::CJiangData::newInstance()->init1(trial);
      grades.writeTo(*j->jdata->userData);
      remade = game_config::CJiangData::newInstance();
      remade->init1(j->jdata->userData);
    }
    if (remade) j->jdata = remade;
    auto& row = *j->config;
    auto& card = *j->jdata;
    if (scope) row.oScopeType = *scope;
    if (ms1) card.rdScopeArg1 = *ms1;
    if (ms2) card.rdScopeArg2 = *ms2;
    if (effect) row.oSkillType = *effect;
    if (mt1) card.rdSkillArg1 = *mt1;
    if (mt2) card.rdSkillArg2 = *mt2;
    if (toSelf) row.bIs2Self = *toSelf;
    if (bsa) {
      row.sBSA = *bsa;
      row.sBSAT = res_config::getBSAT(*bsa).value_or("");
    }
    if (abbr) row.sSAbbr = *abbr;
    if (cd) card.rdColdRound = *cd;
    if (lc) card.rdLifeConsume = *lc;
    j->reinitSkill();
    console::print(std::string("INFO: Successfully loaded to ") + sideWord(args.enemy) + " " +
                   valueText(slotArg) + " jiang!");
  });
}

Answer foreverYoung(const Json*) {
  return answerOf([&] {
    auto f = battleOnScreen();
    f.my->cdMorale = kForever;
    f.npc->cdMorale = kForever;
    battle::refreshMorale();
    console::print("Younggggggggg.........");
  });
}

Answer foreverStrong(const Json*) {
  return answerOf([&] {
    auto f = battleOnScreen();
    std::vector<JiangPtr> all;
    for (const auto& a : {f.my, f.npc})
      if (a->jiangs)
        for (const auto& j : *a->jiangs)
          if (j) all.push_back(j);
    if (f.my->yuanJiang) all.push_back(f.my->yuanJiang);
    if (f.my->bingFa) all.push_back(f.my->bingFa);
    for (const auto& j : all) {
      j->cdLife = kForever;
      j->cdCold = 0;
      if (j->jdata) {
        j->jdata->rdColdRound = StarValue(0);
        j->jdata->rdLifeConsume = StarValue(0);
      }
      // The points change shows, and a general not cooling becomes ready.
      j->addLife(0);
    }
    console::print("Stronggggggggg.........");
  });
}

Answer setBing(const Json* params) {
  constexpr std::string_view usage = "setBing takes [changes, index, enemy flag]";
  return answerOf([&] {
    auto f = battleOnScreen();
    auto args = listArgs(params, 2, usage);
    const Json& changes = changesArg(*args.values[0], usage);
    auto army = f.of(args.enemy);
    const Json& indexValue = *args.values[1];
    auto index = indexArg(indexValue, usage);
    if (!index || *index < 1 || static_cast<std::size_t>(*index) > army->_usingBings.size()) {
      refuse("ERROR: Invalid target index " + valueText(indexValue));
    }
    onlyKnownKeys(changes, {"color", "number", "level"});
    const Grades grades = gradesArg(changes, "number", 1, usage);
    const auto& card = army->_usingBings[static_cast<std::size_t>(*index - 1)];
    grades.writeTo(*card->userData);
    // What the card keeps of its record (name, description, pictures) follows it.
    card->clearCache();
    card->changeType(card->oType);
    for (const auto& b : army->allBings()) {
      if (b->data != card) continue;
      b->refreshData();
      b->_updateLifeShow();
    }
    console::print(std::string("INFO: Successfully loaded to ") + sideWord(args.enemy) + " " +
                   valueText(indexValue) + " bing!");
  });
}

Answer showBingLife(const Json*) {
  return answerOf([&] {
    printGrids(battleOnScreen(), "CurrentLife/TotalLife", 69,
               [](CBing& b) { return num(b.cdLife) + "/" + num(b.rdLife); });
  });
}

Answer showBingAttack(const Json*) {
  return answerOf([&] {
    printGrids(battleOnScreen(), "CurrentAttack", 61,
               [](CBing& b) { return num(b._getCurrentAttack()); });
  });
}

Answer showBingDefense(const Json*) {
  return answerOf([&] {
    printGrids(battleOnScreen(), "CurrentDefense", 62,
               [](CBing& b) { return num(b._getCurrentDefense()); });
  });
}

Answer showJiangApp(const Json* params) {
  constexpr std::string_view usage = "showJiangApp takes [slot, enemy flag]";
  return answerOf([&] {
    auto f = battleOnScreen();
    auto args = listArgs(params, 1, usage);
    auto slot = indexArg(*args.values[0], usage);
    auto j = jiangAt(*f.of(args.enemy), slot);
    if (!j) refuse(std::string("ERROR: Invalid ") + sideWord(args.enemy) + " jiang index!");
    console::print(std::string("--- ") + sideWord(args.enemy) + " idx:" + std::to_string(*slot) +
                   " jiang info -----------------------------");
    for (const auto& app : j->_myApps)
      if (app) printApp(*app);
    console::print("---");
    if (j->_CApp && j->_CApp->cdLast > 0) printApp(*j->_CApp);
  });
}

Answer setBingLife(const Json* params) {
  constexpr std::string_view usage = "setBingLife takes [row, col, life, enemy flag]";
  return answerOf([&] {
    auto f = battleOnScreen();
    auto args = listArgs(params, 3, usage);
    auto army = f.of(args.enemy);
    const Json& rowValue = *args.values[0];
    const Json& colValue = *args.values[1];
    auto row = indexArg(rowValue, usage);
    if (!row || *row < 1 || *row > army->_getRowCount()) {
      refuse("ERROR: Invalid row index " + valueText(rowValue));
    }
    auto col = indexArg(colValue, usage);
    auto b = col ? army->bingAt(*row, *col) : nullptr;
    if (!col || *col < 1 || *col > army->_getColCount() || !b || !b->data) {
      refuse("ERROR: Invalid col index " + valueText(colValue));
    }
    const double life = numberArg(*args.values[2], kCountBound, usage);
    if (life < 1) refuse("ERROR: Invalid life " + num(life) + " (at least 1)");
    b->cdLife = life;
    b->switchLifeShow(true);
    b->_updateLifeShow();
    printBing(*army, *b, args.enemy, *row, *col);
  });
}

Answer addJiangLife(const Json* params) {
  constexpr std::string_view usage = "addJiangLife takes [slot, points, enemy flag]";
  return answerOf([&] {
    auto [j, args] = slotAndCount(params, usage);
    j->addLife(numberArg(*args.values[1], kCountBound, usage));
  });
}

Answer subJiangCD(const Json* params) {
  constexpr std::string_view usage = "subJiangCD takes [slot, rounds, enemy flag]";
  return answerOf([&] {
    auto [j, args] = slotAndCount(params, usage);
    auto rounds = indexArg(*args.values[1], usage);
    if (!rounds || *rounds < 0) refuse("ERROR: Invalid rounds " + valueText(*args.values[1]));
    // A cooling general's counter moves on by the rounds; one not cooling is left as it is.
    if (j->state == game_config::JS.Colding) j->addCold(-static_cast<double>(*rounds));
  });
}

Answer showBingJiang(const Json*) {
  return answerOf([&] {
    auto f = battleOnScreen();
    auto map = [](const CArmy& army) {
      std::vector<int> kinds;
      for (const auto& card : army._usingBings)
        if (std::find(kinds.begin(), kinds.end(), card->oType) == kinds.end())
          kinds.push_back(card->oType);
      for (int kind : kinds) {
        auto j = army._getJiangByBingType(kind);
        console::print(kindName(kind) + "\t->\t" + (j && j->config ? j->config->sName : "-"));
      }
    };
    console::print("--- NPC Bings&Jiangs -----------------------------");
    map(*f.npc);
    console::print("--- My Bings&Jiangs ------------------------------");
    map(*f.my);
    console::print("--------------------------------------------------");
  });
}

Answer receiveLog(const Json*) {
  logger::addMedium(forwardLine);
  return {};
}

Answer setLastUID(const Json* params) {
  return answerOf([&] {
    const Json value = params ? *params : Json();
    const bool numeric = (value.is_number() || value.is_string()) &&
                         common_tools::readNumber(value, common_tools::NumberText::Read);
    if (!numeric) {
      local_data::setLastUID(0);
      console::print("Last uid cleared!");
      return;
    }
    auto uid = common_tools::readWhole<std::int64_t>(value, common_tools::NumberText::Read);
    if (!uid || *uid < 0) refuse("ERROR: Invalid uid " + valueText(value));
    local_data::setLastUID(*uid);
    console::print(*uid == 0 ? std::string("Last uid cleared!")
                             : "Last uid set to: " + std::to_string(*uid));
  });
}

Answer simulateTouch(const Json* params) {
  constexpr std::string_view usage = "simulateTouch takes [phase, [x, y, id, ...]]";
  return answerOf([&] {
    battleOnScreen();
    if (!params || !params->is_array() || params->size() != 2 || !(*params)[0].is_string() ||
        !(*params)[1].is_array()) {
      refuseParams(usage);
    }
    const auto& touches = (*params)[1];
    constexpr std::size_t kMostFingers = 10;
    if (touches.empty() || touches.size() % 3 != 0 || touches.size() > 3 * kMostFingers) {
      refuseParams(usage);
    }
    std::vector<float> flat;
    for (std::size_t i = 0; i < touches.size(); ++i) {
      // Points within the design screen and a little around it; ids whole numbers.
      const bool isId = i % 3 == 2;
      double v = numberArg(touches[i], isId ? 1e6 : 1e4, usage);
      if (isId && v != std::floor(v)) refuseParams(usage);
      flat.push_back(static_cast<float>(v));
    }
    const auto& word = (*params)[0].get_ref<const std::string&>();
    const std::string phase = word == "began" || word == "moved" ? word : "ended";
    multi_touch::DSimulateTouch(phase, flat);
  });
}

Answer autoTest(const Json*) {
  test_manager::run();
  return {};
}

std::string redact(std::string_view line) {
  std::string out(line);
  const auto& sid = data_manager::gRuntimeConfig.PFSid;
  if (sid.size() >= 4) replaceAll(out, sid, "***");
  std::size_t i = 0;
  while (i < out.size()) {
    if (!isKeyChar(out[i]) || (i > 0 && isKeyChar(out[i - 1]))) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < out.size() && isKeyChar(out[end])) ++end;
    if (!isSecretKey(out.substr(i, end - i))) {
      i = end;
      continue;
    }
    std::size_t k = end;
    if (k < out.size() && (out[k] == '"' || out[k] == '\'')) ++k;
    while (k < out.size() && out[k] == ' ') ++k;
    if (k >= out.size() || (out[k] != ':' && out[k] != '=')) {
      i = end;
      continue;
    }
    ++k;
    while (k < out.size() && out[k] == ' ') ++k;
    std::size_t from = k, to = k;
    if (k < out.size() && (out[k] == '"' || out[k] == '\'')) {
      const char quote = out[k];
      from = k + 1;
      to = from;
      while (to < out.size() && out[to] != quote) to += out[to] == '\\' ? 2 : 1;
      to = std::min(to, out.size());
    } else {
      while (to < out.size() &&
             std::string_view(",;&}] \t\r\n").find(out[to]) == std::string_view::npos)
        ++to;
    }
    if (to > from) {
      out.replace(from, to - from, "***");
      i = from + 3;
    } else {
      i = k;
    }
  }
  return out;
}

const std::string& recordingTo() {
  return rec().func;
}

namespace testing {

void reset() {
  if (rec().listening) battle::removeListener(battle::BE.ToUserTurn, kRecordListener);
  rec() = Recording{};
}

}  // namespace testing

}  // namespace debug_interface
