#include "activities/sgml_ui.h"

#include <functional>
#include <utility>

#include "common/common_tools.h"
#include "common/event.h"
#include "common/global.h"
#include "common/logger.h"
#include "config/prop_config.h"
#include "config/res_config.h"
#include "config/shop_config.h"
#include "data/data_manager_login.h"
#include "data/local_data.h"
#include "data/user.h"
#include "engine/image_view.h"
#include "engine/layout_reader.h"
#include "engine/weak_ref.h"
#include "widgets/border.h"
#include "widgets/game_tools.h"
#include "widgets/items.h"
#include "widgets/widget_tools.h"

namespace sgml_ui {

namespace {

namespace MT = event::MessageType;
namespace wt = widget_tools;

struct SgmlTile {
  std::shared_ptr<engine::Layout> panel;
  std::shared_ptr<engine::ImageView> freeMark;
  std::shared_ptr<engine::Layout> money;
  std::shared_ptr<engine::Text> time;
};

struct SgmlState {
  // The run's.
  std::optional<Derived> derived;
  bool outstanding = false;
  bool counting = false;
  // The screen's, from getLayout to release.
  engine::WeakRef layer;
  engine::WidgetPtr self;
  std::array<SgmlTile, kKinds> tiles;
  std::shared_ptr<engine::Text> count;
  std::shared_ptr<engine::Button> ten;
  std::uint64_t opening = 0;
};
SgmlState& SGS() {
  static SgmlState s;
  return s;
}

const char kSgmlOwner = 0;
const common::ListenerId kSgmlTimerId(&kSgmlOwner, "sgml_ui.SYS_TIMER");
const common::ListenerId kSgmlScreenId(&kSgmlOwner, "sgml_ui.screen");

bool sgmlIsOpen() {
  return static_cast<bool>(SGS().self);
}
bool sgmlStillOpen(std::uint64_t opening) {
  return sgmlIsOpen() && SGS().opening == opening;
}

void sgmlDrawTiles() {
  auto& s = SGS();
  if (!sgmlIsOpen() || !s.derived) return;
  for (int i = 0; i < kKinds; ++i) {
    auto& tile = s.tiles[static_cast<std::size_t>(i)];
    TileLook look = tileLook(i + 1, (*s.derived)[static_cast<std::size_t>(i)]);
    tile.freeMark->setVisible(look.freeMark);
    tile.money->setVisible(look.pricePanel);
    tile.time->setString(look.timeText);
    if (i == 0) s.count->setString(look.countLine);
  }
}

void sgmlQuery(std::function<void()> followUp = {}) {
  auto& s = SGS();
  s.outstanding = true;
  // Only a query the player watches raises the overlay, and a query ends only its own.
  const bool overlay = sgmlIsOpen();
  if (overlay) global::loading();
  sgml_data::queryState(
      [overlay, followUp = std::move(followUp)](int status, const sgml_data::DrawState* state) {
        auto& st = SGS();
        if (status == 0 && state) {
          Derivation d = derive(*state, common_tools::serverSeconds(), sgmlIsOpen());
          st.derived = d.kinds;
          if (d.redDot) gUIEventMgr().dispatchEvent(MT::LOGIN_CHECK_NEW, res_config::UIID.sgml);
          sgmlDrawTiles();
          st.outstanding = false;
          if (followUp) followUp();
        } else {
          game_tools::showError(status);
        }
        if (overlay) global::loadingComplete();
      });
}

void sgmlOnTick(const common::EventArgs&) {
  auto& s = SGS();
  if (s.outstanding || !s.derived) return;
  for (int i = 0; i < kKinds; ++i) {
    Kind& kind = (*s.derived)[static_cast<std::size_t>(i)];
    // A kind without seconds left has no countdown: it never asks.
    if (!kind.lastTime) continue;
    if (*kind.lastTime > 0) {
      --*kind.lastTime;
      if (sgmlIsOpen())
        s.tiles[static_cast<std::size_t>(i)].time->setString(tileLook(i + 1, kind).timeText);
    }
    if (*kind.lastTime <= 0) {
      sgmlQuery();
      return;
    }
  }
}

void sgmlSetTouch(bool on) {
  auto& s = SGS();
  for (auto& tile : s.tiles)
    if (tile.panel) tile.panel->setTouchEnabled(on);
  if (s.ten) s.ten->setTouchEnabled(on);
}

// The end of a visit, whatever its answer: the state asked again, the bars refreshed and the
// tiles touchable again while this opening stands.
void sgmlAfterVisit(std::uint64_t opening) {
  global::loadingComplete();
  sgmlQuery();
  gUIEventMgr().dispatchEvent(MT::LOAD_USERINFO);
  if (sgmlStillOpen(opening)) sgmlSetTouch(true);
}

void sgmlSendVisit(int index, bool isFree) {
  sgmlSetTouch(false);
  global::loading();
  const std::uint64_t opening = SGS().opening;
  sgml_data::inviteMyJiang(kindLetter(index), isFree,
                           [opening](int status, data_manager::VisualAwardInfoPtr award,
                                     std::optional<common_tools::DateRecord>) {
                             if (status == 0) {
                               game_tools::onUsePropCallBack(award);
                             } else {
                               game_tools::showError(status);
                             }
                             sgmlAfterVisit(opening);
                           });
}

std::size_t sgmlGenerals() {
  auto user = getCurrentUserData();
  return user && user->jiangs ? user->jiangs->size() : 0;
}

// Asks the spending confirmation while its switch is on, then spends.
void sgmlConfirmThen(long long price, const std::string& unit, std::function<void()> spend) {
  const char* key = local_data::ST.XIAOFEI_SGML;
  if (!local_data::isEnabled(key)) return spend();
  auto question = items::spendingQuestion(key, price, unit);
  items::showConfirMBox(question.title, question.text, std::move(spend), key);
}

// A tile tapped (`asked`: false) or a free visit asked for by SGML_BAIFANG (true).
void sgmlVisit(int index, bool asked) {
  auto& s = SGS();
  if (auto refusal = visitRefusal(sgmlGenerals(), false)) {
    items::showTips(*refusal);
    return;
  }
  const bool isFree =
      asked || (s.derived && (*s.derived)[static_cast<std::size_t>(index - 1)].isFree);
  if (isFree) return sgmlSendVisit(index, true);
  const auto& price = sgml_data::MLPrice().at(kindLetter(index));
  sgmlConfirmThen(price.price, unitWord(index), [index] { sgmlSendVisit(index, false); });
}

void sgmlTenVisit() {
  if (auto refusal = visitRefusal(sgmlGenerals(), true)) {
    items::showTips(*refusal);
    return;
  }
  sgmlConfirmThen(sgml_data::C_TEN_COST, "元宝", [] {
    sgmlSetTouch(false);
    global::loading();
    const std::uint64_t opening = SGS().opening;
    sgml_data::tenGuMaoLu([opening](int status, data_manager::VisualAwardInfoPtr award) {
      if (status == 0) {
        game_tools::onUsePropCallBack(award);
      } else {
        game_tools::showError(status);
      }
      sgmlAfterVisit(opening);
    });
  });
}

void sgmlOnBaifang(const common::EventArgs& a) {
  const std::string letter = a.getOr<std::string>(0, "");
  for (int i = 1; i <= kKinds; ++i)
    if (kindLetter(i) == letter) return sgmlVisit(i, true);
  logger::warn("SGML_BAIFANG with no visit kind: \"" + letter + "\"");
}

// The screen's widgets and listeners go (the layer stays as it is).
void sgmlForgetScreen() {
  auto& s = SGS();
  auto& bus = gUIEventMgr();
  bus.removeListener(MT::DATA_REFRESH_COMPLETE, kSgmlScreenId);
  bus.removeListener(MT::SGML_BAIFANG, kSgmlScreenId);
  // The LOGOUT listener stays: taken off the list during the LOGOUT walk it would make the bus
  // pass over the listener after it, and with no screen it forgets nothing.
  s.layer.reset();
  s.self.reset();
  s.tiles = {};
  s.count.reset();
  s.ten.reset();
  ++s.opening;
}

// A tile's price panel, time text and (kind A) count line.
void sgmlBuildTile(int index, SgmlTile& tile) {
  auto& s = SGS();
  tile.freeMark = engine::findWidget<engine::ImageView>(tile.panel.get(), "img_mianfei");
  tile.money = engine::findWidget<engine::Layout>(tile.panel.get(), "pal_money");
  tile.freeMark->setVisible(false);
  tile.money->setVisible(false);
  const bool copper = index == 1;
  engine::Size box = tile.money->getContentSize();
  auto icon = wt::image(wt::res(copper ? "ComTongban" : "ComYuanbao"));
  icon->setScale(0.8f);
  icon->setPosition(28, box.height / 2);
  icon->setName("img_unit");
  tile.money->addChild(icon, 1);
  auto price = wt::bmText(priceText(index), copper ? "Tongban" : "Yuanbao");
  price->setAnchorPoint({0, 0.5f});
  price->setPosition(56, box.height / 2);
  price->setName("txt_price");
  tile.money->addChild(price, 1);
  tile.time = wt::text("", "DH", 24, wt::color("yellow"));
  wt::outline(*tile.time, wt::color("brown"));
  tile.time->setName("txt_time");
  // Over the free mark, a little to its left: "71:59:59 后免费" is wider than the mark.
  tile.time->setPosition(tile.freeMark->getPositionX() - 20, tile.freeMark->getPositionY());
  tile.panel->addChild(tile.time, 5);
  if (index == 1) {
    s.count = wt::text("", "DH", 22, wt::color("huibai"));
    wt::outline(*s.count, wt::color("brown"));
    s.count->setName("txt_count");
    s.count->setAnchorPoint({0, 0.5f});
    s.count->setPosition(200, 52);
    tile.panel->addChild(s.count, 5);
  }
  wt::onTouchUp(tile.panel, [index] { sgmlVisit(index, false); });
}

class CSgmlScreen : public screen_registry::CScreenModule {
 public:
  void getLayout(const engine::NodePtr& parent, const common::EventArgs&) override {
    sgml_ui::getLayout(parent);
  }
  void release() override { sgml_ui::release(); }
  bool hasLoginCheck() const override { return true; }
  void loginCheck() override { sgml_ui::loginCheck(); }
};

}  // namespace

Derivation derive(const sgml_data::DrawState& state, std::int64_t now, bool screenOpen) {
  Derivation out;
  auto& kinds = out.kinds;
  kinds[0].freeCount = state.aFT;
  kinds[0].nextTime = state.aNT;
  kinds[1].nextTime = state.bNT;
  kinds[2].nextTime = state.cNT;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    Kind& kind = kinds[i];
    // Kind A without free visits today has neither a countdown nor a free visit.
    if (i == 0 && !(kind.freeCount && *kind.freeCount > 0)) continue;
    if (kind.nextTime) {
      std::int64_t at = common_tools::dbTimeToEpoch(*kind.nextTime);
      if (at > now) {
        kind.lastTime = at - now;
        continue;
      }
    }
    kind.isFree = true;
    if (!screenOpen) {
      out.redDot = true;
      break;
    }
  }
  return out;
}

