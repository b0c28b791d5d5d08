#include "activities/uMail.h"

#include <algorithm>
#include <any>
#include <cstdint>
#include <string>
#include <vector>

#include "common/event.h"
#include "common/global.h"
#include "common/scene_tools.h"
#include "config/res_config.h"
#include "data/data_manager_login.h"
#include "data/user.h"
#include "engine/image_view.h"
#include "engine/layout_reader.h"
#include "engine/sprite.h"
#include "engine/text.h"
#include "engine/weak_ref.h"
#include "widgets/border.h"
#include "widgets/game_tools.h"
#include "widgets/iUImgr.h"
#include "widgets/items.h"
#include "widgets/modal_frame.h"
#include "widgets/widget_tools.h"

namespace uMail {

namespace {

namespace MT = event::MessageType;
namespace wt = widget_tools;
using mail_config::MailPtr;

// The panel's window (the size of its background) and the strip's cells: the grid cell at
// 0.8 with its tile on it, a little apart.
constexpr engine::Size kMailWindow{708, 407};
constexpr float kMailCellScale = 0.8f;
constexpr float kMailCell = 158 * kMailCellScale;
constexpr float kMailCellGap = 10;

// The list: one mail a row, built when it scrolls into view (a player may keep hundreds).
const game_tools::GridMeasures kMailGrid{1, {680, 131}, 0, 0, {679, 131}, "BorderMail"};

struct MailScreenState {
  engine::WeakRef layer;
  engine::WidgetPtr self;
  std::shared_ptr<engine::ListView> list;
  std::vector<MailPtr> mails;  // as listed
  engine::WeakRef panel;
  iUImgr::Handle panelHandle = 0;
  std::uint64_t opening = 0;
};
MailScreenState& mailScreen() {
  static MailScreenState s;
  return s;
}

bool mailOpen(std::uint64_t opening) {
  return mailScreen().list && mailScreen().opening == opening;
}

std::shared_ptr<engine::Layout> mailCell(const prop_config::PropPtr& prop) {
  auto cell = wt::panel({kMailCell, kMailCell});
  auto back = wt::image(wt::res("ComItemCell"));
  back->setScale(kMailCellScale);
  back->setPosition(kMailCell / 2, kMailCell / 2);
  cell->addChild(back, 0);
  if (auto tile = items::getPropItemBig(prop)) {
    tile->setAnchorPoint({0.5f, 0.5f});
    tile->setScale(kMailCellScale);
    tile->setPosition(kMailCell / 2, kMailCell / 2);
    cell->addChild(tile, 1);
  }
  return cell;
}

// The strip of item tiles, centred at `y`: as wide as its tiles up to four, then scrolling.
void mailStrip(engine::Layout& window, const std::vector<prop_config::PropPtr>& props, float y) {
  const auto shown = static_cast<float>(std::min<std::size_t>(props.size(), kStripTiles));
  auto strip = engine::ListView::create();
  strip->setName("lsv_props");
  strip->setDirection(engine::ScrollView::Direction::HORIZONTAL);
  strip->setItemsMargin(kMailCellGap);
  strip->setGravity(engine::ListView::Gravity::CENTER_VERTICAL);
  strip->setContentSize({shown * kMailCell + (shown - 1) * kMailCellGap, kMailCell});
  strip->setAnchorPoint({0.5f, 0.5f});
  strip->setPosition(kMailWindow.width / 2, y);
  for (const auto& p : props) strip->pushBackCustomItem(mailCell(p));
  strip->doLayout();
  window.addChild(strip, 2);
}

// The experience and copper line, centred at `y`: both amounts, even when one is 0.
void mailAmounts(engine::Layout& window, long long exp, long long money, float y) {
  auto expIcon = wt::frameSprite(wt::res("CardExp"));
  expIcon->setName("img_exp");
  auto expText = wt::bmText(game_tools::formatNumber(exp), "Tongban");
  expText->setName("txt_exp");
  auto moneyIcon = wt::image(wt::res("ComTongban"));
  moneyIcon->setName("img_money");
  moneyIcon->setScale(0.6f);
  auto moneyText = wt::bmText(game_tools::formatNumber(money), "Tongban");
  moneyText->setName("txt_money");
  const float x = kMailWindow.width / 2;
  expIcon->setPosition(x - 200, y);
  expText->setAnchorPoint({0, 0.5f});
  expText->setPosition(x - 175, y);
  moneyIcon->setPosition(x + 40, y);
  moneyText->setAnchorPoint({0, 0.5f});
  moneyText->setPosition(x + 65, y);
  window.addChild(expIcon, 2);
  window.addChild(expText, 2);
  window.addChild(moneyIcon, 2);
  window.addChild(moneyText, 2);
}

void mailFill(const std::vector<MailPtr>& mails);

void mailClosePanel() {
  auto& s = mailScreen();
  auto panel = s.panel.lockAs<engine::Layout>();
  iUImgr::release(s.panelHandle);
  s.panelHandle = 0;
  s.panel.reset();
  if (!panel) return;
  panel->removeFromParent();
  auto* mail = panel->fieldAs<MailPtr>("object");
  if (!mail || !*mail || !s.list) return;
  auto rest = s.mails;
  rest.erase(std::remove(rest.begin(), rest.end(), *mail), rest.end());
  if (rest.size() != s.mails.size()) mailFill(rest);
}

void mailShowPanel(const MailPtr& mail) {
  auto& s = mailScreen();
  auto layer = s.layer.lock();
  if (!layer) return;
  if (s.panel.lock()) mailClosePanel();
  auto panel = makePanel(mail);
  panel->setField("object", mail);
  wt::onTouchUp(panel, mailClosePanel);
  layer->addChild(panel, 10);
  s.panel = engine::WeakRef(panel);
  s.panelHandle = iUImgr::open(mailClosePanel);
}

void mailTake(const std::shared_ptr<engine::Widget>& row) {
  auto user = getCurrentUserData();
  auto* object = row->fieldAs<MailPtr>("object");
  if (!user || !object || !*object) return;
  MailPtr mail = *object;
  // One taking of a mail at a time: a second request would take the first one's reply.
  row->setTouchEnabled(false);
  global::loading();
  engine::WeakRef rowRef(row);
  const std::uint64_t opening = mailScreen().opening;
  user->handleMail(mail, [mail, rowRef, opening](int status) {
    global::loadingComplete();
    if (status != 0) {
      game_tools::showError(status);
      if (auto r = rowRef.lockAs<engine::Widget>()) r->setTouchEnabled(true);
      return;
    }
    if (mailOpen(opening)) mailShowPanel(mail);
    gUIEventMgr().dispatchEvent(MT::LOAD_USERINFO);
  });
}

void mailOnRow(const engine::WidgetPtr& sender, engine::Widget::TouchEventType type) {
  if (event::phase(type) != event::EventType::up || scene_tools::checkMove(sender)) return;
  if (sender->isTouchEnabled()) mailTake(sender);
}

void mailFill(const std::vector<MailPtr>& mails) {
  auto& s = mailScreen();
  s.mails = mails;
  auto shown = std::make_shared<std::vector<MailPtr>>(mails);
  s.list->jumpToTop();
  game_tools::detail::fillGrid(
      s.list, kMailGrid, shown->size(), 0,
      [shown](std::size_t i) { return items::getMailListItem((*shown)[i]); }, mailOnRow,
      [shown](std::size_t first, std::size_t n) {
        return std::any(
            std::vector<MailPtr>(shown->begin() + static_cast<std::ptrdiff_t>(first),
                                 shown->begin() + static_cast<std::ptrdiff_t>(first + n)));
      });
}

void mailLoad() {
  auto user = getCurrentUserData();
  if (!user) return;
  const std::uint64_t opening = mailScreen().opening;
  global::loading();
  user->queryMails([opening](int status, const std::vector<MailPtr>& mails) {
    if (status != 0) {
      game_tools::showError(status);
    } else if (mailOpen(opening)) {
      mailFill(mails);
    }
    global::loadingComplete();
  });
}

class CMailScreen : public screen_registry::CScreenModule {
 public:
  void getLayout(const engine::NodePtr& parent, const common::EventArgs&) override {
    uMail::getLayout(parent);
  }
  void release() override { uMail::release(); }
};

}  // namespace

std::shared_ptr<engine::Layout> makePanel(const MailPtr& mail) {
  // A tap anywhere closes it, over the window too: the window takes no touch of its own.
  auto panel = modal_frame::makeDim();
  panel->setName("pal_mailpanel");
  auto window = wt::panel(kMailWindow, wt::res("BackPanel3"));
  window->setName("pal_window");
  window->setAnchorPoint({0.5f, 0.5f});
  window->setPosition(360, 600);
  panel->addChild(window, 1);

  auto title = wt::text(kTitle, "DH", 32, wt::color("orange"));
  title->setName("txt_title");
  wt::outline(*title, wt::color("brown"));
  title->setPosition(kMailWindow.width / 2, kMailWindow.height - 40);
  window->addChild(title, 2);
  auto hint = wt::text(kCloseHint, "DH", 22, wt::color("huibai"));
  hint->setName("txt_hint");
  hint->setPosition(kMailWindow.width / 2, 28);
  window->addChild(hint, 2);

  const auto props = mail ? mail->getAwardProps() : std::vector<prop_config::PropPtr>{};
  const long long exp = mail ? mail->getAwardExp() : 0;
  const long long money = mail ? mail->getAwardMoney() : 0;
  const bool amounts = exp > 0 || money > 0;
  // The text stands lower the less there is under it.
  float textY = kMailWindow.height / 2;
  if (!props.empty()) {
    mailStrip(*window, props, amounts ? 170 : 150);
    textY = 292;
  } else if (amounts) {
    textY = 230;
  }
  if (amounts) mailAmounts(*window, exp, money, props.empty() ? 130 : 76);
  auto text =
      wt::textBox(mail ? mail->getMessage() : "", "DH", 24, engine::Color3B::white(), {620, 64},
                  engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
  text->setName("txt_msg");
  text->setPosition(kMailWindow.width / 2, textY);
  window->addChild(text, 2);
  return panel;
}

void getLayout(const engine::NodePtr& parent) {
  auto& s = mailScreen();
  ++s.opening;
  s.layer = parent;
  auto frame = border::getBorder(wt::res("TitlMail"));
  s.self = engine::LayoutReader::load("UI/Mail/Mail.ExportJson");
  frame->addChild(s.self, 1);
  parent->addChild(frame);
  s.list = engine::findWidget<engine::ListView>(s.self.get(), "list");
  engine::findWidget<engine::Button>(s.self.get(), "btn_shouqu")->setVisible(false);

  auto back = wt::image(wt::res("BackMail"));
  back->setName("img_back");
  back->setPosition(360, 566);
  s.self->addChild(back, -1);
  auto tip = wt::text(kKeptTip, "DH", 24, wt::color("brown"));
  tip->setName("txt_tip");
  tip->setAnchorPoint({0, 0.5f});
  tip->setPosition(50, 982);
  s.self->addChild(tip, 1);
  mailLoad();
}

void release() {
  auto& s = mailScreen();
  iUImgr::release(s.panelHandle);
  if (auto layer = s.layer.lock()) layer->removeAllChildren();
  const auto opening = s.opening + 1;
  s = MailScreenState{};
  s.opening = opening;
}

screen_registry::ScreenPtr module() {
  static const screen_registry::ScreenPtr mail = std::make_shared<CMailScreen>();
  return mail;
}

namespace testing {
engine::WidgetPtr root() {
  return mailScreen().self;
}
std::shared_ptr<engine::ListView> list() {
  return mailScreen().list;
}
std::shared_ptr<engine::Layout> panel() {
  return mailScreen().panel.lockAs<engine::Layout>();
}
void fill(const std::vector<mail_config::MailPtr>& mails) {
  if (mailScreen().list) mailFill(mails);
}
std::size_t count() {
  return mailScreen().mails.size();
}
engine::WidgetPtr row(std::size_t i) {
  auto& s = mailScreen();
  auto item = s.list ? s.list->getItem(i) : nullptr;
  return item ? std::dynamic_pointer_cast<engine::Widget>(
                    engine::findNodeByName(item.get(), "cell" + std::to_string(i + 1)))
              : nullptr;
}
void reset() {
  release();
  mailScreen() = MailScreenState{};
}
}  // namespace testing

}  // namespace uMail
