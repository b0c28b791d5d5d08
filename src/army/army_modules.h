#pragma once

// What this folder stands up in the game (the camp, the card detail, the formation editor, the bag,
// the store, the tavern and the recharge screen): its screens and overlays in the hall's registry,
// the services it gives the lower folders, and the hall hooks that register its listeners each time
// the hall builds its scene. The module loader (game/game_modules) calls it once at start; the
// tests call it again after they reset the registries, so everything it does replaces what an
// earlier call did.

namespace army_modules {

void load();

}  // namespace army_modules
