#include "testserver/stage_rules.h"

#include <algorithm>
#include <cmath>

#include "config/chapter_config.h"
#include "config/prop_config.h"
#include "config/task_config.h"
#include "config/vip_config.h"
#include "data/data_manager.h"
#include "modules/activeness_data.h"
#include "modules/mods_data.h"
#include "testserver/card_rules.h"
#include "testserver/daily_rules.h"

namespace stage_rules {

namespace {

using data_manager::MT;
using data_manager::RT;
using game_world::Ctx;
using game_world::Json;

// Sub-types of the sweep service (ModSweep) and of the city defence (ActBLCX).
enum SweepSub { GetBarrierStar = 1, Sweep = 2, GetBSAwardsInfo = 3, GetBSAwards = 4 };
enum BlcxSub { GetTodayCount = 0, StartBLCX = 1, FinishBLCX = 2 };

// The star boxes of a chapter stand at these star totals.
constexpr int kBoxStars[] = {20, 40, 60};
// A won fight drops one of the stage's items this often (out of 100).
constexpr int kDropChance = 60;
// The city defence's kill award and full-rounds award.
constexpr int kKillAward = prop_config::UP.mubingjuan;
constexpr int kRoundsAward = prop_config::UP.mubing2;
constexpr int kDefenceToken = prop_config::UP.shoucheng;
constexpr int kSweepToken = prop_config::UP.taofa;

chapter_config::BarrierPtr stageOf(long long bid, bool elite) {
  return elite ? chapter_config::getJingYingBarrierByID(bid)
               : chapter_config::getNormalBarrierByID(bid);
}

const char* kindKey(bool elite) {
  return elite ? "e" : "n";
}

int starOf(Ctx& ctx, long long bid, bool elite) {
  const Json& kind = ctx.player.part("stars")[kindKey(elite)];
  auto it = kind.is_object() ? kind.find(std::to_string(bid)) : kind.end();
  return it != kind.end() && it->is_number() ? it->get<int>() : 0;
}

// The forage a stage takes. The game's model takes none for the first stage
// while the tutorial status is 7 or below (-1, finished early, included), so
// neither does the server.
double forageCost(Ctx& ctx, const chapter_config::CBarrier& stage) {
  const Json& nb = ctx.player.o().value("nb", Json());
  if (stage.nIndex == 1 && nb.is_number() && nb.get<double>() <= 7) return 0;
  return stage.dInForage;
}

long long eliteRuns(Ctx& ctx, long long bid) {
  const Json& jy = ctx.player.part("jy");
  auto it = jy.find(std::to_string(bid));
  return it != jy.end() && it->is_number() ? it->get<long long>() : 0;
}

// Why the player may not fight the stage now; 0 when it may.
int refusal(Ctx& ctx, const chapter_config::CBarrier& stage, bool elite) {
  if (stage.nIndex > static_cast<long long>(ctx.player.num("progress")) + 1)
    return RT.EInvalidBarrierID;
  if (elite && eliteRuns(ctx, stage.nIndex) >=
                   vip_config::getVIPPrivils(ctx.player.vipLevel()).DailyPVEJingYing)
    return RT.EReachDailyLimits;
  if (ctx.player.num("forage") < forageCost(ctx, stage)) return RT.ENoEnoughForage;
  return 0;
}

// What entering takes, as the game's model settles it.
void enter(Ctx& ctx, const chapter_config::CBarrier& stage, bool elite) {
  ctx.player.add("forage", -forageCost(ctx, stage), false);
  if (elite) ctx.player.part("jy")[std::to_string(stage.nIndex)] = eliteRuns(ctx, stage.nIndex) + 1;
}

// A won or lost fight's rewards, settled as the game settles the reply it
// gets: copper and progress and the drop by the stage, then the reply's
// experience and card as award info.
void finish(Ctx& ctx, const chapter_config::CBarrier& stage, bool elite, bool won, int stars) {
  auto& p = ctx.player;
  double base = static_cast<double>(stage.dOutExp);
  if (!won) base = std::floor(base * chapter_config::LOSE_EXP_RATIO);
  double exp = base;
  // The game counts a doubled fight by its experience above the base, so a
  // fight without experience is not counted as doubled.
  if (base > 0 && p.counter("sbjys_count") > 0) {
    exp = base * 2;
    p.addCounter("sbjys_count", -1);
  }
  ctx.reply["exp"] = player_doc::number(exp);
  ctx.reply["star"] = won ? stars : 0;
  if (won) {
    p.add("money", static_cast<double>(stage.dOutMoney), false);
    if (!elite && stage.nIndex > p.num("progress")) p.set("progress", stage.nIndex);
    auto drops = stage.getOutProps();
    if (!drops.empty() && ctx.world.randomInt(1, 100) <= kDropChance) {
      int pid = drops[static_cast<std::size_t>(
                          ctx.world.randomInt(0, static_cast<long long>(drops.size()) - 1))]
                    ->pid;
      ctx.reply["p"] = {{"propid", pid}, {"count", 1}};
      if (prop_config::isBingJiangType(static_cast<long long>(pid))) {
        card_rules::giveCardItem(ctx, pid);
      } else {
        p.addProp(pid, 1);
      }
    }
    auto& kind = p.part("stars")[kindKey(elite)];
    if (!kind.is_object()) kind = Json::object();
    if (stars > starOf(ctx, stage.nIndex, elite)) kind[std::to_string(stage.nIndex)] = stars;
    daily_rules::countTask(ctx, elite ? task_config::DET.PveJingYing : task_config::DET.PvePuTong);
    daily_rules::countActiveness(ctx, elite ? activeness_data::Activeness.PVEJingYing
                                            : activeness_data::Activeness.PVEPuTong);
  }
  p.add("exp", exp, false);
}

int enterBarrier(Ctx& ctx) {
  auto bid = ctx.args.whole(2);
  auto elite = ctx.args.flag(3);
  if (!bid || !elite) return RT.EInvalidArgument;
  auto stage = stageOf(*bid, *elite);
  if (!stage) return RT.EInvalidBarrierID;
  const Json& fight = ctx.player.part("fight");
  // The same entry once more (its answer was lost): nothing is taken again.
  if (fight.value("kind", Json("")) == "stage" && fight.value("bid", Json(0)) == *bid &&
      fight.value("jy", Json(false)) == *elite && game_world::isRepeat(ctx, "enter"))
    return 0;
  if (int why = refusal(ctx, *stage, *elite)) return why;
  enter(ctx, *stage, *elite);
  ctx.player.doc["fight"] = {{"kind", "stage"}, {"bid", *bid}, {"jy", *elite}, {"at", ctx.now}};
  game_world::remember(ctx, "enter");
  return 0;
}

int finishBarrier(Ctx& ctx) {
  auto bid = ctx.args.whole(2);
  auto won = ctx.args.flag(3);
  auto elite = ctx.args.flag(4);
  auto ratio = ctx.args.number(5);
  if (!bid || !won || !elite || !ratio || *ratio < 0 || *ratio > 100) return RT.EInvalidArgument;
  auto stage = stageOf(*bid, *elite);
  if (!stage) return RT.EInvalidBarrierID;
  const Json& fight = ctx.player.part("fight");
  if (fight.value("kind", Json("")) != "stage" || fight.value("bid", Json(0)) != *bid ||
      fight.value("jy", Json(false)) != *elite)
    return game_world::isRepeat(ctx, "finish") ? 0 : static_cast<int>(RT.EInvalidBarrierID);
  ctx.player.doc.erase("fight");
  finish(ctx, *stage, *elite, *won, *won ? starsOf(*ratio) : 0);
  game_world::remember(ctx, "finish");
  return 0;
}

int dailyJingYing(Ctx& ctx) {
  auto bid = ctx.args.whole(2);
  if (!bid || !stageOf(*bid, true)) return RT.EInvalidBarrierID;
  ctx.reply["cnt"] = eliteRuns(ctx, *bid);
  return 0;
}

int dailyJYs(Ctx& ctx) {
  auto bids = ctx.args.wholeList(2, 200);
  if (!bids) return RT.EInvalidArgument;
  Json counts = Json::array();
  for (long long bid : *bids) counts.push_back(eliteRuns(ctx, bid));
  ctx.reply["cnts"] = counts;
  return 0;
}

// --- Sweep service -----------------------------------------------------------

int barrierStars(Ctx& ctx) {
  auto first = ctx.args.whole(3);
  auto last = ctx.args.whole(4);
  auto elite = ctx.args.flag(5);
  if (!first || !last || !elite || *first < 1 || *last < *first || *last - *first > 200)
    return RT.EInvalidArgument;
  Json stars = Json::array();
  for (long long bid = *first; bid <= *last; ++bid) stars.push_back(starOf(ctx, bid, *elite));
  ctx.reply["stars"] = stars;
  return 0;
}

int sweep(Ctx& ctx) {
  auto bid = ctx.args.whole(3);
  auto elite = ctx.args.flag(4);
  if (!bid || !elite) return RT.EInvalidArgument;
  auto stage = stageOf(*bid, *elite);
  if (!stage) return RT.EInvalidBarrierID;
  if (starOf(ctx, *bid, *elite) < 3) return RT.EInvalidBarrierID;
  if (ctx.player.propCount(kSweepToken) < 1) return RT.ENoEnoughProp;
  if (int why = refusal(ctx, *stage, *elite)) return why;
  ctx.player.subProp(kSweepToken, 1);
  enter(ctx, *stage, *elite);
  finish(ctx, *stage, *elite, true, 3);
  return 0;
}

// The stars of a chapter over both kinds.
int chapterStars(Ctx& ctx, const chapter_config::CChapter& chapter) {
  int total = 0;
  for (bool elite : {false, true}) {
    auto stages = elite ? chapter_config::getJingYingBarriers(&chapter)
                        : chapter_config::getNormalBarriers(&chapter);
    if (!stages) continue;
    for (const auto& s : *stages) total += starOf(ctx, s->nIndex, elite);
  }
  return total;
}

Json& boxes(Ctx& ctx, long long cid) {
  auto& all = ctx.player.part("boxes");
  auto& b = all[std::to_string(cid)];
  if (!b.is_array() || b.size() != 3) b = Json::array({0, 0, 0});
  return b;
}

int boxInfo(Ctx& ctx) {
  auto cid = ctx.args.whole<int>(3);
  if (!cid || !chapter_config::getChapterByID(*cid)) return RT.EInvalidArgument;
  ctx.reply["status"] = boxes(ctx, *cid);
  return 0;
}

int boxAwards(Ctx& ctx) {
  auto cid = ctx.args.whole<int>(3);
  auto box = ctx.args.whole(4);
  if (!cid || !box || *box < 1 || *box > 3) return RT.EInvalidArgument;
  auto chapter = chapter_config::getChapterByID(*cid);
  if (!chapter) return RT.EInvalidArgument;
  auto& state = boxes(ctx, *cid);
  if (state[*box - 1] == 1) return RT.EAlreadyDone;
  if (chapterStars(ctx, *chapter) < kBoxStars[*box - 1]) return RT.ETaskNotFinish;
  state[*box - 1] = 1;
  Json award = {{"money", 2000 * *box * *cid},
                {"ingot", 10 * *box},
                {"propIDs", {prop_config::UP.liangcao, kSweepToken}},
                {"propCounts", {*box, 2 * *box}}};
  player_doc::applyAwards(ctx.player, award);
  ctx.reply.update(award);
  return 0;
}

// --- City defence ------------------------------------------------------------

// The level from which the city defence opens.
constexpr int kDefenceLevel = 8;
// The most soldiers a run can defeat: far more than the rounds allow.
constexpr long long kMaxKills = 1000;

int blcxCount(Ctx& ctx) {
  ctx.reply["dc"] = ctx.player.part("blcx").value("dc", Json(0));
  return 0;
}

int blcxStart(Ctx& ctx) {
  const Json& fight = ctx.player.part("fight");
  if (fight.value("kind", Json("")) == "blcx" && game_world::isRepeat(ctx, "blcxStart")) return 0;
  if (ctx.player.level() < kDefenceLevel) return RT.ENoEnoughLevel;
  if (ctx.player.propCount(kDefenceToken) < 1) return RT.ENoEnoughProp;
  ctx.player.doc["fight"] = {{"kind", "blcx"}, {"at", ctx.now}};
  game_world::remember(ctx, "blcxStart");
  return 0;
}

int blcxFinish(Ctx& ctx) {
  auto kills = ctx.args.whole(3);
  auto rounds = ctx.args.whole(4);
  int limit = game_world::morale(ctx.player.level());
  if (!kills || !rounds || *kills < 0 || *kills > kMaxKills || *rounds < 0 || *rounds > limit)
    return RT.EInvalidArgument;
  if (ctx.player.part("fight").value("kind", Json("")) != "blcx")
    return game_world::isRepeat(ctx, "blcxFinish") ? 0 : static_cast<int>(RT.EActError);
  if (ctx.player.propCount(kDefenceToken) < 1) return RT.ENoEnoughProp;
  ctx.player.doc.erase("fight");
  Json ids = Json::array(), counts = Json::array();
  if (*kills > 0) {
    ids.push_back(kKillAward);
    counts.push_back(1 + *kills / 10);
  }
  if (*rounds >= limit) {
    ids.push_back(kRoundsAward);
    counts.push_back(1);
  }
  Json award = {{"propIDs", ids}, {"propCounts", counts}};
  player_doc::applyAwards(ctx.player, award);
  ctx.player.subProp(kDefenceToken, 1);
  auto& state = ctx.player.part("blcx");
  state["dc"] = state.value("dc", Json(0)).get<long long>() + 1;
  daily_rules::countTask(ctx, task_config::DET.ActBLCX);
  daily_rules::countActiveness(ctx, activeness_data::Activeness.ActBLCX);
  ctx.reply.update(award);
  game_world::remember(ctx, "blcxFinish");
  return 0;
}

}  // namespace

int starsOf(double leftMoraleRatio) {
  if (leftMoraleRatio >= 70) return 3;
  if (leftMoraleRatio >= 40) return 2;
  return 1;
}

void add(game_world::CHandlers& handlers) {
  handlers.add(MT.EnterBarrier, enterBarrier);
  handlers.add(MT.FinishBarrier, finishBarrier);
  handlers.add(MT.GetDailyJingYing, dailyJingYing);
  handlers.add(MT.GetDailyJYs, dailyJYs);
  const int sweepType = mods_data::MMT.ModSweep;
  handlers.add(sweepType, GetBarrierStar, barrierStars);
  handlers.add(sweepType, Sweep, sweep);
  handlers.add(sweepType, GetBSAwardsInfo, boxInfo);
  handlers.add(sweepType, GetBSAwards, boxAwards);
  handlers.add(MT.ActBLCX, GetTodayCount, blcxCount);
  handlers.add(MT.ActBLCX, StartBLCX, blcxStart);
  handlers.add(MT.ActBLCX, FinishBLCX, blcxFinish);
}

}  // namespace stage_rules
