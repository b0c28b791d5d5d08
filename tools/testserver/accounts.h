#pragma once

// The channel account service of the local environment, standing in for the
// distribution channel's servers: it logs an account in and hands out a
// session token, checks the token when the game server is asked to log that
// account in, and takes recharge orders.
//
// A token is 32 random hex characters from the system's secure generator. The
// server keeps only its SHA-256 digest (so the player file holds no usable
// secret) and compares digests in constant time; a new login replaces the
// account's token. Tokens are never logged.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "testserver/player_store.h"

namespace accounts {

using Json = nlohmann::json;

// 1 to 32 of [A-Za-z0-9_].
bool validAccountName(std::string_view name);
// SHA-256 as lower-case hex.
std::string sha256Hex(std::string_view data);
// `bytes` random bytes from the secure generator, as hex.
std::string randomHex(std::size_t bytes);

class CAccounts {
 public:
  explicit CAccounts(player_store::CPlayerStore& store) : store_(store) {}

  // POST /channel/login with {"account": name}: {"status":1,"uid","sid","nick"}
  // or {"status":-1}. An unknown account is made on its first login.
  Json login(const Json& body);
  // Whether `sid` is the token last issued for `uid`.
  bool verify(std::string_view uid, std::string_view sid);
  // POST /channel/deposit with {"sid","uid","amount","ext"}: a pending order
  // for a recharge offer's price, or {"state":-1}.
  Json deposit(const Json& body);

 private:
  player_store::CPlayerStore& store_;
};

}  // namespace accounts
