#include "modules/pvpranking_data.h"

#include <utility>

#include "modules/acts_data.h"

namespace pvpranking_data {

const common_tools::FrozenMap<int> SubAMT{
    {"GetTopLists", 1}, {"GetAboveUsers", 2}, {"PVPStart", 3},
    {"PVPFinish", 4},   {"GetMyRank", 5},     {"IsAvailable", 6},
};

const common_tools::FrozenMap<int> SubAPT{
    {"Defeat", 1},
};

const common_tools::FrozenMap<std::string> ADE{
    {"Defeat", "a_pvpranking_1"},
};

namespace {

void send(const char* subType, Json args, OnFinish onFinish) {
  auto shared = std::make_shared<OnFinish>(std::move(onFinish));
  acts_data::sendRequest(
      [shared](const Json& reply) {
        if (*shared) (*shared)(0, reply);
      },
      [shared](int status) {
        if (*shared) (*shared)(status, Json());
      },
      acts_data::AMT["ActPVPRanking"], SubAMT[subType], args);
}

}  // namespace

void getTopLists(int count, OnFinish onFinish) {
  send("GetTopLists", Json::array({count}), std::move(onFinish));
}
void getAboveUsers(int count, OnFinish onFinish) {
  send("GetAboveUsers", Json::array({count}), std::move(onFinish));
}
void pvpStart(long long targetID, OnFinish onFinish) {
  send("PVPStart", Json::array({targetID}), std::move(onFinish));
}
void pvpFinish(bool isWin, int leftMoraleRatio, OnFinish onFinish) {
  send("PVPFinish", Json::array({isWin, leftMoraleRatio}), std::move(onFinish));
}
void getMyRank(OnFinish onFinish) {
  send("GetMyRank", Json::array(), std::move(onFinish));
}
void isAvailable(OnFinish onFinish) {
  send("IsAvailable", Json::array(), std::move(onFinish));
}

void onServerPush(const Json& data) {
  auto spt = data.find("_spt");
  if (spt == data.end() || !spt->is_number_integer()) return;
  if (spt->get<int>() == SubAPT["Defeat"]) acts_data::dispatchEvent(ADE["Defeat"]);
}

}  // namespace pvpranking_data
