#pragma once

// The opening cut-scene over the showcase battle, and its portrait dialogue box, which the
// new-player tutorial also uses for its own short dialogues.
//
// The portrait dialogue box (`getNPCDialog` here; not the UI kit's adviser bubble
// `items::getNPCDialog`, a different widget): a 720 × 400 panel holding the speaker's portrait
// (the general's big picture, scale 1.2, z 3), the dialogue frame `ComDialog` (z 1) at (30, 50)
// with a 340 × 200 text area in it, and the continue arrow `ComHuiChe` (z 4), plus the flag
// `next`, which says whether a tap may advance. Positions are of lower-left corners.
//
//   side            start         slide             portrait at          text at (in frame)
//   "up" (enemy)    (1000, 750)   1020 to the left  (-90, 0), left      (280, -30)
//   other (player)  (-1000, 150)  1020 to the right (340, 30), right    (50, -30)
//
// The box slides in over 0.3 s (ease-in, rate 4). Its arrow pulses for as long as it exists
// (0.9 of its size in 0.2 s and back) but stays hidden for the first second; then it shows and
// `next` is set. `changeJiang` starts that second again with another speaker; `changeText`
// replaces the text; `release` slides the box on by 1020 in the same direction (0.3 s, ease-out,
// rate 4) and removes it. Every step is an action of the box, so a box removed early does
// nothing more. The up-side portrait reaches past the screen's left edge by design: the box
// cuts it at the edge of the screen where the box comes to rest.
//
// Speakers are named: the module binds ten names (the generals' own names) to the general types
// of the two showcase armies (`speakerType`); an unknown name shows no portrait.
//
// The cut-scene, `start(scene, battle)`: the caller has built the showcase battle on `scene`
// and calls it when the battle is ready (the tutorial's opening, and the development entry
// `_DDemo` through `battle_services::setShowcase`, which `load` registers). Both sides' general
// cards are hidden; a dimmed full-screen panel with the slow-motion backdrop covers the scene;
// six lines are told in boxes (lines 4 and 6 reuse the box that is up), one tap each once its
// arrow shows; then the ten generals line up and fly to their places (4 s, no touch), the panel
// goes, the result screen's fight type becomes 3, the cards show again and one second later
// the battle starts at automatic level 1. The battle's end is the caller's.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/battle_services.h"
#include "engine/image_view.h"
#include "engine/scene.h"
#include "engine/text.h"
#include "engine/touch_group.h"
#include "engine/ui_layout.h"

namespace mNewBieShow {

// The side of the enemy; any other side is the player's.
inline constexpr const char* kUp = "up";
inline constexpr const char* kDown = "down";

// The box and its slides.
inline constexpr float kBoxWidth = 720, kBoxHeight = 400;
inline constexpr float kSlide = 1020;
inline constexpr double kSlideTime = 0.3;
inline constexpr double kNextGate = 1;
inline constexpr float kPortraitScale = 1.2f;
inline constexpr float kTextWidth = 340, kTextHeight = 200;

// The line-up: portraits at scale 0.6 shrinking to 0.3; the panel goes 4 s after the line-up
// began, and the battle starts 1 s after that.
inline constexpr float kLineUpScale = 0.6f, kPlaceScale = 0.3f;
inline constexpr double kLineUpTime = 4;
inline constexpr double kBattleDelay = 1;
inline constexpr int kPanelOpacity = 200;

// The general type a speaker's name stands for.
std::optional<int> speakerType(const std::string& name);
// The general's big picture ("Image/Jiang/<abbreviation>_2.png"); "" for a type without a row.
std::string portraitFile(int jtype);

struct Line {
  std::string side;
  std::string speaker;
  std::string text;
};
// The six lines of the cut-scene, in order.
const std::vector<Line>& script();

class CPortraitDialog : public engine::Layout {
 public:
  static std::shared_ptr<CPortraitDialog> create(const std::string& speaker,
                                                 const std::string& text, const std::string& side);
  const char* kindName() const override { return "CPortraitDialog"; }

  // Whether a tap may advance (set one second after the box or its speaker came).
  bool next = false;

  void changeJiang(const std::string& speaker);
  void changeText(const std::string& text);
  // Slides the box out and removes it; once (a second call does nothing).
  void release();

  bool isUp() const { return _up; }
  std::shared_ptr<engine::ImageView> portrait() const { return _portrait; }
  std::shared_ptr<engine::ImageView> frame() const { return _frame; }
  std::shared_ptr<engine::Text> text() const { return _text; }
  std::shared_ptr<engine::ImageView> arrow() const { return _arrow; }
  // The portrait's lower-left corner in the box's space.
  engine::Vec2 portraitPosition() const;
  // Where the box comes to rest (its lower-left corner in its parent).
  engine::Vec2 restPosition() const;

 private:
  void build(const std::string& speaker, const std::string& text, const std::string& side);
  void loadPortrait(const std::string& speaker);
  void openGate();

  bool _up = false;
  bool _released = false;
  std::shared_ptr<engine::Layout> _portraitHolder;
  std::shared_ptr<engine::ImageView> _portrait, _frame, _arrow;
  std::shared_ptr<engine::Text> _text;
};

// A new box on `parent`, sliding in from its side.
std::shared_ptr<CPortraitDialog> getNPCDialog(const engine::NodePtr& parent,
                                              const std::string& speaker, const std::string& text,
                                              const std::string& side);

// Runs the cut-scene on `scene` over `battle`; returns at once.
void start(const engine::ScenePtr& scene, const battle_services::ShowcaseBattle& battle);
// The same over the tutorial's showcase battle (newbieShow).
void start(const engine::ScenePtr& scene);

// Registers the cut-scene as the battle's showcase.
void load();

namespace testing {
// The latest cut-scene's layer, panel and box up (none once gone).
std::shared_ptr<engine::TouchGroup> layer();
std::shared_ptr<engine::Layout> panel();
std::shared_ptr<CPortraitDialog> box();
// The line-up's portraits: the enemy's k = 1 to 5, then the player's k = 1 to 5 (none before
// the line-up).
std::vector<std::shared_ptr<engine::ImageView>> portraits();
}  // namespace testing

}  // namespace mNewBieShow
