/*
 * Reads one mail record on demand and keeps the results in the object. init1 stores a copy of the
 * record, and the getters work from that copy. The three award getters share unpack, whose body
 * runs once for all of them, while each date getter caches its own parse. A missing field gives an
 * empty or zero value.
 */
#include "config/mail_config.h"

#include "config/config_util.h"

namespace mail_config {

using common_tools::Json;

// Clears none of the cached dates or awards, so it has to run before the first getter.
void CMail::init1(const Json& rec) {
  record = rec;
  id = config_util::toInteger(rec.is_object() && rec.contains("id") ? rec.at("id") : Json())
           .value_or(0);
}

std::string CMail::getMessage() const {
  auto it = record.is_object() ? record.find("message") : record.end();
  if (it == record.end() || !it->is_string()) return "";
  return it->get<std::string>();
}

namespace {

std::optional<common_tools::DateRecord> parseDate(const Json& record, const char* field) {
  if (!record.is_object()) return std::nullopt;
  auto it = record.find(field);
  if (it == record.end() || !it->is_string()) return std::nullopt;
  return common_tools::parseISO8601DTString(std::string_view(it->get_ref<const std::string&>()));
}

}  // namespace

const std::optional<common_tools::DateRecord>& CMail::getSendDate() {
  // The outer optional tells whether parsing was tried, the inner one whether it gave a date, so a
  // bad date is not parsed again.
  if (!sendDate_) sendDate_ = parseDate(record, "senddate");
  return *sendDate_;
}

const std::optional<common_tools::DateRecord>& CMail::getExpiredDate() {
  if (!expiredDate_) expiredDate_ = parseDate(record, "expireddate");
  return *expiredDate_;
}

void CMail::unpack() {
  if (unpacked_) return;
  // Set before the work, so that an unreadable attachment is warned about once and not decoded
  // again at each call.
  unpacked_ = true;
  auto it = record.is_object() ? record.find("props") : record.end();
  if (it == record.end()) return;
  Json attachment;
  if (it->is_string()) {
    try {
      attachment = common_tools::JSON.decode(it->get_ref<const std::string&>());
    } catch (const std::exception&) {
      config_util::warn("mail " + std::to_string(id) + ": unreadable attachment ignored");
      return;
    }
  } else if (it->is_object()) {
    attachment = *it;
  }
  if (!attachment.is_object()) return;
  auto ty = attachment.find("ty");
  if (ty == attachment.end() || *ty != "AWARDS") return;
  auto info = attachment.find("info");
  if (info == attachment.end() || !info->is_object()) return;
  auto number = [&](const char* field) -> long long {
    auto f = info->find(field);
    return f == info->end() ? 0 : config_util::toInteger(*f).value_or(0);
  };
  exp_ = number("exp");
  money_ = number("money");
  auto ids = info->find("propIDs");
  if (ids != info->end()) {
    auto counts = info->find("propCounts");
    // Without propCounts a null goes in, and each item is kept with count 0.
    props_ = prop_config::getPropsByPIDsAndCounts(*ids, counts == info->end() ? Json() : *counts);
  }
}

long long CMail::getAwardExp() {
  unpack();
  return exp_;
}

long long CMail::getAwardMoney() {
  unpack();
  return money_;
}

std::vector<prop_config::PropPtr> CMail::getAwardProps() {
  unpack();
  return props_;
}

}  // namespace mail_config
