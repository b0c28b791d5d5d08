#include "battle/battle_side.h"

#include <concepts>
#include <set>

#include "battle/jiang.h"
#include "common/logger.h"

namespace battle_side {

namespace {

// The parts of the army's contract that arrive with the army's touch handling, detail
// display and snapshot. Asked of the army's type, so the side uses them as soon as the army
// has them.
template <class A>
concept HasTouch = requires(A& a, float x, float y) {
  { a.onTouchDown(x, y) } -> std::convertible_to<bool>;
  a.onTouchMove(x, y);
  { a.onTouchEnd(x, y) } -> std::convertible_to<bool>;
  a.onTouchCancel(x, y);
};
template <class A>
concept HasDescription = requires(A& a) {
  { a.showBJDescription() } -> std::convertible_to<bool>;
  { a.hideBJDescription() } -> std::convertible_to<bool>;
};
template <class A>
concept HasInfo = requires(A& a, const engine::NodePtr& panel) {
  a.showBingJiangInfo(panel);
};
template <class A>
concept HasSnapshot = requires(A& a, common_tools::Json& out, const common_tools::Json& in) {
  a.saveTo(out);
  a.restoreFrom(in);
};

void missing(const char* operation) {
  static std::set<std::string> told;
  if (told.insert(operation).second) {
    logger::warn(std::string("the army has no ") + operation +
                 " yet; the battle goes on without it");
  }
}

template <class A>
bool touchDownOf(A& a, float x, float y) {
  if constexpr (HasTouch<A>) {
    return a.onTouchDown(x, y);
  } else {
    missing("touch handling");
    return false;
  }
}

template <class A>
void touchMoveOf(A& a, float x, float y) {
  if constexpr (HasTouch<A>) a.onTouchMove(x, y);
}

template <class A>
bool touchEndOf(A& a, float x, float y) {
  if constexpr (HasTouch<A>) {
    return a.onTouchEnd(x, y);
  } else {
    return false;
  }
}

template <class A>
void touchCancelOf(A& a, float x, float y) {
  if constexpr (HasTouch<A>) a.onTouchCancel(x, y);
}

template <class A>
bool showDescriptionOf(A& a) {
  if constexpr (HasDescription<A>) {
    return a.showBJDescription();
  } else {
    return false;
  }
}

template <class A>
bool hideDescriptionOf(A& a) {
  if constexpr (HasDescription<A>) {
    return a.hideBJDescription();
  } else {
    return false;
  }
}

template <class A>
void infoOf(A& a, const engine::NodePtr& panel) {
  if constexpr (HasInfo<A>) {
    a.showBingJiangInfo(panel);
  } else {
    missing("detail panel");
  }
}

template <class A>
void saveOf(A& a, common_tools::Json& record) {
  if constexpr (HasSnapshot<A>) {
    a.saveTo(record);
  } else {
    missing("snapshot");
  }
}

template <class A>
void restoreOf(A& a, const common_tools::Json& record) {
  if constexpr (HasSnapshot<A>) {
    a.restoreFrom(record);
  } else {
    missing("snapshot");
  }
}

class CArmySide : public CBattleSide {
 public:
  explicit CArmySide(ArmyPtr army) : _army(std::move(army)) {}

  ArmyPtr army() const override { return _army; }

  void setUp(const SideSetup& s) override {
    _army->nBX = s.nBX;
    _army->nBY = s.nBY;
    _army->nJX = s.nJX;
    _army->nJY = s.nJY;
    _army->battle = s.link;
    _army->setContext(s.context);
    _army->attackFinishCallback = s.attackFinishCallback;
    _army->shiQiDownCallback = s.shiQiDownCallback;
    if (s.gpar) _army->setGPAR(*s.gpar);
  }
  void setEnemy(const SidePtr& enemy) override { _army->enemy = enemy ? enemy->army() : nullptr; }
  bool getReady(const battle_layers::LayersPtr& layers, army_data::ArmyDataPtr data, bool isNPC,
                const std::string& dir) override {
    return _army->getReady(layers, std::move(data), isNPC, dir);
  }
  void setRoundStartFinishCallback(Callback cb) override {
    _army->roundStartFinishCallback = std::move(cb);
  }
  void clearShiQiDownCallback() override { _army->shiQiDownCallback = nullptr; }
  void turnNBModeOn(std::vector<std::string> tips) override {
    _army->turnNBModeOn(std::move(tips));
  }
  void turnTBModeOn() override { _army->turnTBModeOn(); }

  void roundStart() override { _army->roundStart(); }
  void autoAttack() override { _army->autoAttack(); }
  void switchAutoFight(bool on) override { _army->switchAutoFight(on); }
  bool makeMainJiangReady() override {
    auto main = _army->getMainJiang();
    if (!main) return false;
    main->makeReady();
    return true;
  }

  bool onTouchDown(float x, float y) override { return touchDownOf(*_army, x, y); }
  void onTouchMove(float x, float y) override { touchMoveOf(*_army, x, y); }
  bool onTouchEnd(float x, float y) override { return touchEndOf(*_army, x, y); }
  void onTouchCancel(float x, float y) override { touchCancelOf(*_army, x, y); }
  bool showBJDescription() override { return showDescriptionOf(*_army); }
  bool hideBJDescription() override { return hideDescriptionOf(*_army); }
  void showBingJiangInfo(const engine::NodePtr& panel) override { infoOf(*_army, panel); }
  void setJiangsVisible(bool visible) override { _army->setJiangsVisible(visible); }

  int morale() const override { return _army->cdMorale; }
  int totalMorale() const override { return _army->data ? _army->data->getMorale() : 0; }
  int getLeftMoraleRatio() const override { return _army->getLeftMoraleRatio(); }

  void saveTo(common_tools::Json& record) override { saveOf(*_army, record); }
  void restoreFrom(const common_tools::Json& record) override { restoreOf(*_army, record); }
  void release() override { _army->release(); }

 private:
  ArmyPtr _army;
};

}  // namespace

SidePtr armySide(ArmyPtr army) {
  if (!army) return nullptr;
  return std::make_shared<CArmySide>(std::move(army));
}

}  // namespace battle_side
