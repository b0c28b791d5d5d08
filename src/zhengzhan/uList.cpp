#include "zhengzhan/uList.h"

#include "common/event.h"
#include "config/res_config.h"
#include "zhengzhan/config.h"

namespace zhengzhan_uList {

std::shared_ptr<hub::CList> module() {
  static const auto list = std::make_shared<hub::CList>(
      hub::Look{res_config::UIID.zhengzhan, "TitleZhengzhan", "BackZhengzhan",
                std::string(event::MessageType::OPEN_ZHENGZHAN)},
      zhengzhan_config::config());
  return list;
}

void listen() {
  module()->listen();
}

}  // namespace zhengzhan_uList
