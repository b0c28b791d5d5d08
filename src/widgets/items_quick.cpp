// The spending confirmation, the quick-use panel and the quick-buy panel.
#include <stdexcept>

#include "common/event.h"
#include "common/global.h"
#include "config/shop_config.h"
#include "data/data_manager_login.h"
#include "data/local_data.h"
#include "data/user.h"
#include "engine/check_box.h"
#include "engine/weak_ref.h"
#include "widgets/game_tools.h"
#include "widgets/items.h"
#include "widgets/modal_frame.h"
#include "widgets/widget_tools.h"

namespace items {

namespace wt = widget_tools;
namespace mf = modal_frame;
namespace MT = event::MessageType;

// stName picks the wording and must be one of the names tested here. n is read by the buy, shop
// refresh, visit and hire texts, while the two PVP texts carry fixed amounts (3 and 10) and ignore
// it. unit is read for XIAOFEI_SGML alone, so other callers may pass it empty.
SpendingQuestion spendingQuestion(const std::string& stName, long long n, const std::string& unit) {
  const auto& ST = local_data::ST;
  const std::string N = std::to_string(n);
  const std::string title = "温馨提示";
  if (stName == ST.XIAOFEI_PVP_POWER) return {"全力战斗", "消耗3枚军令，攻击提升至1.5倍"};
  if (stName == ST.XIAOFEI_PVP_REF) return {title, "刷新对手需要消耗 10 元宝, 是否继续?"};
  if (stName == ST.XIAOFEI_BUY1) return {title, "购买该物品需要花费 " + N + " 元宝, 是否继续?"};
  if (stName == ST.XIAOFEI_BUY2) return {title, "购买该物品需要花费 " + N + " 积分, 是否继续?"};
  if (stName == ST.XIAOFEI_SMSD_REF)
    return {title, "刷新神秘商店需要消耗 " + N + " 元宝, 是否继续?"};
  if (stName == ST.XIAOFEI_SGML)
    return {title, "本次拜访需要花费 " + N + " " + unit + ", 是否继续?"};
  if (stName == ST.XIAOFEI_YUANJIANG)
    return {title, "雇佣援将需要消耗 " + N + " 铜板\n(战斗开始时扣除)\n是否继续?"};
  // An unknown name throws instead of returning an empty question, so a new setting name needs its
  // own branch above before it can be used.
  throw std::invalid_argument("no spend is guarded by \"" + stName + "\"");
}

// OK is the one path that stores the setting and runs okCallBack. The close button and a tap on
// the dim panel just close the window, so a tick made before leaving that way is dropped.
void showConfirMBox(const std::string& title, const std::string& txtInfo,
                    std::function<void()> okCallBack, const std::string& stName) {
  auto frame = mf::makeFrame();
  auto& inner = *frame.inner;
  auto window = mf::Window::create(frame.dim, frame.inner);
  wt::onTouchUp(frame.dim, [window] { window->close(); });
  engine::Size s = inner.getContentSize();
  mf::addTitle(inner, title);
  mf::addBody(inner, txtInfo, s.width / 2, 290);

  // The value OK writes: -1 while "下次不再提示" is ticked.
  auto keep = std::make_shared<int>(0);
  auto box = engine::CheckBox::create(wt::res("ComCheck"), wt::res("ComCheckS"));
  box->setName("cb_again");
  box->setPosition(60, 62);
  box->setTouchEnabled(true);
  // The listener and the OK handler share one int through keep, so OK reads the state of the last
  // tick without holding the check box itself.
  box->addEventListener([keep](const std::shared_ptr<engine::CheckBox>& b,
                               engine::CheckBox::EventType) { *keep = b->isSelected() ? -1 : 0; });
  inner.addChild(box, 3);
  auto label = wt::text("下次不再提示", "DH", 22, engine::Color3B::white());
  label->setAnchorPoint({0, 0.5f});
  label->setPosition(90, 62);
  inner.addChild(label, 3);

  auto ok = mf::addButton(inner, mf::ButtonKind::Ok, mf::singleButtonAt());
  // stName is copied into the handler because the caller's string may be gone by the time the
  // player taps.
  wt::onTouchUp(ok, [window, keep, stName, okCallBack] {
    window->closeNow([keep, stName, okCallBack] {
      // The setting is written before okCallBack runs, so a callback that reads it sees the new
      // value. An unticked box writes 0, which getQuickBuyPanel takes as "ask again"; -1 makes it
      // skip the question.
      local_data::setEnabledByName(stName, *keep);
      if (okCallBack) okCallBack();
    });
  });
  auto close = wt::button(wt::res("BtnClose"), wt::res("BtnCloseT"));
  close->setName("btn_close");
  close->setPosition(s.width - 30, s.height - 30);
  inner.addChild(close, 4);
  wt::onTouchUp(close, [window] { window->close(); });
  window->show(mf::Layer::Ui);
}

namespace {

// The panel both quick panels stand on: the caller's title, a close button, the tile in the
// middle on the item cell background and an action button under it.
struct QuickPanel {
  std::shared_ptr<engine::Layout> panel;
  std::shared_ptr<engine::Button> close, action;
};

// A null tile leaves the cell empty. actionKey names two images, the second with a "T" appended:
// "BtnBuy" gives "BtnBuy" and "BtnBuyT", so both keys must exist in the resource table.
QuickPanel quickPanel(const std::string& tips, const engine::WidgetPtr& tile,
                      const std::string& actionKey) {
  QuickPanel q;
  q.panel = engine::Layout::create();
  q.panel->setContentSize({720, 900});
  q.panel->setAnchorPoint({0.5f, 0.5f});
  // With the anchor in the middle, 360 - 720 / 2 and 450 - 900 / 2 are both 0: the panel's lower
  // left corner falls on its parent's origin, and child positions read as positions in the parent.
  q.panel->setPosition(360, 450);
  q.panel->setBackGroundImageMode(engine::Layout::BackGroundImageMode::CENTRE);
  q.panel->setBackGroundImage(wt::res("BackPanel3"));
  q.panel->setTouchEnabled(true);
  auto title = wt::text(tips, "JZ", 34, wt::color("orange"));
  title->setPosition(360, 600);
  q.panel->addChild(title, 2);
  q.close = wt::button(wt::res("BtnClose"), wt::res("BtnCloseT"));
  q.close->setName("btn_close");
  q.close->setPosition(640, 640);
  q.panel->addChild(q.close, 3);
  auto cell = wt::panel({158, 158}, wt::res("ComItemCell"));
  cell->setAnchorPoint({0.5f, 0.5f});
  cell->setPosition(360, 470);
  if (tile) cell->addChild(tile, 1);
  q.panel->addChild(cell, 2);
  q.action = wt::button(wt::res(actionKey), wt::res(actionKey + "T"));
  q.action->setName("btn_action");
  q.action->setPosition(360, 320);
  q.panel->addChild(q.action, 3);
  return q;
}

// Closes a quick panel once; it is removed at the end of its animation.
void closePanel(const engine::WeakRef& weak, std::function<void()> after = {}) {
  // The reference is weak because server replies can arrive after the panel has gone. A missing
  // panel, or one already marked "closing", makes the call return at once, and its `after` is then
  // not run.
  auto panel = weak.lockAs<engine::Widget>();
  if (!panel || panel->hasField("closing")) return;
  panel->setField("closing", true);
  game_tools::animationClose(panel, [weak, after = std::move(after)] {
    // The panel is looked up again since its parent may have dropped it during the animation.
    // `after` runs either way, once the panel is out of the tree.
    if (auto p = weak.lock()) p->removeFromParent();
    if (after) after();
  });
}

}  // namespace

// closeCallback belongs to the close button; a finished use runs callback instead, whether it
// succeeded or not. A null prop still gives a panel, with an empty cell and an action button that
// does nothing. The panel is returned without a parent, so the caller has to add it.
std::shared_ptr<engine::Layout> getQuickUsePanel(
    const PropPtr& prop, const std::string& tips,
    std::function<void(const std::shared_ptr<data_manager::VisualAwardInfo>&)> callback,
    std::function<void()> closeCallback) {
  QuickPanel q = quickPanel(tips, prop ? getPropItemBig(prop) : nullptr, "BtnUSE");
  engine::WeakRef weak(q.panel);
  wt::onTouchUp(q.close, [weak, closeCallback] { closePanel(weak, closeCallback); });
  // A strong pointer to the button inside its own touch handler would make the button keep itself
  // alive.
  std::weak_ptr<engine::Button> use = q.action;
  wt::onTouchUp(q.action, [weak, use, prop, callback] {
    auto user = getCurrentUserData();
    if (!prop || !prop->config || !user) return;
    // This stops a second tap from using another item while the request is under way. The button
    // is not enabled again because the reply closes the panel on success and on failure alike.
    if (auto b = use.lock()) b->setTouchEnabled(false);
    global::loading();
    user->useProp(prop->config->pid,
                  [weak, callback](int status, data_manager::VisualAwardInfoPtr data) {
                    if (status == 0) {
                      gUIEventMgr().dispatchEvent(MT::LOAD_USERINFO);
                      game_tools::onUsePropCallBack(data);
                    } else {
                      game_tools::showError(status);
                      data = nullptr;
                    }
                    // On failure data has been set to null above, so callback must accept null and
                    // can tell the two outcomes apart by it.
                    if (callback) callback(data);
                    closePanel(weak);
                    global::loadingComplete();
                  });
  });
  game_tools::animationOpen(q.panel);
  return q.panel;
}

// callback runs only when everything asked for has succeeded: the purchase alone when use is
// false, the purchase and the use after it when use is true. A pid with no shop row gives a panel
// with an empty cell, and its action button does nothing.
std::shared_ptr<engine::Layout> getQuickBuyPanel(int pid, const std::string& tips, bool use,
                                                 std::function<void()> callback) {
  auto row = shop_config::getNormalPropByID(pid);
  QuickPanel q =
      quickPanel(tips, row ? getStorePropItem(row, true) : nullptr, use ? "BtnBY" : "BtnBuy");
  auto note = wt::text("(商城出售)", "DH", 20, wt::color("huibai"));
  note->setAnchorPoint({0, 0.5f});
  note->setPosition(470, 320);
  q.panel->addChild(note, 3);
  engine::WeakRef weak(q.panel);
  wt::onTouchUp(q.close, [weak] { closePanel(weak); });

  // Kept apart from the tap handler because it has two callers: the tap itself, and OK in the
  // confirmation box, by which time the panel may already be gone. Hence the weak reference and
  // the fresh look at the current user.
  auto purchase = [weak, pid, use, callback] {
    auto user = getCurrentUserData();
    if (!user) return;
    global::loading();
    user->buyNormalProp(pid, 1, [weak, pid, use, callback](int status) {
      // The buy request's loading state ends here first, because the use request below starts and
      // ends one of its own.
      global::loadingComplete();
      if (status != 0) {
        game_tools::showError(status);
      } else if (!use) {
        gUIEventMgr().dispatchEvent(MT::LOAD_USERINFO);
        showTips("购买成功!");
        if (callback) callback();
      } else if (auto buyer = getCurrentUserData()) {
        global::loading();
        buyer->useProp(pid, [callback](int used, data_manager::VisualAwardInfoPtr) {
          if (used == 0) {
            gUIEventMgr().dispatchEvent(MT::LOAD_USERINFO);
            showTips("购买并使用成功");
            if (callback) callback();
          } else {
            game_tools::showError(used);
          }
          global::loadingComplete();
        });
      }
      // Reached whatever the status, and without waiting for the reply to the use request. If the
      // confirmation path has closed the panel already, this call does nothing.
      closePanel(weak);
    });
  };
  wt::onTouchUp(q.action, [weak, row, purchase] {
    if (!row) return;
    // A refusal holds the text to show. It is checked before the question, so a player who can't
    // pay isn't asked to confirm, and the panel stays open.
    if (auto refusal = game_tools::checkMoney(*row, 1)) {
      showTips(*refusal, 1);
      return;
    }
    // 0 means the player still wants to be asked; any other value, such as the -1 stored by
    // showConfirMBox, buys straight away.
    if (local_data::getEnabledByName(local_data::ST.XIAOFEI_BUY1) == 0) {
      closePanel(weak);
      // A price of 50 fills the text with "需要花费 50 元宝". Leaving the box by any way but OK buys
      // nothing, as purchase is handed over as its OK callback.
      auto question = spendingQuestion(local_data::ST.XIAOFEI_BUY1, row->price);
      showConfirMBox(question.title, question.text, purchase, local_data::ST.XIAOFEI_BUY1);
    } else {
      purchase();
    }
  });
  game_tools::animationOpen(q.panel);
  return q.panel;
}

}  // namespace items
