#include "modules/sgml_data.h"

#include <memory>
#include <utility>

#include "common/event.h"
#include "common/global.h"
#include "common/logger.h"
#include "config/shop_config.h"
#include "data/data_manager.h"
#include "data/data_manager_awards.h"
#include "modules/request_queue.h"

namespace sgml_data {

const SubTable Sub;

namespace {

using data_manager::RT;

struct SgmlDataState {
  std::weak_ptr<data_manager::CUser> user;
  request_queue::CRequestQueue queue;
};
SgmlDataState& SDS() {
  static SgmlDataState s;
  return s;
}

const char kSgmlDataOwner = 0;
const common::ListenerId kSgmlDataLogoutId(&kSgmlDataOwner, "sgml_data.LOGOUT");

std::optional<DateRecord> sgmlDataTime(const Json& reply, const char* key) {
  const Json& v = data_manager::detail::field(reply, key);
  if (v.is_null()) return std::nullopt;
  if (!v.is_string()) {
    logger::warn(std::string("draw state: ") + key +
                 " is no time: " + data_manager::detail::describe(v));
    return std::nullopt;
  }
  auto t = common_tools::parseISO8601DTString(std::string_view(v.get_ref<const std::string&>()));
  if (!t && v.get_ref<const std::string&>() != "null")
    logger::warn(std::string("draw state: ") + key +
                 " is no time: " + data_manager::detail::describe(v));
  return t;
}

// [82, uid, sub-type, args...] through the queue; (status, reply, the bound player) or
// EInvalidUserID at once without one.
void sgmlDataSend(int subType, const Json& args,
                  std::function<void(int, const Json&, const UserPtr&)> done) {
  auto user = SDS().user.lock();
  if (!user) {
    done(RT.EInvalidUserID, Json(), nullptr);
    return;
  }
  Json body = Json::array({data_manager::MT.ActSGML, user->id, subType});
  for (const auto& a : args) body.push_back(a);
  std::weak_ptr<data_manager::CUser> weak = user;
  SDS().queue.send(std::move(body), [weak, done = std::move(done)](int status, const Json& reply) {
    done(status, reply, weak.lock());
  });
}

// A visit's reply settled into the player and made displayable.
VisualAwardInfoPtr sgmlDataSettle(const UserPtr& user, const Json& reply) {
  if (user) user->addAwards(reply);
  return data_manager::visualizeAwardInfo(reply);
}

}  // namespace

const std::map<std::string, Price>& MLPrice() {
  static const std::map<std::string, Price> prices = {
      {MLType.TypeA, {A_COST, shop_config::PU.Money}},
      {MLType.TypeB, {B_COST, shop_config::PU.Ingot}},
      {MLType.TypeC, {C_COST, shop_config::PU.Ingot}}};
  return prices;
}

DrawState readState(const Json& reply) {
  DrawState out;
  const Json& aft = data_manager::detail::field(reply, "aFT");
  if (!aft.is_null()) {
    out.aFT = common_tools::readWhole<long long>(aft);
    if (!out.aFT)
      logger::warn("draw state: aFT is no count: " + data_manager::detail::describe(aft));
  }
  out.aNT = sgmlDataTime(reply, "aNT");
  out.bNT = sgmlDataTime(reply, "bNT");
  out.cNT = sgmlDataTime(reply, "cNT");
  return out;
}

void init(const UserPtr& user) {
  SDS().user = user;
  // What waits belongs to the login that ends.
  gUIEventMgr().addListener(event::MessageType::LOGOUT, kSgmlDataLogoutId,
                            [](const common::EventArgs&) { SDS().queue.forget(); });
}

void queryState(std::function<void(int, const DrawState*)> onFinish) {
  sgmlDataSend(Sub.QueryState, Json::array(),
               [onFinish = std::move(onFinish)](int status, const Json& reply, const UserPtr&) {
                 if (!onFinish) return;
                 if (status != 0) return onFinish(status, nullptr);
                 DrawState state = readState(reply);
                 onFinish(0, &state);
               });
}

void inviteMyJiang(
    const std::string& kind, bool isFree,
    std::function<void(int, VisualAwardInfoPtr, std::optional<DateRecord>)> onFinish) {
  auto price = MLPrice().find(kind);
  if (price == MLPrice().end()) {
    if (onFinish) onFinish(RT.EInvalidArgument, nullptr, std::nullopt);
    return;
  }
  const Price cost = price->second;
  sgmlDataSend(Sub.InviteJiang, Json::array({kind, isFree}),
               [isFree, cost, onFinish = std::move(onFinish)](int status, const Json& reply,
                                                              const UserPtr& user) {
                 if (status != 0) {
                   if (onFinish) onFinish(status, nullptr, std::nullopt);
                   return;
                 }
                 Json settled = reply.is_object() ? reply : Json::object();
                 // The price a paid visit cost, whatever the reply said of that currency.
                 if (!isFree)
                   settled[cost.unit == shop_config::PU.Money ? "money" : "ingot"] = -cost.price;
                 auto award = sgmlDataSettle(user, settled);
                 auto nt = sgmlDataTime(settled, "nt");
                 if (onFinish) onFinish(0, award, nt);
               });
}

void tenGuMaoLu(std::function<void(int, VisualAwardInfoPtr)> onFinish) {
  sgmlDataSend(
      Sub.TenGML, Json::array(),
      [onFinish = std::move(onFinish)](int status, const Json& reply, const UserPtr& user) {
        if (status != 0) {
          if (onFinish) onFinish(status, nullptr);
          return;
        }
        Json settled = reply.is_object() ? reply : Json::object();
        settled["ingot"] = -C_TEN_COST;
        auto award = sgmlDataSettle(user, settled);
        if (onFinish) onFinish(0, award);
      });
}

namespace testing {
void reset() {
  SDS().user.reset();
  SDS().queue.forget();
}
bool waiting() {
  return SDS().queue.waiting();
}
std::size_t held() {
  return SDS().queue.held();
}
}  // namespace testing

}  // namespace sgml_data
