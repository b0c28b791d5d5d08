#include "battle/battle_side.h"

#include "battle/jiang.h"
#include "common/logger.h"

namespace battle_side {

namespace {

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

  bool onTouchDown(float x, float y) override { return _army->onTouchDown(x, y); }
  void onTouchMove(float x, float y) override { _army->onTouchMove(x, y); }
  bool onTouchEnd(float x, float y) override { return _army->onTouchEnd(x, y); }
  void onTouchCancel(float x, float y) override { _army->onTouchCancel(x, y); }
  bool showBJDescription() override { return _army->showBJDescription(); }
  bool hideBJDescription() override { return _army->hideBJDescription(); }
  void showBingJiangInfo(const engine::NodePtr& panel) override { _army->showBingJiangInfo(panel); }
  void setJiangsVisible(bool visible) override { _army->setJiangsVisible(visible); }

  int morale() const override { return _army->cdMorale; }
  int totalMorale() const override { return _army->data ? _army->data->getMorale() : 0; }
  int getLeftMoraleRatio() const override { return _army->getLeftMoraleRatio(); }

  void saveTo(common_tools::Json& record) override { _army->saveTo(record); }
  // A lone army's record is checked whole too; the controller restores real armies together
  // (battle_snapshot.h), so this is for a side on its own.
  void restoreFrom(const common_tools::Json& record) override {
    if (auto error = _army->restoreFrom(record)) {
      logger::error("an army snapshot refused: " + *error);
    }
  }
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
