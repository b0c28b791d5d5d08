#include "activities/uSign.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/event.h"
#include "common/global.h"
#include "common/scene_tools.h"
#include "config/res_config.h"
#include "config/sign_config.h"
#include "data/data_manager_login.h"
#include "engine/action.h"
#include "engine/armature.h"
#include "engine/layout_reader.h"
#include "engine/text.h"
#include "engine/weak_ref.h"
#include "widgets/border.h"
#include "widgets/game_tools.h"
#include "widgets/items.h"

namespace uSign {

namespace {

namespace MT = event::MessageType;

// Every fifth server second the row to sign shakes for this long.
constexpr std::int64_t kSignShakeEvery = 5;
constexpr double kSignShakeSeconds = 0.3;
constexpr engine::Vec2 kSignStampAt{550, 110};

struct SignState {
  engine::WeakRef layer, list, rowToSign;
  bool inProgress = false;
  // Counts the openings, so that a late answer acts on nothing of a later opening.
  std::uint64_t opening = 0;
};
SignState& SS() {
  static SignState s;
  return s;
}

const char kSignOwner = 0;
const common::ListenerId kSignId(&kSignOwner, "uSign");

std::shared_ptr<engine::Text> signText(engine::Widget& row) {
  auto* t = row.fieldAs<std::shared_ptr<engine::Text>>("txt");
  return t ? *t : nullptr;
}

std::vector<engine::WidgetPtr> signIcons(engine::Widget& row) {
  auto* p = row.fieldAs<std::vector<engine::WidgetPtr>>(items::kProps);
  return p ? *p : std::vector<engine::WidgetPtr>{};
}

bool isCurrentOpening(std::uint64_t opening) {
  return SS().opening == opening && SS().list.alive();
}

// The end of the animation: the text drops, the icons fly to the bag, the reward window.
void afterStamp(const engine::WeakRef& weakRow, std::uint64_t opening) {
  auto row = weakRow.lockAs<engine::Layout>();
  if (!row || !isCurrentOpening(opening)) return;
  if (auto txt = signText(*row))
    txt->runAction(engine::EaseBounceOut::create(engine::MoveBy::create(0.3, {0, -60})));
  game_tools::propToBag(signIcons(*row), std::nullopt, true, [opening] {
    if (SS().opening != opening) return;
    SS().rowToSign.reset();
    SS().inProgress = false;
  });
}

void playStamp(const engine::WeakRef& weakRow, std::uint64_t opening) {
  auto row = weakRow.lockAs<engine::Layout>();
  if (!row || !isCurrentOpening(opening)) return;
  const auto& cfg = res_config::ARMATURE["SignGetSign"];
  auto stamp = scene_tools::createArmatureNode({cfg.Path, cfg.Node});
  if (!stamp) return afterStamp(weakRow, opening);
  stamp->setPosition(kSignStampAt);
  row->addChild(stamp, 6);
  stamp->setMovementCompleteCallback(
      [weakRow, opening](const std::string&) { afterStamp(weakRow, opening); });
  stamp->playWithIndex(0, engine::Armature::kLoopOnce);
}

void signAnimation(const std::shared_ptr<engine::Layout>& row, std::uint64_t opening) {
  auto txt = signText(*row);
  engine::WeakRef weakRow(row), weakTxt(txt);
  if (!txt) return playStamp(weakRow, opening);
  txt->runAction(engine::Sequence::create(
      {engine::DelayTime::create(0.3),
       engine::EaseBackInOut::create(engine::MoveBy::create(0.3, {300, 0})),
       engine::DelayTime::create(0.2), engine::CallFunc::create([weakTxt] {
         if (auto t = weakTxt.lockAs<engine::Text>()) t->setString(kSigned);
       }),
       engine::EaseBackInOut::create(engine::MoveBy::create(0.3, {-300, 0})),
       engine::DelayTime::create(0.5),
       engine::CallFunc::create([weakRow, opening] { playStamp(weakRow, opening); })}));
}

void onSignAnswer(const engine::WeakRef& weakRow, std::uint64_t opening, int status) {
  global::loadingComplete();
  if (status != 0) {
    game_tools::showError(status);
    data_manager::getServerTime([](int s, std::optional<common_tools::DateRecord> date) {
      if (s == 0 && date) game_tools::setServerTime(date);
    });
    return;
  }
  gUIEventMgr().dispatchEvent(MT::LOAD_USERINFO);
  auto row = weakRow.lockAs<engine::Layout>();
  if (row && isCurrentOpening(opening)) signAnimation(row, opening);
}

void onRowTouch(const engine::WidgetPtr& sender, engine::Widget::TouchEventType type) {
  auto row = std::dynamic_pointer_cast<engine::Layout>(sender);
  if (!row) return;
  int phase = event::phase(type);
  if (phase == event::EventType::began) return row->setScale(kPressedScale);
  row->setScale(1);
  if (phase != event::EventType::up) return;
  row->setTouchEnabled(false);
  auto& s = SS();
  s.inProgress = true;
  auto user = getCurrentUserData();
  // Judged on the server clock at the moment of the tap: a day signed meanwhile sends nothing.
  if (!user || !common_tools::isBeforeToday(user->oprDate("last_sign"))) return;
  global::loading();
  engine::WeakRef weakRow(row);
  auto opening = s.opening;
  user->sign([weakRow, opening](int status, const std::vector<prop_config::PropPtr>&) {
    onSignAnswer(weakRow, opening, status);
  });
}

void onSignTick(const common::EventArgs& a) {
  auto& s = SS();
  auto second = a.getOr<std::int64_t>(0, -1);
  if (second < 0 || second % kSignShakeEvery != 0 || s.inProgress) return;
  if (auto row = s.rowToSign.lock()) scene_tools::shake(row, kSignShakeSeconds);
}

class CSign : public screen_registry::CScreenModule {
 public:
  void getLayout(const engine::NodePtr& parent, const common::EventArgs&) override {
    uSign::getLayout(parent);
  }
  void release() override { uSign::release(); }
};

}  // namespace

Plan plan(int nextDay, bool signedToday) {
  Plan p;
  const int lastFirst = sign_config::TOTAL_SIGN_DAY - (kShownDays - 1);
  p.first = std::max(1, std::min(nextDay - 3, lastFirst));
  int today = signedToday ? nextDay - 1 : nextDay;
  if (today >= 1) {
    p.todayDay = today;
    int pos = today - p.first + 1;
    if (pos >= 1 && pos <= kShownDays) p.position = pos;
  }
  return p;
}

std::optional<float> scrollPercent(int position) {
  if (position < 3) return std::nullopt;
  return std::min(100.0f, static_cast<float>(position) / kShownDays * 100 + 10);
}

void getLayout(const engine::NodePtr& parent) {
  auto& s = SS();
  auto opening = ++s.opening;
  s.inProgress = false;
  s.rowToSign.reset();
  s.layer = engine::WeakRef(parent);
  auto frame = border::getBorder(res_config::RES["TitleSign"]);
  parent->addChild(frame);
  auto root = engine::LayoutReader::load("UI/List/List.ExportJson");
  frame->addChild(root, 1);
  auto list = engine::findWidget<engine::ListView>(root.get(), "list");
  s.list = engine::WeakRef(list);
  gUIEventMgr().addListener(MT::SYS_TIMER, kSignId, onSignTick);

  auto user = getCurrentUserData();
  const int next = user ? user->getNextSignDay() : 1;
  const bool signedToday = user && !common_tools::isBeforeToday(user->oprDate("last_sign"));
  Plan p = plan(next, signedToday);
  for (int day = p.first; day < p.first + kShownDays; ++day) {
    bool isToday = p.todayDay && *p.todayDay == day;
    auto row =
        std::dynamic_pointer_cast<engine::Layout>(items::getSignListItem(day, day < next, isToday));
    if (!row) continue;
    row->setTouchEnabled(false);
    if (isToday && !signedToday) {
      row->setTouchEnabled(true);
      row->addTouchEventListener(onRowTouch);
      s.rowToSign = engine::WeakRef(row);
    }
    list->pushBackCustomItem(row);
  }
  if (!p.position) return;
  if (auto percent = scrollPercent(*p.position)) {
    engine::WeakRef weakList(list);
    float to = *percent;
    scene_tools::delayCall(0, [weakList, to, opening] {
      auto l = weakList.lockAs<engine::ListView>();
      if (l && SS().opening == opening) l->scrollToPercentVertical(to, 0.5, true);
    });
  }
}

void release() {
  auto& s = SS();
  gUIEventMgr().removeListener(MT::SYS_TIMER, kSignId);
  if (auto layer = s.layer.lock()) layer->removeAllChildren();
  ++s.opening;
  s.layer.reset();
  s.list.reset();
  s.rowToSign.reset();
  s.inProgress = false;
}

screen_registry::ScreenPtr module() {
  static const screen_registry::ScreenPtr sign = std::make_shared<CSign>();
  return sign;
}

namespace testing {
std::shared_ptr<engine::ListView> list() {
  return SS().list.lockAs<engine::ListView>();
}
std::shared_ptr<engine::Layout> rowToSign() {
  return SS().rowToSign.lockAs<engine::Layout>();
}
bool inProgress() {
  return SS().inProgress;
}
}  // namespace testing

}  // namespace uSign
