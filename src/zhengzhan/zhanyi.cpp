#include "zhengzhan/zhanyi.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "common/event.h"
#include "common/global.h"
#include "common/logger.h"
#include "common/scene_tools.h"
#include "config/prop_config.h"
#include "config/res_config.h"
#include "data/data_manager_login.h"
#include "data/user.h"
#include "engine/action.h"
#include "engine/armature.h"
#include "engine/button.h"
#include "engine/image_view.h"
#include "engine/layout_reader.h"
#include "engine/loading_bar.h"
#include "engine/text.h"
#include "engine/weak_ref.h"
#include "modules/sweep_data.h"
#include "widgets/border.h"
#include "widgets/cards.h"
#include "widgets/game_tools.h"
#include "widgets/iUImgr.h"
#include "widgets/widget_tools.h"
#include "zhengzhan/battle_launch.h"
#include "zhengzhan/config.h"
#include "zhengzhan/mFightHelp.h"

namespace zhanyi {

namespace {

namespace MT = event::MessageType;
namespace wt = widget_tools;
using chapter_config::BarrierPtr;
using chapter_config::ChapterPtr;
using items::CBarrierRow;
using items::CChapterRow;

constexpr float kPressed = 0.95f;
constexpr double kTipTime = 2;
constexpr int kCampLimit = 40;
constexpr float kPanelHidden = 720;
// Where the help panel stands in the detail.
constexpr engine::Vec2 kHelpAt{20, 300};

struct ZState {
  engine::WidgetPtr root;  // kept alive while the screen stands
  engine::WeakRef border;
  std::shared_ptr<engine::Layout> main, barrier, config, det;
  std::shared_ptr<engine::ListView> chapters, stages, drops;
  std::shared_ptr<engine::Button> putong, jingying, fight, zhenxing;
  std::vector<std::weak_ptr<CBarrierRow>> rows;  // from the bottom
  engine::WeakRef starPanel, quickPanel, detailRow;
  std::vector<engine::WeakRef> boxes, generals;
  int kind = KindTable::putong;
  ChapterPtr chapter;
  BarrierPtr stage;
  mFightHelp::FightHelpPtr help;
  double rememberedProgress = 0;
  bool detailOpen = false;
  iUImgr::Handle releaseHandle = 0, listHandle = 0, detailHandle = 0;
  // Counts the stage-list builds, so that a chain of an older list does nothing.
  unsigned build = 0;
};
ZState& ZS() {
  static ZState s;
  return s;
}

const char kZhanyiOwner = 0;
const common::ListenerId kZhanyiId(&kZhanyiOwner, "zhanyi");

double zhanyiProgress() {
  auto user = getCurrentUserData();
  return user ? user->userNumOr("progress", 0) : 0;
}

bool zhanyiOpen() {
  return static_cast<bool>(ZS().root);
}

void zhanyiShow(const std::shared_ptr<engine::Layout>& shown) {
  auto& s = ZS();
  for (const auto& p : {s.main, s.barrier, s.config}) {
    if (!p) continue;
    p->stopAllActions();
    if (p == shown) {
      p->setVisible(true);
      scene_tools::slideTo(p, 0, 0, kSlide);
    } else {
      p->setPosition(kPanelHidden, 0);
      p->setVisible(false);
    }
  }
}

// ---- chapter list ----

void zhanyiSelectKind(int kind);
void zhanyiBuildStages();
void zhanyiShowChapters();

void zhanyiCloseStageList() {
  auto& s = ZS();
  iUImgr::release(s.listHandle);
  s.listHandle = 0;
  if (auto p = s.starPanel.lock()) p->removeFromParent();
  ++s.build;
  zhanyiShowChapters();
}

void zhanyiEnterChapter(const ChapterPtr& chapter) {
  auto& s = ZS();
  s.rememberedProgress = zhanyiProgress();
  s.chapter = chapter;
  zhanyiSelectKind(KindTable::putong);
  iUImgr::release(s.listHandle);
  s.listHandle = iUImgr::open(zhanyiCloseStageList);
}

// A row's press: selected and shrunk while held, restored on up (which then acts, with the
// page-turn sound) or on cancel.
template <class Row, class F>
void zhanyiPressRow(const std::shared_ptr<Row>& row, int phase, F onUp) {
  if (!row) return;
  if (phase == event::EventType::began) {
    row->sel();
    row->setScale(kPressed);
    return;
  }
  if (phase != event::EventType::up && phase != event::EventType::cancel) return;
  row->clear();
  row->setScale(1);
  if (phase != event::EventType::up) return;
  scene_tools::playEffect(res_config::RES["MusicTurn"], false);
  onUp();
}

void zhanyiOnChapter(const std::shared_ptr<CChapterRow>& row, int phase) {
  zhanyiPressRow(row, phase, [&row] {
    auto* chapter = row->fieldAs<ChapterPtr>("object");
    if (chapter && *chapter) zhanyiEnterChapter(*chapter);
  });
}

void zhanyiShowChapters() {
  auto& s = ZS();
  if (!zhanyiOpen()) return;
  border::setBackGroundImage();
  s.chapters->removeAllItems();
  const int count = chapter_config::getBarriersCount();
  const long long current =
      std::min<long long>(static_cast<long long>(zhanyiProgress()) + 1, count);
  const int reached = chapter_config::getChapterIDByBarrierID(current);
  for (int c = 1; c <= reached; ++c) {
    auto row = std::dynamic_pointer_cast<CChapterRow>(
        items::getChapterListItem(chapter_config::getChapterByID(c), false));
    if (!row) continue;
    std::weak_ptr<CChapterRow> weak = row;
    row->addTouchEventListener([weak](const engine::WidgetPtr&, engine::Widget::TouchEventType t) {
      zhanyiOnChapter(weak.lock(), event::phase(t));
    });
    s.chapters->insertCustomItem(row, 0);
  }
  if (auto next = chapter_config::getChapterByID(reached + 1)) {
    if (auto row = items::getChapterListItem(next, true)) {
      row->setTouchEnabled(false);
      s.chapters->insertCustomItem(row, 0);
    }
  }
  zhanyiShow(s.main);
}

// ---- stage list ----

void zhanyiTabLook() {
  auto& s = ZS();
  const bool normal = s.kind == KindTable::putong;
  s.putong->setTouchEnabled(!normal);
  s.putong->setBright(!normal);
  s.jingying->setTouchEnabled(normal);
  s.jingying->setBright(normal);
}

void zhanyiSelectKind(int kind) {
  auto& s = ZS();
  s.kind = kind;
  zhanyiTabLook();
  zhanyiShow(s.barrier);
  zhanyiBuildStages();
}

void zhanyiDimSweep(CBarrierRow& row) {
  if (auto b = row.sweepButton()) {
    b->setTouchEnabled(false);
    b->setBright(false);
  }
}

void zhanyiOpenDetail(const std::shared_ptr<CBarrierRow>& row);

void zhanyiOnStage(const std::shared_ptr<CBarrierRow>& row, int phase) {
  zhanyiPressRow(row, phase, [&row] { zhanyiOpenDetail(row); });
}

bool zhanyiCurrent(unsigned build) {
  return zhanyiOpen() && ZS().build == build;
}

void zhanyiClaimBox(int box, const engine::WeakRef& boxRef, const engine::WeakRef& glow) {
  auto& s = ZS();
  if (!s.chapter) return;
  global::loading();
  sweep_data::getBSAwards(
      s.chapter->nIndex, box,
      [boxRef, glow](int status, const data_manager::VisualAwardInfoPtr& awards) {
        global::loadingComplete();
        if (status != 0) return;
        game_tools::onUsePropCallBack(awards);
        if (auto g = glow.lock()) g->removeFromParent();
        if (auto b = boxRef.lockAs<engine::Widget>()) {
          b->setColor({110, 110, 110});
          b->setTouchEnabled(false);
        }
      });
}

void zhanyiStarPanel(int total, const std::vector<double>& boxes) {
  auto& s = ZS();
  if (auto old = s.starPanel.lock()) old->removeFromParent();
  auto panel = wt::panel({680, 120});
  panel->setPosition(20, 190);
  const float ratio = std::clamp(static_cast<float>(total) / 60.0f, 0.0f, 1.0f);
  // The bar from x 120 to 560, each box standing over its share of 60 stars.
  constexpr float kBarX = 120, kBarW = 440, kBarY = 30;
  auto back = wt::image("Image/Zhanyi/bar_back.png");
  back->setAnchorPoint({0, 0.5f});
  back->setPosition(kBarX, kBarY);
  panel->addChild(back, 1);
  auto bar = engine::LoadingBar::create("Image/Zhanyi/bar.png", ratio * 100);
  bar->setAnchorPoint({0, 0.5f});
  bar->setPosition(kBarX, kBarY);
  panel->addChild(bar, 2);
  auto star = wt::frameSprite(wt::res("CardStar"));
  star->setPosition(30, 80);
  panel->addChild(star, 2);
  auto text = wt::text(std::to_string(total) + "/60", "DH", 24, engine::Color3B::white());
  text->setAnchorPoint({0, 0.5f});
  text->setPosition(14, kBarY);
  wt::outline(*text, wt::color("brown"));
  panel->addChild(text, 2);
  s.boxes.clear();
  for (int i = 1; i <= 3; ++i) {
    auto box = wt::image("Image/Zhanyi/box.png");
    const float x = kBarX + kBarW * static_cast<float>(kBoxStars[i - 1]) / 60.0f - 40;
    box->setPosition(x, 82);
    panel->addChild(box, 3);
    auto label = wt::text(std::to_string(kBoxStars[i - 1]), "DH", 20, engine::Color3B::white());
    label->setAnchorPoint({0, 0.5f});
    label->setPosition(x + 38, 62);
    wt::outline(*label, wt::color("brown"));
    panel->addChild(label, 4);
    s.boxes.emplace_back(box);
    const bool claimed = static_cast<std::size_t>(i) <= boxes.size() && boxes[i - 1] == 1;
    if (claimed || kBoxStars[i - 1] > total) {
      box->setColor({110, 110, 110});
      continue;
    }
    const auto& cfg = res_config::ARMATURE["SBLQ"];
    auto glow = scene_tools::createArmatureNode({cfg.Path, cfg.Node});
    engine::WeakRef glowRef;
    if (glow) {
      glow->setPosition(box->getPosition());
      glow->playDefault(engine::Armature::kLoopRepeat);
      panel->addChild(glow, 2);
      glowRef = glow;
    }
    engine::WeakRef boxRef(box);
    wt::onTouchUp(box, [i, boxRef, glowRef] { zhanyiClaimBox(i, boxRef, glowRef); });
  }
  s.barrier->addChild(panel, 5);
  s.starPanel = panel;
}

// The stars of both kinds over `numbers`, then the box statuses and the star panel.
void zhanyiStarChain(unsigned build, int first, int last) {
  const bool elite = ZS().kind == KindTable::jingying;
  const int chapterId = ZS().chapter ? ZS().chapter->nIndex : 0;
  sweep_data::getBarrierStar(
      first, last, elite,
      [build, first, last, elite, chapterId](int status, std::vector<common_tools::Json> stars) {
        if (status != 0 || !zhanyiCurrent(build)) return;
        int total = 0;
        try {
          auto& rows = ZS().rows;
          for (std::size_t n = 0; n < stars.size() && n < rows.size(); ++n) {
            auto row = rows[n].lock();
            if (!row) continue;
            auto v = common_tools::readWhole<int>(stars[n]).value_or(0);
            row->showStar(v, true);
            if (v > 0) total += v;
            if (auto count = row->jyCount(); count && *count <= 0) zhanyiDimSweep(*row);
          }
        } catch (const std::exception& e) {
          logger::warn(std::string("campaign stars left out: ") + e.what());
          return;
        }
        sweep_data::getBarrierStar(
            first, last, !elite,
            [build, total, chapterId](int other, std::vector<common_tools::Json> more) {
              if (other != 0 || !zhanyiCurrent(build)) return;
              int sum = total;
              for (const auto& v : more)
                sum += std::max(0, common_tools::readWhole<int>(v).value_or(0));
              sweep_data::getBSAwardsInfo(
                  chapterId, [build, sum](int st, std::vector<double> boxes) {
                    if (st != 0 || !zhanyiCurrent(build)) return;
                    try {
                      zhanyiStarPanel(sum, boxes);
                    } catch (const std::exception& e) {
                      logger::warn(std::string("campaign star panel left out: ") + e.what());
                    }
                  });
            });
      });
}

void zhanyiEliteCounts(unsigned build, const std::vector<int>& numbers) {
  auto user = getCurrentUserData();
  if (!user) return;
  const long long allowed = user->getVIPPrivils()->DailyPVEJingYing;
  user->getDailyJYs(numbers, [build, allowed](int status, std::vector<long long> counts) {
    if (status != 0 || !zhanyiCurrent(build)) return;
    auto& rows = ZS().rows;
    for (std::size_t n = 0; n < counts.size() && n < rows.size(); ++n) {
      auto row = rows[n].lock();
      if (!row) continue;
      const long long left = allowed - counts[n];
      row->showCount(left);
      if (left <= 0) zhanyiDimSweep(*row);
    }
  });
}

void zhanyiBuildStages() {
  auto& s = ZS();
  if (!s.chapter || !zhanyiOpen()) return;
  const bool elite = s.kind == KindTable::jingying;
  border::setBackGroundImage(elite ? s.chapter->getChapterBackGroundHard()
                                   : s.chapter->getChapterBackGroundNormal());
  s.stages->removeAllItems();
  if (auto p = s.starPanel.lock()) p->removeFromParent();
  s.rows.clear();
  const unsigned build = ++s.build;
  const long long stop = static_cast<long long>(zhanyiProgress()) + 2;
  const auto* list = elite ? chapter_config::getJingYingBarriers(s.chapter)
                           : chapter_config::getNormalBarriers(s.chapter);
  std::vector<int> numbers;
  if (list) {
    for (const auto& stage : *list) {
      if (!stage) continue;
      stage->lock = false;
      numbers.push_back(stage->nIndex);
      const bool isStop = stage->nIndex == stop;
      if (isStop) stage->lock = true;
      if (isStop && elite) break;
      auto row = std::dynamic_pointer_cast<CBarrierRow>(items::getBarrierListItem(stage));
      if (!row) continue;
      if (isStop) {
        row->setTouchEnabled(false);
      } else {
        std::weak_ptr<CBarrierRow> weak = row;
        row->addTouchEventListener(
            [weak](const engine::WidgetPtr&, engine::Widget::TouchEventType t) {
              zhanyiOnStage(weak.lock(), event::phase(t));
            });
      }
      s.stages->insertCustomItem(row, 0);
      s.rows.push_back(row);
      if (isStop) break;
    }
  }
  if (numbers.empty()) return;
  zhanyiStarChain(build, numbers.front(), numbers.back());
  if (elite) zhanyiEliteCounts(build, numbers);
}

// ---- stage detail ----

void zhanyiClearDetail() {
  auto& s = ZS();
  mFightHelp::release();
  if (auto q = s.quickPanel.lock()) q->removeFromParent();
  if (auto r = s.detailRow.lock()) r->removeFromParent();
  for (auto& g : s.generals)
    if (auto n = g.lock()) n->removeFromParent();
  s.generals.clear();
  s.drops->removeAllItems();
  s.detailOpen = false;
  iUImgr::release(s.detailHandle);
  s.detailHandle = 0;
}

// Back from the detail: the stage list again, rebuilt on the next frame (a screen switch
// empties the back stack from the top, and would otherwise ask for a list it then drops).
void zhanyiCloseDetail() {
  auto& s = ZS();
  zhanyiClearDetail();
  zhanyiTabLook();
  zhanyiShow(s.barrier);
  s.stages->removeAllItems();
  const unsigned build = ++s.build;
  scene_tools::delayCall(0, [build] {
    if (zhanyiCurrent(build) && !ZS().detailOpen) zhanyiBuildStages();
  });
}

void zhanyiFightState(bool offerPanel);

void zhanyiForagePanel() {
  auto& s = ZS();
  auto user = getCurrentUserData();
  if (!user) return;
  std::shared_ptr<engine::Layout> panel;
  auto again = [] {
    if (zhanyiOpen() && ZS().detailOpen) zhanyiFightState(false);
  };
  auto held = [&user](int pid) {
    if (!user->props) return prop_config::PropPtr();
    auto it = user->props->find(pid);
    return it != user->props->end() && it->second && it->second->count > 0 ? it->second
                                                                           : prop_config::PropPtr();
  };
  if (auto p = held(prop_config::UP.liangcao)) {
    panel = items::getQuickUsePanel(p, kForageShort, [again](const auto&) { again(); });
  } else if (auto p2 = held(prop_config::UP.liangcao2)) {
    panel = items::getQuickUsePanel(p2, kForageShort, [again](const auto&) { again(); });
  } else {
    auto privils = user->getVIPPrivils();
    if (privils->DailyBuyGJLCB - privils.getCurrBuyGJLCB().value_or(0) > 0)
      panel = items::getQuickBuyPanel(prop_config::UP.liangcao2, kForageShort, true, again);
  }
  if (!panel) return;
  panel->setPosition(360, 620);
  s.config->addChild(panel, 20);
  s.quickPanel = panel;
}

void zhanyiSetFight(bool on) {
  auto& s = ZS();
  s.fight->setTouchEnabled(on);
  s.fight->setBright(on);
}

void zhanyiFightState(bool offerPanel) {
  auto& s = ZS();
  auto user = getCurrentUserData();
  if (!s.stage || !user) return;
  if (s.stage->bIsJingYing) {
    auto count =
        data_manager::readNumber(s.stage->screenData.value("jyCount", common_tools::Json()));
    if (count && *count <= 0) {
      zhanyiSetFight(false);
      return;
    }
  }
  if (user->userNumOr("forage", 0) < s.stage->dInForage) {
    zhanyiSetFight(false);
    if (offerPanel) zhanyiForagePanel();
    return;
  }
  zhanyiSetFight(true);
}

void zhanyiOpenDetail(const std::shared_ptr<CBarrierRow>& from) {
  auto& s = ZS();
  auto stage = from ? from->barrier() : nullptr;
  if (!stage) return;
  s.stage = stage;
  stage->screenData["star"] = from->star().value_or(0);
  if (auto count = from->jyCount()) {
    stage->screenData["jyCount"] = *count;
  } else {
    stage->screenData.erase("jyCount");
  }
  if (auto p = s.starPanel.lock()) p->removeFromParent();
  ++s.build;
  // 1. The panel, a fresh fight-help record and help panel.
  zhanyiShow(s.config);
  s.detailOpen = true;
  s.help = nullptr;
  mFightHelp::getLayout(s.config, kHelpAt);
  // 2. The stage's row slides in from the left.
  if (auto row = std::dynamic_pointer_cast<CBarrierRow>(items::getBarrierListItem(stage))) {
    row->setTouchEnabled(false);
    row->showStar(from->star(), false);
    if (stage->bIsJingYing) {
      if (auto count = from->jyCount()) row->showCount(*count);
    }
    const engine::Size size = s.det->getContentSize();
    row->setPosition(-400, size.height - 90);
    row->runAction(engine::EaseBackOut::create(
        engine::MoveTo::create(0.4, {size.width / 2, size.height - 90})));
    s.det->addChild(row, 2);
    s.detailRow = row;
  }
  // 3. The enemy generals in slots 1 to 4.
  stage->fetchBingsAndJiangs();
  if (auto generals = stage->getUsingJiangs()) {
    for (std::size_t slot = 0; slot < generals->size() && slot < 4; ++slot) {
      const auto& j = (*generals)[slot];
      if (!j) continue;
      auto card = cards::getJiangZX(j);
      if (!card) continue;
      card->setScale(0.75f);
      card->setPosition(20 + 165.0f * static_cast<float>(slot), 10);
      s.det->addChild(card, 1);
      s.generals.emplace_back(card);
    }
  }
  // 4. The drops at 80 %.
  for (const auto& prop : stage->getOutProps()) {
    auto tile = items::getPropItemBig(prop);
    if (!tile) continue;
    auto cell = wt::panel({130, 130});
    tile->setScale(0.8f);
    tile->setPosition(2, 2);
    cell->addChild(tile);
    cell->setTouchEnabled(true);
    wt::onTouchUp(cell, [prop] {
      if (prop->ptype == prop_config::PT.BingJiang) {
        if (auto card = prop->changeToBJ())
          gUIEventMgr().dispatchEvent(MT::OPEN_MODULE, res_config::UIID.bingjing, card, true);
      } else {
        items::showProp(prop);
      }
    });
    s.drops->pushBackCustomItem(cell);
  }
  // 5, 6. The fight button.
  zhanyiFightState(true);
  // 7.
  iUImgr::release(s.detailHandle);
  s.detailHandle = iUImgr::open(zhanyiCloseDetail);
}

void zhanyiLaunch() {
  auto& s = ZS();
  if (!s.stage) return;
  battle_launch::Launch l;
  l.mode = battle_launch::Mode::Campaign;
  l.stage = s.stage;
  l.onStarted = [] { ZS().help = nullptr; };
  l.beforeInit = [] {
    if (!zhanyiOpen()) return;
    zhanyiClearDetail();
    zhanyiTabLook();
    zhanyiShow(ZS().barrier);
  };
  battle_launch::launch(std::move(l));
}

void zhanyiOnFight() {
  auto user = getCurrentUserData();
  if (!user || !ZS().stage) return;
  if (user->jiangs && user->jiangs->size() >= kCampLimit) {
    items::showTips(kCampFull, kTipTime);
    return;
  }
  mFightHelp::settle(ZS().help, zhanyiLaunch);
}

// ---- events ----

std::shared_ptr<CChapterRow> zhanyiChapterRow(int chapterId) {
  auto& s = ZS();
  if (!zhanyiOpen()) return nullptr;
  for (const auto& item : s.chapters->getItems()) {
    auto row = std::dynamic_pointer_cast<CChapterRow>(item);
    auto* chapter = row ? row->fieldAs<ChapterPtr>("object") : nullptr;
    if (chapter && *chapter && (*chapter)->nIndex == chapterId) return row;
  }
  return nullptr;
}

void zhanyiTapChapter(const std::shared_ptr<CChapterRow>& row) {
  zhanyiOnChapter(row, event::EventType::began);
  zhanyiOnChapter(row, event::EventType::up);
}

void zhanyiOnBattleReturn(const common::EventArgs& a) {
  auto& s = ZS();
  if (a.has(0) || !zhanyiOpen() || !s.chapter) return;
  if (s.detailOpen) zhanyiClearDetail();
  zhanyiSelectKind(s.kind);
  const double progress = zhanyiProgress();
  const double remembered = s.rememberedProgress;
  s.rememberedProgress = progress;
  if (progress <= remembered) return;
  const long long next = static_cast<long long>(progress) + 1;
  if (next > chapter_config::getBarriersCount()) return;
  const int chapterId = chapter_config::getChapterIDByBarrierID(next);
  auto chapter = chapter_config::getChapterByID(chapterId);
  const auto* stages = chapter ? chapter_config::getNormalBarriers(chapter) : nullptr;
  if (!stages || stages->empty() || stages->front()->nIndex != next) return;
  items::showMessageBox(kUnlockTitle, "恭喜您解锁新章节\n" + chapter->sName + "\n\n是否立刻前往？",
                        [chapterId] {
                          if (!zhanyiOpen()) return;
                          iUImgr::close();
                          zhanyiTapChapter(zhanyiChapterRow(chapterId));
                        });
}

void zhanyiOnSaodangOver(const common::EventArgs& a) {
  const auto* stage = a.tryGet<BarrierPtr>(0);
  if (!stage || !*stage || !(*stage)->bIsJingYing || !zhanyiOpen()) return;
  for (auto& weak : ZS().rows) {
    auto row = weak.lock();
    if (!row || row->barrier() != *stage) continue;
    auto count = row->jyCount();
    if (!count) return;
    row->showCount(*count - 1);
    if (*count - 1 < 1) zhanyiDimSweep(*row);
    return;
  }
}

void zhanyiOnNewbieClick(const common::EventArgs&) {
  auto& s = ZS();
  if (!zhanyiOpen() || s.stages->getItemCount() < 2) return;
  auto row = std::dynamic_pointer_cast<CBarrierRow>(s.stages->getItem(1));
  zhanyiOnStage(row, event::EventType::began);
  zhanyiOnStage(row, event::EventType::up);
}

void zhanyiRelease();

class CZhanyi : public hub::CMode {
 public:
  engine::WidgetPtr getEntry() override {
    return hub::makeEntry(zhengzhan_config::config().RES("EntryZY"));
  }

