#include "modules/blcx_data.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "common/logger.h"
#include "config/game_config.h"
#include "data/data_manager.h"
#include "data/data_manager_awards.h"
#include "data/data_manager_login.h"
#include "data/ws_client.h"

namespace blcx_data {

const SubTable Sub;

namespace {

using common_tools::Json;

std::weak_ptr<data_manager::CUser>& keptPlayer() {
  static std::weak_ptr<data_manager::CUser> user;
  return user;
}

// [67, uid, sub-type, args...] once; (status, reply).
void blcxSendOnce(int subType, const Json& args, std::function<void(int, Json)> done) {
  auto user = player();
  Json body = Json::array({data_manager::MT.ActBLCX, user ? user->id : 0, subType});
  for (const auto& a : args) body.push_back(a);
  ws_client::sendRequest(
      body, [done = std::move(done)](int status, const Json& reply) { done(status, reply); });
}

// The same, sent once more after a fresh login when it fails.
void blcxSendReplayed(int subType, const Json& args, std::function<void(int, const Json&)> finish) {
  common_tools::replay<Json>(
      1,
      [subType, args](std::function<void(int, Json)> done) { blcxSendOnce(subType, args, done); },
      [](common_tools::StatusCallback done) { data_manager::_reconnectAndLogin(done); },
      [finish = std::move(finish)](int status, Json reply) { finish(status, reply); });
}

PropPtr blcxAwardItem(int pid) {
  auto prop = prop_config::CProp::newInstance1(pid);
  if (prop) prop->count = 0;
  return prop;
}

}  // namespace

void init(const UserPtr& user) {
  keptPlayer() = user;
}

UserPtr player() {
  if (auto kept = keptPlayer().lock()) return kept;
  return getCurrentUserData();
}

int getMaxRound() {
  auto user = player();
  return user ? user->getMorale() : 0;
}

UserPtr generateAnEnemy(const UserPtr& user) {
  if (!user) return nullptr;
  auto mirror = data_manager::CUser::newInstance();
  mirror->bings.emplace();
  mirror->jiangs.emplace();
  mirror->usingBingIDs.emplace();
  mirror->usingJiangIDs.emplace();
  // The mirror's cards carry none of the player's ids: each is numbered by its place in its
  // own list (soldiers 1 to 4, generals 1 to n), as the model keys cards by id.
  long long id = 0;
  for (const auto& card : user->getUsingBings()) {
    if (!card || id >= game_config::ARMY.nMaxJiang) break;
    ++id;
    mirror->_addBing({{"id", id},
                      {"btype", card->oType},
                      {"color", card->whole("color")},
                      {"level", card->whole("level")},
                      {"number", card->whole("number")},
                      {"chuzhan", id}});
  }
  std::vector<Json> generals;
  if (!game_config::EESwitches.BLCXMarchMode) {
    for (const auto& [slot, card] : user->getUsingJiangs()) {
      if (!card || !card->config) continue;
      auto pick = game_config::randomGetJiangByBType1(card->oType);
      if (!pick) continue;
      generals.push_back({{"jtype", *pick},
                          {"color", card->whole("color")},
                          {"star", card->whole("star")},
                          {"level", card->whole("level")}});
    }
  }
  // Slots 1 to n in random order: the mirror fields as many generals as the player.
  const int n = static_cast<int>(generals.size());
  auto slots = common_tools::getUniqueRandomInts(n, n);
  for (std::size_t i = 0; slots && i < generals.size() && i < slots->size(); ++i) {
    generals[i]["id"] = static_cast<long long>(i) + 1;
    generals[i]["chuzhan"] = (*slots)[i];
    mirror->_addJiang(generals[i]);
  }
  mirror->clearCache();
  return mirror;
}

PropPtr getKillAwardProp() {
  return blcxAwardItem(kKillAward);
}

PropPtr getFinishTurnAwardProp() {
  return blcxAwardItem(kFinishTurnAward);
}

void getTodayCount(std::function<void(int, long long)> onFinish) {
  blcxSendOnce(Sub.GetTodayCount, Json::array(), [onFinish](int status, const Json& reply) {
    if (!onFinish) return;
    if (status != 0) return onFinish(status, 0);
    auto dc = common_tools::readWhole<long long>(data_manager::detail::field(reply, "dc"));
    onFinish(0, dc.value_or(0));
  });
}

void startBLCX(std::function<void(int)> onFinish) {
  blcxSendReplayed(Sub.StartBLCX, Json::array(), [onFinish](int status, const Json&) {
    if (onFinish) onFinish(status);
  });
}

void finishBLCX(long long kills, long long rounds,
                std::function<void(int, std::vector<PropPtr>, std::vector<PropPtr>)> onFinish) {
  Json args = Json::array({std::max(0LL, kills), std::max(0LL, rounds)});
  blcxSendReplayed(Sub.FinishBLCX, args, [onFinish](int status, const Json& reply) {
    std::vector<PropPtr> killAwards, roundAwards;
    if (status != 0) {
      if (onFinish) onFinish(status, killAwards, roundAwards);
      return;
    }
    if (auto user = player()) {
      user->addAwards(reply);
      user->subProp(kToken, 1);
    }
    if (auto award = data_manager::visualizeAwardInfo(reply); award && award->props)
      for (const auto& p : *award->props) {
        if (!p) continue;
        (p->pid == kKillAward ? killAwards : roundAwards).push_back(p);
      }
    if (onFinish) onFinish(0, killAwards, roundAwards);
  });
}

namespace testing {
void reset() {
  keptPlayer().reset();
}
}  // namespace testing

}  // namespace blcx_data
