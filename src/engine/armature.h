// Skeletal animations: animation data registered from our JSON files (see
// docs/animation-format.md), and nodes that play its named movements and report their end.
//
// Time: a movement of duration d seconds, played at the node's speed factor s, ends d / s
// seconds of game time after it starts (the scheduler's global time scale applies on top),
// through the node's own timer, so the headless clock ends it exactly then.
//
// Drawing: an animation with parts draws each part's picture at the pose its keys give for the
// movement's progress (keys are set in fractions of the movement, so the art never changes a
// movement's length). Parts come from the animation file itself or from the side file next to
// it (see docs/animation-format.md). An animation without parts draws its box with its name
// and movement, pulsing.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/label.h"
#include "engine/node.h"
#include "engine/renderer.h"

namespace engine {

class Texture;

// Where a part stands: position in the animation's box (points, y up), rotation in degrees
// clockwise, scale, opacity 0..255.
struct PartPose {
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, opacity = 255;
};

// How a key is reached from the key before it.
enum class PartEase : uint8_t { Linear, In, Out, InOut };

struct PartKey {
  float t = 0;  // fraction of the movement's duration, 0..1
  PartPose pose;
  PartEase ease = PartEase::Linear;
};

// One picture of an animation.
struct ArmaturePart {
  std::string name;
  std::string image;  // asset path
  Size size;          // drawn size in points
  Vec2 anchor{0.5f, 0.5f};
  PartPose rest;  // the pose in movements that give the part no keys
  BlendMode blend = BlendMode::Alpha;
};

struct MovementData {
  std::string name;
  double duration = 1;  // seconds at speed 1
  bool loop = false;    // as authored
  // Keys per part, in the order of ArmatureData::parts; an empty track keeps the rest pose.
  std::vector<std::vector<PartKey>> tracks = {};
};

struct ArmatureData {
  std::string name;
  Size contentSize{100, 100};
  Vec2 anchor{0.5f, 0.5f};
  std::string defaultMovement;  // empty: the first movement
  std::vector<MovementData> movements;
  std::vector<ArmaturePart> parts = {};
  const MovementData* find(const std::string& movement) const;
};

// The pose of a track at fraction f of its movement (clamped to the first and last keys).
PartPose samplePose(const std::vector<PartKey>& track, float f);

// Parses one animation file's text; throws std::runtime_error with the reason when malformed.
std::vector<ArmatureData> parseArmatureFile(const std::string& text);
// The side file of parts that goes with an animation file: "x/y.ExportJson" -> "x/y.parts.json".
std::string armaturePartsFile(const std::string& animationFile);
// Merges a side file of parts into the animations of one file: each animation the side file
// names, and that has no parts of its own, takes the side file's parts and keys. The side file
// holds no timing: a duration, a loop flag or a movement the animation lacks makes it refused
// (std::runtime_error with the reason), and nothing is merged.
void mergeArmatureParts(std::vector<ArmatureData>& animations, const std::string& sideText);

class ArmatureDataManager {
 public:
  static ArmatureDataManager& instance();
  // Registers the animations of a file (path through file_utils), once per path, with the parts
  // of its side file when there is one. A missing or malformed file registers nothing, logs one
  // warning and returns false; a refused side file logs one warning and leaves the animations
  // without parts.
  bool addArmatureFileInfo(const std::string& path);
  bool isFileLoaded(const std::string& path) const;
  // Registers data directly (tests, generated animations).
  void addArmatureData(const ArmatureData& data);
  const ArmatureData* getArmatureData(const std::string& name) const;
  // The same data, shared by the nodes made from it (it outlives a later removal).
  std::shared_ptr<const ArmatureData> shareArmatureData(const std::string& name) const;
  void removeArmatureFileInfo(const std::string& path);
  void clear();

 private:
  std::map<std::string, std::shared_ptr<const ArmatureData>> _armatures;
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
  bool hasData() const { return static_cast<bool>(_data); }
  bool hasParts() const { return _data && !_data->parts.empty(); }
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
  void drawParts(Renderer& renderer, const Transform& world);

  std::string _name;
  std::shared_ptr<const ArmatureData> _data;
  const MovementData* _current = nullptr;  // the movement playing, none when unknown
  std::vector<std::shared_ptr<Texture>> _partTextures;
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
