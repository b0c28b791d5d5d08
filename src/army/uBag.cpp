#include "army/uBag.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "army/prop_detail.h"
#include "common/event.h"
#include "common/global.h"
#include "common/scene_tools.h"
#include "config/res_config.h"
#include "data/data_manager.h"
#include "data/data_manager_login.h"
#include "data/user.h"
#include "engine/action.h"
#include "engine/image_view.h"
#include "engine/layout_reader.h"
#include "engine/weak_ref.h"
#include "widgets/border.h"
#include "widgets/cards.h"
#include "widgets/game_tools.h"
#include "widgets/items.h"
#include "widgets/widget_tools.h"

namespace uBag {

namespace {

namespace MT = event::MessageType;
namespace wt = widget_tools;
using prop_config::PropPtr;

struct BagState {
  engine::WeakRef layer;
  engine::WidgetPtr self;
  std::shared_ptr<engine::ListView> list;
  std::shared_ptr<engine::Button> use;
  std::shared_ptr<engine::Layout> det;
  std::shared_ptr<engine::Layout> detBody;  // what the detail shows, inside pal_det
  std::shared_ptr<engine::Text> info;
  engine::WeakRef chosen;
  // The item used last, from a successful use to the next list build.
  std::optional<int> lastUsed;
  // Counts the openings, so that a reply of an earlier one touches nothing.
  std::uint64_t opening = 0;
  engine::WeakRef show;
};
BagState& BS() {
  static BagState s;
  return s;
}

const char kBagOwner = 0;
const common::ListenerId kBagShowId(&kBagOwner, "uBag.SHOW_GET_JIANGS");

// Where the detail panel puts its parts (points inside pal_det).
constexpr engine::Vec2 kBagTileAt{20, 66};
constexpr float kBagTextX = 200;
constexpr float kBagDescWidth = 280;

bool bagOpen(std::uint64_t opening) {
  return BS().self && BS().opening == opening;
}

std::shared_ptr<data_manager::CUser> bagUser() {
  return getCurrentUserData();
}

void bagShowNothing() {
  auto& s = BS();
  prop_detail::showNothingChosen(*s.det, *s.detBody);
  s.info->setString("");
  s.use->setEnabled(false);
}

// The owned count over what one composition takes, in green once it is enough.
void bagAddPieces(engine::Layout& body, const prop_config::CProp& prop, float x, float y) {
  long long need = prop.config ? prop.config->count : 0;
  bool enough = prop.count >= need;
  auto pieces = wt::text("(" + std::to_string(prop.count) + "/" + std::to_string(need) + ")", "DH",
                         24, wt::color(enough ? "green" : "red"));
  pieces->setName("txt_pieces");
  pieces->setAnchorPoint({0, 0.5f});
  pieces->setPosition(x, y);
  body.addChild(pieces, 3);
}

void bagShowDetail(const PropPtr& prop) {
  auto& s = BS();
  auto user = bagUser();
  s.detBody->removeAllChildren();
  engine::Size size = s.detBody->getContentSize();

  // The big icon and the owned count, the name beside it in its quality's colour.
  auto name = prop_detail::addTileAndName(*s.detBody, prop, true, kBagTileAt,
                                          {kBagTextX, size.height - 26});
  if (prop->isMaterial())
    bagAddPieces(*s.detBody, *prop, kBagTextX + name->getContentSize().width + 8, size.height - 26);
  prop_detail::addDescription(*s.det, *s.detBody, *prop, {kBagTextX, size.height - 50},
                              kBagDescWidth);

  auto from = wt::button(wt::res("BtnTJ"), wt::res("BtnTJT"));
  from->setName("btn_from");
  from->setScale(0.8f);
  from->setPosition(kBagTileAt.x + 79, 34);
  s.detBody->addChild(from, 4);
  wt::onTouchUp(from, [prop] { items::showPropFrom(prop); });

  UseState state = useState(*prop, user ? user->getLevel() : 1);
  s.info->setString(state.info);
  s.use->setEnabled(state.face.has_value());
  if (state.face) {
    std::string face = wt::res(*state.face);
    s.use->loadTextures(face, wt::res(*state.face + "T"), "");
  }
}

void bagClearChoice() {
  auto& s = BS();
  if (auto old = s.chosen.lockAs<engine::Widget>()) prop_detail::markTile(old, false);
  s.chosen.reset();
}

void bagChoose(const engine::WidgetPtr& cell) {
  auto& s = BS();
  PropPtr prop = prop_detail::propOf(cell);
  if (!prop) return;
  if (s.chosen.lock() == cell) {
    bagClearChoice();
    bagShowNothing();
    return;
  }
  bagClearChoice();
  prop_detail::markTile(cell, true);
  s.chosen = engine::WeakRef(cell);
  bagShowDetail(prop);
}

void bagOnCell(const engine::WidgetPtr& sender, engine::Widget::TouchEventType type) {
  if (event::phase(type) != event::EventType::up) return;
  bagChoose(sender);
}

void bagBuildList() {
  auto& s = BS();
  auto user = bagUser();
  s.chosen.reset();
  bagShowNothing();
  std::vector<PropPtr> shown;
  if (user) shown = bagProps(*user);
  game_tools::setListDataForProp(s.list, shown, kMinRows, kRowHeight, kTileOffset,
                                 items::getBagPropItem, bagOnCell);
  if (s.lastUsed) {
    if (auto cell = prop_detail::shownCellOf(s.list, *s.lastUsed)) bagChoose(cell);
    s.lastUsed.reset();
  }
}

void bagOnUse() {
  auto& s = BS();
  auto cell = s.chosen.lockAs<engine::Widget>();
  PropPtr prop = prop_detail::propOf(cell);
  auto user = bagUser();
  if (!prop || !user) return;
  std::size_t jiangs = user->jiangs ? user->jiangs->size() : 0;
  std::size_t bings = user->bings ? user->bings->size() : 0;
  if (auto refusal = capacityRefusal(prop->pid, prop->ptype, jiangs, bings)) {
    items::showTips(*refusal);
    return;
  }
  global::loading();
  const std::uint64_t opening = s.opening;
  const int pid = prop->pid;
  const std::string name = prop->config ? prop->config->name : "";
  user->useProp(pid,
                [opening, pid, name](int status, const data_manager::VisualAwardInfoPtr& gains) {
                  global::loadingComplete();
                  if (status == 0) {
                    if (pid == prop_config::UP.shuangbei) items::showTips(kUsed);
                    game_tools::onUsePropCallBack(gains);
                    gUIEventMgr().dispatchEvent(MT::LOAD_USERINFO);
                    if (!bagOpen(opening)) return;
                    BS().lastUsed = pid;
                    bagBuildList();
                  } else if (status == data_manager::RT.ENoEnoughPartner &&
                             name.find(kChestWord) != std::string::npos) {
                    items::showTips(kNoKey);
                  } else {
                    game_tools::showError(status);
                  }
                });
}

class CBagScreen : public screen_registry::CScreenModule {
 public:
  void getLayout(const engine::NodePtr& parent, const common::EventArgs&) override {
    uBag::getLayout(parent);
  }
  void release() override { uBag::release(); }
};

// ---- the ten-card show ----

void bagAddFaceEffects(engine::Layout& face, const game_config::CCardBase& card) {
  const int colour = card.getColor();
  engine::Size size = face.getContentSize();
  const char* ring = colour == game_config::CLR.Purple   ? "CardQuan4"
                     : colour == game_config::CLR.Orange ? "CardQuan5"
                                                         : nullptr;
  if (ring) {
    const auto& cfg = res_config::ARMATURE[ring];
    if (auto anim = scene_tools::createArmatureNode({cfg.Path, cfg.Node})) {
      anim->setName("ring");
      anim->setPosition(size.width / 2, size.height / 2);
      anim->playWithIndex(0, engine::Armature::kLoopRepeat);
      face.addChild(anim, 10);
    }
  }
  if (colour > game_config::CLR.Green) {
    if (auto light = items::getLightArm()) {
      light->setName("light");
      light->setPosition(size.width / 2, size.height / 2);
      light->setOpacity(120);
      light->setScale(0.5f);
      if (auto c = game_tools::getLevelColor(colour)) light->setColor(*c);
      face.addChild(light, -1);
    }
  }
}

std::shared_ptr<engine::Layout> bagFaceOf(const game_config::CardPtr& card) {
  if (auto jiang = std::dynamic_pointer_cast<game_config::CJiangData>(card))
    return cards::getJiangCard(jiang, true, false);
  if (auto bing = std::dynamic_pointer_cast<game_config::CBingData>(card))
    return cards::getBingCard(bing, true, false);
  return nullptr;
}

// Card i's back turns away, then its face turns on in the same place.
void bagTurnCard(const std::shared_ptr<engine::ImageView>& back, const game_config::CardPtr& card,
                 int i, const std::shared_ptr<engine::Button>& ok, bool okWithThisFace) {
  engine::WeakRef weakBack(back), weakOk(ok);
  auto putFace = [weakBack, weakOk, card, i, okWithThisFace] {
    auto b = weakBack.lock();
    if (!b || !b->getParent()) return;
    if (auto face = bagFaceOf(card)) {
      face->setName("cell" + std::to_string(i));
      face->setAnchorPoint({0.5f, 0.5f});
      face->setPosition(b->getPosition());
      bagAddFaceEffects(*face, *card);
      b->getParent()->addChild(face, b->getLocalZOrder());
      face->runAction(engine::TurnY::create(kTurnTime, 270, 360));
    }
    b->setVisible(false);
    if (okWithThisFace)
      if (auto button = weakOk.lockAs<engine::Button>()) button->setEnabled(true);
  };
  back->runAction(
      engine::Sequence::create({engine::DelayTime::create(kShowWait + kShowStep * i),
                                engine::TurnY::create(kTurnTime, 0, 90),
                                engine::CallFunc::create(putFace), engine::RemoveSelf::create()}));
}

}  // namespace

std::vector<PropPtr> bagProps(const data_manager::CUser& user) {
  std::vector<PropPtr> out;
  if (!user.props) return out;
  // The map is ordered by item id already.
  for (const auto& [pid, prop] : *user.props) {
    if (!prop || !prop->config) continue;
    if (prop->ptype == prop_config::PT.Material && !prop_config::isCanjuan(pid)) continue;
    out.push_back(prop);
  }
  return out;
}

UseState useState(const prop_config::CProp& prop, int lordLevel) {
  if (!prop.getCanUse() || !prop.config) return {kNotUsable, std::nullopt};
  const auto& UP = prop_config::UP;
  if (prop.config->uselevel > lordLevel) return {kLevelTooLow, std::nullopt};
  if (prop.isMaterial()) {
    if (prop.count < prop.config->count) return {kTooFewPieces, std::nullopt};
    return {"", "BtnHC"};
  }
  if (prop.pid == UP.zhaoxian || prop.pid == UP.zhaoxian2) return {"", "BtnZX"};
  if (prop.pid == UP.mubing || prop.pid == UP.mubing2) return {"", "BtnMB"};
  return {"", "BtnUSE"};
}

std::optional<std::string> capacityRefusal(int pid, int ptype, std::size_t jiangs,
                                           std::size_t bings) {
  const auto& UP = prop_config::UP;
  const auto cap = [](int kind) { return static_cast<std::size_t>(kind); };
  if (ptype == prop_config::PT.Lottery || ptype == prop_config::PT.Material) {
    const std::array<int, 5> generals{UP.zhaoxian, UP.zhaoxian2, UP.zhaoxianjuan, UP.zhaoxianjuan2,
                                      UP.mingjiang};
    const std::array<int, 5> soldiers{UP.mubing, UP.mubing2, UP.mubingjuan, UP.mubingjuan2,
                                      UP.jingbing};
    if (std::count(generals.begin(), generals.end(), pid) && jiangs >= cap(prop_config::CN.Jiang))
      return std::string(kCampFull);
    if (std::count(soldiers.begin(), soldiers.end(), pid) && bings >= cap(prop_config::CN.Bing))
      return std::string(kCampFull);
  }
  if (pid == UP.qunying && !prop_config::canOpenQunying(static_cast<int>(jiangs)))
    return std::string(kNeedTenPlaces);
  return std::nullopt;
}

void getLayout(const engine::NodePtr& parent) {
  auto& s = BS();
  ++s.opening;
  s.layer = parent;
  auto frame = border::getBorder(wt::res("TitleBag"));
  s.self = engine::LayoutReader::load("UI/Bag/Bag.ExportJson");
  frame->addChild(s.self, 1);
  parent->addChild(frame);
  s.list = engine::findWidget<engine::ListView>(s.self.get(), "list");
  s.use = engine::findWidget<engine::Button>(s.self.get(), "btn_use");
  s.det = engine::findWidget<engine::Layout>(s.self.get(), "pal_det");
  engine::findWidget<engine::ImageView>(s.self.get(), "img_bg")->loadTexture(wt::res("BackMail"));

  s.detBody = prop_detail::addBody(*s.det);
  s.info = wt::text("", "DH", 22, wt::color("red"));
  s.info->setName("txt_info");
  s.info->setPosition(s.use->getPositionX(), s.use->getPositionY() + 60);
  s.use->getParent()->addChild(s.info, s.use->getLocalZOrder());

  s.use->setEnabled(false);
  wt::onTouchUp(s.use, bagOnUse);
  bagBuildList();
}

void release() {
  auto& s = BS();
  if (auto layer = s.layer.lock()) layer->removeAllChildren();
  auto show = s.show;
  auto opening = s.opening + 1;
  s = BagState{};
  s.opening = opening;
  s.show = show;
}

void load() {
  gUIEventMgr().addListener(MT::SHOW_GET_JIANGS, kBagShowId, [](const common::EventArgs& a) {
    if (const auto* cards = a.tryGet<std::vector<game_config::CardPtr>>(0)) showGetJiangs(*cards);
  });
}

screen_registry::ScreenPtr module() {
  static const screen_registry::ScreenPtr bag = std::make_shared<CBagScreen>();
  return bag;
}

void showGetJiangs(const std::vector<game_config::CardPtr>& given) {
  std::vector<game_config::CardPtr> shown;
  for (const auto& c : given)
    if (c && shown.size() < static_cast<std::size_t>(kShowCards)) shown.push_back(c);

  auto root = std::dynamic_pointer_cast<engine::Layout>(
      engine::LayoutReader::load("UI/Bag/Bag_ZM.ExportJson"));
  if (!root) throw engine::Error("UI/Bag/Bag_ZM.ExportJson: the root is not a panel");
  root->setBackGroundImage(wt::res("BackHecheng"));
  root->setTouchEnabled(true);
  auto pal = engine::findWidget<engine::Layout>(root.get(), "pal_cards");
  auto ok = engine::findWidget<engine::Button>(root.get(), "btn_ok");
  const std::array<std::shared_ptr<engine::ImageView>, kShowCards> backs{
      engine::findWidget<engine::ImageView>(pal.get(), "cell1"),
      engine::findWidget<engine::ImageView>(pal.get(), "cell2"),
      engine::findWidget<engine::ImageView>(pal.get(), "cell3"),
      engine::findWidget<engine::ImageView>(pal.get(), "cell4"),
      engine::findWidget<engine::ImageView>(pal.get(), "cell5"),
      engine::findWidget<engine::ImageView>(pal.get(), "cell6"),
      engine::findWidget<engine::ImageView>(pal.get(), "cell7"),
      engine::findWidget<engine::ImageView>(pal.get(), "cell8"),
      engine::findWidget<engine::ImageView>(pal.get(), "cell9"),
      engine::findWidget<engine::ImageView>(pal.get(), "cell10")};

  ok->setEnabled(false);
  engine::WeakRef weakRoot(root);
  wt::onTouchUp(ok, [weakRoot] {
    if (auto r = weakRoot.lock()) r->removeFromParent();
  });
  const int count = static_cast<int>(shown.size());
  // The OK button comes with the next-to-last face (with the only one, for a single card).
  const int okWith = std::max(1, count - 1);
  for (int i = 1; i <= kShowCards; ++i) {
    const auto& back = backs[static_cast<std::size_t>(i - 1)];
    if (i > count) {
      back->setVisible(false);
      continue;
    }
    bagTurnCard(back, shown[static_cast<std::size_t>(i - 1)], i, ok, i == okWith);
  }
  if (count == 0) ok->setEnabled(true);

  BS().show = engine::WeakRef(root);
  root->setLocalZOrder(kShowZ);
  gUIEventMgr().dispatchEvent(MT::SHOW_MODEWIN, engine::NodePtr(root), kShowZ);
}

namespace testing {
engine::WidgetPtr root() {
  return BS().self;
}
std::shared_ptr<engine::ListView> list() {
  return BS().list;
}
std::shared_ptr<engine::Button> useButton() {
  return BS().use;
}
std::shared_ptr<engine::Layout> detail() {
  return BS().detBody;
}
std::shared_ptr<engine::Text> infoLine() {
  return BS().info;
}
engine::WidgetPtr chosen() {
  return BS().chosen.lockAs<engine::Widget>();
}
engine::WidgetPtr cell(const std::string& name) {
  return prop_detail::builtCell(BS().list, name);
}
engine::WidgetPtr show() {
  auto root = BS().show.lockAs<engine::Widget>();
  return root && root->getParent() ? root : nullptr;
}
void rebuildList() {
  if (BS().self) bagBuildList();
}
void reset() {
  release();
  BS() = BagState{};
}
}  // namespace testing

}  // namespace uBag
