#pragma once

// CBomb: a countdown latch. It calls one bound method when it has been counted down
// a set number of times; latches chain, so a battle step that starts several
// animations learns when the last of them has finished.
//
// The bound object and a chained parent latch are held weakly: a latch never keeps
// its owner alive, and a boom after the owner is gone fires into nothing.

#include <functional>
#include <memory>
#include <optional>
#include <string>

class CBomb : public std::enable_shared_from_this<CBomb> {
 public:
  using Method = std::function<void()>;

  CBomb() = default;
  virtual ~CBomb() = default;

  // Total 1, count 0, nothing bound.
  static std::shared_ptr<CBomb> newInstance();
  // Bound to `method` (the object, when there is one, is captured by it or given below).
  static std::shared_ptr<CBomb> newInstance2(Method method);
  template <class T>
  static std::shared_ptr<CBomb> newInstance2(const std::shared_ptr<T>& object,
                                             void (T::*method)()) {
    auto b = newInstance();
    b->setBigBang(object, method);
    return b;
  }
  // Chained to `bomb`.
  static std::shared_ptr<CBomb> newInstance1(const std::shared_ptr<CBomb>& bomb);

  // Binds the method; an empty one unbinds.
  void setBigBang(Method method);
  // Binds a method of `object`, held weakly; a null object unbinds.
  template <class T>
  void setBigBang(const std::shared_ptr<T>& object, void (T::*method)()) {
    if (!object || !method) {
      setBigBang(Method{});
      return;
    }
    std::weak_ptr<T> weak = object;
    setBigBang([weak, method] {
      if (auto self = weak.lock()) ((*self).*method)();
    });
  }
  // Chains to `bomb`: firing this latch counts one boom on it. Null unbinds.
  void setBigBangBomb(const std::shared_ptr<CBomb>& bomb);

  void setBoomCount(int count) { _boomCount = count; }
  // One more expected boom.
  void addBoomCount() { ++_boomCount; }
  // Counts one boom; fires when the count now equals the total exactly.
  void boom();
  // Count back to 0; the total and the binding stay.
  void reset();
  // Fires now; changes no count.
  void bigBang();
  // Fires now when the total is 0.
  void testBigBang();

  int boomCount() const { return _boomCount; }
  int currentBoomCount() const { return _currBoomCount; }
  bool isBound() const { return static_cast<bool>(_bigBangMethod); }

  // Used only in log lines; unset is written "nil".
  std::optional<std::string> name;

 private:
  std::string nameText() const { return name ? *name : std::string("nil"); }

  int _boomCount = 1;
  int _currBoomCount = 0;
  Method _bigBangMethod;
};
