// Audio: background music and sound effects. The window back end plays through SDL2_mixer
// (mp3 and ogg); headless is silent and records every request for tests to read.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

// What the game asked of the audio engine, in order.
struct AudioRecord {
  enum class Kind {
    PlayMusic,
    StopMusic,
    PlayEffect,
    StopEffect,
    StopAllEffects,
    PauseMusic,
    ResumeMusic
  };
  Kind kind;
  std::string path;
  bool loop = false;     // PlayMusic, PlayEffect
  bool release = false;  // StopMusic: the music's data was released
  int effectId = 0;      // PlayEffect, StopEffect
};

// A sound back end. Paths are resolved through file_utils before they reach it.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void playMusic(const std::string& fullPath, bool loop) = 0;
  virtual void stopMusic(bool release) = 0;
  virtual void pauseMusic() = 0;
  virtual void resumeMusic() = 0;
  virtual bool isMusicPlaying() const = 0;
  virtual int playEffect(const std::string& fullPath, bool loop) = 0;  // 0 when not played
  virtual void stopEffect(int id) = 0;
  virtual void stopAllEffects() = 0;
  virtual void setMusicVolume(float volume) = 0;  // 0..1
  virtual void setEffectsVolume(float volume) = 0;
};

// SDL2_mixer; nullptr (with a warning) when the audio device cannot be opened.
std::unique_ptr<AudioBackend> makeMixerAudioBackend();

class Audio {
 public:
  static Audio& instance();
  // Until a back end is chosen here, the first request after a window has opened (SDL video
  // is up) switches to the mixer by itself; headless stays silent.
  void setBackend(std::unique_ptr<AudioBackend> backend);
  // Opens SDL2_mixer; false (staying silent) when that fails.
  bool useMixer();
  void useSilent();

  // A missing file logs a warning and plays nothing.
  void playBackgroundMusic(const std::string& path, bool loop = true);
  // `release` also frees the music's decoded data.
  void stopBackgroundMusic(bool release = false);
  void pauseBackgroundMusic();
  void resumeBackgroundMusic();
  bool isBackgroundMusicPlaying() const;
  const std::string& currentMusic() const { return _music; }
  // Returns an effect id for stopEffect (0 when nothing plays).
  int playEffect(const std::string& path, bool loop = false);
  void stopEffect(int id);
  void stopAllEffects();
  void setBackgroundMusicVolume(float volume);
  void setEffectsVolume(float volume);

  // Everything asked since the last clear, whatever the back end.
  const std::vector<AudioRecord>& records() const { return _records; }
  void clearRecords() { _records.clear(); }

 private:
  Audio();
  AudioBackend& backend();
  std::unique_ptr<AudioBackend> _backend;
  bool _chosen = false, _triedMixer = false;
  std::vector<AudioRecord> _records;
  std::string _music;
};

}  // namespace engine
