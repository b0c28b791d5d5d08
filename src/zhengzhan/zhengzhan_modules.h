#pragma once

// What this folder stands up in the game (the campaign hub and its modes, the result screen, the
// sweep and the help panel): its screens and overlays in the hall's registry, the services it gives
// the lower folders, and the hall hooks that register its listeners each time the hall builds its
// scene. The module loader (game/game_modules) calls it once at start; the tests call it again
// after they reset the registries, so everything it does replaces what an earlier call did.

namespace zhengzhan_modules {

void load();

}  // namespace zhengzhan_modules
