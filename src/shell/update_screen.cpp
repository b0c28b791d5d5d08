#include "shell/update_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/director.h"
#include "engine/sprite.h"

namespace update_screen {

namespace {

constexpr const char* kDialog = "Image/Update/dlg_back.png";
constexpr const char* kOkNormal = "Image/Update/ok_normal.png";
constexpr const char* kOkDown = "Image/Update/ok_down.png";
constexpr const char* kExitNormal = "Image/Update/exit_normal.png";
constexpr const char* kExitDown = "Image/Update/exit_down.png";
constexpr const char* kProgressBack = "Image/Update/prg_back.png";
constexpr const char* kProgressBar = "Image/Update/prg_bar.png";

// Sizes in design points: the screen stands the same whatever the pictures' own sizes.
constexpr engine::Size kDialogSize{620, 420};
constexpr engine::Size kButtonSize{220, 86};
constexpr engine::Size kProgressBackSize{600, 44};

template <class W>
std::shared_ptr<W> sized(std::shared_ptr<W> widget, engine::Size size) {
  widget->ignoreContentAdaptWithSize(false);
  widget->setContentSize(size);
  return widget;
}

// The design screen: the update screen never reads the window's pixels.
engine::Vec2 centre() {
  auto size = engine::Director::instance().getWinSize();
  return {size.width / 2, size.height / 2};
}

std::string tenths(double value) {
  // The small bias keeps 2.3 x 100 / 100 from rounding down to 2.2.
  long long t = static_cast<long long>(std::floor(value * 10 + 1e-9));
  if (t % 10 == 0) return std::to_string(t / 10);
  return std::to_string(t / 10) + "." + std::to_string(t % 10);
}

void onTouchUp(const std::shared_ptr<engine::Button>& button, const std::function<void()>* fn) {
  button->addTouchEventListener([fn](const engine::WidgetPtr&, engine::Widget::TouchEventType t) {
    if (t == engine::Widget::TouchEventType::ENDED && *fn) {
      auto call = *fn;  // a copy: the call may set another
      call();
    }
  });
}

}  // namespace

std::optional<Size> readSize(const std::string& text) {
  if (text.size() < 2 || text.size() > 15) return std::nullopt;
  char unit = text.back();
  if (!((unit >= 'A' && unit <= 'Z') || (unit >= 'a' && unit <= 'z'))) return std::nullopt;
  std::string number = text.substr(0, text.size() - 1);
  // Digits with at most one point inside them: "3", "3.2", not ".5", "3." or "1e3".
  auto point = number.find('.');
  bool ok = !number.empty() && number.find_first_not_of("0123456789.") == std::string::npos &&
            number.front() != '.' && number.back() != '.' &&
            (point == std::string::npos || number.find('.', point + 1) == std::string::npos);
  if (!ok) return std::nullopt;
  return Size{text, std::strtod(number.c_str(), nullptr), unit};
}

std::string progressText(const std::optional<Size>& size, double percent) {
  percent = std::isnan(percent) ? 0 : std::clamp(percent, 0.0, 100.0);
  if (!size) return std::to_string(static_cast<int>(std::floor(percent))) + "%";
  return tenths(size->number * percent / 100) + std::string(1, size->unit) + " / " + size->text;
}

void addBackground(const engine::NodePtr& parent, int z) {
  auto back = engine::Sprite::create(kBackground);
  back->setPosition(centre());
  parent->addChild(back, z);
}

engine::ScenePtr backgroundScene() {
  auto scene = engine::Scene::create();
  addBackground(scene);
  return scene;
}

std::shared_ptr<CUpdateScreen> CUpdateScreen::create() {
  auto screen = std::make_shared<CUpdateScreen>();
  screen->_scene = backgroundScene();
  screen->_group = engine::TouchGroup::create();
  screen->_scene->addChild(screen->_group, 1);
  return screen;
}

void CUpdateScreen::buildDialog() {
  _dialog = sized(engine::ImageView::create(kDialog), kDialogSize);
  _dialog->setPosition(centre());
  auto box = _dialog->getContentSize();

  _title = engine::Text::create("游戏资源更新", kTitleFont, kTitleSize);
  _title->setPosition(box.width / 2, box.height - 60);
  _dialog->addChild(_title);

  _text = engine::Text::create("", kTextFont, kTextSize);
  _text->setTextHorizontalAlignment(engine::TextHAlignment::LEFT);
  _text->setAnchorPoint({0, 1});
  _text->setPosition(80, box.height - 130);
  _dialog->addChild(_text);

  _exit = sized(engine::Button::create(kExitNormal, kExitDown), kButtonSize);
  _exit->setPosition(box.width * 0.27f, 80);
  onTouchUp(_exit, &_onExit);
  _dialog->addChild(_exit);

  _ok = sized(engine::Button::create(kOkNormal, kOkDown), kButtonSize);
  _ok->setPosition(box.width * 0.73f, 80);
  onTouchUp(_ok, &_onOK);
  _dialog->addChild(_ok);

  _group->addWidget(_dialog, 2);
}

void CUpdateScreen::buildProgress() {
  auto win = engine::Director::instance().getWinSize();
  _progress = engine::Widget::create();
  _progress->setPosition(win.width / 2, win.height * 0.382f);
  auto back = sized(engine::ImageView::create(kProgressBack), kProgressBackSize);
  _progress->addChild(back);
  _bar = engine::LoadingBar::create(kProgressBar, 0);
  _bar->setDirection(engine::LoadingBar::Direction::LEFT);
  _progress->addChild(_bar, 1);
  _barText = engine::Text::create("", kTextFont, kTextSize);
  _barText->enableOutline({0, 0, 0, 255}, 2);
  _progress->addChild(_barText, 2);
  _group->addWidget(_progress, 1);
}

void CUpdateScreen::showDialog(const std::string& version, const std::optional<Size>& size) {
  if (_progress) _progress->setVisible(false);
  if (!_dialog) buildDialog();
  _text->setString("版本：" + version + "\n大小：" + (size ? size->text : "未知"));
  _dialog->setVisible(true);
}

void CUpdateScreen::hideDialog() {
  if (_dialog) _dialog->setVisible(false);
}

void CUpdateScreen::showProgress(const std::optional<Size>& size) {
  if (!_progress) buildProgress();
  _size = size;
  _progress->setVisible(true);
  setProgress(0);
}

void CUpdateScreen::setProgress(double percent) {
  if (!_progress) return;
  double clamped = std::isnan(percent) ? 0 : std::clamp(percent, 0.0, 100.0);
  _bar->setPercent(static_cast<float>(clamped));
  _barText->setString(progressText(_size, clamped));
}

}  // namespace update_screen
