#include "battle/army_data.h"

namespace army_data {

namespace {

class CUserArmy : public CArmyData {
 public:
  explicit CUserArmy(data_manager::UserPtr user) : _user(std::move(user)) {}
  std::vector<BingPtr> getUsingBings() const override { return _user->getUsingBings(); }
  std::optional<JiangSlots> getUsingJiangs() const override { return _user->getUsingJiangs(); }
  int getMorale() const override { return _user->getMorale(); }
  JiangPtr getMainJiang() const override { return _user->getMainJiang(); }
  JiangPtr yuanJiang() const override { return _user->yuanJiang; }
  JiangPtr bingFa() const override { return _user->bingFa; }
  std::optional<int> getMaxChapter() const override { return _user->getMaxChapter(); }

 private:
  data_manager::UserPtr _user;
};

class CBarrierArmy : public CArmyData {
 public:
  explicit CBarrierArmy(chapter_config::BarrierPtr barrier) : _barrier(std::move(barrier)) {}
  std::vector<BingPtr> getUsingBings() const override {
    return _barrier->getUsingBings().value_or(std::vector<BingPtr>{});
  }
  std::optional<JiangSlots> getUsingJiangs() const override {
    auto list = _barrier->getUsingJiangs();
    if (!list) return std::nullopt;
    JiangSlots slots;
    for (std::size_t i = 0; i < list->size(); ++i) {
      if ((*list)[i]) slots[static_cast<int>(i) + 1] = (*list)[i];
    }
    return slots;
  }
  int getMorale() const override { return _barrier->getMorale(); }
  JiangPtr getMainJiang() const override { return _barrier->getMainJiang(); }

 private:
  chapter_config::BarrierPtr _barrier;
};

}  // namespace

ArmyDataPtr fromUser(data_manager::UserPtr user) {
  if (!user) return nullptr;
  return std::make_shared<CUserArmy>(std::move(user));
}

ArmyDataPtr fromBarrier(chapter_config::BarrierPtr barrier) {
  if (!barrier) return nullptr;
  return std::make_shared<CBarrierArmy>(std::move(barrier));
}

std::optional<std::string> check(const CArmyData& data) {
  auto bings = data.getUsingBings();
  if (bings.empty()) return "the army has no soldier card";
  for (const auto& b : bings) {
    if (!b) return "the army has an empty soldier card";
  }
  int morale = data.getMorale();
  if (morale < 1) return "the army's morale is " + std::to_string(morale) + ", below 1";
  return std::nullopt;
}

}  // namespace army_data
