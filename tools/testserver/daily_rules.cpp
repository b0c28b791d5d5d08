/*
 * Answers the daily and social requests by working on the player's JSON document in place and
 * filling the reply. A nonzero return refuses the request, and the game server then drops the
 * changes, pushes and queued effects. Small accessors such as dailyCounts, activeness and
 * guideSteps give their part of the document its expected shape before use, so handlers go through
 * them and not to the raw part. Progress enters through countTask and countActiveness, which other
 * rules call too, and the award handlers later read the same counters. Changes to another player's
 * record are queued with changeOther and run after the requester is saved.
 */
#include "testserver/daily_rules.h"

#include <algorithm>

#include "config/prop_config.h"
#include "config/sign_config.h"
#include "config/task_config.h"
#include "data/data_manager.h"
#include "modules/activeness_data.h"
#include "modules/mods_data.h"
#include "testserver/bot_players.h"
#include "testserver/card_rules.h"
#include "testserver/player_names.h"
#include "testserver/server_clock.h"

namespace daily_rules {

namespace {

using data_manager::MT;
using data_manager::RT;
using game_world::CPlayer;
using game_world::Ctx;
using game_world::Json;

// Tutorial saves run from 1 to 12. A save that reaches one of these steps brings its cards
// once: the save of 5 the six soldiers that step 4 shows, the save of 10 two spare White
// soldiers that step 10's one-key pick feeds to a soldier, the save of 11 the general card of
// step 11, of the gift general's type and grade, that its star raise consumes.
constexpr int kLastTutorialStep = 12;
// `step` is compared with the saved tutorial step `nb`; each entry of `items` is granted with a
// count of one.
struct TutorialGift {
  int step;
  std::vector<int> items;
};
const std::vector<TutorialGift>& tutorialGifts() {
  static const std::vector<TutorialGift> gifts = {
      {5, {4340, 4365, 4390, 4415, 4440, 4465}},
      {10, {4274, 4299}},
      {11, {4047}},
  };
  return gifts;
}

// The items of catalogue lists, with the game's count rules: no count list
// gives one of each, a missing count gives none.
std::vector<std::pair<int, long long>> itemsOf(
    const std::vector<int>& ids, const std::optional<std::vector<long long>>& counts) {
  std::vector<std::pair<int, long long>> items;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    // With ids {7, 8}, an absent count list gives (7, 1) and (8, 1), while the list {5} gives (7,
    // 5) and (8, 0).
    long long n = counts ? (i < counts->size() ? (*counts)[i] : 0) : 1;
    items.emplace_back(ids[i], n);
  }
  return items;
}

// A configured award added as the game adds it: experience, copper and
// ingots straight to the record, items into the bag.
void addConfigured(CPlayer& p, double exp, double money, double ingot,
                   const std::vector<std::pair<int, long long>>& items) {
  p.add("exp", exp, false);
  p.add("money", money, false);
  p.add("ingot", ingot, false);
  for (auto [pid, n] : items) p.addProp(pid, n);
}

// --- Sign-in, stamina, the new day ---------------------------------------------

int sign(Ctx& ctx) {
  auto last = ctx.player.instant("last_sign");
  // The test is by local calendar day, not by 24 hours: a sign at 23:59 lies before the start of
  // the next day, so another one is allowed a minute later.
  if (last && *last >= server_clock::startOfLocalDay(ctx.now)) return RT.EAlreadyDone;
  long long count = static_cast<long long>(ctx.player.num("sign"));
  // `count` is the number of signs made so far, and the award row follows from it alone and not
  // from the date. A day without a sign therefore does not move the player to another row.
  const auto* row = sign_config::getSignAwardInfo(sign_config::nextSignDay(count));
  if (!row) return RT.EDataError;
  std::vector<std::pair<int, long long>> items;
  for (std::size_t i = 0; i < row->propIDs.size(); ++i)
    items.emplace_back(row->propIDs[i], i < row->propCounts.size() ? row->propCounts[i] : 0);
  // The row's copper and ingots travel as the base of the grant, so the one `awards` object holds
  // them together with the items. All refusals come before this point, since the grant already
  // changes the player.
  Json awards = card_rules::grant(ctx, items, {{"money", row->money}, {"ingot", row->ingot}});
  ctx.player.set("sign", static_cast<double>(count + 1));
  ctx.player.setInstant("last_sign", ctx.now);
  ctx.reply["awards"] = awards;
  ctx.reply["d"] = server_clock::isoTime(static_cast<double>(ctx.now));
  countActiveness(ctx, activeness_data::Activeness.Sign);
  return 0;
}

// Serves both kinds of stamina: `field` names the stored amount, `replyKey` its key in the reply
// and `next` the stored instant of the next recovery. The amounts are settled to the present
// first, so the reply does not show an old value. Without a stored instant, `t` is the time of
// instant 0.
int recover(Ctx& ctx, const char* field, const char* replyKey, const char* next) {
  player_doc::settleStamina(ctx.player, ctx.now);
  ctx.reply[replyKey] = player_doc::number(ctx.player.num(field));
  ctx.reply["t"] = server_clock::isoTime(static_cast<double>(ctx.player.instant(next).value_or(0)));
  return 0;
}

// --- Tasks ---------------------------------------------------------------------

Json& dailyCounts(Ctx& ctx) {
  // Returns a reference into the player's document, so writing to the result changes the record.
  // Positions match the rows of DailyTasks, and the same position is the task id on the wire.
  auto& tasks = ctx.player.part("tasks");
  auto& counts = tasks["daily"];
  // A list of another length no longer matches the rows, so it starts again from zeros, claimed
  // marks included.
  if (!counts.is_array() || counts.size() != task_config::DailyTasks().size()) {
    counts = Json::array();
    for (std::size_t i = 0; i < task_config::DailyTasks().size(); ++i) counts.push_back(0);
  }
  return counts;
}

// A missing type argument leaves `tt` empty, which equals neither task type and ends in the
// refusal at the bottom.
int queryTasks(Ctx& ctx) {
  auto tt = ctx.args.whole(2);
  if (tt == task_config::TT.DailyTask) {
    Json ids = Json::array();
    for (std::size_t i = 0; i < task_config::DailyTasks().size(); ++i) ids.push_back(i);
    ctx.reply["dts"] = ids;
    ctx.reply["cs"] = dailyCounts(ctx);
    // Each answer is the whole list of the day.
    ctx.reply["nw"] = 1;
    return 0;
  }
  if (tt == task_config::TT.MainBarrierTask) {
    // `main` is the position of the main task now open, 0 for a player who has claimed none.
    ctx.reply["mbt"] = ctx.player.part("tasks").value("main", Json(0));
    return 0;
  }
  return RT.EInvalidArgument;
}

// Daily tasks are claimed in any order and marked one by one in their counts. Main tasks are
// claimed strictly in sequence, so a single position is enough to record them.
int taskAwards(Ctx& ctx) {
  auto tt = ctx.args.whole(2);
  auto wireId = ctx.args.whole(3);
  if (!tt || !wireId || *wireId < 0) return RT.EInvalidArgument;
  if (*tt == task_config::TT.DailyTask) {
    const auto& rows = task_config::DailyTasks();
    // Together with the refusal of negative ids above, this keeps the id inside the rows and
    // inside the counts, which dailyCounts holds at the same length.
    if (*wireId >= static_cast<long long>(rows.size())) return RT.EInvalidTaskID;
    auto& counts = dailyCounts(ctx);
    long long c = player_doc::wholeOf(counts[*wireId]);
    const auto& row = rows[static_cast<std::size_t>(*wireId)];
    if (c == task_config::EC_CLAIMED) return RT.EAlreadyDone;
    // EC_DONE passes whatever the row asks for. Otherwise the count must be full: with a row count
    // of 3, a stored 2 is refused and a stored 3 is accepted.
    if (c != task_config::EC_DONE && c < row.count) return RT.ETaskNotFinish;
    counts[*wireId] = task_config::EC_CLAIMED;
    addConfigured(ctx.player, static_cast<double>(row.exp.value_or(0)),
                  static_cast<double>(row.money.value_or(0)),
                  static_cast<double>(row.ingot.value_or(0)), itemsOf(row.propIDs, row.propCounts));
    return 0;
  }
  if (*tt == task_config::TT.MainBarrierTask) {
    const auto& rows = task_config::MBarrierTasks();
    auto& tasks = ctx.player.part("tasks");
    // An id other than the open one is refused, be it claimed already or still ahead. The size
    // test covers the end of the list: with 10 rows, claiming id 9 leaves `main` at 10, and a
    // claim of 10 matches it but has no row.
    if (*wireId != player_doc::wholeOf(tasks.value("main", Json(0))) ||
        *wireId >= static_cast<long long>(rows.size()))
      return RT.EInvalidTaskID;
    const auto& row = rows[static_cast<std::size_t>(*wireId)];
    if (ctx.player.num("progress") < row.barrierID) return RT.ETaskNotFinish;
    // Moving the position on is what stops a second claim of the same award.
    tasks["main"] = *wireId + 1;
    addConfigured(ctx.player, static_cast<double>(row.exp.value_or(0)),
                  static_cast<double>(row.money.value_or(0)),
                  static_cast<double>(row.ingot.value_or(0)), itemsOf(row.propIDs, row.propCounts));
    return 0;
  }
  return RT.EInvalidArgument;
}

// --- Mail ----------------------------------------------------------------------

std::vector<std::pair<int, long long>> mailItems(const Json& info) {
  // A mail without item lists yields nothing, and an id with no matching count yields a count of
  // 0.
  std::vector<std::pair<int, long long>> items;
  auto ids = info.value("propIDs", Json::array());
  auto counts = info.value("propCounts", Json::array());
  for (std::size_t i = 0; ids.is_array() && i < ids.size(); ++i)
    items.emplace_back(static_cast<int>(player_doc::wholeOf(ids[i])),
                       counts.is_array() && i < counts.size() ? player_doc::wholeOf(counts[i]) : 0);
  return items;
}

int queryMails(Ctx& ctx) {
  ctx.reply["ms"] = player_doc::mailList(ctx.player, ctx.now);
  return 0;
}

int handleMail(Ctx& ctx) {
  auto mailId = ctx.args.whole(2);
  if (!mailId) return RT.EInvalidArgument;
  // The returned list is not used. The call comes before the stored mails are fetched, so that the
  // search below works on the list as it stands after mailList has run for the present time.
  player_doc::mailList(ctx.player, ctx.now);
  auto& mails = ctx.player.part("mails", Json::array());
  for (std::size_t i = 0; i < mails.size(); ++i) {
    if (mails[i].value("id", Json(0)) != *mailId) continue;
    Json info = mails[i].value("info", Json::object());
    // A mail pays experience, copper and items; the ingot argument is a fixed 0.
    addConfigured(ctx.player, static_cast<double>(player_doc::wholeOf(info.value("exp", Json(0)))),
                  static_cast<double>(player_doc::wholeOf(info.value("money", Json(0)))), 0,
                  mailItems(info));
    // Taking the award removes the mail, so a repeated request for the same id ends in
    // EInvalidMailID. The loop must be left at once, as the positions behind `i` have shifted.
    mails.erase(i);
    return 0;
  }
  return RT.EInvalidMailID;
}

int handleAllMails(Ctx& ctx) {
  player_doc::mailList(ctx.player, ctx.now);
  auto& mails = ctx.player.part("mails", Json::array());
  long long exp = 0, money = 0;
  // Sums the attachments by item id, so 3 of an item in one mail and 4 of it in another are
  // reported as one entry of 7.
  std::map<int, long long> items;
  for (const auto& m : mails) {
    Json info = m.value("info", Json::object());
    exp += player_doc::wholeOf(info.value("exp", Json(0)));
    money += player_doc::wholeOf(info.value("money", Json(0)));
    // Ids without a catalogue entry are kept out of the sum, and so out of both the award and the
    // reply.
    for (auto [pid, n] : mailItems(info))
      if (prop_config::getPropByPID(static_cast<long long>(pid))) items[pid] += n;
  }
  Json ids = Json::array(), counts = Json::array();
  for (auto [pid, n] : items) {
    ids.push_back(pid);
    counts.push_back(n);
  }
  Json award = {{"exp", exp}, {"money", money}, {"propIDs", ids}, {"propCounts", counts}};
  // The same object is applied to the player and sent in the reply, so the client is told the
  // totals that were added.
  player_doc::applyAwards(ctx.player, award);
  mails = Json::array();
  ctx.reply.update(award);
  return 0;
}

// --- Activeness ----------------------------------------------------------------

Json& activeness(Ctx& ctx) {
  // `de` has one counter for each activeness event and `aws` lists the award tiers already taken.
  // On a fresh record, reading `act["de"]` creates a null, which fails the array test and is
  // replaced by zeros.
  auto& act = ctx.player.part("act");
  if (!act["de"].is_array() || act["de"].size() != activeness_data::kEventCount) {
    act["de"] = Json::array();
    for (int i = 0; i < activeness_data::kEventCount; ++i) act["de"].push_back(0);
  }
  if (!act["aws"].is_array()) act["aws"] = Json::array();
  return act;
}

// A tier is identified by the score it needs, which is also its key in ActAwards.
bool taken(const Json& act, int tier) {
  for (const auto& t : act["aws"])
    if (t == tier) return true;
  return false;
}

int activenessState(Ctx& ctx) {
  auto& act = activeness(ctx);
  ctx.reply["de"] = act["de"];
  ctx.reply["aws"] = act["aws"];
  return 0;
}

int activenessAwards(Ctx& ctx) {
  // Position 2 of a sub-typed request carries the subtype, so its own arguments start at 3.
  auto tier = ctx.args.whole<int>(3);
  if (!tier) return RT.EInvalidArgument;
  auto it = activeness_data::ActAwards.find(*tier);
  if (it == activeness_data::ActAwards.end()) return RT.EInvalidArgument;
  auto& act = activeness(ctx);
  if (taken(act, it->first)) return RT.EAlreadyDone;
  // The key of the tier doubles as the score it asks for. The score is worked out from the event
  // counters on the spot and is not stored.
  if (activeness_data::computeScore(act["de"]) < it->first) return RT.ETaskNotFinish;
  act["aws"].push_back(it->first);
  std::vector<std::pair<int, long long>> items;
  const Json& record = it->second;
  // The record is indexed without a fallback here, so each item id in an ActAwards entry needs a
  // count at the same position.
  for (std::size_t i = 0; i < record["propIDs"].size(); ++i)
    items.emplace_back(record["propIDs"][i].get<int>(), record["propCounts"][i].get<long long>());
  ctx.reply.update(card_rules::grant(ctx, items));
  return 0;
}

// --- Tutorial and naming -------------------------------------------------------

int setNBStatus(Ctx& ctx) {
  // Saves the tutorial step and hands out the cards that later steps rely on. The step may jump
  // forward by more than one, so all gifts are looked through and not just that of the new step.
  auto nb = ctx.args.whole(2);
  if (!nb || *nb < 0 || *nb > kLastTutorialStep) return RT.EInvalidArgument;
  int current = ctx.player.nb();
  // finishNB stores -1, so a finished tutorial is refused here just like one that has reached the
  // last step.
  if (current < 0 || current >= kLastTutorialStep) return RT.ENBFinished;
  std::vector<std::pair<int, long long>> items;
  // A gift is due when this save crosses its step: going from 4 to 10 brings the gifts of 5 and
  // 10, while going from 5 to 6 brings none.
  for (const auto& gift : tutorialGifts())
    if (*nb >= gift.step && current < gift.step)
      for (int pid : gift.items) items.emplace_back(pid, 1);
  if (!items.empty()) ctx.reply.update(card_rules::grant(ctx, items));
  ctx.player.o()["nb"] = *nb;
  return 0;
}

int finishNB(Ctx& ctx) {
  ctx.player.o()["nb"] = -1;
  return 0;
}

bool nameTaken(Ctx& ctx, const std::string& name) {
  return player_names::heldByAnother(ctx.world.store, name, ctx.player.id());
}

std::string freeName(Ctx& ctx) {
  return player_names::freeName(ctx.world.store, ctx.world.rng, ctx.player.id());
}

int randomNickName(Ctx& ctx) {
  // The name is offered, not reserved; setName checks it again when the player chooses it.
  ctx.reply["n"] = freeName(ctx);
  return 0;
}

int checkName(Ctx& ctx) {
  auto name = ctx.args.text(2, 64);
  if (!name) return RT.EInvalidArgument;
  // `r` is true when the name is taken. Whether the name is well formed is tested in setName and
  // not here.
  ctx.reply["r"] = nameTaken(ctx, *name);
  return 0;
}

int setName(Ctx& ctx) {
  auto name = ctx.args.text(2, 64);
  if (!name) return RT.EInvalidArgument;
  // A refused name is answered with a free one in `nn`.
  if (!player_names::valid(*name) || nameTaken(ctx, *name)) {
    // The status stays 0 because a refused request is answered without its reply fields, and `nn`
    // would then not reach the client.
    ctx.reply["nn"] = freeName(ctx);
    return 0;
  }
  ctx.player.doc["b"]["name"] = *name;
  return 0;
}

// --- Feature-unlock guide ------------------------------------------------------

// The guide's steps are kept per level ("lnb": level -> step), since the client asks and
// stores the step of the level the player is at and never names a level.
Json& guideSteps(CPlayer& p) {
  Json& steps = p.part("lnb");
  // A document of an older server kept one step for the account: it stood for no level.
  if (!steps.is_object()) steps = Json::object();
  return steps;
}

// The mysterious shop's unlock award: copper, given with the first answer at its level.
constexpr int kShopGuideLevel = 11;
constexpr long long kShopGuideMoney = 20000;

int levelNewbie(Ctx& ctx) {
  Json& steps = guideSteps(ctx.player);
  const std::string level = std::to_string(ctx.player.level());
  // A level with no stored step counts as step 0, which is also what makes the award below
  // possible.
  const long long step = player_doc::wholeOf(steps.value(level, Json(0)));
  ctx.reply["lnb"] = step;
  // The levels whose award was given are listed apart from the steps. setLevelNewbie can store 0
  // for a level again, and without this list that would bring the award a second time.
  Json& given = ctx.player.part("lnbaws", Json::array());
  if (!given.is_array()) given = Json::array();
  // The level must match exactly, so a player who first asks at level 12 gets no award from this
  // branch.
  if (ctx.player.level() == kShopGuideLevel && step == 0 &&
      std::find(given.begin(), given.end(), Json(kShopGuideLevel)) == given.end()) {
    const Json award = {{"money", kShopGuideMoney}};
    player_doc::applyAwards(ctx.player, award);
    given.push_back(kShopGuideLevel);
    ctx.reply["aws"] = award;
  }
  return 0;
}

int setLevelNewbie(Ctx& ctx) {
  auto lnb = ctx.args.whole(3);
  if (!lnb || *lnb < 0 || *lnb > 100) return RT.EInvalidArgument;
  // The step is filed under the player's present level, so reaching a new level starts its guide
  // at 0 and leaves the older steps as they were.
  guideSteps(ctx.player)[std::to_string(ctx.player.level())] = *lnb;
  return 0;
}

// --- Friends -------------------------------------------------------------------

Json& idList(CPlayer& p, const char* key) {
  // The list lives in the player's document, so push_back or drop on the returned reference
  // changes the record.
  return p.part(key, Json::array());
}

bool holds(const Json& list, long long id) {
  return std::find(list.begin(), list.end(), Json(id)) != list.end();
}

// Rebuilds the list without the id, which removes duplicates of it as well; an id that is not in
// the list changes nothing.
void drop(Json& list, long long id) {
  Json kept = Json::array();
  for (const auto& v : list)
    if (v != id) kept.push_back(v);
  list = std::move(kept);
}

// Ids whose player cannot be loaded are skipped, so the reply may be shorter than the stored list.
Json triples(Ctx& ctx, const Json& ids) {
  Json out = Json::array();
  for (const auto& v : ids)
    if (auto p = ctx.world.load(player_doc::wholeOf(v))) out.push_back(player_doc::userTriple(*p));
  return out;
}

// Changes another player after this request is saved.
void changeOther(Ctx& ctx, long long other, std::function<void(CPlayer&)> change) {
  // Queued and not done at once, so a refused request leaves the other player untouched. The other
  // record is loaded when the effect runs and not when it is queued. `change` runs after the
  // handler has returned, so it must hold copies of what it needs and no references to the
  // handler's locals.
  ctx.afterSave.push_back([&world = ctx.world, other, change] {
    if (auto p = world.load(other)) {
      change(*p);
      world.save(*p);
    }
  });
}

bool isRealPlayer(Ctx& ctx, long long id) {
  // Bots and ids without a stored record can neither receive an application nor become a friend
  // through one.
  return !bot_players::isBot(id) && ctx.world.store.player(id) != nullptr;
}

int friends(Ctx& ctx) {
  ctx.reply["d"] = triples(ctx, idList(ctx.player, "friends"));
  return 0;
}

int friendApps(Ctx& ctx) {
  ctx.reply["d"] = triples(ctx, idList(ctx.player, "friendApps"));
  return 0;
}

int recommended(Ctx& ctx) {
  auto count = ctx.args.whole(2);
  if (!count || *count < 0 || *count > 20) return RT.EInvalidArgument;
  Json ids = Json::array();
  const Json& mine = idList(ctx.player, "friends");
  for (const auto& [id, doc] : ctx.world.store.players()) {
    // The limit is tested before a candidate is added, so a count of 0 gives an empty list.
    // Candidates come in the order of the store, without the player and present friends.
    if (static_cast<long long>(ids.size()) >= *count) break;
    if (id != ctx.player.id() && !holds(mine, id)) ids.push_back(id);
  }
  ctx.reply["d"] = triples(ctx, ids);
  return 0;
}

int applyFriend(Ctx& ctx) {
  auto fid = ctx.args.whole(2);
  if (!fid) return RT.EInvalidArgument;
  long long me = ctx.player.id();
  if (*fid == me || !isRealPlayer(ctx, *fid)) return RT.EInvalidUserID;
  if (holds(idList(ctx.player, "friends"), *fid)) return RT.EAlreadyDone;
  // The check for an earlier application sits inside the change, because it needs the other
  // player's list. Applying twice therefore leaves one entry and is still answered with success.
  changeOther(ctx, *fid, [me](CPlayer& other) {
    auto& apps = idList(other, "friendApps");
    if (!holds(apps, me)) apps.push_back(me);
  });
  return 0;
}

int respondFriend(Ctx& ctx) {
  auto fid = ctx.args.whole(2);
  auto accept = ctx.args.flag(3);
  if (!fid || !accept) return RT.EInvalidArgument;
  auto& apps = idList(ctx.player, "friendApps");
  // A friendship can be accepted just when an application is waiting, so a client cannot add a
  // player who did not ask.
  if (!holds(apps, *fid)) return RT.EInvalidUserID;
  // The application is used up by either answer. If the applicant is no longer a real player,
  // accepting does nothing more than this.
  drop(apps, *fid);
  if (*accept && isRealPlayer(ctx, *fid)) {
    long long me = ctx.player.id();
    auto& mine = idList(ctx.player, "friends");
    // Two players may have applied to each other. When the second one accepts, both are friends
    // already, so each side is checked before its id is added.
    if (!holds(mine, *fid)) mine.push_back(*fid);
    changeOther(ctx, *fid, [me](CPlayer& other) {
      auto& theirs = idList(other, "friends");
      if (!holds(theirs, me)) theirs.push_back(me);
    });
  }
  return 0;
}

int deleteFriend(Ctx& ctx) {
  auto fid = ctx.args.whole(2);
  if (!fid) return RT.EInvalidArgument;
  auto& mine = idList(ctx.player, "friends");
  if (!holds(mine, *fid)) return RT.EInvalidUserID;
  drop(mine, *fid);
  long long me = ctx.player.id();
  // Friendship is kept in both records, so the player's id has to leave the other list too.
  changeOther(ctx, *fid, [me](CPlayer& other) { drop(idList(other, "friends"), me); });
  return 0;
}

// --- Whole records -------------------------------------------------------------

int operationInfo(Ctx& ctx) {
  ctx.reply.update(player_doc::operationRecord(ctx.player));
  return 0;
}

int props(Ctx& ctx) {
  ctx.reply["d"] = ctx.player.part("ps");
  return 0;
}

}  // namespace

