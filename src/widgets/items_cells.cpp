// The list rows of the daily, shop, campaign, PvP and tavern screens.
#include <algorithm>
#include <cstdio>

#include "common/blend_tools.h"
#include "common/common_tools.h"
#include "common/event.h"
#include "common/global.h"
#include "common/logger.h"
#include "config/mail_config.h"
#include "config/prop_config.h"
#include "config/res_config.h"
#include "config/sign_config.h"
#include "data/data_manager_login.h"
#include "data/user.h"
#include "engine/button.h"
#include "engine/sprite.h"
#include "widgets/cards.h"
#include "widgets/game_tools.h"
#include "widgets/items.h"
#include "widgets/widget_tools.h"

namespace items {

namespace wt = widget_tools;
namespace MT = event::MessageType;
using engine::Vec2;

namespace {

// Shell of the rows that have no class of their own. A centred row takes its middle as anchor, so
// position and scale work from there; the others keep the panel's own anchor.
std::shared_ptr<engine::Layout> row(engine::Size size, const std::string& backKey, bool centred,
                                    bool touchable) {
  auto r = wt::panel(size, wt::res(backKey));
  if (centred) r->setAnchorPoint({0.5f, 0.5f});
  r->setTouchEnabled(touchable);
  return r;
}

// Adds a text at z 3, one above the z 2 that picture uses by default. With the default anchor, at
// is the middle of the left edge and the text grows to the right; callers pass {1, 0.5f} to pin
// the right edge and {0.5f, 0.5f} to centre it.
std::shared_ptr<engine::Text> put(engine::Node& parent, const std::string& s, float size,
                                  engine::Color3B colour, Vec2 at, Vec2 anchor = {0, 0.5f},
                                  const std::string& fontKey = "DH") {
  auto t = wt::text(s, fontKey, size, colour);
  t->setAnchorPoint(anchor);
  t->setPosition(at);
  parent.addChild(t, 3);
  return t;
}
void styled(engine::Text& t) {
  wt::outline(t, wt::color("brown"));
  wt::shadow(t);
}
std::shared_ptr<engine::ImageView> picture(engine::Node& parent, const std::string& path, Vec2 at,
                                           int z = 2, bool frame = false) {
  auto i = wt::image(path, frame);
  i->setPosition(at);
  parent.addChild(i, z);
  return i;
}
std::shared_ptr<engine::TextBMFont> bm(engine::Node& parent, const std::string& s,
                                       const std::string& fontKey, float scale, Vec2 at,
                                       Vec2 anchor) {
  auto n = wt::bmText(s, fontKey);
  n->setScale(scale);
  n->setAnchorPoint(anchor);
  n->setPosition(at);
  parent.addChild(n, 3);
  return n;
}
// Without a current user this gives 0, so addFirstRechargeBadge then shows its badge just as it
// does for a player who has paid nothing.
double deposit() {
  auto user = getCurrentUserData();
  return user ? user->userNumOr("deposit", 0) : 0;
}
// The first-recharge badge of the recharge and month-card rows while the player has recharged
// nothing: in the middle of the row, above the bonus and description lines.
void addFirstRechargeBadge(engine::Layout& r) {
  if (deposit() != 0) return;
  auto badge = picture(r, wt::res("ComPay3bei"), {400, 84}, 4);
  badge->setScale(0.8f);
  badge->setName("img_first");
}
// Gives null when prop_config has no item for pid. The callers push the result into their award
// list unchecked, which works because awardRow skips null entries.
PropPtr currencyItem(int pid, long long amount) {
  auto p = prop_config::getPropByPID(pid);
  if (p) p->count = amount;
  return p;
}

// A tap on an award tile: the card detail of a card item, else the item detail.
void onAwardTap(const PropPtr& item) {
  if (item->ptype == prop_config::PT.BingJiang) {
    // The conversion runs on a clone rather than on the tile's own item. When it gives nothing,
    // the tap does nothing: the return below keeps such a card item from falling through to the
    // item detail.
    if (auto card = item->clone()->changeToBJ())
      gUIEventMgr().dispatchEvent(MT::OPEN_MODULE, res_config::UIID.bingjing, card, true);
    return;
  }
  showProp(item);
}

// The award tiles of a sign-in or task row, from copies of the items.
std::vector<engine::WidgetPtr> awardRow(engine::Layout& r, const std::vector<PropPtr>& items,
                                        bool small, float left, float step, float y, float scale) {
  std::vector<engine::WidgetPtr> tiles;
  float x = left;
  for (const auto& it : items) {
    if (!it) continue;
    auto item = it->clone();
    auto tile = small ? getPropItemSmall(item) : getPropItemBig(item);
    if (!tile) continue;
    tile->setScale(scale);
    tile->setPosition(x, y);
    tile->setTouchEnabled(true);
    tile->addTouchEventListener([item](const engine::WidgetPtr&, engine::Widget::TouchEventType t) {
      if (event::phase(t) == event::EventType::up) onAwardTap(item);
    });
    r.addChild(tile, 4);
    tiles.push_back(tile);
    x += step;
  }
  r.setField(kProps, tiles);
  return tiles;
}

constexpr engine::Size kMail{679, 131};
constexpr engine::Size kDay{680, 190};

}  // namespace

// ---- mail, recharge, sign-in and task rows ----

engine::WidgetPtr getMailListItem(const std::shared_ptr<mail_config::CMail>& mail) {
  if (!mail) return nullptr;
  auto r = row(kMail, "BorderMail", false, true);
  auto title = put(*r, "系统邮件", 25, wt::color("orange"), {130, 100});
  wt::outline(*title, wt::color("brown"));
  std::string text = mail->getMessage();
  if (text.size() > 40) text = common_tools::subString(text, 1, 40) + "…";
  put(*r, text, 22, engine::Color3B::white(), {130, 66});
  if (const auto& sent = mail->getSendDate()) {
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", sent->year, sent->month, sent->day);
    auto d = put(*r, date, 23, engine::Color3B::white(), {130, 28});
    // 604800 seconds are seven days, so left counts the days until a week after sending. The note
    // appears for 1 to 6 only; with any other value the date stands alone.
    std::int64_t left = common_tools::getDiffDay(common_tools::dbTimeToEpoch(*sent) + 604800);
    if (left >= 1 && left <= 6)
      put(*r, "(剩余时间 " + std::to_string(left) + " 天)", 23, wt::color("red"),
          {136 + d->getContentSize().width, 28});
  }
  // The icon's name tells code holding the row which kind of mail it shows. gift is also passed as
  // picture's frame argument, so a new icon key has to fit the value its case passes.
  bool gift = !mail->getAwardProps().empty();
  auto icon = picture(*r, wt::res(gift ? "ComGift" : "ComMailNormal"), {65, 65}, 2, gift);
  icon->setName(gift ? "img_gift" : "img_letter");
  picture(*r, wt::res("ComMailLogo"), {630, 65});
  r->setField("object", mail);
  return r;
}

engine::WidgetPtr getPayListItem(const vip_config::PayRow& payInfo,
                                 const std::optional<std::string>& giftTime) {
  auto r = row(kMail, "BorderPay", false, true);
  // The amount starts right of the tier picture, so that five digits end before the small
  // ingot that the rule below places after them.
  bm(*r, std::to_string(payInfo.num), "YelNum", 1.3f, {128, 80}, {0, 0.5f});
  // Each further digit moves the ingot to the right: 99 puts it at 242, 100 at 262, 1000 at 285
  // and 10000 at 307. The bounds are strict, so a round number already takes the wider place.
  float yuanbaoX = payInfo.num < 100     ? 242
                   : payInfo.num < 1000  ? 262
                   : payInfo.num < 10000 ? 285
                                         : 307;
  picture(*r, wt::res("ComImgYuanBao"), {yuanbaoX, 80});
  if (payInfo.gift > 0 && giftTime)
    put(*r, "赠送" + game_tools::formatNumber(payInfo.gift) + "元宝(截止" + *giftTime + ")", 24,
        engine::Color3B::white(), {128, 36});
  addFirstRechargeBadge(*r);
  bm(*r, std::to_string(payInfo.price), "YelNum", 1.4f, {600, 65}, {1, 0.5f});
  picture(*r, wt::res("ComImgYuan"), {630, 65});
  // The pile picture has bounds of its own: 499 shows the first tier, 500 the second and 10000 the
  // third. The glow below begins with the second tier, so its 500 has to stay in step with this
  // one.
  const char* tier = payInfo.num < 500     ? "ComYuanbao"
                     : payInfo.num < 10000 ? "ComYuanbao2"
                                           : "ComYuanbao3";
  auto pile = picture(*r, wt::res(tier), {75, 65});
  pile->setName("img_tier");
  if (payInfo.num >= 500) {
    if (auto light = getLightArm()) {
      light->setPosition(75, 65);
      light->setScale(0.3f);
      light->setOpacity(100);
      light->setName("light");
      r->addChild(light, 1);
    }
  }
  r->setField("object", payInfo);
  return r;
}

engine::WidgetPtr getMcardPayListItem(const vip_config::MCardRow& payInfo) {
  auto r = row(kMail, "BorderPay", false, true);
  picture(*r, "Image/Common/com_yueka.png", {75, 65});
  put(*r, payInfo.name, 30, wt::color("yuanbao"), {150, 95});
  // The description wraps in the space left of the price.
  auto des = wt::textBox(payInfo.des, "DH", 22, engine::Color3B::white(), {370, 56},
                         engine::TextHAlignment::LEFT, engine::TextVAlignment::CENTER);
  des->setAnchorPoint({0, 0.5f});
  des->setPosition(150, 40);
  r->addChild(des, 3);
  bm(*r, std::to_string(payInfo.price), "YelNum", 1.4f, {600, 65}, {1, 0.5f});
  picture(*r, wt::res("ComImgYuan"), {630, 65});
  addFirstRechargeBadge(*r);
  r->setField("object", payInfo);
  return r;
}

// A signed row has its label at height 40, under the stamp at 110; an unsigned one has no stamp
// and its label stands at 95. Only today's row swaps the day count for a state, signed or tap to
// sign.
engine::WidgetPtr getSignListItem(int day, bool isSign, bool isToday) {
  auto r = row(kDay, isToday ? "BorderDefaultSel" : "BorderDefault", true, true);
  std::string label = "签到 " + std::to_string(day) + " 天";
  if (isToday) label = isSign ? "已签到" : "点击签到";
  auto txt = put(*r, label, 26, wt::color("orange"), {600, isSign ? 40.0f : 95.0f}, {0.5f, 0.5f});
  styled(*txt);
  r->setField("txt", txt);
  r->setField("day", day);
  if (isSign) {
    auto stamp = picture(*r, wt::res("ComSign"), {600, 110}, 4);
    stamp->setName("img_sign");
    // Set on signed rows only; on the others the field is absent, not false.
    r->setField("isSign", true);
  }
  // Works on a clone because money, ingots and the pack are appended below, and the configured
  // awards must not grow each time a row is built.
  std::vector<PropPtr> awards = common_tools::deepCloneTable(sign_config::getSignProps(day));
  if (const auto* info = sign_config::getSignAwardInfo(day)) {
    if (info->money > 0) awards.push_back(currencyItem(prop_config::PID_MONEY, info->money));
    if (info->ingot > 0) awards.push_back(currencyItem(prop_config::PID_INGOT, info->ingot));
  }
  // The summer gift pack rides along on every day of its offer.
  if (auto now = game_tools::getServerTimeS()) {
    auto from = common_tools::dbTimeToEpoch(common_tools::DateRecord{2015, 7, 13, 0, 0, 0});
    auto to = common_tools::dbTimeToEpoch(common_tools::DateRecord{2015, 7, 31, 23, 59, 59});
    if (*now > from && *now < to)
      if (auto pack = prop_config::getPropByPID(10060)) awards.push_back(pack);
  }
  // Taken after all awards are in, since their number decides the size. Four awards at 0.7 step by
  // 112 and the last starts at 366; five at 0.5 step by 80 and the last starts at 350, so both
  // stay left of the label around 600.
  float scale = awards.size() > 4 ? 0.5f : 0.7f;
  awardRow(*r, awards, false, 30, 160 * scale, 30, scale);
  return r;
}

engine::WidgetPtr getTaskListItem(const std::shared_ptr<task_config::CTask>& task) {
  // An id of 0 counts as no task. The caller gets null in both cases and must check before adding
  // the row.
  if (!task || task->id == 0) return nullptr;
  int state = task->getState();
  bool finish = state == task_config::TS.Finish;
  auto r = row(kDay, finish ? "BorderDefaultSel" : "BorderDefault", true, true);
  put(*r, task->getName(), 24, wt::color("orange"), {30, 160});
  put(*r, task->getDescription(), 25, engine::Color3B::white(), {30, 120});
  std::shared_ptr<engine::Text> jindu;
  if (finish) {
    jindu = put(*r, "已完成,点击领取奖励", 24, wt::color("green"), {650, 160}, {1, 0.5f});
  } else if (state == task_config::TS.Normal) {
    std::string progress =
        task->type == task_config::TT.DailyTask
            ? std::to_string(task->currentEC.value_or(0)) + "/" + std::to_string(task->getCount())
            : "未完成";
    jindu = put(*r, progress, 24, engine::Color3B::white(), {650, 160}, {1, 0.5f});
    auto go = wt::button(wt::res("BtnQW"), wt::res("BtnQWT"));
    go->setName("btn_go");
    go->setScale(0.85f);
    go->setPosition(590, 95);
    r->addChild(go, 4);
    wt::onTouchUp(go, [task] { gUIEventMgr().dispatchEvent(MT::TASK_GO, task); });
  } else {
    jindu = put(*r, "", 24, engine::Color3B::white(), {650, 160}, {1, 0.5f});
    picture(*r, wt::res("ComRWJS"), {590, 95}, 4)->setName("img_done");
  }
  r->setField("jindu", jindu);
  r->setField("isFinish", finish);
  auto exp = wt::frameSprite(wt::res("CardExp"));
  exp->setPosition(560, 30);
  r->addChild(exp, 3);
  bm(*r, game_tools::formatNumber(task->getExp().value_or(0)), "Tongban", 0.9f, {585, 30},
     {0, 0.5f});
  // A local list, so the currency tile appended next does not end up among the task's own awards.
  // Money wins over ingots: a task that has both shows a money tile only.
  std::vector<PropPtr> awards = task->getAwards();
  if (task->getMoney().value_or(0) > 0) {
    awards.push_back(currencyItem(prop_config::PID_MONEY, *task->getMoney()));
  } else if (task->getIngot().value_or(0) > 0) {
    awards.push_back(currencyItem(prop_config::PID_INGOT, *task->getIngot()));
  }
  awardRow(*r, awards, true, 40, 65, 20, 1);
  r->setField("object", task);
  return r;
}

// ---- chapter and stage rows ----

void CChapterRow::sel() {
  setBackGroundImage(wt::res("BorderChapterSel"));
}
void CChapterRow::clear() {
  setBackGroundImage(wt::res("BorderChapter"));
}

// lockLast marks the chapter as closed: its picture is drawn with another blend, the opening
// condition is written over it, and both _lock and the lock field are set. An open chapter gets no
// lock field at all.
engine::WidgetPtr getChapterListItem(const chapter_config::ChapterPtr& chapter, bool lockLast) {
  if (!chapter) return nullptr;
  auto r = std::make_shared<CChapterRow>();
  r->setContentSize({668, 164});
  r->setAnchorPoint({0.5f, 0.5f});
  r->setBackGroundImageMode(engine::Layout::BackGroundImageMode::STRETCH);
  r->clear();
  r->setTouchEnabled(true);
  auto pic = picture(*r, chapter->getBackFile(), {334, 82}, 1);
  if (lockLast) {
    pic->setBlendFunc(blend_tools::subColor());
    auto cond = put(*r, "开启条件:", 24, wt::color("green"), {480, 100});
    styled(*cond);
    const auto& chapters = chapter_config::getChapters();
    std::string previous;
    // nIndex counts from 1 and the vector from 0, so the chapter before number 3 is chapters[1].
    // The check keeps that index inside the list; for chapter 1, or an index too far beyond the
    // list, the name stays empty.
    if (chapter->nIndex >= 2 && static_cast<std::size_t>(chapter->nIndex - 1) <= chapters.size())
      previous = chapters[static_cast<std::size_t>(chapter->nIndex - 2)]->sName;
    auto need = put(*r, "通关 " + previous, 24, wt::color("orange"), {480, 64});
    styled(*need);
    r->_lock = true;
    r->setField("lock", true);
  }
  r->setField("object", chapter);
  return r;
}

struct BarrierRowMaker {
  // Builds what the campaign row and the quick row share. quick changes one thing: a locked stage
  // keeps its ordinary background, since the quick row states the lock in its own label.
  static std::shared_ptr<CBarrierRow> make(const chapter_config::BarrierPtr& b, bool quick);
};

void CBarrierRow::sel() {
  // _barrier must be set before sel or clear runs, as both read the boss flag through it without a
  // check; make therefore assigns it before its first clear().
  setBackGroundImage(wt::res(_barrier->bIsBoss ? "BorderBarrierBossSel" : "BorderBarrierSel"));
}
void CBarrierRow::clear() {
  setBackGroundImage(wt::res(_barrier->bIsBoss ? "BorderBarrierBoss" : "BorderBarrier"));
}

// May be called again on the same row: the text is created on the first call and only rewritten
// afterwards. The count is kept both in _jyCount and in the jyCount field, so the two have to be
// set together.
void CBarrierRow::showCount(long long count) {
  std::string text = "今日可挑战次数: " + std::to_string(count);
  if (!_count) {
    _count = put(*this, text, 20, engine::Color3B::white(), {30, 150});
    styled(*_count);
    setField("c_txt", _count);
  } else {
    _count->setString(text);
  }
  if (count <= 0) _count->setTextColor(engine::Color4B(wt::color("red")));
  _jyCount = count;
  setField("jyCount", count);
}

void CBarrierRow::showStar(std::optional<int> num, bool showBtn) {
  if (!num || *num < 1) return;
  for (int i = 1; i <= 3; ++i) {
    auto s = wt::frameSprite(wt::res(i <= *num ? "CardStar" : "CardStarBg"));
    s->setName(i <= *num ? "star_on" : "star_off");
    s->setPosition(560 + 38.0f * static_cast<float>(i - 1), 140);
    addChild(s, 5);
  }
  if (*num == 3 && showBtn) {
    // At 0.8 the button keeps to the row's lower right, clear of the drop tiles (the first
    // ends at 510).
    auto btn = engine::Button::create(wt::res("BtnSD"), wt::res("BtnSDT"), wt::res("BtnSDD"));
    btn->setName("btn_sd");
    btn->setScale(0.8f);
    btn->setPosition(588, 44);
    addChild(btn, 5);
    // The handler captures the stage and not this, so the button neither keeps its row alive nor
    // touches a row that is gone.
    auto b = _barrier;
    wt::onTouchUp(btn, [b] { gUIEventMgr().dispatchEvent(MT::SAODANG, kSweepFromCampaign, b); });
    _sweep = btn;
    setField("btn_sd", btn);
  }
  _star = *num;
  setField("star", *num);
}

std::shared_ptr<CBarrierRow> BarrierRowMaker::make(const chapter_config::BarrierPtr& b,
                                                   bool quick) {
  auto r = std::make_shared<CBarrierRow>();
  r->_barrier = b;
  r->setContentSize({668, 164});
  r->setAnchorPoint({0.5f, 0.5f});
  r->setClippingEnabled(true);
  r->setBackGroundImageMode(engine::Layout::BackGroundImageMode::STRETCH);
  bool locked = b->lock;
  if (locked && !quick) {
    r->setBackGroundImage(wt::res("BorderBarrierLock"));
  } else {
    r->clear();
  }
  r->setTouchEnabled(true);
  auto main = b->getMainJiang();
  std::string mainName = main && main->config ? main->getName() : "";
  if (main && main->config) {
    // A strip of the portrait from 130 points below its top, in the row's left half (a
    // portrait narrower than the strip gives all its width).
    auto face = engine::Sprite::create(main->getBigFile(), {0, 130, 431, 142});
    face->setAnchorPoint({0, 0.5f});
    face->setPosition(12, 82);
    if (locked) face->setBlendFunc(blend_tools::shadow());
    face->setName("img_face");
    r->addChild(face, 1);
  }
  auto plate = picture(*r, wt::res(b->bIsBoss ? "ComIsBoss" : "ComNotBoss"), {200, 110}, 2);
  put(*plate, mainName, 40, wt::color("yellow2"),
      {plate->getContentSize().width / 2, plate->getContentSize().height / 2}, {0.5f, 0.5f}, "JZ");
  r->setField("object", b);
  return r;
}

engine::WidgetPtr getBarrierListItem(const chapter_config::BarrierPtr& barrier) {
  if (!barrier) return nullptr;
  auto r = BarrierRowMaker::make(barrier, false);
  if (barrier->lock) {
    // Above the drop tiles, which reach 70 points up.
    auto cond = put(*r, "开启条件:", 24, wt::color("green"), {470, 128});
    std::string previous;
    // The condition names the main general of the stage one index lower, looked up among the
    // normal stages. If that stage or its general is missing, the quotes stay empty.
    if (auto prev = chapter_config::getNormalBarrierByID(barrier->nIndex - 1))
      if (auto j = prev->getMainJiang(); j && j->config) previous = j->getName();
    put(*r, "击败:\"" + previous + "\"", 24, wt::color("orange"), {470, 94});
    (void)cond;
  }
  auto cost = put(*r, std::string("消耗粮草: ") + (barrier->bIsJingYing ? "5" : "3"), 20,
                  engine::Color3B::white(), {30, 20});
  styled(*cost);
  if (!barrier->bIsBoss) {
    auto drops = barrier->getOutProps();
    float x = 450;
    // At most three drops are shown, from right to left at 450, 385 and 320. Touch is off on the
    // tiles, so a tap on one counts for the row.
    for (std::size_t i = 0; i < drops.size() && i < 3; ++i) {
      auto tile = getPropItemSmall(drops[i]);
      tile->setTouchEnabled(false);
      tile->setPosition(x, 10);
      r->addChild(tile, 4);
      x -= 65;
    }
  } else {
    // Ends before 510, where the sweep button of a three-star row begins.
    auto t = put(*r, "获胜掉落高级武将及碎片", 24, wt::color("huibai"), {240, 20});
    styled(*t);
  }
  return r;
}

// Small row for the item sources: no drops and no stars, but the chapter and the lock state in
// words. It comes back at scale 0.6, the scale that the touch listener in showPropFrom restores
// after a press.
engine::WidgetPtr getBarrierListItemForQuick(const chapter_config::BarrierPtr& barrier) {
  if (!barrier) return nullptr;
  auto r = BarrierRowMaker::make(barrier, true);
  auto user = getCurrentUserData();
  // Compared as the number it is: the server's progress never goes through a cast.
  double progress = user ? user->userNumOr("progress", 0) : 0;
  // One stage beyond the progress is open as well: with progress 12, stage 13 is reachable and
  // stage 14 is not. showPropFrom makes the same test when the row is tapped, so the two must
  // agree.
  bool reachable = progress + 1 >= barrier->nIndex;
  std::string label = "(第" +
                      std::to_string(chapter_config::getChapterIDByBarrierID(
                          static_cast<long long>(barrier->nIndex))) +
                      "章)";
  if (barrier->bIsJingYing) label += "\n精英";
  if (!reachable) label += "\n未解锁";
  auto chapterLabel = put(*r, label, 28, engine::Color3B::white(), {560, 90}, {0.5f, 0.5f});
  chapterLabel->setName("txt_chapter");
  // Between the face strip (the left half) and the chapter label.
  put(*r, std::string("消耗粮草: ") + (barrier->bIsJingYing ? "5" : "3"), 26,
      engine::Color3B::white(), {410, 50}, {0.5f, 0.5f});
  if (barrier->bIsJingYing && reachable && user) {
    // The answer may come after the row has been removed, so the callback holds the row weakly and
    // gives up when it is gone. A failed status or an empty answer leaves the row without a count.
    engine::WeakRef weak(r);
    long long allowed = static_cast<long long>(user->getVIPPrivils()->DailyPVEJingYing);
    user->getDailyJYs({barrier->nIndex},
                      [weak, allowed](int status, std::vector<long long> counts) {
                        auto row = weak.lockAs<CBarrierRow>();
                        if (!row || status != 0 || counts.empty()) return;
                        auto t = put(*row, "今日可挑战次数: " + std::to_string(allowed - counts[0]),
                                     24, engine::Color3B::white(), {334, 16}, {0.5f, 0.5f});
                        styled(*t);
                        t->setName("txt_count");
                      });
  }
  r->setScale(0.6f);
  return r;
}

// ---- opponent and tavern rows ----

engine::WidgetPtr getZhengBaListItem(const std::shared_ptr<data_manager::CUser>& user) {
  if (!user) return nullptr;
  auto r = row({673, 185}, "BorderUser", true, false);
  // The cut is of a general's big portrait; a picture too small for it (the default face of a
  // player without generals) would leave it blank, so that one shows whole at the cut's size.
  auto face = engine::Sprite::create(user->getFace());
  const engine::Size whole = face->getContentSize();
  // 280 and 285 are the far edges of the cut, 130 + 150 and 135 + 150; changing the cut means
  // changing these bounds too.
  if (whole.width >= 280 && whole.height >= 285) {
    face = engine::Sprite::create(user->getFace(), {130, 135, 150, 150});
    face->setScale(0.66f);
  } else if (whole.width > 0 && whole.height > 0) {
    // Scaled by the longer side, so that a whole picture fits the same 99 points as the cut: 200
    // by 100 gets 0.66 * 150 / 200 = 0.495 and shows as 99 by 49.5. The condition above keeps a
    // picture without a size from dividing by zero.
    face->setScale(0.66f * 150 / std::max(whole.width, whole.height));
  }
  face->setName("img_face");
  face->setPosition(70, 110);
  r->addChild(face, 1);
  if (user->userData.is_object() && user->userData.contains("name"))
    put(*r, user->userData["name"].is_string() ? user->userData["name"].get<std::string>() : "", 24,
        engine::Color3B::white(), {165, 160});
  auto lv = wt::frameSprite(wt::res("CardLV"));
  lv->setPosition(45, 30);
  r->addChild(lv, 2);
  bm(*r, std::to_string(user->getLevel()), "LvNum", 0.8f, {62, 30}, {0, 0.5f});
  int vip = user->getVIPLevel();
  if (vip > 0 && vip <= vip_config::MAX_VIP_LEVEL) {
    auto badge = picture(*r, res_config::getVipImg(vip), {30, 150}, 3);
    badge->setScale(0.3f);
    badge->setName("img_vip");
  }
  bm(*r, std::to_string(user->getPower()), "YelNum", 1, {650, 160}, {1, 0.5f});
  if (user->pvpResult == data_manager::PvpResult.Lose) {
    picture(*r, wt::res("ComPvPWin"), {600, 100}, 4)->setName("img_result");
  } else if (user->pvpResult == data_manager::PvpResult.Win) {
    picture(*r, wt::res("ComPVPLose"), {600, 100}, 4)->setName("img_result");
  }
  auto generals = user->getUsingJiangs();
  // Slots are fixed places: a missing general is replaced by an empty card of 124 by 148, so the
  // others keep theirs. At 0.7 the step is 86.8, which puts slots 1 to 4 at 165, 251.8, 338.6 and
  // 425.4.
  for (int slot = 1; slot <= 4; ++slot) {
    engine::WidgetPtr card;
    auto it = generals.find(slot);
    if (it != generals.end() && it->second) {
      card = cards::getJiangCard(it->second);
    } else {
      auto empty = wt::panel({124, 148});
      auto pic = wt::image(wt::res("ComJiangCardDefault"));
      pic->setPosition(62, 74);
      pic->setBlendFunc(blend_tools::subColor());
      empty->addChild(pic);
      empty->setName("card_empty");
      card = empty;
    }
    card->setScale(0.7f);
    card->setPosition(165 + 124 * 0.7f * static_cast<float>(slot - 1), 8);
    r->addChild(card, 2);
  }
  r->setField("object", user);
  return r;
}

engine::WidgetPtr getHotelItem(const game_config::JiangPtr& jiang) {
  if (!jiang || !jiang->config) return nullptr;
  auto r = row(kDay, "BorderDefault", false, false);
  picture(*r, wt::res("ComJiuguan"), {340, 95}, 0);
  auto bg = wt::frameSprite(jiang->getZhenXingBGFile());
  bg->setPosition(90, 100);
  r->addChild(bg, 1);
  picture(*r, jiang->getSmallFile(), {90, 105}, 2);
  auto flag = wt::frameSprite(jiang->getFlagFile());
  flag->setPosition(90, 30);
  r->addChild(flag, 3);
  const std::string name = jiang->getName();
  auto n = put(*r, name, 30,
               game_tools::getLevelColor(jiang->getColor()).value_or(engine::Color3B::white()),
               {180, 160});
  styled(*n);
  auto lv = wt::frameSprite(wt::res("CardLV"));
  lv->setAnchorPoint({0, 0.5f});
  lv->setPosition(180 + 15.0f * static_cast<float>(name.size()), 160);
  r->addChild(lv, 3);
  bm(*r, std::to_string(jiang->getLevel()), "LvNum", 0.8f,
     {180 + 15.0f * static_cast<float>(name.size()) + 34, 160}, {0, 0.5f});

  common_tools::Json work = data_manager::workInfoOf(*jiang) ? *data_manager::workInfoOf(*jiang)
                                                             : common_tools::Json::object();
  // The server's numbers are shown as they come: no cast, so no value can overflow.
  auto num = [&work](const char* key) {
    auto v = data_manager::readNumber(work.value(key, common_tools::Json()));
    return v ? *v : 0.0;
  };
  using game_config::formatNumber;
  double hired = num("hired_count");
  auto h = put(*r, formatNumber(hired), 24, wt::color(hired > 9 ? "red" : "green"), {180, 115});
  h->setName("txt_hired");
  double rewards = num("hired_rewards"), salary = num("time_salary");
  bm(*r, formatNumber(rewards), "Tongban", 0.9f, {650, 115}, {1, 0.5f});

  // Stays 0 without a server time, and the max keeps it from going negative when the start time
  // lies after the server's present time.
  std::int64_t worked = 0;
  if (auto now = game_tools::getServerTimeS())
    worked = std::max<std::int64_t>(
        0, *now - common_tools::dbTimeToEpoch(work.value("start_time", common_tools::Json())));
  std::shared_ptr<engine::Text> time;
  if (worked > 172800) {
    // 172800 seconds are 48 hours. Past that the row does more than display: it sets stop in its
    // copy of the work info and writes the copy back through setWorkInfo. At exactly 48 hours it
    // still only shows the time.
    work["stop"] = true;
    data_manager::setWorkInfo(*jiang, work);
    time = put(*r, "48:00:00", 22, wt::color("red"), {180, 75});
  } else {
    time = put(*r, common_tools::formatUTCTime(worked), 22, wt::color("huibai"), {180, 75});
  }
  r->setField("txt_time", time);
  bm(*r, formatNumber(salary), "Tongban", 0.9f, {650, 75}, {1, 0.5f});
  bm(*r, formatNumber(salary + rewards), "Tongban", 1, {650, 30}, {1, 0.5f});
  r->setField("object", jiang);
  return r;
}

}  // namespace items
