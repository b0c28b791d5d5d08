#include "tutorial/newbie_config.h"

#include <map>
#include <memory>

#include "config/game_config.h"

namespace newbie_config {

namespace {

using game_config::BT;
using game_config::CLR;

// A soldier card record; the tutorial stage's cards have no `exp`.
Json newbieConfigBing(int id, int btype, int color, int level, int number, bool withExp) {
  Json r = {{"id", id},       {"btype", btype},   {"color", color},
            {"level", level}, {"number", number}, {"chuzhan", id}};
  if (withExp) r["exp"] = 0;
  return r;
}

}  // namespace

Json giftJiangRecord() {
  return {{"id", 2},   {"jtype", 18}, {"color", CLR.Blue}, {"level", 2},
          {"star", 0}, {"exp", 0},    {"chuzhan", 0}};
}

std::vector<Json> rosterBingRecords() {
  std::vector<Json> out;
  int slot = 0;
  for (int kind : {BT.GongBing, BT.BuBing, BT.WuShi, BT.FaShi})
    out.push_back(newbieConfigBing(++slot, kind, CLR.Purple, 40, 5, true));
  return out;
}

std::vector<game_config::JiangPtr> getGiftJiangs() {
  return {game_config::CJiangData::newInstance1(giftJiangRecord())};
}

void setNewBieUserData(const data_manager::UserPtr& user) {
  if (!user) return;
  std::map<long long, game_config::BingPtr> bings;
  std::map<int, long long> using_;
  for (const Json& r : rosterBingRecords()) {
    const long long id = r.at("id").get<long long>();
    bings[id] = game_config::CBingData::newInstance1(r);
    using_[static_cast<int>(id)] = id;
  }
  user->bings = std::move(bings);
  user->usingBingIDs = std::move(using_);
  user->jiangs = std::map<long long, game_config::JiangPtr>{};
  user->usingJiangIDs = std::map<int, long long>{};
  // The level, power and morale cached from the replaced cards.
  user->clearCache();
}

chapter_config::BarrierPtr getNewBieBarrier() {
  const auto& chapters = chapter_config::getChapters();
  if (chapters.empty()) return nullptr;
  const auto* stages = chapter_config::getNormalBarriers(chapters.front());
  if (!stages || stages->empty() || !stages->front()) return nullptr;
  // A copy by value: its own fields, the row's card lists copied as lists. Their cards are
  // the row's own objects, so the soldiers' list is replaced, never edited.
  auto copy = std::make_shared<chapter_config::CBarrier>(*stages->front());
  copy->dMorale = kBarrierMorale;
  std::vector<game_config::BingPtr> bings;
  int slot = 0;
  for (int kind : {BT.GongBing, BT.BuBing, BT.QiBing, BT.FaShi})
    bings.push_back(game_config::CBingData::newInstance1(
        newbieConfigBing(++slot, kind, CLR.Purple, 10, 4, false)));
  copy->bings = std::move(bings);
  return copy;
}

}  // namespace newbie_config
