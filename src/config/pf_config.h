#pragma once

// Distribution channel ids. Not frozen: a channel id from outside is read with
// `PFID.find(name)`.

#include "config/game_config.h"

namespace pf_config {

// clang-format off
#define SANGUO_PFID(X)                                                          \
  X(Unknown, -1) X(Ostwin, 0) X(Vesk, 1) X(Rokkel, 2) X(Pellin, 3) X(_zenth, 4)
// clang-format on
SANGUO_ENUM_TABLE(PFIDTable, int, SANGUO_PFID);
inline const PFIDTable PFID;

}  // namespace pf_config
