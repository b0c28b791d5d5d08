#include "common/event.h"

#include <algorithm>

#include "common/global.h"
#include "engine/error_hook.h"

namespace event {

const std::vector<std::string_view>& messageTypes() {
  static const std::vector<std::string_view> names{
      MessageType::ACTIVITY_CLOSE,
      MessageType::ANNOUNCEMENT,
      MessageType::BATTLE_RETURN,
      MessageType::BLCX_FIGHT,
      MessageType::CHATMESSAGE,
      MessageType::DATA_REFRESH_COMPLETE,
      MessageType::DEPOSITOK,
      MessageType::FIGHT_HELP,
      MessageType::GOTO_ZHANYI,
      MessageType::JFC_START,
      MessageType::JFC_TARGET,
      MessageType::JIANG_TEACH_OVER,
      MessageType::LEVELUP_OK_CLICK,
      MessageType::LOADING,
      MessageType::LOADING_COMPLETE,
      MessageType::LOADING_TIMEOUT,
      MessageType::LOAD_USERINFO,
      MessageType::LOGIN_CHECK_NEW,
      MessageType::LOGOUT,
      MessageType::NEWBIE_AGGR_BTN,
      MessageType::NEWBIE_AGGR_CHOOSE,
      MessageType::NEWBIE_BAG_ITEM_CLICK,
      MessageType::NEWBIE_BAG_USE,
      MessageType::NEWBIE_BJ_JJ,
      MessageType::NEWBIE_BJ_SJ,
      MessageType::NEWBIE_BJ_XUANKA,
      MessageType::NEWBIE_CHUZHAN,
      MessageType::NEWBIE_CLICK_BARRIER,
      MessageType::NEWBIE_CLICK_CHAPTER,
      MessageType::NEWBIE_CLICK_ZX_SB,
      MessageType::NEWBIE_CLICK_ZX_WJ,
      MessageType::NEWBIE_CLOSE_ZX_LIST,
      MessageType::NEWBIE_OVER,
      MessageType::NEWBIE_TASK_CLICK,
      MessageType::NEW_DAY,
      MessageType::OPEN_HUODONG,
      MessageType::OPEN_MODULE,
      MessageType::OPEN_ZHENGZB,
      MessageType::OPEN_ZHENGZHAN,
      MessageType::PROP_CHANGE,
      MessageType::PVP_OVER,
      MessageType::PZCHECKBOX,
      MessageType::REFRESH_LIST,
      MessageType::SAODANG,
      MessageType::SAODANG_BEGIN,
      MessageType::SAODANG_END,
      MessageType::SAODANG_OVER,
      MessageType::SCENE_CHANGE,
      MessageType::SERVERBROADCAST,
      MessageType::SGML_BAIFANG,
      MessageType::SHAKE,
      MessageType::SHOWNOTICE,
      MessageType::SHOW_GET_JIANGS,
      MessageType::SHOW_MODEWIN,
      MessageType::SHOW_MODEWIN_FULL,
      MessageType::SHOW_NEW,
      MessageType::SHOW_TIPSLAYER,
      MessageType::SHOW_UNLOCK,
      MessageType::SMSD_BUY,
      MessageType::SMSD_XUAN,
      MessageType::SYS_TIMER,
      MessageType::TASK_GO,
      MessageType::TIMESCALE_CHANGE,
      MessageType::TOUCH_ENABLED,
      MessageType::UI_CHANGE,
      MessageType::UI_CHANGE_OVER,
      MessageType::USER_LV_5,
      MessageType::ZHENXING_CLOSE,
  };
  return names;
}

std::optional<std::string_view> messageType(std::string_view name) {
  const auto& names = messageTypes();
  auto it = std::find(names.begin(), names.end(), name);
  if (it == names.end()) return std::nullopt;
  return *it;
}

void setUILayer(const engine::NodePtr& layer) {
  _gLayer = engine::WeakRef(layer);
}

engine::WidgetPtr addEventListener(const std::string& target,
                                   engine::Widget::TouchCallback callback,
                                   const engine::NodePtr& parent) {
  engine::NodePtr root = parent ? parent : _gLayer.lock();
  if (!root) throw engine::Error("addEventListener: no layer to find \"" + target + "\" in");
  auto widget =
      std::dynamic_pointer_cast<engine::Widget>(engine::findNodeByName(root.get(), target));
  if (!widget) throw engine::Error("addEventListener: no widget named \"" + target + "\"");
  widget->addTouchEventListener(std::move(callback));
  return widget;
}

void removeAllListener() {
  for (auto name : messageTypes()) gUIEventMgr().removeAllListeners(name);
}

}  // namespace event
