#include "zhengba/uList.h"

#include <string>

#include "common/event.h"
#include "config/res_config.h"
#include "zhengba/config.h"

namespace zhengba_uList {

std::shared_ptr<hub::CList> module() {
  static const auto list = std::make_shared<hub::CList>(
      hub::Look{res_config::UIID.zhengba, "TitleZhengba", "BackZhengba",
                std::string(event::MessageType::OPEN_ZHENGZB)},
      zhengba_config::config());
  return list;
}

void listen() {
  module()->listen();
}

}  // namespace zhengba_uList
