#pragma once

// The frame the kit's modal windows share, and a window's life on the back stack.
//
// Frame: a dim panel over the whole design screen that takes every touch, with an inner panel
// of 708 × 407 in its middle that holds the content and takes its own touches (so a tap inside
// never counts as a tap on the dim panel). The animations run on the inner panel only.
//
// Life of a window, in this order: the frame is built, the window's closer is pushed onto the
// back stack (Window::create), the window is filled, its open animation starts and it is
// handed to the hall (Window::show). Closing starts the close animation, takes the back-stack
// entry off at once, and when the animation ends removes the window and then runs what the
// close path asked for.

#include <functional>
#include <memory>
#include <string>

#include "engine/button.h"
#include "engine/node.h"
#include "engine/text.h"
#include "engine/ui_layout.h"
#include "widgets/iUImgr.h"

namespace modal_frame {

inline constexpr engine::Size kScreen{720, 1280};
inline constexpr engine::Size kInner{708, 407};
// The dim panel's opacity out of 255.
inline constexpr int kDimOpacity = 150;

struct Frame {
  std::shared_ptr<engine::Layout> dim;    // what is handed to the hall
  std::shared_ptr<engine::Layout> inner;  // the content; what the animations run on
};
// The dim panel ("pal_dim") with the inner panel ("pal_inner") centred on it.
Frame makeFrame(int dimOpacity = kDimOpacity);
// A dim panel alone.
std::shared_ptr<engine::Layout> makeDim(int dimOpacity = kDimOpacity);

// The title, centred at the top of `inner`.
std::shared_ptr<engine::Text> addTitle(engine::Layout& inner, const std::string& title);
// The body text in its 520 × 120 box, lines centred from the top, the box centred on `x`
// with its top at `top`.
std::shared_ptr<engine::Text> addBody(engine::Layout& inner, const std::string& body, float x,
                                      float top);

enum class ButtonKind { Ok, Cancel, Recharge };
// A button of that kind at `centre` of `inner`, named "btn_ok", "btn_cancel" or "btn_recharge".
std::shared_ptr<engine::Button> addButton(engine::Layout& inner, ButtonKind kind,
                                          engine::Vec2 centre);
// Where the buttons stand on the inner panel: alone at the bottom centre, or cancel on the
// left and the action on the right.
engine::Vec2 singleButtonAt(engine::Size inner = kInner);
engine::Vec2 leftButtonAt(engine::Size inner = kInner);
engine::Vec2 rightButtonAt(engine::Size inner = kInner);

// Where a window goes: the hall's UI layer (SHOW_MODEWIN) or its frame layer
// (SHOW_MODEWIN_FULL).
enum class Layer { Ui, Frame };

class Window : public std::enable_shared_from_this<Window> {
 public:
  // Pushes the window's closer onto the back stack; the closer closes the window and then runs
  // `onBack` (what the window's cancel path does after its close animation, if anything).
  // `root` is handed to the hall, `animated` is what the animations run on.
  static std::shared_ptr<Window> create(std::shared_ptr<engine::Widget> root,
                                        std::shared_ptr<engine::Widget> animated,
                                        std::function<void()> onBack = {});

  // Starts the open animation and hands the root to the hall.
  void show(Layer layer);
  // Starts the open animation and puts the root on `parent` at `z` (a guided walk's panel,
  // which stands above the hall's layers).
  void showOn(const engine::NodePtr& parent, int z);

  // The close path: the close animation, the back-stack entry off at once, then (at the end of
  // the animation) the root removed and `after` run. A second close while closing does nothing.
  void close(std::function<void()> after = {});
  // Closes through the close path's own action, then runs `after` without waiting for the end
  // of the animation (the recharge button's way).
  void closeNow(std::function<void()> now);

  bool isClosing() const { return _closing; }
  iUImgr::Handle handle() const { return _handle; }
  std::shared_ptr<engine::Widget> root() const;

  Window() = default;

 private:
  void push();
  std::weak_ptr<engine::Widget> _root, _animated;
  std::function<void()> _onBack;
  iUImgr::Handle _handle = 0;
  bool _closing = false;
};
using WindowPtr = std::shared_ptr<Window>;

// Dispatches the window event that hands `node` to the hall.
void handToHall(const engine::NodePtr& node, Layer layer);

}  // namespace modal_frame
