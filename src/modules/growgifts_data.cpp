#include "modules/growgifts_data.h"

#include <utility>

#include "modules/acts_data.h"

namespace growgifts_data {

const SubAMTTable SubAMT;
const GGCTTable GGCT;
const GGStateTable GGState;

const common_tools::FrozenTable<int, std::string> GGStateName{
    {1, "不在活动时间范围"}, {2, "未达到要求"}, {3, "已经可以领取了"}, {4, "已经领取过奖励"}};

namespace {

Row levelRow(int level, long long ingot) {
  return {"主公等级达到" + std::to_string(level) + "级，即送" + std::to_string(ingot) + "元宝",
          level,
          GGCT.UserLevel,
          {0, ingot, {}}};
}
Row depositRow(int yuan, std::map<int, long long> props) {
  return {
      "累计充值" + std::to_string(yuan) + "元", yuan, GGCT.TotalDeposit, {0, 0, std::move(props)}};
}
Row onlineRow(int minutes, Gifts gifts) {
  return {"累计在线" + std::to_string(minutes) + "分钟", minutes, GGCT.TotalOnlineMinutes,
          std::move(gifts)};
}

void queryState(int subType, const std::vector<int>& ids, OnStates onFinish) {
  acts_data::request(acts_data::AMT.ActGrowGifts, subType, Json::array({Json(ids)}),
                     [onFinish = std::move(onFinish)](int status, const Json& reply) {
                       if (onFinish)
                         onFinish(status, status == 0 ? reply.value("states", Json()) : Json());
                     });
}

}  // namespace

const common_tools::FrozenTable<int, Row> Rows{
    {1, levelRow(10, 50)},
    {2, levelRow(20, 100)},
    {3, levelRow(30, 150)},
    {4, levelRow(40, 200)},
    {5, levelRow(50, 300)},
    {6, depositRow(10, {{1003, 3}, {9001, 10}})},
    {7, depositRow(40, {{1004, 1}, {7001, 2}})},
    {8, depositRow(60, {{1001, 2}, {3003, 2}, {6006, 10}})},
    {9, depositRow(200, {{6001, 2}, {6002, 2}, {6007, 10}})},
    {10, depositRow(400, {{1004, 3}, {3002, 5}, {3004, 5}, {6008, 10}})},
    {11, depositRow(600, {{3010, 2}, {3011, 2}, {6009, 10}, {7001, 10}, {9005, 10}})},
    {12, onlineRow(5, {500, 0, {}})},
    {13, onlineRow(10, {1000, 0, {}})},
    {14, onlineRow(30, {0, 50, {}})},
    {15, onlineRow(60, {0, 0, {{1003, 2}}})},
    {16, onlineRow(90, {3000, 0, {}})},
    {17, onlineRow(120, {0, 0, {{4308, 1}}})},
};

std::vector<int> idsOf(int ggct) {
  std::vector<int> ids;
  for (const auto& [id, row] : Rows)
    if (row.ggct == ggct) ids.push_back(id);
  return ids;
}

std::vector<GrowgiftsInfo> getGrowgiftsInfo(int ggct) {
  std::vector<GrowgiftsInfo> out;
  auto add = [](std::vector<prop_config::PropPtr>& props, long long pid, long long count) {
    if (auto p = prop_config::getPropByPID(pid)) {
      p->count = count;
      props.push_back(std::move(p));
    }
  };
  for (const auto& [id, row] : Rows) {
    if (row.ggct != ggct) continue;
    GrowgiftsInfo info{id, row.name, row.value, {}};
    if (row.gifts.money > 0) add(info.props, prop_config::PID_MONEY, row.gifts.money);
    if (row.gifts.ingot > 0) add(info.props, prop_config::PID_INGOT, row.gifts.ingot);
    for (const auto& [pid, count] : row.gifts.props) add(info.props, pid, count);
    out.push_back(std::move(info));
  }
  return out;
}

RowState readRowState(const Json& element) {
  RowState out;
  if (!element.is_array() || element.empty()) return out;
  out.state = common_tools::readWhole<int>(element[0]).value_or(GGState.Unknown);
  if (element.size() > 1) out.amount = common_tools::readNumber(element[1]);
  return out;
}

bool isDepositEventRunning(std::int64_t serverSecond) {
  // Read in the device's zone at each call: the dates are local calendar dates.
  return common_tools::dbTimeToEpoch(GGSTART_TIME) <= serverSecond &&
         serverSecond <= common_tools::dbTimeToEpoch(GGEND_TIME);
}

void queryState1(const std::vector<int>& ids, OnStates onFinish) {
  queryState(SubAMT.QueryState1, ids, std::move(onFinish));
}
void queryState2(const std::vector<int>& ids, OnStates onFinish) {
  queryState(SubAMT.QueryState2, ids, std::move(onFinish));
}
void queryState3(const std::vector<int>& ids, OnStates onFinish) {
  queryState(SubAMT.QueryState3, ids, std::move(onFinish));
}

void getMyGifts(int id, OnGifts onFinish) {
  acts_data::request(acts_data::AMT.ActGrowGifts, SubAMT.GetMyGifts, Json::array({id}),
                     [onFinish = std::move(onFinish)](int status, const Json& reply) {
                       if (!onFinish) return;
                       if (status != 0) return onFinish(status, nullptr, Json());
                       auto gifts = acts_data::takeGifts(reply);
                       onFinish(0, gifts, reply.value("state", Json()));
                     });
}

}  // namespace growgifts_data
