#include "modules/pvpranking_data.h"

#include <utility>

#include "data/ws_client.h"
#include "modules/acts_data.h"

namespace pvpranking_data {

const SubAMTTable SubAMT;

const SubAPTTable SubAPT;

const common_tools::FrozenMap<std::string> ADE{
    {"Defeat", "a_pvpranking_1"},
};

namespace {

void send(int subType, const Json& args, OnFinish onFinish) {
  acts_data::request(acts_data::AMT.ActPVPRanking, subType, args, std::move(onFinish));
}

}  // namespace

void getTopLists(int count, OnFinish onFinish) {
  send(SubAMT.GetTopLists, Json::array({count}), std::move(onFinish));
}
void getAboveUsers(int count, OnFinish onFinish) {
  send(SubAMT.GetAboveUsers, Json::array({count}), std::move(onFinish));
}
void pvpStart(long long targetID, OnFinish onFinish) {
  send(SubAMT.PVPStart, Json::array({targetID}), std::move(onFinish));
}
void pvpFinish(bool isWin, int leftMoraleRatio, OnFinish onFinish) {
  send(SubAMT.PVPFinish, Json::array({isWin, leftMoraleRatio}),
       [onFinish = std::move(onFinish)](int status, const Json& reply) {
         // Every reported fight costs one writ, won or lost.
         const auto& user = acts_data::gUser();
         if (status == 0 && user) user->_addWrit(-1);
         if (onFinish) onFinish(status, reply);
       });
}
void getMyRank(OnFinish onFinish) {
  send(SubAMT.GetMyRank, Json::array(), std::move(onFinish));
}
void isAvailable(OnFinish onFinish) {
  send(SubAMT.IsAvailable, Json::array(), std::move(onFinish));
}

void onServerPush(const Json& data) {
  auto field = data.find("_spt");
  auto spt = field == data.end() ? std::nullopt : ws_client::wholeNumber(*field);
  if (spt == SubAPT.Defeat) acts_data::dispatchEvent(ADE["Defeat"]);
}

}  // namespace pvpranking_data
