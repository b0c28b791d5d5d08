#pragma once

// CEventDispatcher: the event bus of the game. Listener lists per event key, called
// in the order of registration; a listener stands at most once in a list.
//
// C++ functions can't be compared, so a listener is registered under an identity:
//  - a plain function pointer is its own identity;
//  - otherwise a ListenerId, the owner's address plus a name that tells apart
//    several listeners of one owner on one event (the name may be empty).
// A listener registered with a shared_ptr owner holds the owner weakly: once the
// owner is gone the entry is passed over and dropped, so the bus never keeps a
// released screen alive and never calls into a dead one.

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace common {

// A key of a listener map: a number (enum values, frozen-table codes) or a text
// (the UI event names, the "m_"/"a_" channel names).
class EventKey {
 public:
  EventKey(std::string_view s) : v_(std::string(s)) {}  // NOLINT: implicit by design
  EventKey(const std::string& s) : v_(s) {}             // NOLINT
  EventKey(const char* s) : v_(std::string(s)) {}       // NOLINT
  template <class T>
  requires(std::is_integral_v<T> || std::is_enum_v<T>) EventKey(T n)
      : v_(static_cast<std::int64_t>(n)) {}  // NOLINT

  bool isText() const { return std::holds_alternative<std::string>(v_); }
  const std::string* textValue() const { return std::get_if<std::string>(&v_); }
  std::string text() const;

  friend bool operator==(const EventKey&, const EventKey&) = default;
  friend auto operator<=>(const EventKey&, const EventKey&) = default;

 private:
  std::variant<std::int64_t, std::string> v_;
};

// The extra arguments of a dispatch. Numbers convert among the arithmetic types on
// reading, so a listener may read an id sent as int as long long or double; text
// arrives as std::string whatever form it was sent in.
class EventArgs {
 public:
  EventArgs() = default;
  template <class... A>
  static EventArgs of(A&&... a) {
    EventArgs out;
    out.values_.reserve(sizeof...(A));
    (out.push(std::forward<A>(a)), ...);
    return out;
  }

  template <class T>
  void push(T&& v) {
    using D = std::decay_t<T>;
    if constexpr (std::is_convertible_v<const D&, std::string_view> &&
                  !std::is_same_v<D, std::nullptr_t>) {
      values_.emplace_back(std::string(std::string_view(v)));
    } else if constexpr (std::is_same_v<D, std::any>) {
      values_.push_back(std::forward<T>(v));
    } else {
      values_.emplace_back(std::forward<T>(v));
    }
  }

  std::size_t size() const { return values_.size(); }
  // True when argument i was given and holds a value (a std::any() stands for none).
  bool has(std::size_t i) const { return i < values_.size() && values_[i].has_value(); }
  const std::any& operator[](std::size_t i) const;

  // Argument i as T, or nullptr when absent or of another kind (no conversion).
  template <class T>
  const T* tryGet(std::size_t i) const {
    return has(i) ? std::any_cast<T>(&values_[i]) : nullptr;
  }

  // Argument i as T; a number converts to any arithmetic T. Throws
  // std::invalid_argument when it is absent or of another kind.
  template <class T>
  T get(std::size_t i) const {
    if (const T* p = tryGet<T>(i)) return *p;
    if constexpr (std::is_arithmetic_v<T>) {
      if (auto n = number(i)) return static_cast<T>(*n);
    }
    throw std::invalid_argument("event argument " + std::to_string(i) +
                                (has(i) ? " is of another kind" : " is missing"));
  }

  // Argument i as T, or `fallback` when it is absent or of another kind.
  template <class T>
  T getOr(std::size_t i, T fallback) const {
    if (const T* p = tryGet<T>(i)) return *p;
    if constexpr (std::is_arithmetic_v<T>) {
      if (auto n = number(i)) return static_cast<T>(*n);
    }
    return fallback;
  }

 private:
  // Argument i as a number when it holds any arithmetic type.
  std::optional<long double> number(std::size_t i) const;

  std::vector<std::any> values_;
};

// Who a listener is, for "added once" and for removal.
struct ListenerId {
  const void* owner = nullptr;
  std::string name;

  ListenerId() = default;
  ListenerId(const void* o, std::string n = {}) : owner(o), name(std::move(n)) {}  // NOLINT
  friend bool operator==(const ListenerId&, const ListenerId&) = default;
};

class CEventDispatcher {
 public:
  using Listener = std::function<void(const EventArgs&)>;
  using PlainListener = void (*)(const EventArgs&);

  CEventDispatcher() = default;
  virtual ~CEventDispatcher() = default;
  // A copy shares the listener lists (as a shallow clone of an army does) but not a
  // walk in progress.
  CEventDispatcher(const CEventDispatcher& other) : listeners_(other.listeners_) {}
  CEventDispatcher& operator=(const CEventDispatcher& other) {
    listeners_ = other.listeners_;
    return *this;
  }

  static std::shared_ptr<CEventDispatcher> newInstance() {
    return std::make_shared<CEventDispatcher>();
  }

  // Appends the listener unless one with the same identity is already in the
  // event's list (the first registration stands; the new function is not used).
  void addListener(const EventKey& event, const ListenerId& id, Listener func);
  void addListener(const EventKey& event, PlainListener func);
  // Held weakly: passed over once `owner` is gone. `func` is called either with the
  // arguments or with the owner and the arguments.
  template <class T, class F>
  void addListener(const EventKey& event, const std::shared_ptr<T>& owner, std::string name,
                   F func) {
    std::weak_ptr<T> weak = owner;
    Listener call;
    if constexpr (std::is_invocable_v<F&, T&, const EventArgs&>) {
      call = [weak, f = std::move(func)](const EventArgs& a) mutable {
        if (auto self = weak.lock()) f(*self, a);
      };
    } else {
      call = [weak, f = std::move(func)](const EventArgs& a) mutable {
        if (auto self = weak.lock()) f(a);
      };
    }
    addEntry(event, ListenerId(owner.get(), std::move(name)), std::move(call),
             std::weak_ptr<const void>(owner), true);
  }

  // The same with the owner alone as the identity (one listener per owner and event).
  template <class T, class F>
  requires(!std::is_convertible_v<F, std::string>) void addListener(const EventKey& event,
                                                                    const std::shared_ptr<T>& owner,
                                                                    F func) {
    addListener(event, owner, std::string(), std::move(func));
  }

  // Removes the first entry with that identity; nothing when there is none.
  void removeListener(const EventKey& event, const ListenerId& id);
  void removeListener(const EventKey& event, PlainListener func);
  template <class T>
  void removeListener(const EventKey& event, const std::shared_ptr<T>& owner,
                      const std::string& name = {}) {
    removeListener(event, ListenerId(owner.get(), name));
  }
  // Removes every entry of `owner` from every event (a screen that is released).
  void removeListenersOf(const void* owner);

  // Empties the one event's list; the list itself stays.
  void removeAllListeners(const EventKey& event);

  // Calls the event's listeners in order with the arguments. The walk goes by
  // position over the live list: entries added meanwhile are reached, removing an
  // entry at or before the current one passes over the entry after it, emptying
  // the list ends the walk.
  template <class... A>
  void dispatchEvent(const EventKey& event, A&&... args) {
    dispatchEventArgs(event, EventArgs::of(std::forward<A>(args)...));
  }
  void dispatchEventArgs(const EventKey& event, const EventArgs& args);

  // A list exists for the event (made by the first addListener, kept when empty).
  bool hasListenerList(const EventKey& event) const;
  // Entries in the event's list whose owner is alive.
  std::size_t listenerCount(const EventKey& event) const;
  bool hasListener(const EventKey& event, const ListenerId& id) const;

 private:
  struct Entry {
    ListenerId id;
    std::shared_ptr<Listener> func;  // shared so a call survives the entry's removal
    std::weak_ptr<const void> owner;
    bool weak = false;
    bool alive() const { return !weak || !owner.expired(); }
  };
  using List = std::vector<Entry>;

  void addEntry(const EventKey& event, ListenerId id, Listener func,
                std::weak_ptr<const void> owner, bool weak);
  static ListenerId plainId(PlainListener func);

  // Lists are held by shared_ptr so a dispatch keeps walking the same list while a
  // listener changes the map.
  std::map<EventKey, std::shared_ptr<List>> listeners_;
  // Depth of the walks in progress. Shared with each walk, so a listener may release
  // the bus it was called from (an army ended by its own event) and the walk still
  // leaves safely.
  std::shared_ptr<int> dispatching_ = std::make_shared<int>(0);
};

}  // namespace common

using common::CEventDispatcher;
