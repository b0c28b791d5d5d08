#include "testserver/bot_players.h"

#include <algorithm>
#include <array>

#include "config/exp_config.h"
#include "config/game_config.h"

namespace bot_players {

namespace {

const std::array<const char*, 24> kFamily = {"赵", "钱", "孙", "李", "周", "吴", "郑", "王",
                                             "冯", "陈", "褚", "卫", "蒋", "沈", "韩", "杨",
                                             "朱", "秦", "许", "何", "吕", "张", "孔", "曹"};
const std::array<const char*, 32> kGiven = {
    "云", "飞", "羽", "备", "亮", "超", "忠", "瑜", "肃", "蒙", "逊", "策", "权", "坚", "操", "丕",
    "植", "彰", "懿", "昭", "维", "艾", "会", "祜", "岱", "平", "通", "统", "德", "文", "武", "安"};

// The level of the generated player at that index: the levels 1 to 100 three
// times over.
int levelAt(int index) {
  return 1 + index % 100;
}

int colourOf(int level) {
  if (level < 10) return game_config::CLR.White;
  if (level < 25) return game_config::CLR.Green;
  if (level < 45) return game_config::CLR.Blue;
  if (level < 70) return game_config::CLR.Purple;
  return game_config::CLR.Orange;
}

}  // namespace

int levelOf(long long id) {
  return isBot(id) ? levelAt(static_cast<int>(id - kFirstBotId)) : 0;
}

bool isBot(long long id) {
  return id >= kFirstBotId && id < kFirstBotId + kBotCount;
}

std::string randomName(std::mt19937_64& rng) {
  std::string name = kFamily[rng() % kFamily.size()];
  name += kGiven[rng() % kGiven.size()];
  if (rng() % 2) name += kGiven[rng() % kGiven.size()];
  return name;
}

std::optional<player_doc::CPlayer> bot(long long id) {
  if (!isBot(id)) return std::nullopt;
  int index = static_cast<int>(id - kFirstBotId);
  std::mt19937_64 rng(static_cast<std::uint64_t>(id));
  int level = levelAt(index);
  int colour = colourOf(level);
  int grade = std::min(5, 1 + level / 25);
  player_doc::CPlayer p(nlohmann::json::object());
  p.doc["b"] = {{"id", id},
                {"name", randomName(rng)},
                {"exp", exp_config::getLevelThreshold(level)},
                {"deposit", 0},
                {"totalpoint", (level * 37 + index) % 900},
                {"repute", level * 5},
                {"straightwin", 0}};
  for (int slot = 1; slot <= 4; ++slot) {
    int kind = 1 + static_cast<int>(rng() % 6);
    p.addBing({{"btype", kind},
               {"color", colour},
               {"number", grade},
               {"level", std::min(100, level)},
               {"exp", 0},
               {"chuzhan", slot}});
  }
  int generals = std::min(4, 1 + level / 20);
  for (int slot = 1; slot <= generals; ++slot) {
    int kind = 1 + static_cast<int>(rng() % 6);
    const auto& pool = game_config::jiangPool(kind);
    if (pool.empty()) continue;
    p.addJiang({{"jtype", pool[rng() % pool.size()]},
                {"color", colour},
                {"star", std::min(5, level / 20)},
                {"level", std::min(100, level)},
                {"exp", 0},
                {"chuzhan", slot}});
  }
  return p;
}

std::vector<long long> near(int level, int spread) {
  std::vector<long long> out;
  for (int i = 0; i < kBotCount; ++i)
    if (std::abs(levelAt(i) - level) <= spread) out.push_back(kFirstBotId + i);
  return out;
}

}  // namespace bot_players
