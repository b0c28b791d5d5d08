#pragma once

// The few settings that live on the device and not on the game server, as named
// keys over the device's key-value store. Every setter is on disk when it
// returns; nothing is cached here, so each call reads the store.
//
// Switches are integers: 0 is on and -1 is off, so a switch never written reads
// as on, and only 0 counts as on. "ENABLED_AUTO_FIGHT" instead holds the chosen
// automatic-fighting speed (above 0), or -1 when not chosen; unset (0) is off.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace local_data {

// The switch keys (a plain table: members name keys, nothing is frozen).
struct SwitchTable {
  const char* MUSIC_ENABLED = "MusicEnabled";
  const char* SOUND_ENABLED = "SoundEnabled";
  const char* XIAOFEI_PVP_POWER = "XIAOFEI_PVP_POWER";
  const char* XIAOFEI_PVP_REF = "XIAOFEI_PVP_REF";
  const char* XIAOFEI_BUY1 = "XIAOFEI_BUY1";
  const char* XIAOFEI_BUY2 = "XIAOFEI_BUY2";
  const char* XIAOFEI_SMSD_REF = "XIAOFEI_SMSD_REF";
  const char* XIAOFEI_SGML = "XIAOFEI_SGML";
  const char* XIAOFEI_YUANJIANG = "XIAOFEI_YUANJIANG";
  const char* ENABLED_AUTO_FIGHT = "ENABLED_AUTO_FIGHT";
};
inline const SwitchTable ST;

// The values of a switch.
inline constexpr int kOn = 0;
inline constexpr int kOff = -1;

// The user id of the local-id login; 0 means none.
std::int64_t getLastUID();
void setLastUID(std::int64_t uid);
// The zone entered last; 0 when none. Without a value nothing is written.
std::int64_t getLastSID();
void setLastSID(std::optional<std::int64_t> sid);
// The zone list as last fetched (JSON text); empty when none.
std::string getServers();
void setServers(const std::string& str);
// The version whose what's-new notice was shown last.
std::string getLastNoticeID();
void setLastNoticeID(const std::string& id);
// JSON arrays of card ids and of watched item ids; empty text for none.
std::string getLockJiangs();
void setLockJiangs(const std::string& str);
std::string getLockBings();
void setLockBings(const std::string& str);
std::string getAttentionSuipian();
void setAttentionSuipian(const std::string& str);

// The same three lists as ids: the one reader and the one writer every screen uses (the hall's
// login marks, the camp, the card detail, the tutorial). The stored text is outside input (an
// older build, another program or a damaged store may have written it): text that is no JSON
// array reads as no ids, and entries that name no whole number are passed over (numeric text
// such as "13" counts, as the hall has always read it), so a list
// always reads as its valid ids in their stored order. The writer stores a JSON array of whole
// numbers, flushed at once.
enum class IdList { LockJiangs, LockBings, AttentionSP };
std::vector<long long> getIdList(IdList list);
void setIdList(IdList list, const std::vector<long long>& ids);
std::int64_t getLastLoginTime();
void setLastLoginTime(std::int64_t time);

// A switch of ST by its key. A name that is no key of ST is a programming
// error (std::invalid_argument): a misspelt switch would otherwise read as on.
int getEnabledByName(std::string_view name);
void setEnabledByName(std::string_view name, int value);
// Whether a switch reads as on (only 0 is on; automatic fighting by its speed).
bool isEnabled(std::string_view name);
// The automatic-fighting speed chosen; none when automatic fighting is off.
std::optional<int> getAutoFightSpeed();

// Marks of the update sequence and the zone-list exchange.
bool isTestAccount();
void markTestAccount(bool isTestAccount);
bool isTestMode();
void markTestMode(bool isTestMode);
std::string getCurrentTestNum();
void setCurrentTestNum(const std::string& num);
std::string getCurrentVersion();
void setCurrentVersion(const std::string& currVer);

}  // namespace local_data
