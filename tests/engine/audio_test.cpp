/*
 * Runs the shared audio object on both of its back ends. The silent one is checked through the
 * list of requests it records, the mixer one by playing a generated WAV file on SDL's dummy
 * driver. Since the object outlives each test, the first test clears its records before and after,
 * and the second goes back to silent at the end.
 */
#include "engine/audio.h"

#include <gtest/gtest.h>

#include "engine/file_utils.h"
#include "support/temp_dir.h"

using namespace engine;
using Kind = AudioRecord::Kind;

namespace {

TEST(Audio, HeadlessIsSilentAndRecordsEveryRequest) {
  auto& a = Audio::instance();
  a.useSilent();
  a.clearRecords();
  std::string music = "Audio/test/bgm.mp3";
  // The contents need not be real audio: the silent back end only needs the file to exist to hand
  // out a nonzero effect id.
  test_support::writeTestAsset(music, "not really mp3");
  a.playBackgroundMusic(music, true);
  EXPECT_TRUE(a.isBackgroundMusicPlaying());
  EXPECT_EQ(a.currentMusic(), music);
  int id = a.playEffect(music, false);
  EXPECT_NE(id, 0);
  a.stopEffect(id);
  a.stopBackgroundMusic(true);
  EXPECT_FALSE(a.isBackgroundMusicPlaying());
  EXPECT_EQ(a.currentMusic(), "");
  // A missing file plays nothing, is still recorded, and is no error.
  EXPECT_EQ(a.playEffect("Audio/none.mp3", true), 0);
  a.playBackgroundMusic("Audio/none.mp3", false);

  const auto& r = a.records();
  // Four requests for the existing file and two for the missing one, in call order.
  ASSERT_EQ(r.size(), 6u);
  EXPECT_EQ(r[0].kind, Kind::PlayMusic);
  EXPECT_TRUE(r[0].loop);
  EXPECT_EQ(r[1].kind, Kind::PlayEffect);
  EXPECT_FALSE(r[1].loop);
  EXPECT_EQ(r[2].kind, Kind::StopEffect);
  EXPECT_EQ(r[2].effectId, id);
  EXPECT_EQ(r[3].kind, Kind::StopMusic);
  EXPECT_TRUE(r[3].release);
  // The stop record names the music that was playing, although the stop call was given no path.
  EXPECT_EQ(r[3].path, music);
  EXPECT_EQ(r[4].path, "Audio/none.mp3");
  EXPECT_TRUE(r[4].loop);
  EXPECT_EQ(r[4].effectId, 0);
  EXPECT_FALSE(r[5].loop);
  a.clearRecords();
  EXPECT_TRUE(a.records().empty());
}

// A short silent WAV file.
std::string wav(size_t samples) {
  // These copy the number's bytes as they lie in memory, which gives WAV's little-endian order on
  // a little-endian machine.
  auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
  std::string data(samples * 2, '\0');
  // The RIFF size counts what follows it: 36 header bytes plus the data. One channel of 16-bit
  // samples at 22050 Hz gives 2 bytes per sample and 44100 bytes per second.
  return "RIFF" + u32(static_cast<uint32_t>(36 + data.size())) + "WAVEfmt " + u32(16) + u16(1) +
         u16(1) + u32(22050) + u32(44100) + u16(2) + u16(16) + "data" +
         u32(static_cast<uint32_t>(data.size())) + data;
}

TEST(Audio, MixerBackEndPlaysAndStopsOnADummyDevice) {
  // SDL reads this variable when it opens audio, so it must be set before useMixer.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto& a = Audio::instance();
  ASSERT_TRUE(a.useMixer());
  std::string file = "Audio/test/click.wav";
  test_support::writeTestAsset(file, wav(2205));
  int id = a.playEffect(file, true);
  EXPECT_GT(id, 0);
  a.stopEffect(id);
  a.playBackgroundMusic(file, false);
  a.stopBackgroundMusic(true);
  a.stopAllEffects();
  a.useSilent();  // closes the device
}

}  // namespace