TileLook tileLook(int index, const Kind& kind) {
  TileLook look;
  auto notFree = [&] {
    look.pricePanel = true;
    if (kind.lastTime) look.timeText = common_tools::formatUTCTime(*kind.lastTime) + kFreeAfter;
  };
  if (index == 1) {
    const long long left = kind.freeCount.value_or(0);
    if (left <= 0) {
      look.pricePanel = true;
      look.timeText = kUsedUp;
      return look;
    }
    look.countLine = "今日免费次数(" + std::to_string(left) + "/" +
                     std::to_string(sgml_data::kFreeVisitsA) + ")";
  }
  if (kind.isFree) {
    look.freeMark = true;
  } else {
    notFree();
  }
  return look;
}

std::string kindLetter(int index) {
  const auto& T = sgml_data::MLType;
  return index == 1 ? T.TypeA : index == 2 ? T.TypeB : T.TypeC;
}

std::string unitWord(int index) {
  return index == 1 ? "铜板" : "元宝";
}

std::string priceText(int index) {
  return game_tools::formatNumber(sgml_data::MLPrice().at(kindLetter(index)).price);
}

std::optional<std::string> visitRefusal(std::size_t generals, bool tenVisit) {
  if (tenVisit) {
    if (generals > kTenVisitMost) return std::string(kCampShort);
  } else if (generals >= kCampLimit) {
    return std::string(kCampFull);
  }
  return std::nullopt;
}