  void getLayout(const std::shared_ptr<engine::Layout>& border) override {
    if (zhanyiOpen()) zhanyiRelease();
    auto& s = ZS();
    s.root = engine::LayoutReader::load("UI/Zhanyi/Zhanyi.ExportJson");
    s.main = engine::findWidget<engine::Layout>(s.root.get(), "pal_main");
    s.barrier = engine::findWidget<engine::Layout>(s.root.get(), "pal_barrier");
    s.config = engine::findWidget<engine::Layout>(s.root.get(), "pal_config");
    s.det = engine::findWidget<engine::Layout>(s.root.get(), "pal_det");
    s.chapters = engine::findWidget<engine::ListView>(s.main.get(), "list");
    s.stages = engine::findWidget<engine::ListView>(s.barrier.get(), "list");
    s.drops = engine::findWidget<engine::ListView>(s.config.get(), "list_prop");
    s.putong = engine::findWidget<engine::Button>(s.root.get(), "btn_putong");
    s.jingying = engine::findWidget<engine::Button>(s.root.get(), "btn_jingying");
    s.fight = engine::findWidget<engine::Button>(s.root.get(), "btn_fight");
    s.zhenxing = engine::findWidget<engine::Button>(s.root.get(), "btn_zhenxing");
    border->addChild(s.root, 1);
    s.border = border;
    border::setTitle(res_config::RES["TitleZhanyi"]);
    s.kind = KindTable::putong;
    s.rememberedProgress = zhanyiProgress();

    wt::onTouchUp(s.putong, [] { zhanyiSelectKind(KindTable::putong); });
    wt::onTouchUp(s.jingying, [] { zhanyiSelectKind(KindTable::jingying); });
    wt::onTouchUp(s.fight, zhanyiOnFight);
    wt::onTouchUp(s.zhenxing,
                  [] { gUIEventMgr().dispatchEvent(MT::OPEN_MODULE, res_config::UIID.zhenxing); });
    zhanyiShowChapters();

    auto& bus = gUIEventMgr();
    bus.addListener(MT::FIGHT_HELP, kZhanyiId, [](const common::EventArgs& a) {
      if (const auto* r = a.tryGet<mFightHelp::FightHelpPtr>(0)) ZS().help = *r;
    });
    bus.addListener(MT::BATTLE_RETURN, kZhanyiId, zhanyiOnBattleReturn);
    bus.addListener(MT::SAODANG_OVER, kZhanyiId, zhanyiOnSaodangOver);
    auto user = getCurrentUserData();
    if (user && user->isNewBie().value_or(false))
      bus.addListener(MT::NEWBIE_CLICK_BARRIER, kZhanyiId, zhanyiOnNewbieClick);
    s.releaseHandle = iUImgr::open(zhanyiRelease);
  }

