#pragma once

// The login screen: the player chooses a zone (a game server of the channel) and
// enters the game. It opens after the channel login and after every logout back
// to the zone list. It shows the version, opens the what's-new notice once per
// version, fetches the zone list (falling back to the list stored on the device)
// and preselects the zone entered last. Enter connects through the zone's
// gateway, logs the player in with the channel's session, fetches the server
// time, lets the server settle forage and writ, and starts the hall once a
// progress bar has counted up to 100 %.
//
// No failure is a dead end: a failed connection, channel login, server-time
// request (or, on the development local-id road, fresh id or login) shows why and
// brings Enter and the zone panel back 2 s later.
//
// The zone list comes from outside (the zone-list server, or the device's store):
// a record without a whole-number `id`, a text `iport` or a whole-number `state`
// is no zone, and a stored text that is no JSON list is no list.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/common_tools.h"
#include "data/data_manager.h"
#include "engine/button.h"
#include "engine/image_view.h"
#include "engine/list_view.h"
#include "engine/loading_bar.h"
#include "engine/text.h"
#include "engine/touch_group.h"
#include "engine/ui_layout.h"

namespace uLogin {

using common_tools::Json;

// Texts of the screen.
inline constexpr const char* kFetching = "正在获取游戏服务器列表...";
inline constexpr const char* kFetchFailed = "获取游戏服务器列表失败！请稍候重试！";
inline constexpr const char* kZone = "区";
inline constexpr const char* kInMaintenance = "(维护)";
inline constexpr const char* kChangeZone = "重新选区";
inline constexpr const char* kMaintenance = "服务器维护中,请稍后再尝试连接!";
inline constexpr const char* kConnecting = "正在连接游戏服务器...";
inline constexpr const char* kConnected = "游戏服务器连接成功!";
inline constexpr const char* kConnectFailed = "服务器连接失败，请更换网络环境或稍后尝试!";
inline constexpr const char* kLoadingResources = "正在加载游戏资源，请稍后...";
inline constexpr const char* kLocalLoginDone = "载入游戏中，请稍后...";
inline constexpr const char* kVersion = "Version: ";

// Seconds.
inline constexpr double kRefetchAfterMaintenance = 3;
inline constexpr double kBackAfterFailure = 2;
inline constexpr double kPercentStep = 0.002;
inline constexpr double kHallDelay = 0.01;
// The zone badge's scale in a row of the list.
inline constexpr float kRowBadgeScale = 0.6f;

// A zone as the screen keeps it; stored and fetched lists have this one form.
struct Zone {
  long long id = 0;
  std::string name;
  std::string iport;
  long long state = 0;  // 0 open, 1 maintenance
  bool isNew = false;   // the newest zone of the last successful fetch

  bool inMaintenance() const { return state == 1; }
  Json toJson() const;
};

// The zones of a list in order, each record that is no zone left out; none when
// `list` is no list.
std::optional<std::vector<Zone>> readZones(const Json& list);
// The zones stored under "SERVERS"; none when nothing usable is stored.
std::optional<std::vector<Zone>> storedZones();

// "3区 名字", with "(维护)" after it for a zone in maintenance (the zone panel).
std::string zoneLabel(const Zone& zone);
// "3区", or "3区(维护)" for a zone in maintenance (a row of the list).
std::string rowLabel(const Zone& zone);
// "Version: " and the installed version, with "T" on a test account in test mode.
std::string versionText();

class CLogin : public std::enable_shared_from_this<CLogin> {
 public:
  // Builds the screen on `group`; the group owns it.
  static std::shared_ptr<CLogin> create(const std::shared_ptr<engine::TouchGroup>& group);

