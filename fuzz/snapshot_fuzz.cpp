// A battle snapshot restored into a running battle: the record the development console
// receives from a debug server. Whatever it holds, a restore either refuses it naming a
// field or rebuilds the battle; it never crashes or reaches undefined behaviour, and the
// battle it leaves can be written again.

#include "battle/battle_snapshot.h"
#include "fuzz_support.h"
#include "support/battle_fixtures.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool ready = (fuzz_support::quiet(), true);
  (void)ready;
  static battle_fixtures::BattleField* field = [] {
    auto* f = new battle_fixtures::BattleField();
    f->scriptRules({}, 1);
    auto make = [] {
      auto d = battle_fixtures::roster({1, 2, 3, 4});
      d->jiangs =
          army_data::JiangSlots{{1, battle_fixtures::jiangCard(battle_fixtures::jiangLeading(1))},
                                {3, battle_fixtures::jiangCard(battle_fixtures::jiangLeading(3))}};
      return d;
    };
    f->makeArmies(make(), make());
    return f;
  }();
  common_tools::Json record;
  try {
    record = common_tools::JSON.decode(fuzz_support::text(data, size));
  } catch (const common_tools::Json::exception&) {
    return 0;
  }
  auto out = battle_snapshot::restoreFrom(record, *field->me, *field->npc);
  if (!out.restored && out.error.empty()) __builtin_trap();
  common_tools::Json again;
  battle_snapshot::saveTo(again, *field->me, *field->npc, true, false);
  field->run(0.5);
  return 0;
}