// Several rows may listen to the same event, so the loop goes through all of them. With no newly
// finished task the counts change silently.
void countTask(Ctx& ctx, int det, int n) {
  const auto& rows = task_config::DailyTasks();
  auto& counts = dailyCounts(ctx);
  bool finished = false;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].event != det) continue;
    long long c = player_doc::wholeOf(counts[i]);
    // Negative marks and full counts are left alone, so a finished task cannot finish again and
    // bring another push.
    if (c < 0 || c >= rows[i].count) continue;
    // The count stops at the row's target: at 2 of 3, an event with n = 5 stores 3.
    c = std::min<long long>(rows[i].count, c + n);
    counts[i] = c;
    if (c >= rows[i].count) finished = true;
  }
  // One push is enough even when the same event finishes several tasks.
  if (finished) ctx.pushes.push_back(wire::push(data_manager::_PT.DailyTaskStateChange));
}

void countActiveness(Ctx& ctx, int index, int n) {
  // Event numbers start at 1 while the slots in `de` start at 0. A number out of range is ignored,
  // so the calling rule goes on undisturbed.
  if (index < 1 || index > activeness_data::kEventCount) return;
  auto& act = activeness(ctx);
  // The score is taken before and after the change, because the push belongs to the moment a tier
  // is crossed. For a tier at 30, going from 25 to 35 pushes, and going on from 35 to 40 does not.
  int before = activeness_data::computeScore(act["de"]);
  auto& slot = act["de"][static_cast<std::size_t>(index - 1)];
  slot = player_doc::wholeOf(slot) + n;
  int after = activeness_data::computeScore(act["de"]);
  for (const auto& [tier, award] : activeness_data::ActAwards) {
    if (before < tier && after >= tier && !taken(act, tier)) {
      ctx.pushes.push_back(wire::push(mods_data::MMT.ModActiveness, {}, 1));
      // Crossing several tiers at once still brings a single push.
      break;
    }
  }
}

