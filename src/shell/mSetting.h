#pragma once

// The settings module's logout: the one way the rest of the game ends a login.
// The status display calls logoutAndBackToZoneList for status 39 (bound through
// game_tools::bindLogout) and the busy overlay's time-out calls it too. The
// settings pop-up itself is built on top of this module.

namespace mSetting {

// Ends the login on this device: the server clock stops (no SYS_TIMER any
// more), LOGOUT goes out on the UI bus so that every module drops its per-login
// state, the engine's caches are released and the background music stops (it
// stays loaded). Nothing is sent to the game server and the connection stays
// open: the next login's connect replaces it.
void logout();

// logout(), then a new scene with one touch group on which the login screen
// builds itself replaces the running scene. The hall's scene is left behind.
void logoutAndBackToZoneList();

}  // namespace mSetting
