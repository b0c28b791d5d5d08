#pragma once

// The hall: the one game scene a logged-in player sees, from the login screen's
// hand-over until the next logout, with its layers (UI, frame, tips, tutorial,
// touch mask), and the switchboard that turns UI events into screen switches,
// overlays, modal windows, the touch switch, the busy overlay, banners and the
// back key.

namespace hall {

// Builds and shows the hall for the player just logged in. The login screen calls
// it 0.01 s after its bar reaches 100 %, once per login.
void initGame();

}  // namespace hall
