#include "common/event_dispatcher.h"

#include <algorithm>

#include "common/logger.h"

namespace common {

std::string EventKey::text() const {
  if (const auto* s = std::get_if<std::string>(&v_)) return *s;
  return std::to_string(std::get<std::int64_t>(v_));
}

const std::any& EventArgs::operator[](std::size_t i) const {
  static const std::any none;
  return i < values_.size() ? values_[i] : none;
}

std::optional<long double> EventArgs::number(std::size_t i) const {
  if (!has(i)) return std::nullopt;
  const std::any& a = values_[i];
#define SANGUO_TRY_NUMBER(T) \
  if (const T* p = std::any_cast<T>(&a)) return static_cast<long double>(*p);
  SANGUO_TRY_NUMBER(int)
  SANGUO_TRY_NUMBER(long)
  SANGUO_TRY_NUMBER(long long)
  SANGUO_TRY_NUMBER(unsigned)
  SANGUO_TRY_NUMBER(unsigned long)
  SANGUO_TRY_NUMBER(unsigned long long)
  SANGUO_TRY_NUMBER(short)
  SANGUO_TRY_NUMBER(unsigned short)
  SANGUO_TRY_NUMBER(signed char)
  SANGUO_TRY_NUMBER(unsigned char)
  SANGUO_TRY_NUMBER(double)
  SANGUO_TRY_NUMBER(float)
  SANGUO_TRY_NUMBER(long double)
#undef SANGUO_TRY_NUMBER
  return std::nullopt;
}

ListenerId CEventDispatcher::plainId(PlainListener func) {
  // A name no owner uses keeps function identities apart from owner identities.
  return ListenerId(reinterpret_cast<const void*>(func), std::string("\x01plain", 6));
}

void CEventDispatcher::addEntry(const EventKey& event, ListenerId id, Listener func,
                                std::weak_ptr<const void> owner, bool weak) {
  if constexpr (logger::_gLevel >= logger::LL_VERBOSE)
    logger::verbose("CEventDispatcher:addListener: " + event.text());
  auto& list = listeners_[event];
  if (!list) list = std::make_shared<List>();
  // Entries of owners that are gone are dropped here, never during a walk, where
  // removing one would shift the entries after it.
  if (*dispatching_ == 0) {
    std::erase_if(*list, [](const Entry& e) { return !e.alive(); });
  }
  for (const auto& e : *list) {
    if (e.id == id && e.alive()) return;
  }
  list->push_back(
      Entry{std::move(id), std::make_shared<Listener>(std::move(func)), std::move(owner), weak});
}

void CEventDispatcher::addListener(const EventKey& event, const ListenerId& id, Listener func) {
  addEntry(event, id, std::move(func), {}, false);
}

void CEventDispatcher::addListener(const EventKey& event, PlainListener func) {
  addEntry(event, plainId(func), Listener(func), {}, false);
}

void CEventDispatcher::removeListener(const EventKey& event, const ListenerId& id) {
  if constexpr (logger::_gLevel >= logger::LL_VERBOSE)
    logger::verbose("CEventDispatcher:removeListener: " + event.text());
  auto it = listeners_.find(event);
  if (it == listeners_.end()) return;
  auto& list = *it->second;
  auto pos = std::find_if(list.begin(), list.end(),
                          [&](const Entry& e) { return e.id == id && e.alive(); });
  if (pos != list.end()) list.erase(pos);
}

void CEventDispatcher::removeListener(const EventKey& event, PlainListener func) {
  removeListener(event, plainId(func));
}

void CEventDispatcher::removeListenersOf(const void* owner) {
  for (auto& [key, list] : listeners_) {
    std::erase_if(*list, [&](const Entry& e) { return e.id.owner == owner; });
  }
}

void CEventDispatcher::removeAllListeners(const EventKey& event) {
  logger::verbose("CEventDispatcher:removeAllListeners()");
  auto it = listeners_.find(event);
  if (it != listeners_.end()) it->second->clear();
}

void CEventDispatcher::dispatchEventArgs(const EventKey& event, const EventArgs& args) {
  auto it = listeners_.find(event);
  if (it == listeners_.end()) {
    logger::debug("no listener!");
    return;
  }
  // Both held here, not through `this`: a listener may release this bus.
  std::shared_ptr<List> list = it->second;
  std::shared_ptr<int> depth = dispatching_;
  ++*depth;
  struct Leave {
    std::shared_ptr<int> depth;
    ~Leave() { --*depth; }
  } leave{depth};
  for (std::size_t i = 0; i < list->size(); ++i) {
    const Entry& e = (*list)[i];
    if (!e.alive()) continue;
    std::shared_ptr<Listener> f = e.func;  // the entry may be erased by the call
    (*f)(args);
  }
}

bool CEventDispatcher::hasListenerList(const EventKey& event) const {
  return listeners_.count(event) != 0;
}

std::size_t CEventDispatcher::listenerCount(const EventKey& event) const {
  auto it = listeners_.find(event);
  if (it == listeners_.end()) return 0;
  return static_cast<std::size_t>(std::count_if(it->second->begin(), it->second->end(),
                                                [](const Entry& e) { return e.alive(); }));
}

bool CEventDispatcher::hasListener(const EventKey& event, const ListenerId& id) const {
  auto it = listeners_.find(event);
  if (it == listeners_.end()) return false;
  return std::any_of(it->second->begin(), it->second->end(),
                     [&](const Entry& e) { return e.id == id && e.alive(); });
}

}  // namespace common
