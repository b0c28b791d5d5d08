// The settlement of what the server says about a player: login data, award
// info, user triples, stage results, task and shop replies, then every value
// worked out of the player. Nothing a reply holds may crash the client or
// reach undefined behaviour; what a field cannot hold is left out.

#include "data/data_manager_awards.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool ready = (fuzz_support::quiet(), true);
  (void)ready;
  common_tools::Json reply;
  try {
    reply = common_tools::JSON.decode(fuzz_support::text(data, size));
  } catch (const common_tools::Json::exception&) {
    return 0;
  }
  auto user = data_manager::CUser::newInstance();
  user->_settleLoginData(reply);
  user->addAwards(reply);
  (void)data_manager::visualizeAwardInfo(reply);
  (void)user->_settleTaskData(reply);
  (void)user->_settleMysteriousPropsData(reply);
  if (reply.is_object()) {
    (void)data_manager::visualizeUsersInfo(reply.value("us", common_tools::Json()));
    user->_settleEnterBarrierReturn(1, false, 0, reply, nullptr);
    user->_settleFinishBarrierReturn(1, false, true, 0, reply, nullptr);
    user->_settleFinishBarrierReturn(3, true, false, 0, reply, nullptr);
  }
  (void)user->getLevel();
  (void)user->getLevelUpInfo();
  (void)user->getVIPLevel();
  (void)user->getVIPPrivils().getSBJYSCount();
  (void)user->getPower();
  (void)user->getMorale();
  (void)user->getBuff();
  (void)user->getFace();
  (void)user->getMaxChapter();
  (void)user->getNextSignDay();
  (void)user->isNewBie();
  for (const auto& card : user->getUsingBings()) (void)card->getPower();
  for (const auto& [slot, card] : user->getUsingJiangs()) (void)card->getPower();
  return 0;
}
