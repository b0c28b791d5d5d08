#pragma once

// The module loader: every screen, overlay and service of the folders above the shell,
// registered with the hall's registry, the battle's services and the tutorial's entry
// points. The game calls it once at start (src/main.cpp), before anything runs; the whole-
// game tests (tests/support/game_fixture.h) call it after each reset of the registries.
// Registration is explicit rather than by static objects: the release libraries are static,
// and the linker would drop an object nothing refers to.

namespace game_modules {

void load();

}  // namespace game_modules
