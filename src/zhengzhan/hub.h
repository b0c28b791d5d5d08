#pragma once

// The hub family: a screen of the hall that lists the game modes of its frame tab as tiles in
// the screen border, and opens a tapped mode's own screen inside that border. The campaign hub
// (zhengzhan_config and zhengzhan_uList, screen 3) and the contest hub (in zhengba, screen 4)
// are two instances of it; what tells them apart is a CConfig (the entry table, the tiles'
// art, the mode modules by path) and a Look (screen id, title and background, the event that
// opens a row). The contest hub builds its own two objects over these classes.
//
// The mode contract (CMode), kept by every module a row's Path names:
//  - getEntry(): the row's tile, at once (makeEntry gives the common one: a touchable
//    680 x 190 panel on BorderDefault with the art centred);
//  - getLayout(border): builds the mode's screen into the hub's border, above the list, and
//    pushes its own release() on the back stack, so the back key closes the mode first;
//  - release(): dispatches ACTIVITY_CLOSE, removes the mode's listeners and widgets and pops
//    its back-stack entry; the hub then shows its list again with its own title and
//    background.
//  - isOpen(): whether its screen stands now. One copy of a mode is open at a time: opening a
//    mode that is open releases it first.
// A Path without a registered module opens a titled stand-in with a way back, so every row
// leads somewhere until its mode is built.
//
// Rows: `Enabled` (a disabled row is neither listed nor opened by event), `Level` (the lowest
// player level at which the tile is listed), `Name` (the key events give) and `Path`.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/list_view.h"
#include "engine/ui_layout.h"
#include "engine/weak_ref.h"
#include "shell/screen_registry.h"

namespace hub {

struct Row {
  bool Enabled = true;
  int Level = 0;
  std::string Name;
  std::string Path;
};

class CMode {
 public:
  virtual ~CMode() = default;
  virtual engine::WidgetPtr getEntry() = 0;
  virtual void getLayout(const std::shared_ptr<engine::Layout>& border) = 0;
  virtual void release() = 0;
  virtual bool isOpen() const = 0;
};
using ModePtr = std::shared_ptr<CMode>;

// The tile of a mode: a touchable 680 x 190 panel with the common background and `art`
// (an asset path) centred on it.
engine::WidgetPtr makeEntry(const std::string& art);

// A mode that is not built yet: its tile, and a screen in the border saying so, with a way
// back (its button and the back key).
ModePtr placeholderMode(std::string art, std::string title);

// A hub's entry table, its tiles' art and its mode modules.
class CConfig {
 public:
  CConfig(std::vector<Row> rows, std::map<std::string, std::string> res);

  // The entry table, in order.
  const std::vector<Row>& CONFIG() const { return _rows; }
  // The art of the tiles by key; an unknown key is a programming error.
  const std::string& RES(const std::string& key) const;

  // The module a row's Path opens; a later registration replaces an earlier one.
  void registerMode(const std::string& path, ModePtr mode);
  ModePtr mode(const std::string& path) const;

  // The row's tile, or none when the row is not Enabled, the player's level is below its
  // Level or no module answers its Path.
  engine::WidgetPtr getEntry(const Row& row) const;
  // Opens the row's mode in `parent` (the border), releasing it first when it is open.
  void getLayout(const Row& row, const std::shared_ptr<engine::Layout>& parent) const;
  // The row of that Name; none when no row has it.
  const Row* find(const std::string& name) const;

 private:
  std::vector<Row> _rows;
  std::map<std::string, std::string> _res;
  std::map<std::string, ModePtr> _modes;
};

// What a hub screen looks like and hears.
struct Look {
  int uid = 0;             // the hall's screen id
  std::string title;       // RES key of the border title
  std::string background;  // RES key of the border background
  std::string openEvent;   // OPEN_ZHENGZHAN, OPEN_ZHENGZB
};

// The hub's list screen, as the hall switches to it.
class CList : public screen_registry::CScreenModule, public std::enable_shared_from_this<CList> {
 public:
  CList(Look look, const CConfig& config) : _look(std::move(look)), _config(config) {}

  // Builds the border with the hub's title, the list of tiles (rows below the player's level
  // leave no gap) and listens to ACTIVITY_CLOSE.
  void getLayout(const engine::NodePtr& parent, const common::EventArgs& args) override;
  // Stops listening, empties the hall's UI layer (the border, the list and any mode screen
  // with it) and forgets the border.
  void release() override;

  // The open event of a row: the hub comes up (a switch when it is not the current screen),
  // then the row of `name` opens whatever the player's level; a row that is not Enabled only
  // shows "功能未开放!" for 2 s; an unknown name opens nothing.
  void open(const std::string& name);
  // Registers the open event's listener; it stands while the hall's bus does.
  void listen();

  const Look& look() const { return _look; }
  std::shared_ptr<engine::Layout> border() const { return _border.lockAs<engine::Layout>(); }
  std::shared_ptr<engine::ListView> list() const { return _list.lockAs<engine::ListView>(); }

 private:
  void openRow(const Row& row);
  void onTile(const engine::WidgetPtr& tile, int phase, const Row& row);

  Look _look;
  const CConfig& _config;
  engine::WeakRef _layer, _border, _list;
};

inline constexpr const char* kNotOpen = "功能未开放!";

}  // namespace hub
