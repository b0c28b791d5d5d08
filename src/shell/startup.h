#pragma once

// The start-up and update sequence, the first thing the game runs: it installs
// the print-only error hook, starts the channel SDK, and asks the update
// service, through the updater, for the version after the installed one. An
// offer shows a dialog; OK downloads and applies it under a progress bar and
// asks again, so a device several versions behind climbs one version after the
// other. With nothing (more) to fetch, or on any failure of the updater or of
// this sequence itself, the game starts with the files installed now: the main
// sequence runs 0.01 s later.
//
// A test account (marked by the zone list) also asks for test builds after the
// normal question, with the installed version and "T"; a test build, once
// applied, is remembered by its test number in the local settings.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/updater.h"
#include "shell/update_screen.h"

namespace startup {

// The longest answer of the update service that is read as an offer.
inline constexpr std::size_t kMaxAnswer = 15;
inline constexpr int kConnectionTimeout = 5;

// What an answer offers: the version before the first "-" and the text after
// it (the size, or on a test question the test number). Nothing for an empty
// answer or one longer than kMaxAnswer.
struct Offer {
  std::string version;
  std::optional<std::string> after;
};
std::optional<Offer> splitAnswer(const std::optional<std::string>& answer);
// Test numbers: letters and digits, at most 15 characters.
bool isTestNumber(const std::string& text);

// The first step of a run, before anything reads a file: clears what an interrupted apply of
// an update left (a kill between the two renames of a swap leaves the update folder beside its
// place; the file lookup searches that folder before the assets), then reads the settings
// with the environment the command line or SANGUO_ENV names. A broken settings file throws.
void loadSettings(int argc, const char* const* argv);

// Runs the sequence from its first step (once per run).
void run();
// Starts the channel SDK; its answer lets the start go on or ends the game.
void initPlatformSDK();
// Builds the update screen and the updater, then asks the first question.
void checkUpdate();
// One question: a normal one, or with isTestMode a test one.
void doCheckUpdate(bool isTestMode);

// The updater checkUpdate makes; the real one over HTTP unless replaced.
using UpdaterFactory = std::function<engine::UpdaterPtr()>;
void setUpdaterFactory(UpdaterFactory factory);
// The real updater's options from the settings in force: the pinned key, the
// update folder with its version file, plain HTTP only outside Remote.
engine::UpdaterOptions updaterOptions();

// Forgets what the sequence read from files an update may replace (the
// version history and the settings), so they are read afresh.
void forgetModules();

// What runs when the game starts (the main sequence unless replaced, e.g. by a
// test) and how the application ends (engine::requestQuit unless replaced).
void setMainSequence(std::function<void()> fn);
void setEndApplication(std::function<void()> fn);
// Ends the application the way set above (the hall's exit and the settings' exit).
void endApplication();

namespace testing {
// The update screen while it exists.
std::shared_ptr<update_screen::CUpdateScreen> screen();
// Whether the game has been started (the main sequence scheduled).
bool gameStarted();
// Drops the sequence's state and its replacements.
void reset();
}  // namespace testing

}  // namespace startup
