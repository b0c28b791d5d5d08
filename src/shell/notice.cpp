/*
 * Builds the notice as one touch-swallowing panel holding a background, a scroll view with title
 * and text, and an OK button. getLayout() first calls release(), so at most one sheet is tracked,
 * and the button calls the same release(). The parent node keeps the sheet alive, while gSheet
 * holds weak references for removal and for the testing accessors.
 */
#include "shell/notice.h"

#include "config/global_config.h"
#include "engine/weak_ref.h"
#include "shell/version.h"
#include "widgets/widget_tools.h"

namespace notice {

namespace wt = widget_tools;

namespace {

// The sheet overhangs the 1280-point screen by 45 points below and 25 above, so
// its bottom stands 45 points below the screen's.
constexpr engine::Size kSheet{720, 1350};
constexpr float kSheetBottom = -45;
constexpr std::uint8_t kDimOpacity = 200;
// Heights above the sheet's bottom edge.
constexpr float kBackY = 640;
constexpr float kBackWidthScale = 1.05f;
constexpr float kOkY = 270;
constexpr float kOkScale = 1.2f;
// The view spans heights 350 to 1050 on the sheet, which is 305 to 1005 on the screen after the
// 45-point drop. Its lower edge stays above the button's position at 270.
constexpr engine::Vec2 kScrollAt{70, 350};
constexpr engine::Size kScroll{580, 700};
// The content is 1350 high in a view of 700, which leaves 650 points to scroll.
constexpr engine::Size kContent{580, 1350};
// In the scroll view's content.
constexpr engine::Vec2 kTitleAt{290, 1280};
constexpr float kTitleSize = 30;
constexpr engine::Vec2 kTextCorner{35, 130};  // lower left
// From its corner at 130 the box reaches up to 1280 (130 + 1150), the height at which the title is
// placed. A change to one of these values needs the others checked.
constexpr engine::Size kTextBox{500, 1150};
constexpr float kTextSize = 22;

// Held weakly: a sheet goes with the scene it was built on.
struct Sheet {
  engine::WeakRef layer;  // _gLayer
  std::weak_ptr<engine::Layout> self;
  std::weak_ptr<engine::Text> title, text;
  std::weak_ptr<engine::Button> ok;
  std::weak_ptr<engine::ScrollView> scroll;
};
Sheet gSheet;

// Breaks go between lines only: two lines give one break, and an empty list gives an empty string.
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) out += "\n";
    out += lines[i];
  }
  return out;
}

}  // namespace

std::string titleText() {
  return version::getCurrentVersion() + kTitleTail + "\n\n";
}

std::string bodyText() {
  return joined(global_config::NOTICE_CONTACT) + "\n\n" + version::getCVFullDescription();
}

void getLayout(const engine::NodePtr& parent) {
  release();
  auto sheet = wt::panel(kSheet);
  sheet->setPosition(0, kSheetBottom);
  sheet->setBackGroundColor(wt::color("zhezhao"));
  sheet->setBackGroundColorOpacity(kDimOpacity);
  // Nothing beneath can be used while the notice shows.
  sheet->setTouchEnabled(true);
  sheet->setSwallowTouches(true);

  auto back = wt::image(wt::res("BackNotice"));
  back->setPosition(kSheet.width / 2, kBackY);
  back->setScaleX(kBackWidthScale);
  sheet->addChild(back, 0);

  auto scroll = engine::ScrollView::create();
  scroll->setDirection(engine::ScrollView::Direction::VERTICAL);
  scroll->setContentSize(kScroll);
  scroll->setInnerContainerSize(kContent);
  scroll->setInertiaScrollEnabled(true);
  scroll->setPosition(kScrollAt);
  sheet->addChild(scroll, 1);

  auto title = wt::text(titleText(), "DH", kTitleSize, wt::color("orange"));
  wt::shadow(*title);
  title->setPosition(kTitleAt);
  scroll->addChild(title);

  auto text = wt::textBox(bodyText(), "DH", kTextSize, wt::color("brown"), kTextBox,
                          engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
  wt::shadow(*text);
  // With the anchor at the lower left, kTextCorner is the box's corner and the heights above add
  // up.
  text->setAnchorPoint({0, 0});
  text->setPosition(kTextCorner);
  scroll->addChild(text);

  auto ok = wt::button(wt::res("BtnOK"), wt::res("BtnOKT"));
  ok->setScale(kOkScale);
  ok->setPosition(kSheet.width / 2, kOkY);
  wt::onTouchUp(ok, [] { release(); });
  sheet->addChild(ok, 2);

  parent->addChild(sheet);
  // Recorded last, once all parts are attached. The local pointers end with this function, and
  // from then on the weak references depend on the node tree.
  gSheet = Sheet{engine::WeakRef(parent), sheet, title, text, ok, scroll};
}

void release() {
  // The locked pointer holds the sheet through its own removal, which matters when the call comes
  // from the OK button inside it. If the scene has already taken the sheet away, only the record
  // is cleared.
  if (auto self = gSheet.self.lock()) self->removeFromParent();
  gSheet = Sheet{};
}

namespace testing {
// Null when no sheet has been built, after release(), or once the sheet went with its scene; the
// other accessors behave alike.
std::shared_ptr<engine::Layout> sheet() {
  return gSheet.self.lock();
}
std::shared_ptr<engine::Text> title() {
  return gSheet.title.lock();
}
std::shared_ptr<engine::Text> text() {
  return gSheet.text.lock();
}
std::shared_ptr<engine::Button> okButton() {
  return gSheet.ok.lock();
}
std::shared_ptr<engine::ScrollView> scroll() {
  return gSheet.scroll.lock();
}
}  // namespace testing

}  // namespace notice
