#pragma once

// What this folder stands up in the game (the PvP contest hub and its two battles): its screens and
// overlays in the hall's registry, the services it gives the lower folders, and the hall hooks that
// register its listeners each time the hall builds its scene. The module loader (game/game_modules)
// calls it once at start; the tests call it again after they reset the registries, so
// everything it does replaces what an earlier call did.

namespace zhengba_modules {

void load();

}  // namespace zhengba_modules
