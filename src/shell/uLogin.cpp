#include "shell/uLogin.h"

#include "common/event.h"
#include "common/logger.h"
#include "config/res_config.h"
#include "data/data_manager_login.h"
#include "data/local_data.h"
#include "data/user.h"
#include "engine/layout_reader.h"
#include "shell/notice.h"
#include "shell/update_screen.h"
#include "shell/version.h"
#include "widgets/game_tools.h"
#include "widgets/widget_tools.h"

namespace uLogin {

namespace wt = widget_tools;

namespace {

// Where the parts built in code stand (design points).
constexpr engine::Vec2 kTipAt{360, 790};
constexpr float kTipTextSize = 24;
constexpr engine::Vec2 kVersionAt{60, 16};
constexpr float kVersionSize = 20;
constexpr float kZoneTextSize = 28;
constexpr float kChangeTextSize = 24;
constexpr float kBarTextSize = 22;
constexpr engine::Size kRow{520, 80};
constexpr float kRowTextSize = 26;
constexpr engine::Color3B kGreyed{120, 120, 120};

// The percentages the road in passes.
constexpr int kAtConnected = 20;
constexpr int kAtLoggedIn = 40;
constexpr int kAtServerTime = 60;
constexpr int kAtForage = 80;
constexpr int kAtWrit = 100;
#ifdef SANGUO_DEV
// The local-id road (development build only).
constexpr int kAtFreshId = 30;
constexpr int kAtLocalLogin = 60;
constexpr int kAtLocalTime = 70;
#endif

std::function<void()> gInitGame;
std::weak_ptr<CLogin> gCurrent;

std::string idText(long long id) {
  return std::to_string(id);
}

// The local-id road (straight to the zone, a development login by user id) exists
// only in the development build.
bool localRoad() {
#ifdef SANGUO_DEV
  return data_manager::gRuntimeConfig.IsMB;
#else
  return false;
#endif
}

}  // namespace

// ---- zones ----

Json Zone::toJson() const {
  Json z = {{"id", id}, {"name", name}, {"iport", iport}, {"state", state}};
  if (isNew) z["new"] = true;
  return z;
}

std::optional<std::vector<Zone>> readZones(const Json& list) {
  if (!list.is_array()) return std::nullopt;
  std::vector<Zone> out;
  for (const auto& record : list) {
    if (!record.is_object()) continue;
    auto id = common_tools::readWhole<long long>(record.value("id", Json()));
    auto state = common_tools::readWhole<long long>(record.value("state", Json()));
    auto iport = record.find("iport");
    if (!id || !state || iport == record.end() || !iport->is_string()) {
      logger::warn("zone record left out: " + logger::text(record));
      continue;
    }
    Zone z;
    z.id = *id;
    z.state = *state;
    z.iport = iport->get<std::string>();
    auto name = record.find("name");
    if (name != record.end() && name->is_string()) z.name = name->get<std::string>();
    auto mark = record.find("new");
    z.isNew = mark != record.end() && mark->is_boolean() && mark->get<bool>();
    out.push_back(std::move(z));
  }
  return out;
}

std::optional<std::vector<Zone>> storedZones() {
  const std::string text = local_data::getServers();
  if (text.empty()) return std::nullopt;
  Json list;
  try {
    list = common_tools::JSON.decode(text);
  } catch (const std::exception& e) {
    logger::warn(std::string("stored zone list unreadable: ") + e.what());
    return std::nullopt;
  }
  return readZones(list);
}

std::string zoneLabel(const Zone& zone) {
  return idText(zone.id) + kZone + " " + zone.name + (zone.inMaintenance() ? kInMaintenance : "");
}

std::string rowLabel(const Zone& zone) {
  return idText(zone.id) + kZone + (zone.inMaintenance() ? kInMaintenance : "");
}

std::string versionText() {
  bool test = local_data::isTestAccount() && local_data::isTestMode();
  return std::string(kVersion) + version::getCurrentVersion() + (test ? "T" : "");
}

// ---- the screen ----

std::shared_ptr<CLogin> CLogin::create(const std::shared_ptr<engine::TouchGroup>& group) {
  auto screen = std::make_shared<CLogin>();
  // The group owns the screen, so the screen lives exactly as long as the scene
  // that shows it; every delayed step and answer holds it weakly.
  group->setUserData(std::any(screen));
  gCurrent = screen;
  screen->build(group);
  return screen;
}

std::function<void()> CLogin::guard(std::function<void(CLogin&)> fn) {
  std::weak_ptr<CLogin> weak = weak_from_this();
  return [weak, fn = std::move(fn)] {
    if (auto self = weak.lock()) fn(*self);
  };
}

void CLogin::later(double seconds, std::function<void(CLogin&)> fn) {
  // A timer of the root: it never outlives the screen, and waits while the
  // screen's scene does not run.
  _root->scheduleOnce(guard(std::move(fn)), seconds);
}

void CLogin::build(const std::shared_ptr<engine::TouchGroup>& group) {
  _root = engine::LayoutReader::load("UI/Login/Login.ExportJson");
  group->addWidget(_root);
  update_screen::addBackground(group, -1);
  const auto* root = _root.get();
  _enter = engine::findWidget<engine::Button>(root, "btn_enter");
  _retry = engine::findWidget<engine::Button>(root, "btn_reTry");
  _panel = engine::findWidget<engine::Layout>(root, "pal_curr");
  _barPanel = engine::findWidget<engine::Widget>(root, "img_bar");
  _bar = engine::findWidget<engine::LoadingBar>(_barPanel.get(), "bar");
  _list = engine::findWidget<engine::ListView>(root, "list");
  _listBg = engine::findWidget<engine::ImageView>(root, "img_listBg");
  _listBg->loadTexture(wt::res("BackPanel4"));

  for (const auto& w :
       std::vector<engine::WidgetPtr>{_enter, _retry, _barPanel, _list, _listBg, _panel})
    w->setEnabled(false);
  _bar->setPercent(0);
  _barText = wt::text("", "DH", kBarTextSize);
  wt::outline(*_barText, wt::color("brown"));
  // Beside the bar, not on it: the bar cuts its children at its percentage.
  _barText->setPosition(_bar->getPosition());
  _barPanel->addChild(_barText, _bar->getLocalZOrder() + 1);

  // The zone panel: the badge, the zone and the invitation to choose another.
  const engine::Size p = _panel->getContentSize();
  _badge = wt::image(wt::res("ComImgBaoman"));
  _badge->setPosition(50, p.height / 2);
  _panel->addChild(_badge, 1);
  _zoneText = wt::text("", "DH", kZoneTextSize);
  wt::outline(*_zoneText, wt::color("brown"));
  _zoneText->setAnchorPoint({0, 0.5f});
  _zoneText->setPosition(96, p.height / 2);
  _panel->addChild(_zoneText, 1);
  _changeText = wt::text(kChangeZone, "DH", kChangeTextSize, wt::color("yellow"));
  wt::outline(*_changeText, wt::color("brown"));
  _changeText->setAnchorPoint({1, 0.5f});
  _changeText->setPosition(p.width - 24, p.height / 2);
  _panel->addChild(_changeText, 1);

  _version = wt::text(versionText(), "DH", kVersionSize);
  _version->setAnchorPoint({0, 0});
  _version->setPosition(kVersionAt);
  _root->addChild(_version, 5);

  const std::string current = version::getCurrentVersion();
  if (local_data::getLastNoticeID() != current) notice::getLayout(group);
  local_data::setLastNoticeID(current);

  fetchZones();

  wt::onTouchUp(_enter, guard([](CLogin& s) { s.onEnter(); }));
  wt::onTouchUp(_retry, guard([](CLogin& s) {
                  s._retry->setEnabled(false);
                  s.fetchZones();
                }));
  wt::onTouchUp(_panel, guard([](CLogin& s) { s.toggleList(); }));
}

// ---- the zone list ----

void CLogin::fetchZones() {
  showTip(kFetching);
  std::weak_ptr<CLogin> weak = weak_from_this();
  data_manager::getZoneList([weak](int status, const Json& zones) {
    if (auto self = weak.lock()) self->onZones(status, zones);
  });
}

void CLogin::onZones(int status, const Json& fetched) {
  removeTip();
  std::optional<std::vector<Zone>> zones;
  if (status == 0) {
    zones = readZones(fetched);
    if (zones && !zones->empty()) {
      for (auto& z : *zones) z.isNew = false;
      zones->back().isNew = true;
    }
    Json stored = Json::array();
    for (const auto& z : zones.value_or(std::vector<Zone>{})) stored.push_back(z.toJson());
    local_data::setServers(common_tools::JSON.encode(stored));
  } else {
    logger::info("zone list fetch failed (" + std::to_string(status) + "), using the stored one");
    zones = storedZones();
  }
  if (!zones || zones->empty()) {
    showTip(kFetchFailed);
    _retry->setEnabled(true);
    return;
  }
  _zones = std::move(*zones);

  const long long last = local_data::getLastSID();
  const Zone* pick = &_zones.back();
  if (last >= 1)
    for (const auto& z : _zones)
      if (z.id == last) {
        pick = &z;
        break;
      }
  choose(*pick);
  showChoice(true);
}

void CLogin::choose(const Zone& zone) {
  _chosen = zone;
  _badge->loadTexture(wt::res(zone.isNew ? "ComImgNewSrv" : "ComImgBaoman"));
  _zoneText->setString(zoneLabel(zone));
}

void CLogin::showChoice(bool shown) {
  _enter->setEnabled(shown);
  _panel->setEnabled(shown);
}

void CLogin::toggleList() {
  const bool open = !_list->isEnabled();
  _list->setEnabled(open);
  _listBg->setEnabled(open);
  if (_rowBuilds == 0 && !_zones.empty()) buildRows();
}

void CLogin::buildRows() {
  ++_rowBuilds;
  for (auto it = _zones.rbegin(); it != _zones.rend(); ++it) {
    auto row = makeRow(*it);
    _rows.push_back(row);
    _list->pushBackCustomItem(row);
  }
}

engine::WidgetPtr CLogin::makeRow(const Zone& zone) {
  auto row = wt::image(wt::res("BorderSrv"));
  row->ignoreContentAdaptWithSize(false);
  row->setContentSize(kRow);
  const float mid = kRow.height / 2;
  if (zone.state == 0) {
    auto badge = wt::image(wt::res(zone.isNew ? "ComImgNewSrv" : "ComImgBaoman"));
    badge->setScale(kRowBadgeScale);
    badge->setPosition(44, mid);
    row->addChild(badge, 1);
  }
  auto label = wt::text(rowLabel(zone), "DH", kRowTextSize);
  wt::outline(*label, wt::color("brown"));
  label->setAnchorPoint({0, 0.5f});
  label->setPosition(84, mid);
  row->addChild(label, 1);
  auto name = wt::text(zone.name, "DH", kRowTextSize, wt::color("huibai"));
  wt::outline(*name, wt::color("brown"));
  name->setAnchorPoint({0, 0.5f});
  name->setPosition(260, mid);
  row->addChild(name, 1);
  row->setField("zone", zone);
  row->setField("texts", std::make_pair(label, name));

  if (zone.inMaintenance()) {
    row->setColor(kGreyed);
    row->setTouchEnabled(false);
    return row;
  }
  row->setTouchEnabled(true);
  std::weak_ptr<CLogin> weak = weak_from_this();
  row->addTouchEventListener(
      [weak](const engine::WidgetPtr& sender, engine::Widget::TouchEventType type) {
        auto self = weak.lock();
        auto image = std::dynamic_pointer_cast<engine::ImageView>(sender);
        if (!self || !image) return;
        switch (event::phase(type)) {
          case event::EventType::began:
            image->loadTexture(wt::res("BorderSrvSel"));
            break;
          case event::EventType::up:
            self->_list->setEnabled(false);
            self->_listBg->setEnabled(false);
            if (auto* zone = image->fieldAs<Zone>("zone")) self->choose(*zone);
            image->loadTexture(wt::res("BorderSrv"));
            break;
          case event::EventType::cancel:
            image->loadTexture(wt::res("BorderSrv"));
            break;
          default:
            break;
        }
      });
  return row;
}

std::string CLogin::rowText(const engine::WidgetPtr& row) {
  auto* texts =
      row ? row->fieldAs<std::pair<std::shared_ptr<engine::Text>, std::shared_ptr<engine::Text>>>(
                "texts")
          : nullptr;
  if (!texts) return "";
  return texts->first->getString() + " " + texts->second->getString();
}

// ---- Enter and the road in ----

void CLogin::onEnter() {
  if (!_chosen) return;
  showChoice(false);
  _list->setEnabled(false);
  _listBg->setEnabled(false);
  _barPanel->setEnabled(true);
  if (_chosen->inMaintenance()) {
    showTip(kMaintenance);
    later(kRefetchAfterMaintenance, [](CLogin& s) { s.fetchZones(); });
    return;
  }
  data_manager::gCurrentZone = _chosen->toJson();
  local_data::setLastSID(_chosen->id);
  connect();
}

void CLogin::connect() {
  showTip(kConnecting);
  std::weak_ptr<CLogin> weak = weak_from_this();
  auto answer = [weak](int status) {
    if (auto self = weak.lock()) self->onConnected(status);
  };
  if (localRoad()) {
    data_manager::DConnectToServer(answer);
  } else {
    data_manager::connectToServer(answer);
  }
}

void CLogin::onConnected(int status) {
  if (status != 0) {
    logger::info("login screen: connection failed (" + std::to_string(status) + ")");
    showTip(kConnectFailed);
    _barPanel->setEnabled(false);
    later(kBackAfterFailure, [](CLogin& s) {
      s.removeTip();
      s.showChoice(true);
    });
    return;
  }
  showTip(kConnected);
  _barPanel->setEnabled(true);
  progressTo(kAtConnected);
  if (localRoad()) {
    localLogin();
  } else {
    channelLogin();
  }
}

void CLogin::channelLogin() {
  std::weak_ptr<CLogin> weak = weak_from_this();
  data_manager::pfLogin(data_manager::gRuntimeConfig.PFSid,
                        [weak](int status, data_manager::UserPtr user) {
                          auto self = weak.lock();
                          if (!self) return;
                          if (status != 0 || !user) return self->failed(status);
                          self->loggedIn(user, kLoadingResources, kAtLoggedIn);
                          self->serverTime(kAtServerTime, kAtForage, kAtWrit);
                        });
}

void CLogin::loggedIn(const data_manager::UserPtr& user, const char* tipText, int atLogin) {
  showTip(tipText);
  progressTo(atLogin);
  data_manager::gCurrentUser = user;
  data_manager::gRuntimeConfig.User = user;
}

#ifdef SANGUO_DEV
void CLogin::localLogin() {
  long long uid = local_data::getLastUID();
  if (uid != 0) return loginAs(uid);
  std::weak_ptr<CLogin> weak = weak_from_this();
  data_manager::giveMeAFreshID2([weak](int status, std::optional<long long> id) {
    auto self = weak.lock();
    if (!self) return;
    if (status != 0 || !id) return self->failed(status);
    local_data::setLastUID(*id);
    self->progressTo(kAtFreshId);
    self->loginAs(*id);
  });
}

void CLogin::loginAs(long long uid) {
  auto user = data_manager::CUser::newInstance();
  std::weak_ptr<CLogin> weak = weak_from_this();
  user->login(uid, [weak, user](int status) {
    auto self = weak.lock();
    if (!self) return;
    if (status != 0) return self->failed(status);
    self->loggedIn(user, kLocalLoginDone, kAtLocalLogin);
    self->serverTime(kAtLocalTime, kAtForage, kAtWrit);
  });
}
#else
void CLogin::localLogin() {}
void CLogin::loginAs(long long) {}
#endif

void CLogin::serverTime(int atTime, int atForage, int atWrit) {
  std::weak_ptr<CLogin> weak = weak_from_this();
  data_manager::getServerTime(
      [weak, atTime, atForage, atWrit](int status, std::optional<common_tools::DateRecord> date) {
        auto self = weak.lock();
        if (!self) return;
        if (status != 0) return self->failed(status);
        game_tools::setServerTime(date);
        self->progressTo(atTime);
        auto user = data_manager::gCurrentUser;
        // The recoveries never hold the entry up: any answer moves the bar on.
        user->recoverForage([weak, user, atForage, atWrit](int) {
          if (auto s = weak.lock()) s->progressTo(atForage);
          user->recoverWrit([weak, atWrit](int) {
            if (auto s = weak.lock()) s->progressTo(atWrit);
          });
        });
      });
}

void CLogin::failed(int status) {
  logger::info("login screen: the road in failed (" + std::to_string(status) + ")");
  game_tools::showError(status);
  backToZones();
}

void CLogin::backToZones() {
  removeTip();
  if (_count) _bar->unschedule(_count);
  _count = 0;
  _shown = _target = 0;
  _bar->setPercent(0);
  _barText->setString("");
  _barPanel->setEnabled(false);
  later(kBackAfterFailure, [](CLogin& s) { s.showChoice(true); });
}

// ---- the bar ----

void CLogin::progressTo(int percent) {
  if (_count) _bar->unschedule(_count);
  _count = 0;
  _target = percent;
  if (_shown >= _target) return;
  std::weak_ptr<CLogin> weak = weak_from_this();
  _count = _bar->schedule(
      [weak](double) {
        if (auto self = weak.lock()) self->step();
      },
      kPercentStep);
}

void CLogin::step() {
  ++_shown;
  _bar->setPercent(static_cast<float>(_shown));
  _barText->setString(std::to_string(_shown) + "%");
  if (_shown < _target) return;
  _bar->unschedule(_count);
  _count = 0;
  if (_shown < 100) return;
  removeTip();
  later(kHallDelay, [](CLogin&) {
    if (gInitGame) {
      gInitGame();
    } else {
      logger::warn("login screen: no hall is installed");
    }
  });
}

std::string CLogin::percentText() const {
  return _barText->getString();
}

// ---- the tip ----

void CLogin::showTip(const std::string& text) {
  if (!_tip) {
    _tip = wt::image(wt::res("ComLoginInfo"));
    _tip->setPosition(kTipAt);
    _tipText = wt::text("", "DH", kTipTextSize);
    wt::outline(*_tipText, wt::color("brown"));
    const engine::Size s = _tip->getContentSize();
    _tipText->setPosition(s.width / 2, s.height / 2);
    _tip->addChild(_tipText, 1);
    _root->addChild(_tip, 10);
  }
  _tipText->setString(text);
  _tipHistory.push_back(text);
}

void CLogin::removeTip() {
  if (_tip) _tip->removeFromParent();
  _tip.reset();
  _tipText.reset();
}

std::optional<std::string> CLogin::tip() const {
  if (!_tipText) return std::nullopt;
  return _tipText->getString();
}

std::string CLogin::zonePanelText() const {
  return _zoneText->getString();
}

std::string CLogin::zonePanelBadge() const {
  return _chosen ? _badge->getTextureName() : "";
}

std::string CLogin::versionLabel() const {
  return _version->getString();
}

// ---- the module ----

void getLayout(const std::shared_ptr<engine::TouchGroup>& touchGroup) {
  CLogin::create(touchGroup);
}

void setInitGame(std::function<void()> initGame) {
  gInitGame = std::move(initGame);
}

std::shared_ptr<CLogin> current() {
  return gCurrent.lock();
}

}  // namespace uLogin
