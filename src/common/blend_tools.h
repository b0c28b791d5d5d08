#pragma once

// Blend presets for sprites. Each call gives a new record; the caller sets it on
// a sprite.

#include "engine/renderer.h"

namespace blend_tools {

// (1 - src alpha, 1 - src alpha): a locked stage's general, a pressed row.
engine::BlendFunc shadow();
// (1 - src alpha, src alpha)
engine::BlendFunc hollowOut();
// (1 - src alpha, dst alpha)
engine::BlendFunc outLine();
// (src alpha, 1)
engine::BlendFunc subLight();
// (dst colour, 1 - src alpha)
engine::BlendFunc paper();
// (dst colour, 1): an empty slot, a locked chapter.
engine::BlendFunc subColor();

}  // namespace blend_tools
