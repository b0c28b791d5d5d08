/*
 * Turns data events into UI events, sending each at once or parking it until the player's place
 * allows it. Handlers compare the place kept in one State with what the event needs and either
 * dispatch or call queue(). Changes of screen or scene and the end of a sweep update that State
 * first and then run deliver(), which sends the parked entries that now match. load() must run
 * before any of this works, and reset() empties the state between logins.
 */
#include "shell/msgTS.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "common/event.h"
#include "common/global.h"
#include "config/res_config.h"
#include "config/task_config.h"
#include "data/data_manager.h"
#include "data/data_manager_login.h"
#include "data/user.h"
#include "shell/startup.h"
#include "widgets/items.h"

namespace msgTS {

namespace {

namespace MT = event::MessageType;
using data_manager::DE;
using res_config::UIID;

struct Waiting {
  Entry entry;
  std::uint64_t serial;  // order of arrival, so a walk can tell what came during it
};

// The one record shared by the handlers. An unset sweeping counts as false. nextSerial only grows,
// and reset() leaves it alone: entries queued after a reset in the middle of a walk still get
// serials above that walk's limit.
struct State {
  int currUID = UIID.home;
  std::string currScene = std::string(SceneID.hall);
  std::vector<Waiting> waiting;
  std::optional<bool> sweeping;
  std::uint64_t nextSerial = 0;
  // The entries as the testing view gives them.
  std::vector<Entry> view;
};
State& S() {
  static State s;
  return s;
}

// The owner under which the module's listeners stand once.
const char kOwner = 0;
const common::ListenerId kId(&kOwner, "msgTS");

bool atHome() {
  return S().currScene == SceneID.hall && S().currUID == UIID.home;
}

// An empty param sends the event with no argument at all, as the parked NEW_DAY does.
void send(const std::string& name, const std::any& param) {
  common::EventArgs args;
  if (param.has_value()) args.push(param);
  gUIEventMgr().dispatchEventArgs(name, args);
}

void queue(Entry e) {
  S().waiting.push_back({std::move(e), S().nextSerial++});
}

// A red dot on the home screen's button of `uid`: now when the player is at home, else
// when the player is next at home.
void showNew(int uid) {
  if (atHome()) {
    gUIEventMgr().dispatchEvent(MT::SHOW_NEW, uid);
  } else {
    // Nothing merges equal entries: two mails arriving during a battle leave two SHOW_NEW entries,
    // and both go out at home.
    queue({std::string(MT::SHOW_NEW), UIID.home, std::string(SceneID.hall), std::any(uid)});
  }
}

// A condition left unset matches any place, so an entry with only a scene goes out on whichever
// screen of that scene is current.
bool matches(const Entry& e) {
  return (!e.uid || *e.uid == S().currUID) && (!e.sid || *e.sid == S().currScene);
}

// Newest first. The walk reaches only the entries that were waiting when it began, each
// judged when it is reached; an entry queued meanwhile waits for the next delivery.
void deliver() {
  auto& list = S().waiting;
  std::uint64_t below = S().nextSerial;
  while (true) {
    // The search starts afresh on every round because send() runs listeners that may queue, reset
    // or deliver again, which would invalidate a kept iterator. With serials 4, 5 and 6 waiting
    // and only 5 not matching, 6 goes first and lowers the limit to 6, then 4 goes and lowers it
    // to 4, and 5 stays.
    auto it = std::find_if(list.rbegin(), list.rend(), [below](const Waiting& w) {
      return w.serial < below && matches(w.entry);
    });
    if (it == list.rend()) return;
    below = it->serial;
    // The entry is taken out of the list before it is sent, so a nested deliver() from a listener
    // cannot send it twice.
    Entry e = std::move(it->entry);
    // A reverse iterator's base() points one element further on, so the next one's base() is the
    // forward iterator to this very entry.
    list.erase(std::next(it).base());
    send(e.name, e.param);
  }
}

void onUIChangeOver(const common::EventArgs& a) {
  // An event without an argument keeps the known screen but still runs the walk. The new screen is
  // stored first because matches() reads it.
  S().currUID = a.getOr<int>(0, S().currUID);
  deliver();
}

// Changes the scene alone; currUID keeps the last announced screen, so an entry for home also
// needs that to be home.
void onSceneChange(const common::EventArgs& a) {
  if (auto name = a.tryGet<std::string>(0)) S().currScene = *name;
  deliver();
}

void onLoginCheckNew(const common::EventArgs& a) {
  if (!a.has(0)) return;
  showNew(a.get<int>(0));
}

// The task lists were dropped by the push; the question goes to the server again and
// the dot follows its answer.
void checkTasks(int tt) {
  auto user = getCurrentUserData();
  if (!user) return;
  // The place is judged when the answer comes, not when the question is asked: a player who has
  // left home by then gets a parked dot. A failed query shows none.
  user->queryTasks(tt, [tt](int status, const data_manager::CUser::TaskData& data) {
    if (status != 0) return;
    bool finished = false;
    // The main line holds a single task, whose state decides; for the daily list one finished task
    // is enough, and null entries are skipped.
    if (tt == task_config::TT.MainBarrierTask) {
      finished = data.mainLine && data.mainLine->getState() == task_config::TS.Finish;
    } else if (data.daily) {
      for (const auto& t : *data.daily)
        if (t && t->getState() == task_config::TS.Finish) finished = true;
    }
    if (finished) showNew(UIID.task);
  });
}

void onReLogin(const common::EventArgs&) {
  items::showFullTips(kReLoginTitle, kReLoginText, [] { startup::endApplication(); });
}

// The pop-up needs the hall scene but no particular screen, so the parked entry leaves its uid
// unset.
void onUserLevelChanged(const common::EventArgs&) {
  if (S().currScene == SceneID.hall && !S().sweeping.value_or(false)) {
    gUIEventMgr().dispatchEvent(MT::OPEN_MODULE, UIID.levelup);
  } else {
    queue({std::string(MT::OPEN_MODULE), std::nullopt, std::string(SceneID.hall),
           std::any(UIID.levelup)});
  }
}

void onNewDayBegin(const common::EventArgs&) {
  if (S().currScene == SceneID.hall) {
    gUIEventMgr().dispatchEvent(MT::NEW_DAY);
  } else {
    queue({std::string(MT::NEW_DAY), std::nullopt, std::string(SceneID.hall), std::any()});
  }
}

void onChatMessage(const common::EventArgs& a) {
  gUIEventMgr().dispatchEventArgs(MT::CHATMESSAGE, a);
  // The message itself has already been passed on; the dot is added only when the chat screen is
  // not the current one.
  if (S().currUID != UIID.chat) showNew(UIID.chat);
}

}  // namespace

void load() {
  auto& bus = gUIEventMgr();
  bus.addListener(MT::UI_CHANGE_OVER, kId, onUIChangeOver);
  bus.addListener(MT::SCENE_CHANGE, kId, onSceneChange);
  bus.addListener(MT::LOGIN_CHECK_NEW, kId, onLoginCheckNew);
  bus.addListener(MT::SAODANG_BEGIN, kId, [](const common::EventArgs&) { S().sweeping = true; });
  // A level-up during a sweep can be parked while the hall scene is already current, so no scene
  // change need follow to release it; the walk here does.
  bus.addListener(MT::SAODANG_END, kId, [](const common::EventArgs&) {
    S().sweeping = false;
    deliver();
  });
  bus.addListener(MT::LOGOUT, kId, [](const common::EventArgs&) { reset(); });

  data_manager::addListener(DE.ReLogin, kId, onReLogin);
  data_manager::addListener(DE.NewMail, kId, [](const common::EventArgs&) { showNew(UIID.mail); });
  data_manager::addListener(DE.MBarrierTaskStateChange, kId, [](const common::EventArgs&) {
    checkTasks(task_config::TT.MainBarrierTask);
  });
  data_manager::addListener(DE.DailyTaskStateChange, kId, [](const common::EventArgs&) {
    checkTasks(task_config::TT.DailyTask);
  });
  data_manager::addListener(DE.UserLevelChanged, kId, onUserLevelChanged);
  data_manager::addListener(DE.NewDayBegin, kId, onNewDayBegin);
  data_manager::addListener(DE.ServerBroadcast, kId, [](const common::EventArgs& a) {
    gUIEventMgr().dispatchEventArgs(MT::SERVERBROADCAST, a);
  });
  data_manager::addListener(DE.Announcement, kId, [](const common::EventArgs& a) {
    gUIEventMgr().dispatchEventArgs(MT::ANNOUNCEMENT, a);
  });
  data_manager::addListener(DE.ChatMessage, kId, onChatMessage);
}

void reset() {
  auto& s = S();
  s.currUID = UIID.home;
  s.currScene = std::string(SceneID.hall);
  s.waiting.clear();
  s.sweeping.reset();
}

namespace testing {
const std::vector<Entry>& waiting() {
  // The view is rebuilt on each call, so a reference from an earlier call shows the new contents.
  auto& s = S();
  s.view.clear();
  for (const auto& w : s.waiting) s.view.push_back(w.entry);
  return s.view;
}
int currentUID() {
  return S().currUID;
}
const std::string& currentScene() {
  return S().currScene;
}
bool sweeping() {
  return S().sweeping.value_or(false);
}
}  // namespace testing

}  // namespace msgTS
