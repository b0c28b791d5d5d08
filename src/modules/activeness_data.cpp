#include "modules/activeness_data.h"

#include "common/event.h"
#include "common/global.h"
#include "common/logger.h"
#include "data/data_manager_awards.h"
#include "data/ws_client.h"
#include "modules/mods_data.h"

namespace activeness_data {

namespace {

// clang-format off
#define SANGUO_ACTIVENESS_DATA_MT(X) \
  X(QueryState, 1) X(GetAwards, 2)
// clang-format on
SANGUO_ENUM_TABLE(MTTable, int, SANGUO_ACTIVENESS_DATA_MT);
const MTTable MT;
// clang-format off
#define SANGUO_ACTIVENESS_DATA_PT(X) \
  X(StateChange, 1)
// clang-format on
SANGUO_ENUM_TABLE(PTTable, int, SANGUO_ACTIVENESS_DATA_PT);
const PTTable PT;

struct Cache {
  StatePtr state;
  std::map<int, VisualAwardInfoPtr> shownAwards;
};

Cache& C() {
  static Cache cache;
  return cache;
}

Json awardRecord(std::initializer_list<std::pair<int, int>> items) {
  Json ids = Json::array(), counts = Json::array();
  for (const auto& [id, n] : items) {
    ids.push_back(id);
    counts.push_back(n);
  }
  return {{"propIDs", ids}, {"propCounts", counts}};
}

}  // namespace

const ActivenessTable Activeness;

const std::array<std::string, kEventCount> ActivenessName{
    "征战 (普通)", "征战 (精英)",  "积分场",   "兵临城下",     "士兵升级",
    "武将升级",    "使用援将",     "使用兵法", "种粮",         "神秘商店购买",
    "签到",        "商城元宝购买", "三顾茅庐", "商城积分兑换", "排名战"};
const std::array<int, kEventCount> ActLevel{1, 1, 14, 8, 1, 1, 1, 1, 1, 11, 1, 1, 6, 1, 14};
const std::array<int, kEventCount> ActCount{10, 5, 10, 2, 5, 5, 5, 5, 1, 5, 1, 2, 5, 5, 10};
const std::array<int, kEventCount> ActScore{10, 10, 20, 10, 10, 10, 10, 10, 5, 10, 5, 10, 5, 5, 20};

const std::map<int, Json> ActAwards{
    {10, awardRecord({{9001, 5}, {6002, 5}})},  {20, awardRecord({{6003, 500}, {6004, 10}})},
    {50, awardRecord({{3001, 1}, {3003, 1}})},  {80, awardRecord({{6004, 30}, {6005, 200}})},
    {100, awardRecord({{3002, 1}, {3004, 1}})},
};

int computeScore(const Json& eventCounts) {
  if (!eventCounts.is_array()) return 0;
  int score = 0;
  for (int i = 0; i < kEventCount && static_cast<std::size_t>(i) < eventCounts.size(); ++i) {
    auto n = data_manager::readNumber(eventCounts[static_cast<std::size_t>(i)]);
    if (n && *n >= ActCount[static_cast<std::size_t>(i)])
      score += ActScore[static_cast<std::size_t>(i)];
  }
  return score;
}

void queryState(std::function<void(int, StatePtr)> onFinish) {
  if (C().state) {
    if (onFinish) onFinish(0, C().state);
    return;
  }
  mods_data::sendRequest(
      [onFinish](const Json& reply) {
        auto state = std::make_shared<State>();
        Json de = reply.value("de", Json());
        if (de.is_array()) {
          // The catalogue's events only: a longer list from the server adds no row and no score.
          for (std::size_t i = 0; i < de.size() && i < static_cast<std::size_t>(kEventCount); ++i)
            state->eventCounts.push_back(de[i]);
        } else if (!de.is_null()) {
          logger::warn("activeness counts are no list: " + logger::text(de));
        }
        Json aws = reply.value("aws", Json());
        if (aws.is_array()) state->awardsScore = aws;
        state->currentScore = computeScore(state->eventCounts);
        C().state = state;
        if (onFinish) onFinish(0, state);
      },
      [onFinish](int status) {
        if (onFinish) onFinish(status, nullptr);
      },
      mods_data::MMT.ModActiveness, MT.QueryState);
}

void getAwards(int score, std::function<void(int, VisualAwardInfoPtr)> onFinish) {
  mods_data::sendRequest(
      [onFinish](const Json& reply) {
        if (auto user = mods_data::gUser()) user->addAwards(reply);
        auto shown = data_manager::visualizeAwardInfo(reply);
        // A screen asking again from its callback must see the tier taken.
        C().state.reset();
        if (onFinish) onFinish(0, shown);
      },
      [onFinish](int status) {
        if (onFinish) onFinish(status, nullptr);
      },
      mods_data::MMT.ModActiveness, MT.GetAwards, Json::array({score}));
}

int getNextAwardsScore(int score) {
  auto it = ActAwards.upper_bound(score);
  if (it == ActAwards.end()) return ActAwards.rbegin()->first;
  return it->first;
}

std::optional<ActInfo> getActInfo(int index) {
  if (index < 1 || index > kEventCount) return std::nullopt;
  auto i = static_cast<std::size_t>(index - 1);
  return ActInfo{index, ActivenessName[i], ActCount[i], ActScore[i], ActLevel[i]};
}

VisualAwardInfoPtr getActAwards(int score) {
  auto tier = ActAwards.find(score);
  if (tier == ActAwards.end()) return nullptr;
  auto& shown = C().shownAwards[score];
  if (!shown) shown = data_manager::visualizeAwardInfo(tier->second);
  return shown;
}

void onServerPush(const Json& data) {
  auto field = data.find("_spt");
  auto spt = field == data.end() ? std::nullopt : ws_client::wholeNumber(*field);
  if (spt == PT.StateChange) {
    C().state.reset();
    mods_data::dispatchEvent(MDE.StateChange);
  }
}

void load() {
  mods_data::provideService("activeness_data", {nullptr, onServerPush});
  // The state is one player's: the next login (perhaps of another account) asks again.
  gUIEventMgr().addListener(event::MessageType::LOGOUT, common::ListenerId(&C(), "activeness_data"),
                            [](const common::EventArgs&) { C().state.reset(); });
}

namespace testing {
void reset() {
  C() = Cache{};
}
StatePtr cached() {
  return C().state;
}
void setCached(StatePtr state) {
  C().state = std::move(state);
}
}  // namespace testing

}  // namespace activeness_data
