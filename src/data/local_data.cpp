#include "data/local_data.h"

#include <limits>
#include <stdexcept>

#include "common/common_tools.h"
#include "common/logger.h"
#include "engine/kv_store.h"

namespace local_data {

namespace {

engine::KVStore& store() {
  return engine::userStore();
}

std::int64_t getInt(const char* key) {
  return store().getInteger(key);
}
void setInt(const char* key, std::int64_t value) {
  store().setInteger(key, value);
  store().flush();
}
std::string getText(const char* key) {
  return store().getString(key);
}
void setText(const char* key, const std::string& value) {
  store().setString(key, value);
  store().flush();
}
void setFlag(const char* key, bool value) {
  store().setBool(key, value);
  store().flush();
}

const char* idListKey(IdList list) {
  switch (list) {
    case IdList::LockJiangs:
      return "LockJiangs";
    case IdList::LockBings:
      return "LockBings";
    case IdList::AttentionSP:
      return "ATTENTION_SP";
  }
  throw std::invalid_argument("local_data: no such id list");
}

std::string_view switchKey(std::string_view name) {
  for (const char* key : {ST.MUSIC_ENABLED, ST.SOUND_ENABLED, ST.XIAOFEI_PVP_POWER,
                          ST.XIAOFEI_PVP_REF, ST.XIAOFEI_BUY1, ST.XIAOFEI_BUY2, ST.XIAOFEI_SMSD_REF,
                          ST.XIAOFEI_SGML, ST.XIAOFEI_YUANJIANG, ST.ENABLED_AUTO_FIGHT}) {
    if (name == key) return key;
  }
  throw std::invalid_argument("local_data: no switch named " + std::string(name));
}

}  // namespace

std::int64_t getLastUID() {
  return getInt("LastUID");
}
void setLastUID(std::int64_t uid) {
  setInt("LastUID", uid);
}
std::int64_t getLastSID() {
  return getInt("LastSID");
}
void setLastSID(std::optional<std::int64_t> sid) {
  if (sid) setInt("LastSID", *sid);
}
std::string getServers() {
  return getText("SERVERS");
}
void setServers(const std::string& str) {
  setText("SERVERS", str);
}
std::string getLastNoticeID() {
  return getText("NoticeID");
}
void setLastNoticeID(const std::string& id) {
  setText("NoticeID", id);
}
std::string getLockJiangs() {
  return getText("LockJiangs");
}
void setLockJiangs(const std::string& str) {
  setText("LockJiangs", str);
}
std::string getLockBings() {
  return getText("LockBings");
}
void setLockBings(const std::string& str) {
  setText("LockBings", str);
}
std::string getAttentionSuipian() {
  return getText("ATTENTION_SP");
}
void setAttentionSuipian(const std::string& str) {
  setText("ATTENTION_SP", str);
}
std::vector<long long> getIdList(IdList list) {
  std::vector<long long> out;
  const char* key = idListKey(list);
  std::string text = getText(key);
  if (text.empty()) return out;
  common_tools::Json stored;
  try {
    stored = common_tools::JSON.decode(text);
  } catch (const std::exception&) {
    logger::warn(std::string("local_data: ") + key + " holds no JSON, read as no ids");
    return out;
  }
  if (!stored.is_array()) {
    logger::warn(std::string("local_data: ") + key + " holds no list, read as no ids");
    return out;
  }
  for (const auto& v : stored)
    if (auto id = common_tools::readWhole<long long>(v)) out.push_back(*id);
  return out;
}

void setIdList(IdList list, const std::vector<long long>& ids) {
  common_tools::Json out = common_tools::Json::array();
  for (long long id : ids) out.push_back(id);
  setText(idListKey(list), common_tools::JSON.encode(out));
}

std::int64_t getLastLoginTime() {
  return getInt("LastLoginTime");
}
void setLastLoginTime(std::int64_t time) {
  setInt("LastLoginTime", time);
}

int getEnabledByName(std::string_view name) {
  std::int64_t stored = store().getInteger(switchKey(name));
  // A damaged store may hold a value no switch was ever set to; cut to int it
  // could wrap to 0 and read as on, where only a stored 0 is on.
  if (stored < std::numeric_limits<int>::min() || stored > std::numeric_limits<int>::max())
    return kOff;
  return static_cast<int>(stored);
}
void setEnabledByName(std::string_view name, int value) {
  store().setInteger(switchKey(name), value);
  store().flush();
}
bool isEnabled(std::string_view name) {
  if (name == ST.ENABLED_AUTO_FIGHT) return getAutoFightSpeed().has_value();
  return getEnabledByName(name) == kOn;
}

std::optional<int> getAutoFightSpeed() {
  int speed = getEnabledByName(ST.ENABLED_AUTO_FIGHT);
  if (speed > 0) return speed;
  return std::nullopt;
}

bool isTestAccount() {
  return store().getBool("TestAccount");
}
void markTestAccount(bool isTestAccount) {
  setFlag("TestAccount", isTestAccount);
}
bool isTestMode() {
  return store().getBool("TestMode");
}
void markTestMode(bool isTestMode) {
  setFlag("TestMode", isTestMode);
}
std::string getCurrentTestNum() {
  return getText("TestNum");
}
void setCurrentTestNum(const std::string& num) {
  setText("TestNum", num);
}
std::string getCurrentVersion() {
  return getText("TestCurrVer");
}
void setCurrentVersion(const std::string& currVer) {
  setText("TestCurrVer", currVer);
}

}  // namespace local_data
