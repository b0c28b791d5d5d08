#pragma once

// Shops and items on the server: the ingot shop with its VIP rows and daily
// caps, the points exchange and its daily list, the mysterious shop, using
// items, the VIP gift packs and the month card, and crediting a recharge
// reported after the channel's payment.

#include "testserver/game_world.h"

namespace shop_rules {

// The mysterious shop's stock; a paid refresh costs shop_config::msRefreshPrice of the day's
// paid refreshes so far.
inline constexpr std::size_t kMysteryStock = 6;
// Seconds between two free refreshes of the mysterious shop.
inline constexpr std::int64_t kMysteryPeriod = 2 * 3600;
// Fragments on the points exchange each day.
inline constexpr std::size_t kPointShopItems = 8;

void add(game_world::CHandlers& handlers);

}  // namespace shop_rules
