#pragma once

// The update screen of the start-up: the background, the dialog that offers a
// new version (title, version and size lines, Exit and OK), and the progress
// group (back, bar and text) shown while the package downloads. It uses its own
// pictures under Image/Update/, not the resource catalogue. Everything is laid
// out in design points of the 720 x 1280 screen.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/button.h"
#include "engine/image_view.h"
#include "engine/loading_bar.h"
#include "engine/scene.h"
#include "engine/text.h"
#include "engine/touch_group.h"

namespace update_screen {

inline constexpr const char* kBackground = "Image/Update/background.jpg";
inline constexpr const char* kTitleFont = "Font/ls.ttf";
inline constexpr const char* kTextFont = "Font/ow.ttf";
inline constexpr float kTitleSize = 40;
inline constexpr float kTextSize = 26;

// A size text that can be read: a number and a one-letter unit ("3.2M").
struct Size {
  std::string text;  // as received
  double number = 0;
  char unit = 0;
};
// Nothing for a text of another form, which the screen shows as unknown.
std::optional<Size> readSize(const std::string& text);

// The progress line: the amount done (the size times the percentage, rounded
// down to a tenth, without trailing zeros), the unit, " / " and the size text;
// with no readable size the percentage alone. The percentage is clamped to
// 0..100 first.
std::string progressText(const std::optional<Size>& size, double percent);

// Puts the background at the centre of `parent` (the login screens use it too).
void addBackground(const engine::NodePtr& parent, int z = 0);
// A new scene holding only the background (the channel login's bare scene).
engine::ScenePtr backgroundScene();

class CUpdateScreen {
 public:
  // Builds the scene with its background; the caller runs it.
  static std::shared_ptr<CUpdateScreen> create();

  const engine::ScenePtr& scene() const { return _scene; }

  // Shows the dialog with the offer in hand; the progress group hides. The
  // dialog is built the first time.
  void showDialog(const std::string& version, const std::optional<Size>& size);
  void hideDialog();
  // Shows the progress group (built the first time) at 0 %.
  void showProgress(const std::optional<Size>& size);
  void setProgress(double percent);

  // What OK and Exit do (on touch up).
  void onOK(std::function<void()> fn) { _onOK = std::move(fn); }
  void onExit(std::function<void()> fn) { _onExit = std::move(fn); }

  // The parts, for the sequence's tests; none before they are built.
  std::shared_ptr<engine::ImageView> dialog() const { return _dialog; }
  std::shared_ptr<engine::Text> dialogTitle() const { return _title; }
  std::shared_ptr<engine::Text> dialogText() const { return _text; }
  std::shared_ptr<engine::Button> okButton() const { return _ok; }
  std::shared_ptr<engine::Button> exitButton() const { return _exit; }
  std::shared_ptr<engine::Widget> progressGroup() const { return _progress; }
  std::shared_ptr<engine::LoadingBar> progressBar() const { return _bar; }
  std::shared_ptr<engine::Text> progressLabel() const { return _barText; }

 private:
  void buildDialog();
  void buildProgress();

  engine::ScenePtr _scene;
  std::shared_ptr<engine::TouchGroup> _group;
  std::shared_ptr<engine::ImageView> _dialog;
  std::shared_ptr<engine::Text> _title, _text;
  std::shared_ptr<engine::Button> _ok, _exit;
  std::shared_ptr<engine::Widget> _progress;
  std::shared_ptr<engine::LoadingBar> _bar;
  std::shared_ptr<engine::Text> _barText;
  std::optional<Size> _size;
  std::function<void()> _onOK, _onExit;
};

}  // namespace update_screen
