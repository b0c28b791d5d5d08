#pragma once

// The build's run-time settings: the server environment the game talks to, that
// environment's endpoints, the channel the build is made for, and the bases of
// the module and activity message numbers.
//
// Host names are settings, read from assets/data/settings.json. The file names
// the shipped environment (`Remote`, the public servers); a developer or the
// play script picks another one with the command-line option `--env=<name>` (or
// `--env <name>`), or with the environment variable SANGUO_ENV=<name>; the
// option wins over the variable, the variable over the file. `Local` is the
// bundled test server on 127.0.0.1.
//
// Remote addresses are always secure (wss:// and https://, with certificate
// checks by the clients that use them); plain ws:// and http:// are allowed only
// for the developers' own environments (Local, Lan, Free).
//
// The payment-notify address is one setting for all environments.
//
// Until load() runs, the three server settings hold the empty text.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/pf_config.h"

namespace global_config {

// Running environments.
// clang-format off
#define SANGUO_RUNNING_ENV(X)                   \
  X(Local, 1) X(Lan, 2) X(Free, 3) X(Remote, 4)
// clang-format on
SANGUO_ENUM_TABLE(RunningEnvTable, int, SANGUO_RUNNING_ENV);
inline const RunningEnvTable RunningEnv;

inline constexpr int MOD_MSG_START = 1000;  // module message types are 1000 + n
inline constexpr int ACT_MSG_START = 2000;  // activity message types are 2000 + n
inline constexpr int kZoneListPort = 8000;
inline constexpr int kGamePort = 8087;
inline constexpr int kNotifyPort = 8999;

// The channel id of this build.
inline const int CURRENT_PFID = pf_config::PFID._zenth;

// Filled by load() from the environment in force.
inline int ENVIRONMENT = 0;        // a RunningEnv value; 0 before load()
inline bool SECURE = false;        // wss:// and https:// with certificate checks
inline std::string ZONELIST_HOST;  // "host:8000", the zone-list WebSocket server
inline std::string GAME_HOST;      // "host:8087"; nothing reads it (gateways name the game server)
// Base URL handed to the updater, ending in "/zenth/"; in the developers'
// environments the update host may carry a port ("http://127.0.0.1:8088/...").
inline std::string UPDATE_HOST;
// The pinned public key that every update package must be signed with (a raw
// Ed25519 key as 64 hexadecimal digits). Only the public half is a setting.
inline std::string UPDATE_KEY;
// The payment-notify URL, "https://<notify host>:8999/notify.zenth", the same in every environment.
inline std::string DP_CALLBACK_URL;
// The contact block of the what's-new notice: the customer-service messaging account, the
// players' group, the social-media account and the invitation to join them (four lines, the
// same in every environment).
inline std::vector<std::string> NOTICE_CONTACT;
inline constexpr std::size_t kNoticeContactLines = 4;
// The contact block of the settings pop-up: the customer-service mail address and the
// customer-service messaging account (two lines, the same in every environment).
inline std::vector<std::string> SETTING_CONTACT;
inline constexpr std::size_t kSettingContactLines = 2;

// "ws://" or "wss://" as the environment requires.
std::string wsScheme();
// The zone-list server's full address, e.g. "ws://127.0.0.1:8000".
std::string zoneListUrl();

// The environment named by the command line (`--env=<name>` / `--env <name>`),
// else by SANGUO_ENV, else none (the settings file decides).
std::optional<std::string> environmentFromCommandLine(const std::vector<std::string>& args);

// Reads settings.json and fills the settings for `environment` (a RunningEnv
// name), or for the file's own choice when none is given. An unknown name or a
// broken file is a catalog_loader::CatalogError; a plain address for Remote is
// refused the same way. The shell calls it once at start.
void load(std::optional<std::string> environment = std::nullopt);
// The same with the choice from the command line and the environment variable.
void load(int argc, const char* const* argv);
// Reads the file again with the choice of the last load (an update may have
// replaced it). Errors as load(); on an error the settings in force stay.
void reload();

// The name of the environment in force ("" before load()).
std::string environmentName();

}  // namespace global_config
