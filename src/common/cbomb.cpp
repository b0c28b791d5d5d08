#include "common/cbomb.h"

#include "common/logger.h"

std::shared_ptr<CBomb> CBomb::newInstance() {
  return std::make_shared<CBomb>();
}

std::shared_ptr<CBomb> CBomb::newInstance2(Method method) {
  auto b = newInstance();
  b->setBigBang(std::move(method));
  return b;
}

std::shared_ptr<CBomb> CBomb::newInstance1(const std::shared_ptr<CBomb>& bomb) {
  auto b = newInstance();
  b->setBigBangBomb(bomb);
  return b;
}

void CBomb::setBigBang(Method method) {
  _bigBangMethod = std::move(method);
}

void CBomb::setBigBangBomb(const std::shared_ptr<CBomb>& bomb) {
  if (!bomb) {
    setBigBang(Method{});
    return;
  }
  std::weak_ptr<CBomb> weak = bomb;
  setBigBang([weak] {
    if (auto parent = weak.lock()) parent->boom();
  });
}

void CBomb::boom() {
  ++_currBoomCount;
  if constexpr (logger::_gLevel >= logger::LL_VERBOSE)
    logger::verbose("BOMB|" + nameText() + ":" + std::to_string(_currBoomCount) + "/" +
                    std::to_string(_boomCount));
  if (_currBoomCount == _boomCount) bigBang();
}

void CBomb::reset() {
  _currBoomCount = 0;
  if constexpr (logger::_gLevel >= logger::LL_VERBOSE)
    logger::verbose("BOMB|" + nameText() + ": reset " + std::to_string(_currBoomCount) + "/" +
                    std::to_string(_boomCount));
}

void CBomb::bigBang() {
  if constexpr (logger::_gLevel >= logger::LL_VERBOSE)
    logger::verbose("BOMB|" + nameText() + ": <<<o>>>");
  if (_bigBangMethod) {
    // The method may re-bind or reset this latch (its own step re-arming); call a copy
    // and keep this latch alive meanwhile when it is shared.
    Method m = _bigBangMethod;
    std::shared_ptr<CBomb> keep = weak_from_this().lock();
    m();
  }
}

void CBomb::testBigBang() {
  if (_boomCount == 0) bigBang();
}
