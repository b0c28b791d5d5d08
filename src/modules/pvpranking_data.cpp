#include "modules/pvpranking_data.h"

#include <utility>

#include "common/logger.h"
#include "data/data_manager_awards.h"
#include "data/ws_client.h"
#include "modules/acts_data.h"

namespace pvpranking_data {

const SubAMTTable SubAMT;

const SubAPTTable SubAPT;

const common_tools::FrozenMap<std::string> ADE{
    {"Defeat", "a_pvpranking_1"},
};

namespace {

using data_manager::detail::field;

void rankingSend(int subType, const Json& args, mods_data::CMessageChannel::OnReply onReply) {
  acts_data::request(acts_data::AMT.ActPVPRanking, subType, args, std::move(onReply));
}

// A rank of the reply: a whole number above 0, else none.
Rank rankingRank(const Json& reply, const char* key) {
  auto v = common_tools::readWhole<long long>(field(reply, key));
  if (v && *v > 0) return v;
  return std::nullopt;
}

// The players of `uds` that can be read; what cannot is left out with a warning.
Users rankingReadable(Users users) {
  Users out;
  for (auto& u : users) {
    if (u && u->hasUserData() && u->id > 0) {
      out.push_back(std::move(u));
    } else {
      logger::warn("ranking: a listed player without a record or an id left out");
    }
  }
  return out;
}

}  // namespace

void getTopLists(int count, std::function<void(int, Users)> onFinish) {
  rankingSend(SubAMT.GetTopLists, Json::array({count}),
              [onFinish = std::move(onFinish)](int status, const Json& reply) {
                if (!onFinish) return;
                if (status != 0) return onFinish(status, {});
                onFinish(0, rankingReadable(data_manager::visualizeUsersInfo(field(reply, "uds"))));
              });
}

void getAboveUsers(int count, std::function<void(int, Users)> onFinish) {
  rankingSend(SubAMT.GetAboveUsers, Json::array({count}),
              [onFinish = std::move(onFinish)](int status, const Json& reply) {
                if (!onFinish) return;
                if (status != 0) return onFinish(status, {});
                auto users = data_manager::visualizeUsersInfo(field(reply, "uds"));
                // Ranks by place, before anything is left out: the last stands directly above
                // the player.
                if (auto own = rankingRank(reply, "ur")) {
                  const long long first = *own - static_cast<long long>(users.size());
                  for (std::size_t i = 0; i < users.size(); ++i) {
                    const long long r = first + static_cast<long long>(i);
                    users[i]->rank = r > 0 && r <= 1000000000 ? static_cast<int>(r) : 0;
                  }
                }
                onFinish(0, rankingReadable(std::move(users)));
              });
}

void pvpStart(long long targetID, std::function<void(int)> onFinish) {
  rankingSend(SubAMT.PVPStart, Json::array({targetID}),
              [onFinish = std::move(onFinish)](int status, const Json&) {
                if (onFinish) onFinish(status);
              });
}

void pvpFinish(bool isWin, int leftMoraleRatio, std::function<void(int, Rank, Rank)> onFinish) {
  rankingSend(SubAMT.PVPFinish, Json::array({isWin, leftMoraleRatio}),
              [onFinish = std::move(onFinish)](int status, const Json& reply) {
                // Every reported fight costs one writ, won or lost.
                const auto& user = acts_data::gUser();
                if (status == 0 && user) user->_addWrit(-1);
                if (!onFinish) return;
                if (status != 0) return onFinish(status, std::nullopt, std::nullopt);
                onFinish(0, rankingRank(reply, "rf"), rankingRank(reply, "rt"));
              });
}

void getMyRank(std::function<void(int, Rank)> onFinish) {
  rankingSend(SubAMT.GetMyRank, Json::array(),
              [onFinish = std::move(onFinish)](int status, const Json& reply) {
                if (!onFinish) return;
                if (status != 0) return onFinish(status, std::nullopt);
                onFinish(0, rankingRank(reply, "rank"));
              });
}

void isAvailable(std::function<void(int, bool, std::optional<int>)> onFinish) {
  rankingSend(SubAMT.IsAvailable, Json::array(),
              [onFinish = std::move(onFinish)](int status, const Json& reply) {
                if (!onFinish) return;
                if (status != 0) return onFinish(status, false, std::nullopt);
                const Json& av = field(reply, "av");
                bool open = av.is_boolean() ? av.get<bool>()
                                            : common_tools::readWhole<int>(av).value_or(0) != 0;
                auto hour = common_tools::readWhole<int>(field(reply, "nh"));
                if (hour && (*hour < 0 || *hour > 24)) hour.reset();
                onFinish(0, open, hour);
              });
}

void onServerPush(const Json& data) {
  auto found = data.find("_spt");
  auto spt = found == data.end() ? std::nullopt : ws_client::wholeNumber(*found);
  if (spt == SubAPT.Defeat) acts_data::dispatchEvent(ADE["Defeat"]);
}

}  // namespace pvpranking_data