  void release() override { zhanyiRelease(); }
  bool isOpen() const override { return zhanyiOpen(); }
};

void zhanyiRelease() {
  auto& s = ZS();
  if (!zhanyiOpen()) return;
  gUIEventMgr().dispatchEvent(MT::ACTIVITY_CLOSE);
  auto& bus = gUIEventMgr();
  for (auto e : {MT::FIGHT_HELP, MT::BATTLE_RETURN, MT::SAODANG_OVER, MT::NEWBIE_CLICK_BARRIER})
    bus.removeListener(e, kZhanyiId);
  mFightHelp::release();
  s.root->removeFromParent();
  for (auto h : {s.detailHandle, s.listHandle, s.releaseHandle}) iUImgr::release(h);
  const unsigned build = s.build + 1;
  s = ZState{};
  s.build = build;
}

void zhanyiGoto(const common::EventArgs& a) {
  gUIEventMgr().dispatchEvent(MT::OPEN_ZHENGZHAN, std::string(zhengzhan_config::kCampaign));
  auto& s = ZS();
  if (!zhanyiOpen() || !a.has(0)) return;
  auto row = zhanyiChapterRow(a.getOr<int>(0, 0));
  if (!row) return;
  if (row->locked()) {
    items::showTips(kChapterLocked, kTipTime);
    return;
  }
  zhanyiTapChapter(row);
  if (a.getOr<bool>(2, false)) zhanyiSelectKind(KindTable::jingying);
  if (!a.has(1)) return;
  const int stageId = a.getOr<int>(1, 0);
  if (stageId > zhanyiProgress() + 1) {
    items::showTips(kStageLocked, kTipTime);
    return;
  }
  const auto& listed = s.stages->getItems();
  for (std::size_t i = 0; i < listed.size(); ++i) {
    auto r = std::dynamic_pointer_cast<CBarrierRow>(listed[i]);
    if (!r || !r->barrier() || r->barrier()->nIndex != stageId) continue;
    const float percent = 100.0f * static_cast<float>(i) / static_cast<float>(listed.size());
    std::weak_ptr<engine::ListView> list = s.stages;
    std::weak_ptr<CBarrierRow> weak = r;
    scene_tools::delayCall(0.1, [list, percent] {
      if (auto l = list.lock()) l->scrollToPercentVertical(percent, 0.3);
    });
    scene_tools::delayCall(0.6, [weak] {
      if (auto x = weak.lock()) x->sel();
    });
    scene_tools::delayCall(0.65, [weak] {
      if (auto x = weak.lock()) x->clear();
    });
    scene_tools::delayCall(0.7, [weak] {
      if (auto x = weak.lock()) x->sel();
    });
    return;
  }
}

}  // namespace

hub::ModePtr module() {
  static const hub::ModePtr m = std::make_shared<CZhanyi>();
  return m;
}

void listen() {
  gUIEventMgr().addListener(MT::GOTO_ZHANYI, common::ListenerId(&kZhanyiOwner, "goto"), zhanyiGoto);
}

namespace testing {
engine::WidgetPtr root() {
  return ZS().root;
}
std::shared_ptr<engine::Layout> panel(const std::string& name) {
  auto& s = ZS();
  if (name == "pal_main") return s.main;
  if (name == "pal_barrier") return s.barrier;
  if (name == "pal_config") return s.config;
  return s.det;
}
std::shared_ptr<engine::ListView> chapterList() {
  return ZS().chapters;
}
std::shared_ptr<engine::ListView> stageList() {
  return ZS().stages;
}
std::shared_ptr<engine::ListView> dropList() {
  return ZS().drops;
}
engine::WidgetPtr widget(const std::string& name) {
  auto& s = ZS();
  if (name == "btn_putong") return s.putong;
  if (name == "btn_jingying") return s.jingying;
  if (name == "btn_fight") return s.fight;
  if (name == "btn_zhenxing") return s.zhenxing;
  return nullptr;
}
std::vector<std::shared_ptr<CBarrierRow>> stageRows() {
  std::vector<std::shared_ptr<CBarrierRow>> out;
  for (auto& w : ZS().rows)
    if (auto r = w.lock()) out.push_back(r);
  return out;
}
std::shared_ptr<engine::Layout> starPanel() {
  return ZS().starPanel.lockAs<engine::Layout>();
}
std::vector<engine::WidgetPtr> boxes() {
  std::vector<engine::WidgetPtr> out;
  for (auto& b : ZS().boxes)
    if (auto w = b.lockAs<engine::Widget>()) out.push_back(w);
  return out;
}
std::shared_ptr<CBarrierRow> detailRow() {
  return ZS().detailRow.lockAs<CBarrierRow>();
}
std::vector<engine::WidgetPtr> detailGenerals() {
  std::vector<engine::WidgetPtr> out;
  for (auto& g : ZS().generals)
    if (auto w = g.lockAs<engine::Widget>()) out.push_back(w);
  return out;
}
engine::WidgetPtr quickPanel() {
  return ZS().quickPanel.lockAs<engine::Widget>();
}
int kind() {
  return ZS().kind;
}
chapter_config::ChapterPtr chapter() {
  return ZS().chapter;
}
chapter_config::BarrierPtr stage() {
  return ZS().stage;
}
}  // namespace testing

}  // namespace zhanyi