  // --- what the screen shows, for tests and pictures ---
  const engine::WidgetPtr& root() const { return _root; }
  const std::vector<Zone>& zones() const { return _zones; }
  const std::optional<Zone>& chosen() const { return _chosen; }
  // The tip's text; none when no tip shows.
  std::optional<std::string> tip() const;
  // Every text the tip has shown on this screen, in order.
  const std::vector<std::string>& tipHistory() const { return _tipHistory; }
  std::string zonePanelText() const;
  // The badge picture of the zone panel ("" before a zone is chosen).
  std::string zonePanelBadge() const;
  std::string versionLabel() const;
  // The bar's percentage and its text.
  int percent() const { return _shown; }
  std::string percentText() const;
  // The rows of the zone list, newest first, and how often they were built.
  const std::vector<engine::WidgetPtr>& rows() const { return _rows; }
  int rowBuilds() const { return _rowBuilds; }
  // A row's texts: its label and its zone's name.
  static std::string rowText(const engine::WidgetPtr& row);

  std::shared_ptr<engine::Button> enterButton() const { return _enter; }
  std::shared_ptr<engine::Button> retryButton() const { return _retry; }
  std::shared_ptr<engine::Layout> zonePanel() const { return _panel; }
  std::shared_ptr<engine::Widget> progressPanel() const { return _barPanel; }
  std::shared_ptr<engine::ListView> list() const { return _list; }
  std::shared_ptr<engine::ImageView> listBack() const { return _listBg; }

  // Use create().
  CLogin() = default;

 private:
  void build(const std::shared_ptr<engine::TouchGroup>& group);
  void fetchZones();
  void onZones(int status, const Json& zones);
  void choose(const Zone& zone);
  void toggleList();
  void buildRows();
  engine::WidgetPtr makeRow(const Zone& zone);
  void onEnter();
  void connect();
  void onConnected(int status);
  void channelLogin();
  void localLogin();
  void loginAs(long long uid);
  void loggedIn(const data_manager::UserPtr& user, const char* tipText, int atLogin);
  void serverTime(int atTime, int atForage, int atWrit);
  void failed(int status);
  void backToZones();
  void progressTo(int percent);
  void step();
  void showTip(const std::string& text);
  void removeTip();
  void showChoice(bool shown);
  // Runs `fn` on this screen after `seconds`, unless the screen is gone by then.
  void later(double seconds, std::function<void(CLogin&)> fn);
  std::function<void()> guard(std::function<void(CLogin&)> fn);

  engine::WidgetPtr _root;
  std::shared_ptr<engine::Button> _enter, _retry;
  std::shared_ptr<engine::Layout> _panel;
  std::shared_ptr<engine::Widget> _barPanel;
  std::shared_ptr<engine::LoadingBar> _bar;
  std::shared_ptr<engine::Text> _barText;
  std::shared_ptr<engine::ListView> _list;
  std::shared_ptr<engine::ImageView> _listBg;
  std::shared_ptr<engine::Text> _version;
  std::shared_ptr<engine::ImageView> _badge;
  std::shared_ptr<engine::Text> _zoneText, _changeText;
  std::shared_ptr<engine::ImageView> _tip;
  std::shared_ptr<engine::Text> _tipText;
  std::vector<std::string> _tipHistory;

  std::vector<Zone> _zones;
  std::optional<Zone> _chosen;
  std::vector<engine::WidgetPtr> _rows;
  int _rowBuilds = 0;
  int _shown = 0, _target = 0;
  engine::TimerHandle _count = 0;
};

// Builds the login screen on `touchGroup`, which the caller puts into a new scene
// that it makes the running one. The screen ends when the hall or the channel
// re-login replaces that scene.
void getLayout(const std::shared_ptr<engine::TouchGroup>& touchGroup);

// What the screen calls 0.01 s after its bar reaches 100 %: the hall's initGame,
// which builds the hall and replaces the scene. The hall installs it; until then
// the screen stops there.
void setInitGame(std::function<void()> initGame);

// The latest login screen while it lives.
std::shared_ptr<CLogin> current();

}  // namespace uLogin
