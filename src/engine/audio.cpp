/*
 * Plays music and sound effects through a swappable back end, and logs play, stop, pause and
 * resume requests in _records whether or not anything sounds. A play request resolves its path
 * with file_utils first, so a back end gets only files that were found. The request then goes
 * through backend(), which may replace the initial silent back end with the SDL2_mixer one. The
 * mixer back end keeps one loaded music and a cache of effect chunks, both freed when it is
 * destroyed.
 */
#include "engine/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <map>
#include <set>

#include "engine/file_utils.h"
#include "engine/log.h"

namespace engine {

namespace {

class SilentBackend : public AudioBackend {
 public:
  // The flag stays set until stopMusic, so even music that does not loop counts as playing until
  // then.
  void playMusic(const std::string&, bool) override { _playing = true; }
  void stopMusic(bool) override { _playing = false; }
  void pauseMusic() override {}
  void resumeMusic() override {}
  bool isMusicPlaying() const override { return _playing; }
  // Ids start at 1 because 0 means that nothing was played.
  int playEffect(const std::string&, bool) override { return _next++; }
  void stopEffect(int) override {}
  void stopAllEffects() override {}
  void setMusicVolume(float) override {}
  void setEffectsVolume(float) override {}

 private:
  bool _playing = false;
  int _next = 1;
};

class MixerBackend : public AudioBackend {
 public:
  bool open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      logWarn(std::string("audio unavailable: ") + SDL_GetError());
      return false;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
      logWarn(std::string("audio device unavailable: ") + Mix_GetError());
      // Balances the SDL_InitSubSystem above, since the destructor skips its cleanup while _open
      // is false.
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    Mix_AllocateChannels(16);
    _open = true;
    return true;
  }
  ~MixerBackend() override {
    if (!_open) return;
    // Channels and music are halted before their data is freed, and the device closes only after
    // that.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (_music) Mix_FreeMusic(_music);
    for (auto& [path, chunk] : _chunks) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  void playMusic(const std::string& path, bool loop) override {
    // Asking for the loaded path again reuses its data; another path frees the old music first.
    // After a failed load _music stays null, so the next request tries again.
    if (_music && _musicPath != path) {
      Mix_HaltMusic();
      Mix_FreeMusic(_music);
      _music = nullptr;
    }
    if (!_music) {
      _music = Mix_LoadMUS(path.c_str());
      _musicPath = path;
    }
    if (!_music) {
      logWarn("music unreadable: " + path + " (" + Mix_GetError() + ")");
      return;
    }
    // Mix_PlayMusic counts plays, so 1 is once, while Mix_PlayChannel in playEffect counts extra
    // repeats, so once is 0 there. In both, -1 repeats without end.
    Mix_PlayMusic(_music, loop ? -1 : 1);
  }
  void stopMusic(bool release) override {
    Mix_HaltMusic();
    if (release && _music) {
      Mix_FreeMusic(_music);
      _music = nullptr;
      _musicPath.clear();
    }
  }
  void pauseMusic() override { Mix_PauseMusic(); }
  void resumeMusic() override { Mix_ResumeMusic(); }
  bool isMusicPlaying() const override { return Mix_PlayingMusic() != 0; }
  int playEffect(const std::string& path, bool loop) override {
    // The reference points into the map, so a successful load is cached at once and later plays
    // skip the file.
    Mix_Chunk*& chunk = _chunks[path];
    if (!chunk) chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
      logWarn("sound unreadable: " + path + " (" + Mix_GetError() + ")");
      // Drops the null entry, which keeps the cache to loaded chunks.
      _chunks.erase(path);
      return 0;
    }
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return 0;
    // A channel keeps its volume from earlier use, so it is set at each play. With MIX_MAX_VOLUME
    // at 128, 0.5 gives 64.
    Mix_Volume(channel, static_cast<int>(_effectsVolume * MIX_MAX_VOLUME));
    // Channels count from 0, so the id is shifted by one: channel 0 becomes id 1, and 0 stays free
    // for "not played".
    return channel + 1;
  }
  void stopEffect(int id) override {
    // Without the check, id 0 would become channel -1, which halts every channel.
    if (id > 0) Mix_HaltChannel(id - 1);
  }
  void stopAllEffects() override { Mix_HaltChannel(-1); }
  void setMusicVolume(float v) override { Mix_VolumeMusic(static_cast<int>(v * MIX_MAX_VOLUME)); }
  void setEffectsVolume(float v) override { _effectsVolume = v; }

