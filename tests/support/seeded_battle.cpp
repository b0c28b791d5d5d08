#include "support/seeded_battle.h"

#include <memory>

#include "battle/blcx_army.h"
#include "battle/jiang.h"
#include "config/game_config.h"
#include "support/battle_fixtures.h"

namespace seeded_battle {

namespace {

using game_config::BT;
using game_config::MS;
using game_config::MT;
using game_config::StarValue;

// A general of the rosters: the kind it leads, its effect and scope, its values.
struct Fielded {
  int kind;
  std::string_view effect, scope;
  bool self;
  StarValue x, y, p, q;
  double lastRounds;
  double cost;
};

game_config::JiangPtr general(const Fielded& s) {
  auto card = battle_fixtures::customJiang(s.kind, [&](game_config::JiangRow& row) {
    row.oSkillType = std::string(s.effect);
    row.oScopeType = std::string(s.scope);
    row.bIs2Self = s.self;
    row.bIs2Phase = false;
  });
  card->rdSkillArg1 = s.x;
  card->rdSkillArg2 = s.y;
  card->rdScopeArg1 = s.p;
  card->rdScopeArg2 = s.q;
  card->rdLastRound = s.lastRounds;
  card->rdLifeConsume = s.cost;
  card->rdColdRound = 1;
  return card;
}

const StarValue N;

// Between them the two rosters field all six kinds and every effect family (1, 2, 3, 5) and
// scope group (0 to 12 but 4, which no code uses).
const Fielded kMine[] = {
    {BT.GongBing, MT.SAttackFilterDRA, MS.ROW_Random, true, 0.5, N, 1, N, 2, 3},
    {BT.BuBing, MT.AChangeLifeSRA, MS.COL_Random, false, -1, N, 1, N, 1, 3},
    {BT.QiBing, MT.JStealLife2MinLifeFIX, MS.JIANG_Random, false, 2, N, 1, N, 1, 4},
    {BT.YaoShi, MT.AMoveFront_AInjuredRestoreSRA, MS.BING_Life, true, 1, N, -1, 3, 1, 3},
    {BT.GongBing, MT.AChangeLifeAllFIX, MS.All, false, -300, N, N, N, 1, 5},  // helper
};
const Fielded kTheirs[] = {
    {BT.QiBing, MT.ADelayRunAway, MS.RECT_Random, false, 2, 50, 2, N, 2, 3},
    {BT.YaoShi, MT.SChangeAttackSRA_AAttack, MS.GROUP_Random, true, 1, N, 1, N, 1, 4},
    {BT.FaShi, MT.SDefenseFilterFIX, MS.JTYPE_Random, true, 20, 50, N, N, 2, 3},
    {BT.WuShi, MT.ADelayCrossRestoreSRA, MS.BTYPE_Random, true, 1, 1, N, N, 1, 3},
    {BT.WuShi, MT.AGoDie, MS.ROWCOL_Random, false, 20, N, 1, 1, 1, 5},  // helper
};
// The round-bounded battle's generals: the other halves of the families and groups.
const Fielded kMineRB[] = {
    {BT.GongBing, MT.SLockAttack, MS.CROSS_Random, false, 40, N, 1, N, 2, 3},
    {BT.BuBing, MT.SAD2MaxCountGroup, MS.RANDOM_InAll, true, 1, N, 4, N, 2, 3},
    {BT.QiBing, MT.JChangeLifeFIX, MS.JIANG_Life, true, 2, N, -1, 1, 1, 4},
    {BT.YaoShi, MT.AClearZengYiAll_AChangeLifeSRA, MS.COL_Center, false, -1, N, 1, N, 1, 3},
    {BT.BuBing, MT.STransBingAttackSRA, MS.ROW_Random, false, BT.GongBing, 1, 1, N, 2, 4},
};
const Fielded kTheirsRB[] = {
    {BT.QiBing, MT.SAvoidAttack, MS.GROUP_Count, true, 30, N, 1, N, 2, 3},
    {BT.YaoShi, MT.ADelayCLCrossSRA, MS.BTYPE_Count, false, 1, -1, 1, N, 1, 3},
    {BT.FaShi, MT.JLockMagic, MS.JIANG_Random, false, 50, N, 1, N, 1, 4},
    {BT.WuShi, MT.AMoveBack_SAttackFilterSRA, MS.BING_Attack, true, 1, N, 1, 2, 1, 3},
    {BT.WuShi, MT.SStrikeBackSRA, MS.RECT_Random, true, 1, N, 2, N, 2, 4},
};

template <std::size_t N>
std::shared_ptr<army_data::CRosterArmy> rosterOf(std::vector<int> kinds, const Fielded (&rows)[N],
                                                 int morale, bool generals) {
  auto data = battle_fixtures::roster(std::move(kinds), morale);
  if (!generals) return data;
  army_data::JiangSlots slots;
  for (std::size_t i = 0; i + 1 < N; ++i) slots[static_cast<int>(i) + 1] = general(rows[i]);
  data->jiangs = slots;
  data->helper = general(rows[N - 1]);
  return data;
}

// A plain army of more rows, for the benchmarks' crowded field; its rows are 60 points apart.
class CTallArmy : public CArmy {
 public:
  explicit CTallArmy(int rows) : _rows(rows) {}
  int _getRowCount() const override { return _rows; }
  double getBingCellHeight() const override { return 60; }

