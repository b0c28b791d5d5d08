#include "config/global_config.h"

#include <cstdlib>

#include "config/catalog_loader.h"

namespace global_config {

namespace {

constexpr const char* kFile = "settings.json";
// The channel segment of the update and payment-notify paths.
constexpr const char* kChannel = "zenth";

bool isHostName(const std::string& host) {
  if (host.empty() || host.size() > 253) return false;
  for (char ch : host) {
    bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
              ch == '.' || ch == '-';
    if (!ok) return false;
  }
  return true;
}

std::string host(const catalog_loader::Row& env, const char* field) {
  std::string h = env.text(field);
  // A host alone: the ports, schemes and paths are the build's, not the file's.
  if (!isHostName(h)) env.fail(field, "\"" + h + "\" is not a host name or address");
  return h;
}

// A host, or in the developers' environments a host and a port: their update
// service shares one HTTP port with the channel account service.
std::string hostWithPort(const catalog_loader::Row& env, const char* field, bool portAllowed) {
  std::string h = env.text(field);
  auto colon = h.rfind(':');
  if (colon == std::string::npos) return host(env, field);
  if (!portAllowed) env.fail(field, "the public servers are named by a bare host name");
  std::string name = h.substr(0, colon), port = h.substr(colon + 1);
  bool digits = !port.empty() && port.size() <= 5 &&
                port.find_first_not_of("0123456789") == std::string::npos;
  if (!isHostName(name) || !digits || std::stoi(port) < 1 || std::stoi(port) > 65535)
    env.fail(field, "\"" + h + "\" is not a host name with a port from 1 to 65535");
  return h;
}

std::string publicKey(const catalog_loader::Row& top, const char* field) {
  std::string k = top.text(field);
  if (k.size() != 64 || k.find_first_not_of("0123456789abcdef") != std::string::npos)
    top.fail(field, "the update key is 64 lowercase hexadecimal digits (a raw Ed25519 public key)");
  return k;
}

// The choice of the last load, for reload().
std::optional<std::string> gChosen;

}  // namespace

std::string wsScheme() {
  return SECURE ? "wss://" : "ws://";
}

std::string zoneListUrl() {
  return wsScheme() + ZONELIST_HOST;
}

std::optional<std::string> environmentFromCommandLine(const std::vector<std::string>& args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.rfind("--env=", 0) == 0) return a.substr(6);
    // A bare "--env" names no environment, which load() refuses, rather than
    // quietly falling back to the shipped (public) one.
    if (a == "--env") return i + 1 < args.size() ? args[i + 1] : std::string();
  }
  if (const char* v = std::getenv("SANGUO_ENV"); v && *v) return std::string(v);
  return std::nullopt;
}

void load(std::optional<std::string> environment) {
  catalog_loader::CatalogFile file(kFile);
  catalog_loader::Row top = file.top();
  std::string name = environment ? *environment : top.text("environment");
  const int* env = RunningEnv.find(name);
  if (!env) {
    if (environment)
      throw catalog_loader::CatalogError(
          kFile, "", "environment",
          "\"" + name +
              "\" (from the command line or SANGUO_ENV) is no environment: Local, Lan, "
              "Free or Remote");
    top.fail("environment", "\"" + name + "\" is no environment: Local, Lan, Free or Remote");
  }
  catalog_loader::Row envs = top.child("environments");
  catalog_loader::Row row = envs.child(name);
  bool secure = row.flag("secure");
  if (*env == RunningEnv.Remote && !secure)
    row.fail("secure", "the public servers are reached only over TLS");
  std::string zone = host(row, "zonelist");
  std::string game = host(row, "game");
  std::string update = hostWithPort(row, "update", *env != RunningEnv.Remote);
  std::string key = publicKey(top, "updateKey");
  // The payment-notify address is one for every environment: the payment
  // service calls it from outside, so it is always the public, secure one.
  std::string notify = host(top, "notify");
  std::vector<std::string> contact = top.texts("noticeContact", kNoticeContactLines);
  std::vector<std::string> settingContact = top.texts("settingContact", kSettingContactLines);
  std::string http = secure ? "https://" : "http://";

  gChosen = environment;
  ENVIRONMENT = *env;
  SECURE = secure;
  ZONELIST_HOST = zone + ":" + std::to_string(kZoneListPort);
  GAME_HOST = game + ":" + std::to_string(kGamePort);
  // The public update server keeps the channel folder at its root; the
  // developers' one keeps every channel under /tovl-update/.
  UPDATE_HOST =
      http + update + (*env == RunningEnv.Remote ? "/" : "/tovl-update/") + kChannel + "/";
  DP_CALLBACK_URL =
      std::string("https://") + notify + ":" + std::to_string(kNotifyPort) + "/notify." + kChannel;
  UPDATE_KEY = key;
  NOTICE_CONTACT = std::move(contact);
  SETTING_CONTACT = std::move(settingContact);
}

void reload() {
  load(gChosen);
}

void load(int argc, const char* const* argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  load(environmentFromCommandLine(args));
}

std::string environmentName() {
  for (const auto& [name, value] : RunningEnv)
    if (value == ENVIRONMENT) return name;
  return "";
}

}  // namespace global_config