std::string rulesText() {
  return "1.三国茅庐是获取武将卡牌的一种途径。\n\n"
         "2.\"拜访勇将\"可随机获得\"白\"、\"绿\"、\"蓝\"品质的武将卡牌。\n\n"
         "3."
         "\"拜访猛将\"大概率获得\"绿\"、\"蓝\"品质的武将卡牌，小概率获得\"紫\"品质的武将卡牌。\n\n"
         "4."
         "\"拜访名将\"大概率获得\"蓝\"、\"紫\"品质的武将卡牌，小概率获得\"橙\"品质的武将卡牌。\n\n"
         "5.每天可免费\"拜访勇将\"5次，5次之后需付费拜访，免费次数每天00:00重置。\n\n"
         "6.每24小时可免费\"拜访猛将\"1次。\n\n"
         "7.每72小时可免费\"拜访名将\"1次。\n\n"
         "8.付费拜访不影响免费拜访的倒计时。";
}

void getLayout(const engine::NodePtr& parent) {
  auto& s = SGS();
  if (sgmlIsOpen()) sgmlForgetScreen();
  ++s.opening;
  s.layer = parent;
  auto frame = border::getBorder(wt::res("TitleSGML"), wt::res("BackSgml"));
  s.self = engine::LayoutReader::load("UI/Huodong/Sgml_UI.ExportJson");
  frame->addChild(s.self, 1);
  parent->addChild(frame);
  auto* root = s.self.get();
  s.tiles[0].panel = engine::findWidget<engine::Layout>(root, "baifang1");
  s.tiles[1].panel = engine::findWidget<engine::Layout>(root, "baifang2");
  s.tiles[2].panel = engine::findWidget<engine::Layout>(root, "baifang3");
  s.ten = engine::findWidget<engine::Button>(s.tiles[2].panel.get(), "btn_shilian");
  auto rules = engine::findWidget<engine::Button>(root, "btn_shuoming");
  for (int i = 1; i <= kKinds; ++i) sgmlBuildTile(i, s.tiles[static_cast<std::size_t>(i - 1)]);

  sgmlQuery();

  wt::onTouchUp(rules, [] { items::showExplain(kRulesTitle, rulesText()); });
  wt::onTouchUp(s.ten, sgmlTenVisit);
  auto& bus = gUIEventMgr();
  bus.addListener(MT::DATA_REFRESH_COMPLETE, kSgmlScreenId,
                  [](const common::EventArgs&) { sgmlQuery(); });
  bus.addListener(MT::SGML_BAIFANG, kSgmlScreenId, sgmlOnBaifang);
  // A logout takes the scene, and this screen with it, without a release (from the first
  // opening on, for the rest of the run; a registration repeated adds nothing).
  bus.addListener(MT::LOGOUT, kSgmlScreenId, [](const common::EventArgs&) { sgmlForgetScreen(); });
}