 private:
  int _rows;
};

}  // namespace

// Not internal: the public CSeededBattle::Impl derives from it, and an internal base would make
// every file the battle's unit is compiled with warn of it.
namespace detail {

class Battle {
 public:
  explicit Battle(const Options& o) : _o(o) {
    f.ctx->setRules(std::make_unique<battle_random::CSeededStream>(o.seed));
    f.ctx->setCosmetic(std::make_unique<battle_random::CSeededStream>(o.seed + 1));
    if (!o.keepLog) f.ctx->log().setSink(nullptr);
    const bool rb = o.mode != Mode::Ordinary;
    const bool march = o.mode == Mode::March;
    // The march's round limit is the player's morale.
    auto mine = rb ? rosterOf({1, 2, 3, 4}, kMineRB, march ? o.roundLimit : 12, true)
                   : rosterOf({1, 2, 3, 4}, kMine, o.morale, true);
    // The city defence's mirror enemy of the march has no generals.
    auto theirs = rb ? rosterOf({3, 4, 5, 6}, kTheirsRB, 12, !march)
                     : rosterOf({3, 4, 5, 6}, kTheirs, o.morale, true);
    auto plain = [&]() -> ArmyPtr {
      if (o.rows != 4) return std::make_shared<CTallArmy>(o.rows);
      return CArmy::newInstance();
    };
    ArmyPtr me = march ? ArmyPtr(CBLCXArmyUser::newInstance()) : plain();
    ArmyPtr npc = march ? ArmyPtr(CBLCXArmyNpc::newInstance()) : plain();
    f.link->onCall = [this](const std::string& call) {
      if (call == "iAmWin") end("me");
    };
    f.makeArmies(mine, theirs, me, npc, rb ? std::optional<double>(805) : std::nullopt);
    for (const auto& a : {f.me, f.npc}) {
      std::weak_ptr<CArmy> weak = a;
      a->shiQiDownCallback = [this] { checkMorale(); };
      a->roundStartFinishCallback = [this, weak] {
        if (auto army = weak.lock(); army && !_ended) army->autoAttack();
      };
      a->attackFinishCallback = [this, weak] {
        if (auto army = weak.lock()) turnEnded(army);
      };
    }
    if (rb) f.npc->turnTBModeOn();
    f.me->switchAutoFight(true);
  }

  void start() { f.me->roundStart(); }
  bool ended() const { return _ended; }
  Result run() {
    start();
    const double start = f.app.now();
    while (!_ended && f.app.now() - start < _o.gameSeconds) {
      if (!f.app.advanceToNextEvent(_o.gameSeconds)) break;
      ++_r.clockSteps;
    }
    _r.gameTime = f.app.now() - start;
    _r.log = f.log.lines;
    return _r;
  }

  battle_fixtures::BattleField f;

 private:
  void checkMorale() {
    if (_ended) return;
    // In the round-bounded modes the enemy's losses only count kills.
    if (f.me->cdMorale <= 0) {
      end("npc");
    } else if (_o.mode == Mode::Ordinary && f.npc->cdMorale <= 0) {
      end("me");
    }
  }
  void end(const std::string& winner) {
    if (_ended) return;
    _ended = true;
    _r.winner = winner;
    f.ctx->logLine(
        [&] { return "end " + winner + " after " + std::to_string(_r.turns) + " turns"; });
    for (const auto& a : {f.me, f.npc}) {
      a->shiQiDownCallback = nullptr;
      a->enemy.reset();
    }
  }
  void turnEnded(const ArmyPtr& army) {
    ++_r.turns;
    if (_ended) return;
    const bool enemyTurn = army == f.npc;
    if (enemyTurn && _o.mode != Mode::Ordinary) {
      ++_enemyTurns;
      f.link->turnCount = _enemyTurns;
      // The march plays on past the limit; the plain round-bounded mode ends there.
      if (_o.mode == Mode::RoundBounded && _enemyTurns >= _o.roundLimit) return end("me");
    }
    auto next = enemyTurn ? f.me : f.npc;
    f.ctx->after(game_config::ARMY.tRoundGap1, [this, next] {
      if (_ended) return;
      if (next == f.me && _o.atPlayerTurn) _o.atPlayerTurn(++_playerTurns);
      if (!_ended) next->roundStart();
    });
  }

  Options _o;
  Result _r;
  bool _ended = false;
  int _enemyTurns = 0;
  int _playerTurns = 1;
};

}  // namespace detail

struct CSeededBattle::Impl : detail::Battle {
  using detail::Battle::Battle;
};

CSeededBattle::CSeededBattle(const Options& options) : _impl(std::make_unique<Impl>(options)) {}
CSeededBattle::~CSeededBattle() = default;
void CSeededBattle::start() {
  _impl->start();
}
bool CSeededBattle::ended() const {
  return _impl->ended();
}
Result CSeededBattle::run() {
  return _impl->run();
}
battle_fixtures::BattleField& CSeededBattle::field() {
  return _impl->f;
}

Result run(const Options& options) {
  return CSeededBattle(options).run();
}

std::string goldenPath(const std::string& name) {
  return std::string(SANGUO_TEST_DATA_DIR) + "/battle/golden/" + name + ".log";
}

}  // namespace seeded_battle
