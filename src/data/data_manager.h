#pragma once

// The vocabulary of the game-server protocol (message types, gateway types,
// push types, data events, status codes, PvP results) and the routing of server
// pushes: a push below the module base settles what it changes in the current
// player and becomes a data event on the data-event bus; a module or activity
// push goes on to its channel.
//
// The login road, the player-model settlement and award display live beside
// this file in data_manager_*.h.

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "common/common_tools.h"
#include "common/event_dispatcher.h"

namespace data_manager {

using common_tools::Json;

class CUser;
using UserPtr = std::shared_ptr<CUser>;

// --- Wire tables (frozen: reading a missing name is an error; an existing
// name's value may change) ---

// The 86 core message types, 0 to 85.
extern common_tools::FrozenMap<int> MT;
// The gateway's message types.
extern common_tools::FrozenMap<int> GMT;
// Status codes: 1 to 42 from the server, -1 to -3 from the link. 0 is success
// and has no name.
extern common_tools::FrozenMap<int> RT;
// Data events raised on the data-event bus.
extern common_tools::FrozenMap<int> DE;
// Push types (the `pt` of a ServerPush). Private to the push routing; offered
// for reading.
extern const common_tools::FrozenMap<int> _PT;
// The result a PvP target shows.
extern common_tools::FrozenMap<int> PvpResult;
// The contest season states; nothing reads them.
extern common_tools::FrozenMap<int> QXZBState;

// --- The current player ---

// The logged-in player; none before the first login. The login road sets it;
// the push routing drops its caches and settles deposits into it.
extern UserPtr gCurrentUser;

// --- The data-event bus ---

// The bus itself, for the forwarding templates below.
CEventDispatcher& eventBus();

// Listeners of a data event (a DE value), called in the order of registration
// with the event's payload:
//   ServerBroadcast: the broadcast text (std::string);
//   DepositOK: the displayable award info (VisualAwardInfoPtr, see
//              data_manager_awards.h), none when the record could not be shown;
//   DepositError, Announcement, ChatMessage: the push record (Json);
//   the others: nothing.
// A listener already registered for the event is not added twice.
inline void addListener(int event, const common::ListenerId& id, CEventDispatcher::Listener func) {
  eventBus().addListener(event, id, std::move(func));
}
inline void addListener(int event, CEventDispatcher::PlainListener func) {
  eventBus().addListener(event, func);
}
// Held weakly: dropped once `owner` is gone.
template <class T, class F>
void addListener(int event, const std::shared_ptr<T>& owner, std::string name, F func) {
  eventBus().addListener(event, owner, std::move(name), std::move(func));
}
inline void removeListener(int event, const common::ListenerId& id) {
  eventBus().removeListener(event, id);
}
inline void removeListener(int event, CEventDispatcher::PlainListener func) {
  eventBus().removeListener(event, func);
}
template <class T>
void removeListener(int event, const std::shared_ptr<T>& owner, const std::string& name) {
  eventBus().removeListener(event, owner, name);
}

// Raises a data event; for the player model (level and VIP changes).
template <class... A>
void dispatchEvent(int event, A&&... args) {
  eventBus().dispatchEvent(event, std::forward<A>(args)...);
}

// Raises MBarrierTaskStateChange without a push (a won stage that moved the
// campaign progress).
void _pushMBarrierTaskStateChangeEvent();

// --- Push routing ---

// Registers the push receiver with the server link (listener of ServerPush).
// The data layer calls it when it loads; calling it again changes nothing.
void load();

// Routes one ServerPush record; the receiver calls it for every push.
void onServerPush(const Json& record);

// The module channel (pushes from MOD_MSG_START) and the activity channel
// (from ACT_MSG_START) sit above this layer; they hand in their push receiver
// and their binding when they load (mods_data::load, acts_data::load). Until
// then their pushes are logged and dropped.
using ChannelRoute = std::function<void(const Json& record)>;
using ChannelBinder = std::function<void(const UserPtr& user)>;
void setModuleChannel(ChannelRoute route, ChannelBinder bind = nullptr);
void setActivityChannel(ChannelRoute route, ChannelBinder bind = nullptr);
// Binds both channels to `user` (the login road calls it after each login and
// re-login: mods_data.init and acts_data.init).
void bindChannels(const UserPtr& user);

namespace testing {
// Empties the bus, forgets the routes and the current player.
void reset();
}  // namespace testing

}  // namespace data_manager