void add(game_world::CHandlers& h) {
  h.add(MT.Sign, sign);
  // Both recoveries share one function; the lambdas just supply the field names of forage and of
  // writs.
  h.add(MT.RecoverForage, [](Ctx& c) { return recover(c, "forage", "f", "next_forage"); });
  h.add(MT.RecoverWrit, [](Ctx& c) { return recover(c, "writ", "w", "next_writ"); });
  // The new day itself is settled when the player's record is read.
  h.add(MT.InitNewDay, [](Ctx&) { return 0; });
  h.add(MT.QueryTasks, queryTasks);
  h.add(MT.GetTaskAwards, taskAwards);
  h.add(MT.QueryMails, queryMails);
  h.add(MT.HandleMail, handleMail);
  h.add(MT.HandleAllMails, handleAllMails);
  // A number after the message type registers the handler for that subtype, and the server picks
  // it by argument 2 of the request.
  h.add(mods_data::MMT.ModActiveness, 1, activenessState);
  h.add(mods_data::MMT.ModActiveness, 2, activenessAwards);
  h.add(MT.SetNBStatus, setNBStatus);
  h.add(MT.FinishNB, finishNB);
  h.add(MT.GetRandomNickName, randomNickName);
  h.add(MT.CheckNameDuplication, checkName);
  h.add(MT.SetNickName, setName);
  h.add(mods_data::MMT.ModNewbie, 1, levelNewbie);
  h.add(mods_data::MMT.ModNewbie, 2, setLevelNewbie);
  h.add(MT.GetFriends, friends);
  h.add(MT.GetFriendApps, friendApps);
  h.add(MT.GetRecommendedFriends, recommended);
  h.add(MT.ApplyFriend, applyFriend);
  h.add(MT.RespondFriendApp, respondFriend);
  h.add(MT.DeleteFriend, deleteFriend);
  h.add(MT.GetOperationInfo, operationInfo);
  h.add(MT.GetProps, props);
}

}  // namespace daily_rules
