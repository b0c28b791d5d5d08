// Skeletal animations: animation data registered from our JSON files (see
// docs/animation-format.md), and nodes that play its named movements and report their end.
//
// Time: a movement of duration d seconds, played at the node's speed factor s, ends d / s
// seconds of game time after it starts (the scheduler's global time scale applies on top),
// through the node's own timer, so the headless clock ends it exactly then. Until art exists
// the node draws its box with its name and movement, pulsing.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/label.h"
#include "engine/node.h"

namespace engine {

struct MovementData {
  std::string name;
  double duration = 1;  // seconds at speed 1
  bool loop = false;    // as authored
};

struct ArmatureData {
  std::string name;
  Size contentSize{100, 100};
  Vec2 anchor{0.5f, 0.5f};
  std::string defaultMovement;  // empty: the first movement
  std::vector<MovementData> movements;
  const MovementData* find(const std::string& movement) const;
};

// Parses one animation file's text; throws std::runtime_error with the reason when malformed.
std::vector<ArmatureData> parseArmatureFile(const std::string& text);

class ArmatureDataManager {
 public:
  static ArmatureDataManager& instance();
  // Registers the animations of a file (path through file_utils), once per path. A missing or
  // malformed file registers nothing, logs one warning and returns false.
  bool addArmatureFileInfo(const std::string& path);
  bool isFileLoaded(const std::string& path) const;
  // Registers data directly (tests, generated animations).
  void addArmatureData(const ArmatureData& data);
  const ArmatureData* getArmatureData(const std::string& name) const;
  void removeArmatureFileInfo(const std::string& path);
  void clear();

 private:
  std::map<std::string, ArmatureData> _armatures;
  std::map<std::string, std::vector<std::string>> _files;  // path -> armature names
  std::map<std::string, bool> _failed;
};

class Armature : public Node {
 public:
  using MovementCallback = std::function<void(const std::string& movement)>;

  // A node of the registered animation `name`; an unknown name gives an empty node (no
  // movements, nothing drawn) and a warning.
  static std::shared_ptr<Armature> create(const std::string& name);
  Armature();
  const char* kindName() const override { return "Armature"; }

  const std::string& getArmatureName() const { return _name; }
  bool hasData() const { return _data.has_value(); }
  bool hasMovement(const std::string& movement) const;
  size_t getMovementCount() const;
  std::vector<std::string> getMovementNames() const;

  // The loop argument. The game passes 1 (repeat) or 0 (as authored): "false" there means
  // "let the data decide" (a standing stance may loop in one animation and not in another),
  // not "stop a looping movement", so 0 keeps the data's flag. kLoopOnce plays a movement
  // once whatever the data says and reports its end.
  static constexpr int kLoopAsAuthored = 0;
  static constexpr int kLoopRepeat = 1;
  static constexpr int kLoopOnce = -2;

  // loop > 0 repeats; kLoopOnce plays once; any other value (0, -1) plays as authored. A
  // movement the animation lacks logs a warning and ends on the next frame, so nothing waits
  // for ever.
  void play(const std::string& movement, int loop = -1);
  // Out-of-range indexes log a warning and play nothing.
  void playWithIndex(size_t index, int loop = -1);
  // The data's default movement, else the first.
  void playDefault(int loop = -1);
  void stop();
  void pause();
  void resume();
  bool isPlaying() const { return _playing && !_paused; }
  bool isLooping() const { return _looping; }
  const std::string& getCurrentMovementID() const { return _movement; }
  // Seconds of the current movement played so far (movement time, speed applied).
  double getCurrentTime() const;

  // The per-node speed factor, multiplied with the global time scale.
  void setSpeedScale(float speed);
  float getSpeedScale() const { return _speed; }

  // The one completion slot: a new callback replaces the previous one. It runs with the
  // movement's name each time a non-repeating movement reaches its end.
  void setMovementCompleteCallback(MovementCallback callback) { _callback = std::move(callback); }
  bool hasMovementCompleteCallback() const { return static_cast<bool>(_callback); }

  void draw(Renderer& renderer, const Transform& world) override;

 private:
  void fold();  // brings _elapsed up to now
  void scheduleEnd();
  void cancelEnd();
  void finish();
  void updateCaption();

  std::string _name;
  std::optional<ArmatureData> _data;
  std::string _movement;
  double _duration = 0;
  bool _playing = false, _paused = false, _looping = false;
  double _elapsed = 0, _mark = 0;
  float _speed = 1;
  TimerHandle _endTimer = 0;
  MovementCallback _callback;
  std::shared_ptr<Label> _caption;
};

}  // namespace engine