void release() {
  auto layer = SGS().layer.lock();
  sgmlForgetScreen();
  if (layer) layer->removeAllChildren();
}

void loginCheck() {
  sgml_data::init(getCurrentUserData());
  sgmlQuery([] {
    auto& s = SGS();
    gUIEventMgr().addListener(MT::SYS_TIMER, kSgmlTimerId, sgmlOnTick);
    s.counting = true;
    bool anyFree = false;
    if (s.derived)
      for (const auto& kind : *s.derived) anyFree = anyFree || kind.isFree;
    if (anyFree) gUIEventMgr().dispatchEvent(MT::LOGIN_CHECK_NEW, res_config::UIID.sgml);
  });
}

screen_registry::ScreenPtr module() {
  static const screen_registry::ScreenPtr screen = std::make_shared<CSgmlScreen>();
  return screen;
}

namespace testing {
engine::WidgetPtr root() {
  return SGS().self;
}
std::shared_ptr<engine::Layout> tile(int index) {
  return SGS().tiles[static_cast<std::size_t>(index - 1)].panel;
}
std::shared_ptr<engine::Button> tenButton() {
  return SGS().ten;
}
std::shared_ptr<engine::Text> timeText(int index) {
  return SGS().tiles[static_cast<std::size_t>(index - 1)].time;
}
std::shared_ptr<engine::Text> countLine() {
  return SGS().count;
}
const Derived* state() {
  return SGS().derived ? &*SGS().derived : nullptr;
}
bool outstanding() {
  return SGS().outstanding;
}
bool counting() {
  return SGS().counting;
}
void reset() {
  gUIEventMgr().removeListener(MT::SYS_TIMER, kSgmlTimerId);
  release();
  auto opening = SGS().opening;
  SGS() = SgmlState{};
  SGS().opening = opening + 1;
}
}  // namespace testing

}  // namespace sgml_ui
