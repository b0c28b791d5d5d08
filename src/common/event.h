#pragma once

// The vocabulary of the UI event bus: the UI event names, the widget touch phases,
// and the binding of a touch callback to a widget found by name.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/event_dispatcher.h"
#include "engine/node.h"
#include "engine/weak_ref.h"
#include "engine/widget.h"

namespace event {

// Each name's value is the name itself, so the names are the event keys of
// gUIEventMgr and can be queued and dispatched by name.
namespace MessageType {
inline constexpr std::string_view ACTIVITY_CLOSE = "ACTIVITY_CLOSE";
inline constexpr std::string_view ANNOUNCEMENT = "ANNOUNCEMENT";
inline constexpr std::string_view BATTLE_RETURN = "BATTLE_RETURN";
inline constexpr std::string_view BLCX_FIGHT = "BLCX_FIGHT";
inline constexpr std::string_view CHATMESSAGE = "CHATMESSAGE";
inline constexpr std::string_view DATA_REFRESH_COMPLETE = "DATA_REFRESH_COMPLETE";
inline constexpr std::string_view DEPOSITOK = "DEPOSITOK";
inline constexpr std::string_view FIGHT_HELP = "FIGHT_HELP";
inline constexpr std::string_view GOTO_ZHANYI = "GOTO_ZHANYI";
inline constexpr std::string_view JFC_START = "JFC_START";
inline constexpr std::string_view JFC_TARGET = "JFC_TARGET";
inline constexpr std::string_view JIANG_TEACH_OVER = "JIANG_TEACH_OVER";
inline constexpr std::string_view LEVELUP_OK_CLICK = "LEVELUP_OK_CLICK";
inline constexpr std::string_view LOADING = "LOADING";
inline constexpr std::string_view LOADING_COMPLETE = "LOADING_COMPLETE";
inline constexpr std::string_view LOADING_TIMEOUT = "LOADING_TIMEOUT";
inline constexpr std::string_view LOAD_USERINFO = "LOAD_USERINFO";
inline constexpr std::string_view LOGIN_CHECK_NEW = "LOGIN_CHECK_NEW";
inline constexpr std::string_view LOGOUT = "LOGOUT";
inline constexpr std::string_view NEWBIE_AGGR_BTN = "NEWBIE_AGGR_BTN";
inline constexpr std::string_view NEWBIE_AGGR_CHOOSE = "NEWBIE_AGGR_CHOOSE";
inline constexpr std::string_view NEWBIE_BAG_ITEM_CLICK = "NEWBIE_BAG_ITEM_CLICK";
inline constexpr std::string_view NEWBIE_BAG_USE = "NEWBIE_BAG_USE";
inline constexpr std::string_view NEWBIE_BJ_JJ = "NEWBIE_BJ_JJ";
inline constexpr std::string_view NEWBIE_BJ_SJ = "NEWBIE_BJ_SJ";
inline constexpr std::string_view NEWBIE_BJ_XUANKA = "NEWBIE_BJ_XUANKA";
inline constexpr std::string_view NEWBIE_CHUZHAN = "NEWBIE_CHUZHAN";
inline constexpr std::string_view NEWBIE_CLICK_BARRIER = "NEWBIE_CLICK_BARRIER";
inline constexpr std::string_view NEWBIE_CLICK_CHAPTER = "NEWBIE_CLICK_CHAPTER";
inline constexpr std::string_view NEWBIE_CLICK_ZX_SB = "NEWBIE_CLICK_ZX_SB";
inline constexpr std::string_view NEWBIE_CLICK_ZX_WJ = "NEWBIE_CLICK_ZX_WJ";
inline constexpr std::string_view NEWBIE_CLOSE_ZX_LIST = "NEWBIE_CLOSE_ZX_LIST";
inline constexpr std::string_view NEWBIE_OVER = "NEWBIE_OVER";
inline constexpr std::string_view NEWBIE_TASK_CLICK = "NEWBIE_TASK_CLICK";
inline constexpr std::string_view NEW_DAY = "NEW_DAY";
inline constexpr std::string_view OPEN_HUODONG = "OPEN_HUODONG";
inline constexpr std::string_view OPEN_MODULE = "OPEN_MODULE";
inline constexpr std::string_view OPEN_ZHENGZB = "OPEN_ZHENGZB";
inline constexpr std::string_view OPEN_ZHENGZHAN = "OPEN_ZHENGZHAN";
inline constexpr std::string_view PROP_CHANGE = "PROP_CHANGE";
inline constexpr std::string_view PVP_OVER = "PVP_OVER";
inline constexpr std::string_view PZCHECKBOX = "PZCHECKBOX";
inline constexpr std::string_view REFRESH_LIST = "REFRESH_LIST";
inline constexpr std::string_view SAODANG = "SAODANG";
inline constexpr std::string_view SAODANG_BEGIN = "SAODANG_BEGIN";
inline constexpr std::string_view SAODANG_END = "SAODANG_END";
inline constexpr std::string_view SAODANG_OVER = "SAODANG_OVER";
inline constexpr std::string_view SCENE_CHANGE = "SCENE_CHANGE";
inline constexpr std::string_view SERVERBROADCAST = "SERVERBROADCAST";
inline constexpr std::string_view SGML_BAIFANG = "SGML_BAIFANG";
inline constexpr std::string_view SHAKE = "SHAKE";
inline constexpr std::string_view SHOWNOTICE = "SHOWNOTICE";
inline constexpr std::string_view SHOW_GET_JIANGS = "SHOW_GET_JIANGS";
inline constexpr std::string_view SHOW_MODEWIN = "SHOW_MODEWIN";
inline constexpr std::string_view SHOW_MODEWIN_FULL = "SHOW_MODEWIN_FULL";
inline constexpr std::string_view SHOW_NEW = "SHOW_NEW";
inline constexpr std::string_view SHOW_TIPSLAYER = "SHOW_TIPSLAYER";
inline constexpr std::string_view SHOW_UNLOCK = "SHOW_UNLOCK";
inline constexpr std::string_view SMSD_BUY = "SMSD_BUY";
inline constexpr std::string_view SMSD_XUAN = "SMSD_XUAN";
inline constexpr std::string_view SYS_TIMER = "SYS_TIMER";
inline constexpr std::string_view TASK_GO = "TASK_GO";
inline constexpr std::string_view TIMESCALE_CHANGE = "TIMESCALE_CHANGE";
inline constexpr std::string_view TOUCH_ENABLED = "TOUCH_ENABLED";
inline constexpr std::string_view UI_CHANGE = "UI_CHANGE";
inline constexpr std::string_view UI_CHANGE_OVER = "UI_CHANGE_OVER";
inline constexpr std::string_view USER_LV_5 = "USER_LV_5";
inline constexpr std::string_view ZHENXING_CLOSE = "ZHENXING_CLOSE";
}  // namespace MessageType

// Every UI event name, in table order.
const std::vector<std::string_view>& messageTypes();
// The name when the table holds it; none (never an error) otherwise.
std::optional<std::string_view> messageType(std::string_view name);

// The phases a widget's touch callback is called with.
namespace EventType {
inline constexpr int began = 0;
inline constexpr int move = 1;
inline constexpr int up = 2;
inline constexpr int cancel = 3;
}  // namespace EventType

inline int phase(engine::Widget::TouchEventType type) {
  return static_cast<int>(type);
}

// The UI layer in which widgets are looked up by name; set by the hall when it
// builds its UI layer, held weakly.
inline engine::WeakRef _gLayer;
void setUILayer(const engine::NodePtr& layer);

// Finds the widget named `target` under `parent` (under the UI layer when `parent`
// is null) and makes `callback` its touch callback. A widget that isn't there is
// a programming error (engine::Error naming it). Gives the widget.
engine::WidgetPtr addEventListener(const std::string& target,
                                   engine::Widget::TouchCallback callback,
                                   const engine::NodePtr& parent = nullptr);

// Empties the list of every UI event name on gUIEventMgr.
void removeAllListener();

}  // namespace event