 private:
  bool _open = false;
  Mix_Music* _music = nullptr;
  std::string _musicPath;
  std::map<std::string, Mix_Chunk*> _chunks;
  float _effectsVolume = 1;
};

// Headless runs have no sound files; say so once per file, not at every play.
void warnMissing(const char* what, const std::string& path) {
  static std::set<std::string> warned;
  if (warned.insert(path).second) logWarn(std::string(what) + " missing: " + path);
}

}  // namespace

std::unique_ptr<AudioBackend> makeMixerAudioBackend() {
  auto mixer = std::make_unique<MixerBackend>();
  if (!mixer->open()) return nullptr;
  return mixer;
}

Audio& Audio::instance() {
  static Audio audio;
  return audio;
}

Audio::Audio() : _backend(std::make_unique<SilentBackend>()) {}

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
  _chosen = true;
  // Null selects silence, so _backend can always be dereferenced.
  _backend = backend ? std::move(backend) : std::make_unique<SilentBackend>();
}

bool Audio::useMixer() {
  _chosen = true;
  auto mixer = makeMixerAudioBackend();
  // On failure the back end in use stays, and as _chosen is already set, backend() will not try
  // the mixer by itself.
  if (!mixer) return false;
  _backend = std::move(mixer);
  return true;
}

void Audio::useSilent() {
  _chosen = true;
  _backend = std::make_unique<SilentBackend>();
}

AudioBackend& Audio::backend() {
  if (!_chosen && !_triedMixer && SDL_WasInit(SDL_INIT_VIDEO)) {
    // Set before the attempt, so a device that fails to open is tried, and warned about, once
    // rather than at each request.
    _triedMixer = true;
    if (auto mixer = makeMixerAudioBackend()) _backend = std::move(mixer);
  }
  return *_backend;
}

void Audio::playBackgroundMusic(const std::string& path, bool loop) {
  // Recorded before the file lookup, so a request for a missing file still shows up in the
  // records.
  _records.push_back({AudioRecord::Kind::PlayMusic, path, loop, false, 0});
  _music = path;
  auto full = file_utils::findFile(path);
  if (!full) {
    warnMissing("music", path);
    return;
  }
  backend().playMusic(*full, loop);
}

void Audio::stopBackgroundMusic(bool release) {
  // Recorded before _music is cleared, so the record still names the music being stopped.
  _records.push_back({AudioRecord::Kind::StopMusic, _music, false, release, 0});
  backend().stopMusic(release);
  if (release) _music.clear();
}

void Audio::pauseBackgroundMusic() {
  _records.push_back({AudioRecord::Kind::PauseMusic, _music, false, false, 0});
  backend().pauseMusic();
}

void Audio::resumeBackgroundMusic() {
  _records.push_back({AudioRecord::Kind::ResumeMusic, _music, false, false, 0});
  backend().resumeMusic();
}

bool Audio::isBackgroundMusicPlaying() const {
  // Reads _backend directly: backend() is not const and could open the audio device on a mere
  // query.
  return _backend->isMusicPlaying();
}

int Audio::playEffect(const std::string& path, bool loop) {
  auto full = file_utils::findFile(path);
  int id = 0;
  if (!full) {
    warnMissing("sound", path);
  } else {
    id = backend().playEffect(*full, loop);
  }
  // Recorded last because the record carries the id, which is 0 when the file is missing or the
  // back end played nothing.
  _records.push_back({AudioRecord::Kind::PlayEffect, path, loop, false, id});
  return id;
}

void Audio::stopEffect(int id) {
  _records.push_back({AudioRecord::Kind::StopEffect, "", false, false, id});
  backend().stopEffect(id);
}

void Audio::stopAllEffects() {
  _records.push_back({AudioRecord::Kind::StopAllEffects, "", false, false, 0});
  backend().stopAllEffects();
}

void Audio::setBackgroundMusicVolume(float volume) {
  backend().setMusicVolume(std::clamp(volume, 0.0f, 1.0f));
}

void Audio::setEffectsVolume(float volume) {
  backend().setEffectsVolume(std::clamp(volume, 0.0f, 1.0f));
}

}  // namespace engine
