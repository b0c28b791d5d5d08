#include "shell/announce_config.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include "common/logger.h"
#include "config/chapter_config.h"
#include "config/config_util.h"
#include "config/game_config.h"
#include "config/res_config.h"
#include "engine/action.h"
#include "engine/image_view.h"
#include "engine/text.h"
#include "engine/weak_ref.h"
#include "widgets/game_tools.h"
#include "widgets/widget_tools.h"

namespace announce_config {

namespace {

namespace wt = widget_tools;
using engine::Color3B;

// System-update reasons; only an update makes a banner.
constexpr int kReasonUpdate = 1;
// Card kinds of a GotSomething announcement.
constexpr int kCardBing = 1;
constexpr int kCardJiang = 2;

struct Channel {
  const char* text;
  int grade;  // a colour grade, or 0 for COLOR.yellow
};
const std::map<long long, Channel>& channels() {
  static const std::map<long long, Channel> c = {
      {0, {"神秘途径", 5}}, {1, {"招贤令", 4}},     {2, {"高级招贤令", 5}},
      {3, {"募兵令", 4}},   {4, {"高级募兵令", 5}}, {5, {"精兵令", 5}},
      {6, {"名将令", 5}},   {7, {"碎片合成", 0}},   {8, {"三顾茅庐", 0}},
  };
  return c;
}

// The chapter numbers as the banners write them.
const char* const kNumerals[] = {"一",   "二",   "三",   "四",   "五",   "六",   "七",
                                 "八",   "九",   "十",   "十一", "十二", "十三", "十四",
                                 "十五", "十六", "十七", "十八", "十九", "二十"};

Color3B named(const char* key) {
  return wt::color(key);
}

// A whole number from a field (a number or numeric text); none for anything else. Every
// field is an id, a grade, a count or a rank, so nothing beyond the catalogues' int range is
// read: narrowed, 4294967297 would name the general of type 1.
std::optional<long long> whole(const Json& record, const char* key) {
  auto it = record.find(key);
  if (it == record.end()) return std::nullopt;
  auto n = config_util::toNumber(*it);
  if (!n || std::floor(*n) != *n || *n < INT32_MIN || *n > INT32_MAX) return std::nullopt;
  return static_cast<long long>(*n);
}

std::optional<std::string> textOf(const Json& record, const char* key) {
  auto it = record.find(key);
  if (it == record.end()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  if (auto n = whole(record, key)) return std::to_string(*n);
  return std::nullopt;
}

std::optional<Color3B> gradeColour(std::optional<long long> grade) {
  if (!grade) return std::nullopt;
  return game_tools::getLevelColor(static_cast<int>(*grade));
}

// "【V" + level + "】" coloured by the VIP level, then the name in yellow.
bool playerTag(const Json& r, std::vector<Piece>& out) {
  auto vip = whole(r, "uv");
  auto name = r.find("un");
  if (!vip || *vip < 0 || name == r.end() || !name->is_string()) return false;
  int grade = *vip <= 2 ? 2 : *vip <= 5 ? 3 : *vip <= 8 ? 4 : 5;
  out.push_back({"【V" + std::to_string(*vip) + "】", *game_tools::getLevelColor(grade)});
  out.push_back({name->get<std::string>(), named("yellow")});
  return true;
}

// The general type's short name; none for a type without a row.
std::optional<std::string> jiangName(std::optional<long long> jtype) {
  if (!jtype || !game_config::Jiangs().contains(static_cast<int>(*jtype))) return std::nullopt;
  auto row = game_config::getJiangConfigByType(static_cast<int>(*jtype));
  if (row) return row->sName;
  return std::nullopt;
}

std::optional<std::vector<Piece>> systemUpdate(const Json& r) {
  if (whole(r, "r") != kReasonUpdate) return std::nullopt;
  auto t = r.find("t");
  auto down = textOf(r, "d");
  if (t == r.end() || !t->is_string() || !down) return std::nullopt;
  auto start =
      common_tools::parseISO8601DTString(std::string_view(t->get_ref<const std::string&>()));
  auto now = game_tools::getServerTimeS();
  if (!start || !now) return std::nullopt;
  long long left = static_cast<long long>(
      std::floor(static_cast<double>(common_tools::dbTimeToEpoch(*start) - *now) / 60));
  left = std::max<long long>(1, left);
  return std::vector<Piece>{{"各位主公! 游戏将于 ", named("yellow")},
                            {std::to_string(left) + "分钟", named("green")},
                            {" 后维护, 预计停服 ", named("yellow")},
                            {*down + "分钟", named("green")},
                            {"。", named("yellow")}};
}

std::optional<std::vector<Piece>> gotSomething(const Json& r) {
  const Color3B white = Color3B::white();
  auto channel = whole(r, "c");
  auto kind = whole(r, "_pt");
  auto cardColour = gradeColour(whole(r, "pt2"));
  if (!channel || !channels().count(*channel) || !kind || !cardColour) return std::nullopt;
  std::string cardName;
  if (*kind == kCardJiang) {
    auto name = jiangName(whole(r, "pt1"));
    if (!name) return std::nullopt;
    cardName = *name;
  } else if (*kind == kCardBing) {
    auto btype = whole(r, "pt1"), color = whole(r, "pt2"), number = whole(r, "pt3");
    // The unit name's table refuses what is out of its range: asked only within it.
    if (!btype || !color || !number || *btype < 1 || *btype > 6 || *color < 1 || *color > 5 ||
        *number < 1 || *number > 5)
      return std::nullopt;
    cardName = game_config::getBingName(static_cast<int>(*btype), static_cast<int>(*color),
                                        static_cast<int>(*number));
  } else {
    return std::nullopt;
  }
  std::vector<Piece> out{{"恭喜", white}};
  if (!playerTag(r, out)) return std::nullopt;
  const Channel& ch = channels().at(*channel);
  Color3B chColour = ch.grade ? *game_tools::getLevelColor(ch.grade) : named("yellow");
  out.push_back({" 通过 ", white});
  out.push_back({ch.text, chColour});
  out.push_back({" 获得", white});
  out.push_back({*kind == kCardJiang ? "武将 " : "士兵 ", white});
  out.push_back({cardName, *cardColour});
  return out;
}

std::optional<std::vector<Piece>> touchTPointList(const Json& r) {
  const Color3B white = Color3B::white();
  auto rank = whole(r, "r");
  if (!rank) return std::nullopt;
  static const std::map<long long, std::pair<const char*, int>> ranks = {
      {1, {"第一名", 5}}, {2, {"第二名", 4}}, {3, {"第三名", 3}}};
  auto it = ranks.find(*rank);
  std::pair<const char*, int> shown = it == ranks.end() ? std::pair{"未知", 1} : it->second;
  std::vector<Piece> out;
  if (!playerTag(r, out)) return std::nullopt;
  out.push_back({" 在积分榜中取得了 ", white});
  out.push_back({shown.first, *game_tools::getLevelColor(shown.second)});
  out.push_back({" 的位置", white});
  return out;
}

std::optional<std::vector<Piece>> finishPVEChapter(const Json& r) {
  const Color3B white = Color3B::white();
  auto chapter = whole(r, "c");
  if (!chapter || *chapter < 1 || *chapter > 20) return std::nullopt;
  auto row = chapter_config::getChapterByID(static_cast<int>(*chapter));
  if (!row) return std::nullopt;
  std::vector<Piece> out{{"恭喜 ", white}};
  if (!playerTag(r, out)) return std::nullopt;
  out.push_back({" 通关 ", white});
  out.push_back(
      {std::string("第") + kNumerals[*chapter - 1] + "章 \"" + row->sName + "\"!", white});
  return out;
}

std::optional<std::vector<Piece>> jiangStarUp(const Json& r) {
  const Color3B white = Color3B::white();
  auto name = jiangName(whole(r, "jt"));
  auto stars = whole(r, "st");
  auto colour = gradeColour(whole(r, "cl"));
  if (!name || !stars || *stars < 0 || !colour) return std::nullopt;
  std::vector<Piece> out{{"恭喜", white}};
  if (!playerTag(r, out)) return std::nullopt;
  out.push_back({"，经过其不懈努力终于获得 ", white});
  out.push_back({std::to_string(*stars) + "星" + *name, *colour});
  out.push_back({" !", white});
  return out;
}

// The player banners still showing, oldest first.
std::vector<engine::WeakRef>& serverMsgs() {
  static std::vector<engine::WeakRef> list;
  return list;
}

bool gone(const engine::WeakRef& ref) {
  auto n = ref.lock();
  return !n || !n->getParent();
}

struct Banner {
  std::shared_ptr<engine::ImageView> strip;
  std::vector<std::shared_ptr<engine::Text>> labels;
};

// The strip with the pieces laid out on its middle line, centred, each transparent until
// a fade shows it.
Banner build(const std::vector<Piece>& pieces, float y) {
  Banner b;
  b.strip = wt::image(res_config::RES["ComLoginInfo"]);
  b.strip->setPosition(360, y);
  b.strip->setLocalZOrder(kBannerZ);
  engine::Size size = b.strip->getContentSize();
  float total = 0;
  for (const auto& p : pieces) {
    auto t = wt::text(p.text, "DH", kFontSize, p.colour);
    t->setAnchorPoint({0, 0.5f});
    t->setOpacity(0);
    total += t->getContentSize().width;
    b.labels.push_back(t);
  }
  float x = (size.width - total) / 2;
  for (const auto& t : b.labels) {
    t->setPosition(x, size.height / 2);
    x += t->getContentSize().width;
    b.strip->addChild(t, 1);
  }
  return b;
}

void fadeOutThenRemove(const Banner& b, double after) {
  for (const auto& t : b.labels)
    t->runAction(
        engine::Sequence::create({engine::DelayTime::create(after), engine::FadeOut::create(0.5)}));
  b.strip->runAction(
      engine::Sequence::create({engine::DelayTime::create(after), engine::FadeOut::create(0.7),
                                engine::RemoveSelf::create()}));
}

engine::NodePtr systemBanner(const std::vector<Piece>& pieces) {
  Banner b = build(pieces, SYSHEIGHT);
  for (const auto& t : b.labels) t->setOpacity(255);
  fadeOutThenRemove(b, kSystemTime);
  return b.strip;
}

engine::NodePtr playerBanner(const std::vector<Piece>& pieces) {
  auto& list = serverMsgs();
  // The hall empties its tips layer after a battle: a listed banner that is gone means
  // the list no longer describes the screen.
  if (std::any_of(list.begin(), list.end(), gone)) list.clear();
  const float n = static_cast<float>(list.size());
  for (std::size_t i = 0; i < list.size(); ++i)
    list[i].lock()->setPositionY(USERHEIGHT + (n - static_cast<float>(i + 1) + 1) * kStackStep);

  Banner b = build(pieces, USERHEIGHT);
  b.strip->setOpacity(0);
  for (const auto& t : b.labels)
    t->runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.3), engine::FadeIn::create(0.5),
         engine::DelayTime::create(USERTIME - 0.5), engine::FadeOut::create(0.5)}));
  engine::WeakRef self(b.strip);
  b.strip->runAction(
      engine::Sequence::create({engine::DelayTime::create(0.3), engine::FadeIn::create(0.3),
                                engine::DelayTime::create(USERTIME - 0.3),
                                engine::FadeOut::create(0.7), engine::CallFunc::create([self] {
                                  // Leaves the list by identity: another banner may have left
                                  // before it.
                                  auto& l = serverMsgs();
                                  auto me = self.lock();
                                  l.erase(std::remove_if(l.begin(), l.end(),
                                                         [&me](const engine::WeakRef& r) {
                                                           auto n = r.lock();
                                                           return !n || n == me;
                                                         }),
                                          l.end());
                                }),
                                engine::RemoveSelf::create()}));
  list.emplace_back(b.strip);
  return b.strip;
}

}  // namespace

std::optional<std::vector<Piece>> pieces(const Json& record) {
  if (!record.is_object()) return std::nullopt;
  auto at = whole(record, "at");
  if (!at) return std::nullopt;
  switch (*at) {
    case AT.SystemUpdate:
      return systemUpdate(record);
    case AT.GotSomething:
      return gotSomething(record);
    case AT.TouchTPointList:
      return touchTPointList(record);
    case AT.FinishPVEChapter:
      return finishPVEChapter(record);
    case AT.JiangStarUp:
      return jiangStarUp(record);
    default:
      return std::nullopt;
  }
}

engine::NodePtr getAnnounce(const Json& record) {
  auto line = pieces(record);
  if (!line) {
    logger::info("announcement without a banner: " + record.dump());
    return nullptr;
  }
  if (whole(record, "at") == AT.SystemUpdate) return systemBanner(*line);
  return playerBanner(*line);
}

namespace testing {
std::vector<engine::NodePtr> listed() {
  std::vector<engine::NodePtr> out;
  for (const auto& r : serverMsgs()) out.push_back(r.lock());
  return out;
}
void reset() {
  serverMsgs().clear();
}
}  // namespace testing

}  // namespace announce_config
