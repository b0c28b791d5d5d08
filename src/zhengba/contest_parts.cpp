#include "zhengba/contest_parts.h"

#include <algorithm>
#include <any>
#include <string>
#include <utility>

#include "common/event.h"
#include "common/global.h"
#include "common/logger.h"
#include "common/scene_tools.h"
#include "config/card_data.h"
#include "config/prop_config.h"
#include "config/res_config.h"
#include "config/vip_config.h"
#include "data/data_manager_login.h"
#include "engine/action.h"
#include "engine/armature.h"
#include "engine/image_view.h"
#include "engine/text.h"
#include "widgets/border.h"
#include "widgets/cards.h"
#include "widgets/game_tools.h"
#include "widgets/items.h"
#include "widgets/widget_tools.h"
#include "zhengzhan/mFightHelp.h"

namespace contest_parts {

namespace {

namespace MT = event::MessageType;
namespace wt = widget_tools;

// Where a parked panel waits: beyond the right edge.
constexpr float kParkedX = 1440;
constexpr double kSlide = 0.4;
// The detail's layout, in its content area (pal_det, 720 x 640).
constexpr engine::Vec2 kDetailRowAt{360, 510};
constexpr float kGeneralsY = 20, kGeneralsX = 30, kGeneralsStep = 170, kGeneralScale = 0.85f;
constexpr engine::Vec2 kAnimAt{360, 300};
constexpr engine::Vec2 kAutoAt{20, -235};
// The writ panel, in the detail panel.
constexpr engine::Vec2 kWritPanelAt{360, 640};

prop_config::PropPtr contestHeld(const data_manager::CUser& user, int pid) {
  if (!user.props) return nullptr;
  auto it = user.props->find(pid);
  return it != user.props->end() && it->second && it->second->count > 0 ? it->second : nullptr;
}

void contestPlayOnce(const engine::NodePtr& parent, const char* key, engine::Vec2 at, int z) {
  const auto& cfg = res_config::ARMATURE[key];
  auto anim = scene_tools::createArmatureNode({cfg.Path, cfg.Node});
  if (!anim) return;
  anim->setPosition(at);
  anim->playDefault();
  parent->addChild(anim, z);
}

}  // namespace

bool readable(const UserPtr& user) {
  return user && user->hasUserData() && user->id > 0;
}

std::vector<UserPtr> readableOnly(const std::vector<UserPtr>& users, const char* what) {
  std::vector<UserPtr> out;
  for (const auto& u : users) {
    if (readable(u)) {
      out.push_back(u);
    } else {
      logger::warn(std::string(what) + ": a listed player without a record or an id left out");
    }
  }
  return out;
}

int vipLevel(const data_manager::CUser& user) {
  return std::clamp(user.getVIPLevel(), 0, vip_config::MAX_VIP_LEVEL);
}

void park(const engine::WidgetPtr& panel) {
  if (!panel) return;
  panel->stopAllActions();
  panel->setPosition(kParkedX, 0);
  panel->setVisible(false);
}

void unpark(const engine::WidgetPtr& panel) {
  if (!panel) return;
  panel->setPosition(0, 0);
  panel->setVisible(true);
}

bool parked(const engine::WidgetPtr& panel) {
  return !panel || !panel->isVisible();
}

void setEnabled(const std::shared_ptr<engine::Button>& button, bool on) {
  if (!button) return;
  button->setTouchEnabled(on);
  button->setBright(on);
}

engine::Widget::TouchCallback upOnly(std::function<void()> action) {
  return [action = std::move(action)](const engine::WidgetPtr&, engine::Widget::TouchEventType t) {
    if (event::phase(t) == event::EventType::up && action) action();
  };
}

void slideIn(const engine::WidgetPtr& row, engine::Vec2 to) {
  row->setPosition(to.x - 720, to.y);
  row->runAction(engine::EaseOut::create(engine::MoveTo::create(kSlide, to), 3));
}

// ---- the target detail ----

CTargetDetail::CTargetDetail(std::shared_ptr<engine::Layout> main,
                             std::shared_ptr<engine::Layout> config,
                             std::shared_ptr<engine::Layout> det, std::vector<FightButton> buttons)
    : _main(std::move(main)),
      _config(std::move(config)),
      _det(std::move(det)),
      _buttons(std::move(buttons)) {}

void CTargetDetail::reset() {
  clearContent();
  park(_config);
}

std::vector<engine::WidgetPtr> CTargetDetail::generals() const {
  std::vector<engine::WidgetPtr> out;
  for (const auto& c : _content)
    if (auto w = c.lockAs<engine::Widget>(); w && w->hasField("general")) out.push_back(w);
  return out;
}

void CTargetDetail::clearContent() {
  if (auto q = _writPanel.lock()) q->removeFromParent();
  _writPanel.reset();
  if (auto r = _row.lock()) r->removeFromParent();
  _row.reset();
  for (auto& c : _content)
    if (auto n = c.lock()) n->removeFromParent();
  _content.clear();
}

void CTargetDetail::open(const UserPtr& target, const engine::WidgetPtr& row) {
  if (!target) return;
  clearContent();
  park(_main);
  border::setBackGroundImage(res_config::RES["BackHecheng"]);
  unpark(_config);
  // The row of the target from the left.
  if (row) {
    row->setTouchEnabled(false);
    _det->addChild(row, 2);
    slideIn(row, kDetailRowAt);
    _row = row;
  }
  // The generals of slots 1 to 4, each opening its card detail, view only.
  auto generals = target->getUsingJiangs();
  for (int slot = 1; slot <= 4; ++slot) {
    auto it = generals.find(slot);
    if (it == generals.end() || !it->second) continue;
    game_config::JiangPtr general = it->second;
    auto card = cards::getJiangZX(general, true);
    if (!card) continue;
    card->setScale(kGeneralScale);
    card->setPosition(kGeneralsX + kGeneralsStep * static_cast<float>(slot - 1), kGeneralsY);
    card->setField("general", general);
    wt::onTouchUp(card, [general] {
      gUIEventMgr().dispatchEvent(MT::OPEN_MODULE, res_config::UIID.bingjing,
                                  game_config::CardPtr(general), true);
    });
    _det->addChild(card, 1);
    _content.emplace_back(card);
  }
  // The contest's two animations, the second 0.1 s later.
  auto anims = engine::Node::create();
  anims->setPosition(kAnimAt);
  _det->addChild(anims, 3);
  _content.emplace_back(anims);
  contestPlayOnce(anims, "ZhengBaSD", {0, 0}, 0);
  engine::WeakRef weakAnims(anims);
  anims->runAction(engine::Sequence::create(
      {engine::DelayTime::create(0.1), engine::CallFunc::create([weakAnims] {
         if (auto a = weakAnims.lock()) contestPlayOnce(a, "ZhengBaVS", {0, 0}, 1);
       })}));
  if (auto box = mFightHelp::getAutoFightSwitch()) {
    box->setPosition(kAutoAt);
    _det->addChild(box, 3);
    _content.emplace_back(box);
  }
  setButtons();
  iUImgr::release(_handle);
  std::weak_ptr<CTargetDetail> weak = weak_from_this();
  _handle = iUImgr::open([weak] {
    if (auto self = weak.lock()) self->close();
  });
}

void CTargetDetail::close() {
  if (!isOpen()) return;
  clearContent();
  park(_config);
  iUImgr::release(_handle);
  _handle = 0;
  unpark(_main);
  border::setBackGroundImage();
}

void CTargetDetail::setButtons() {
  auto user = getCurrentUserData();
  const double writs = user ? user->userNumOr("writ", 0) : 0;
  for (const auto& b : _buttons) setEnabled(b.button, writs >= b.writs);
  if (writs < 1 && !_writPanel.alive()) offerWrits();
}

void CTargetDetail::offerWrits() {
  auto user = getCurrentUserData();
  if (!user) return;
  std::weak_ptr<CTargetDetail> weak = weak_from_this();
  auto again = [weak] {
    auto self = weak.lock();
    if (self && self->isOpen()) self->setButtons();
  };
  std::shared_ptr<engine::Layout> panel;
  if (auto p = contestHeld(*user, prop_config::UP.hufu)) {
    panel = items::getQuickUsePanel(p, kWritShort, [again](const auto&) { again(); });
  } else if (auto p2 = contestHeld(*user, prop_config::UP.hufu2)) {
    panel = items::getQuickUsePanel(p2, kWritShort, [again](const auto&) { again(); });
  } else {
    panel = items::getQuickBuyPanel(prop_config::UP.hufu2, kWritShort, true, again);
  }
  if (!panel) return;
  panel->setName(kWritPanelName);
  panel->setPosition(kWritPanelAt);
  _config->addChild(panel, 20);
  _writPanel = panel;
}

// ---- the board ----

std::shared_ptr<engine::Layout> boardRow(const UserPtr& user, int rank, bool isMe,
                                         const std::string& icon, const std::string& value,
                                         bool plain) {
  const int kind = plain ? 5 : rank >= 1 && rank <= 3 ? rank : rank >= 4 && rank <= 10 ? 4 : 5;
  auto row = wt::panel(kBoardRow, "Image/Border/rank_" + std::to_string(kind) + ".png");
  const float mid = kBoardRow.height / 2;
  if (rank > 3) {
    auto number = wt::bmText(std::to_string(rank), "Green");
    number->setPosition(55, mid);
    row->addChild(number, 2);
  }
  // The face in the VIP face border.
  const int vip = user ? vipLevel(*user) : 0;
  auto face = wt::image(user ? user->getSmallFace() : res_config::RES["ComDefaultFaceSmall"]);
  const engine::Size fs = face->getContentSize();
  const float longest = std::max(fs.width, fs.height);
  face->setScale(longest > 0 ? 70 / longest : 1);
  face->setPosition(150, mid);
  row->addChild(face, 2);
  if (auto frame = res_config::getVipFaceBorder(vip)) {
    auto top = wt::image(frame->first);
    top->setScale(0.7f);
    top->setPosition(150, mid + 38);
    row->addChild(top, 3);
    auto bottom = wt::image(frame->second);
    bottom->setScale(0.7f);
    bottom->setPosition(150, mid - 38);
    row->addChild(bottom, 3);
  }
  std::string name;
  if (user && user->userData.is_object()) {
    auto it = user->userData.find("name");
    if (it != user->userData.end() && it->is_string()) name = it->get<std::string>();
  }
  auto label = wt::text(name, "DH", 24, engine::Color3B::white());
  label->setAnchorPoint({0, 0.5f});
  label->setPosition(205, mid + 18);
  wt::outline(*label, wt::color("brown"));
  row->addChild(label, 3);
  if (vip > 0) {
    auto badge = wt::image(res_config::getVipImg(vip));
    badge->setScale(0.4f);
    badge->setAnchorPoint({0, 0.5f});
    badge->setPosition(205, mid - 22);
    badge->setName("img_vip");
    row->addChild(badge, 3);
  }
  // The name has the top line to itself; the badge and the value share the lower one.
  auto pic = wt::image(icon);
  pic->setScale(0.5f);
  pic->setPosition(420, mid - 22);
  row->addChild(pic, 3);
  auto amount = wt::text(value, "DH", 24, wt::color("yellow"));
  amount->setAnchorPoint({0, 0.5f});
  amount->setPosition(450, mid - 22);
  wt::outline(*amount, wt::color("brown"));
  row->addChild(amount, 3);
  if (isMe) {
    auto mine = wt::image("Image/Border/rank_me.png");
    mine->setPosition(kBoardRow.width / 2, mid);
    mine->setName("img_me");
    row->addChild(mine, 4);
  }
  if (user) row->setField("object", user);
  return row;
}

void bindBoardRow(const std::shared_ptr<engine::Layout>& row, const UserPtr& user, bool isMe,
                  const std::weak_ptr<CUserPopup>& popup) {
  if (!row || !user || isMe) {
    if (row) row->setTouchEnabled(false);
    return;
  }
  std::weak_ptr<engine::Layout> weakRow = row;
  std::weak_ptr<data_manager::CUser> weakUser = user;
  wt::onTouchUp(row, [weakRow, weakUser, popup] {
    auto r = weakRow.lock();
    auto p = popup.lock();
    auto u = weakUser.lock();
    if (r && p && u) p->show(u, r->getTouchEndPosition());
  });
}

void CUserPopup::show(const UserPtr& user, engine::Vec2 at) {
  close();
  if (!user || !_holder) return;
  const long long uid = user->id;
  std::weak_ptr<CUserPopup> weak = weak_from_this();
  auto panel = items::getShowUserPanel([weak, uid](const std::string&) {
    auto self = weak.lock();
    if (!self) return;
    self->close();
    auto me = getCurrentUserData();
    if (!me) return;
    global::loading();
    me->getUserInfo(uid, [weak](int status, const data_manager::CUser::UserInfo& info) {
      global::loadingComplete();
      auto s = weak.lock();
      if (!s || !s->_alive || !s->_alive()) return;
      if (status != 0) return game_tools::showError(status);
      items::showZhenxing(info);
    });
  });
  const engine::Size size = panel->getContentSize();
  engine::Vec2 local = _holder->convertToNodeSpace(at);
  const engine::Size hs = _holder->getContentSize();
  local.x = std::clamp(local.x - size.width / 2, 0.0f, std::max(0.0f, hs.width - size.width));
  local.y = std::clamp(local.y - kPopupBelow, 0.0f, std::max(0.0f, hs.height - size.height));
  panel->setPosition(local);
  panel->setName("pal_user");
  _holder->addChild(panel, 30);
  _panel = panel;
}

void CUserPopup::close() {
  if (auto p = _panel.lock()) p->removeFromParent();
  _panel.reset();
}

CBoard::CBoard(std::shared_ptr<engine::Layout> show, std::shared_ptr<engine::Layout> pal,
               std::shared_ptr<engine::ListView> list, std::shared_ptr<engine::Button> button,
               std::function<bool()> alive)
    : _show(std::move(show)),
      _pal(std::move(pal)),
      _list(std::move(list)),
      _button(std::move(button)),
      _popup(std::make_shared<CUserPopup>(_show, std::move(alive))) {}

void CBoard::reset() {
  park(_show);
  std::weak_ptr<CUserPopup> popup = _popup;
  auto closePopup = [popup] {
    if (auto p = popup.lock()) p->close();
  };
  wt::onTouchUp(_show, closePopup);
  wt::onTouchUp(_pal, closePopup);
}

bool CBoard::open() {
  if (isOpen()) return false;
  unpark(_show);
  setEnabled(_button, false);
  border::setBackGroundImage();
  _list->removeAllItems();
  std::weak_ptr<CBoard> weak = weak_from_this();
  _handle = iUImgr::open([weak] {
    if (auto self = weak.lock()) self->close();
  });
  return true;
}

void CBoard::fill(std::vector<Entry> entries) {
  struct Pending {
    std::vector<Entry> entries;
    std::vector<std::weak_ptr<engine::Layout>> holders;
  };
  auto pending = std::make_shared<Pending>();
  pending->entries = std::move(entries);
  _list->removeAllItems();
  for (const auto& e : pending->entries) {
    auto holder = wt::panel(e.size);
    _list->pushBackCustomItem(holder);
    pending->holders.push_back(holder);
  }
  _list->doLayout();
  std::weak_ptr<engine::ListView> weakList = _list;
  // The rows within a row's height of the view, built once each.
  auto build = [pending, weakList] {
    auto list = weakList.lock();
    if (!list) return;
    const engine::Rect view = list->getViewportInInner();
    for (std::size_t i = 0; i < pending->holders.size(); ++i) {
      auto& e = pending->entries[i];
      auto holder = pending->holders[i].lock();
      if (!e.make || !holder) continue;
      const float bottom = holder->getPositionY() - holder->getAnchorPointInPoints().y;
      const float reach = e.size.height;
      if (bottom + e.size.height + reach < view.origin.y ||
          bottom - reach > view.origin.y + view.size.height)
        continue;
      auto make = std::move(e.make);
      e.make = nullptr;
      if (auto row = make()) {
        row->setAnchorPoint({0, 0});
        row->setPosition(0, 0);
        holder->addChild(row);
      }
    }
  };
  build();
  _list->addEventListener([build](const engine::WidgetPtr&, engine::ScrollView::EventType type) {
    if (type == engine::ScrollView::EventType::SCROLLING) build();
  });
}

void CBoard::close() {
  if (!isOpen()) return;
  _popup->close();
  park(_show);
  setEnabled(_button, true);
  iUImgr::release(_handle);
  _handle = 0;
}

}  // namespace contest_parts
