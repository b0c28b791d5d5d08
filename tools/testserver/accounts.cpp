#include "testserver/accounts.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

#include "config/vip_config.h"
#include "testserver/server_log.h"
#include "testserver/wire.h"

namespace accounts {

namespace {

std::string toHex(const unsigned char* data, std::size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (std::size_t i = 0; i < n; ++i) {
    out.push_back(digits[data[i] >> 4]);
    out.push_back(digits[data[i] & 0x0F]);
  }
  return out;
}

std::optional<std::string> textField(const Json& body, const char* key) {
  if (!body.is_object()) return std::nullopt;
  auto it = body.find(key);
  if (it == body.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// The recharge offers' prices in yuan (the recharge list and the month card).
bool isOfferPrice(long long yuan) {
  for (const auto& row : vip_config::getPayList())
    if (row.price == yuan) return true;
  for (const auto& row : vip_config::getMCardList())
    if (row.price == yuan) return true;
  return false;
}

}  // namespace

bool validAccountName(std::string_view name) {
  if (name.empty() || name.size() > 32) return false;
  for (char c : name) {
    bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::string sha256Hex(std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_Digest(data.data(), data.size(), digest, &len, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 failed");
  return toHex(digest, len);
}

std::string randomHex(std::size_t bytes) {
  std::string raw(bytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes)) != 1)
    throw std::runtime_error("the secure random generator failed");
  return toHex(reinterpret_cast<const unsigned char*>(raw.data()), bytes);
}

Json CAccounts::login(const Json& body) {
  auto name = textField(body, "account");
  if (!name || !validAccountName(*name)) return {{"status", -1}};
  auto account = store_.account(*name);
  if (!account) {
    account = player_store::Account{*name, "u" + randomHex(8), ""};
    server_log::info("channel account made: " + *name + " (uid " + account->uid + ")");
  }
  std::string sid = randomHex(16);
  account->tokenDigest = sha256Hex(sid);
  store_.saveAccount(*account);
  server_log::info("channel login: " + *name + " (uid " + account->uid + ")");
  return {{"status", 1}, {"uid", account->uid}, {"sid", sid}, {"nick", *name}};
}

bool CAccounts::verify(std::string_view uid, std::string_view sid) {
  auto account = store_.accountOfUid(uid);
  if (!account || account->tokenDigest.empty()) return false;
  std::string digest = sha256Hex(sid);
  return digest.size() == account->tokenDigest.size() &&
         CRYPTO_memcmp(digest.data(), account->tokenDigest.data(), digest.size()) == 0;
}

Json CAccounts::deposit(const Json& body) {
  const Json refused = {{"state", -1}};
  auto sid = textField(body, "sid");
  auto uid = textField(body, "uid");
  if (!sid || !uid || !verify(*uid, *sid)) return refused;
  auto amount = body.find("amount");
  if (amount == body.end()) return refused;
  auto yuan = wire::wholeOf(*amount);
  if (!yuan || !isOfferPrice(*yuan)) return refused;
  player_store::Deposit order{"T" + randomHex(12), *uid, *yuan, false};
  store_.saveDeposit(order);
  server_log::info("recharge order " + order.transID + " of " + std::to_string(order.amount) +
                   " yuan for uid " + *uid);
  return {{"state", 1},
          {"transID", order.transID},
          {"amount", order.amount},
          {"depPlatformID", "local"},
          {"depPlatformName", "本地支付"}};
}

}  // namespace accounts
