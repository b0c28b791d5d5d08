#include "activities/daily_go.h"

#include <any>
#include <map>

#include "common/event.h"
#include "common/global.h"
#include "config/chapter_config.h"
#include "config/res_config.h"
#include "modules/activeness_data.h"
#include "widgets/iUImgr.h"

namespace daily_go {

namespace {

namespace MT = event::MessageType;
using res_config::UIID;

// The modes of the two hubs the jumps open (the hubs' own names).
constexpr const char* kDailyGoCityDefence = "blcx";
constexpr const char* kDailyGoPointsBattle = "jfz";
constexpr const char* kDailyGoRankingBattle = "pmz";

Jump dailyGoCampaign(long long progress, bool elite) {
  Jump j;
  j.kind = Jump::Kind::Campaign;
  j.chapter = chapter_config::getChapterIDByBarrierID(progress);
  j.elite = elite;
  return j;
}

Jump dailyGoHub(Jump::Kind kind, const char* mode) {
  Jump j;
  j.kind = kind;
  j.mode = mode;
  return j;
}

Jump dailyGoScreen(int screen, std::optional<int> tab = std::nullopt) {
  Jump j;
  j.kind = Jump::Kind::Screen;
  j.screen = screen;
  j.tab = tab;
  return j;
}

// What each kind of place is, whoever's button leads there.
enum class Place {
  CampaignNormal,
  CampaignElite,
  PointsBattle,
  RankingBattle,
  CityDefence,
  StoreIngots,
  StorePoints,
  CampSoldiers,
  CampGenerals,
  Farming,
  SignIn,
  MysteriousShop,
  RecruitingDraw,
};

Jump dailyGoPlace(Place place, long long progress) {
  switch (place) {
    case Place::CampaignNormal:
      return dailyGoCampaign(progress, false);
    case Place::CampaignElite:
      return dailyGoCampaign(progress, true);
    case Place::PointsBattle:
      return dailyGoHub(Jump::Kind::ContestHub, kDailyGoPointsBattle);
    case Place::RankingBattle:
      return dailyGoHub(Jump::Kind::ContestHub, kDailyGoRankingBattle);
    case Place::CityDefence:
      return dailyGoHub(Jump::Kind::CampaignHub, kDailyGoCityDefence);
    case Place::StoreIngots:
      return dailyGoScreen(UIID.store, 1);
    case Place::StorePoints:
      return dailyGoScreen(UIID.store, 2);
    case Place::CampSoldiers:
      return dailyGoScreen(UIID.tent, 2);
    case Place::CampGenerals:
      return dailyGoScreen(UIID.tent, 1);
    case Place::Farming:
      return dailyGoScreen(UIID.zl);
    case Place::SignIn:
      return dailyGoScreen(UIID.sign);
    case Place::MysteriousShop:
      return dailyGoScreen(UIID.smsd);
    case Place::RecruitingDraw:
      return dailyGoScreen(UIID.sgml);
  }
  return dailyGoScreen(UIID.home);
}

// The daily tasks by the event they count.
const std::map<int, Place>& dailyGoTaskPlaces() {
  using task_config::DET;
  static const std::map<int, Place> places{
      {DET.PvePuTong, Place::CampaignNormal},  {DET.PveJingYing, Place::CampaignElite},
      {DET.Pvp, Place::PointsBattle},          {DET.PvpWin, Place::PointsBattle},
      {DET.ShopWithIngot, Place::StoreIngots}, {DET.ShowWithPoint, Place::StorePoints},
      {DET.BingLevelUp, Place::CampSoldiers},  {DET.JiangLevelUp, Place::CampGenerals},
      {DET.ActFarming, Place::Farming},        {DET.ActBLCX, Place::CityDefence},
  };
  return places;
}

// The activities by their index; the helper general (7) and the tactic (8) have no place.
const std::map<int, Place>& dailyGoActivityPlaces() {
  using activeness_data::Activeness;
  static const std::map<int, Place> places{
      {Activeness.PVEPuTong, Place::CampaignNormal},
      {Activeness.PVEJingYing, Place::CampaignElite},
      {Activeness.PVP, Place::PointsBattle},
      {Activeness.ActPVPRanking, Place::RankingBattle},
      {Activeness.ShopIngot, Place::StoreIngots},
      {Activeness.ShopPoint, Place::StorePoints},
      {Activeness.BingLevelUp, Place::CampSoldiers},
      {Activeness.JiangLevelUp, Place::CampGenerals},
      {Activeness.Sign, Place::SignIn},
      {Activeness.ActFarming, Place::Farming},
      {Activeness.MysShop, Place::MysteriousShop},
      {Activeness.ActBLCX, Place::CityDefence},
      {Activeness.ActSGML, Place::RecruitingDraw},
  };
  return places;
}

void dailyGoSend(const Jump& j) {
  auto& bus = gUIEventMgr();
  switch (j.kind) {
    case Jump::Kind::Campaign:
      bus.dispatchEvent(MT::GOTO_ZHANYI, j.chapter, j.stage ? std::any(*j.stage) : std::any(),
                        j.elite);
      break;
    case Jump::Kind::CampaignHub:
      bus.dispatchEvent(MT::OPEN_ZHENGZHAN, j.mode);
      break;
    case Jump::Kind::ContestHub:
      bus.dispatchEvent(MT::OPEN_ZHENGZB, j.mode);
      break;
    case Jump::Kind::Screen:
      if (j.tab) {
        bus.dispatchEvent(MT::UI_CHANGE, j.screen, *j.tab);
      } else {
        bus.dispatchEvent(MT::UI_CHANGE, j.screen);
      }
      break;
  }
}

}  // namespace

std::optional<Jump> taskJump(const task_config::CTask& task, long long progress) {
  if (task.type == task_config::TT.MainBarrierTask) {
    if (!task.row) return std::nullopt;
    Jump j;
    j.kind = Jump::Kind::Campaign;
    j.chapter = chapter_config::getChapterIDByBarrierID(static_cast<long long>(task.getMainBid()));
    j.stage = task.getMainBid();
    return j;
  }
  if (task.type != task_config::TT.DailyTask || !task.row || !task.getDailyDET())
    return std::nullopt;
  const auto& places = dailyGoTaskPlaces();
  auto it = places.find(*task.getDailyDET());
  if (it == places.end()) return std::nullopt;
  return dailyGoPlace(it->second, progress);
}

std::optional<Jump> activityJump(int index, long long progress) {
  const auto& places = dailyGoActivityPlaces();
  auto it = places.find(index);
  if (it == places.end()) return std::nullopt;
  return dailyGoPlace(it->second, progress);
}

void go(const Jump& jump, int backTo) {
  // A jump whose receiver is not there, or refuses (a locked mode), leaves the player where
  // they are, with no return entry to press back through.
  iUImgr::returnAfterSwitch([&jump] { dailyGoSend(jump); }, backTo);
}

}  // namespace daily_go
