#include "common/blend_tools.h"

namespace blend_tools {

using F = engine::BlendFunc;

engine::BlendFunc shadow() {
  return {F::ONE_MINUS_SRC_ALPHA, F::ONE_MINUS_SRC_ALPHA};
}
engine::BlendFunc hollowOut() {
  return {F::ONE_MINUS_SRC_ALPHA, F::SRC_ALPHA};
}
engine::BlendFunc outLine() {
  return {F::ONE_MINUS_SRC_ALPHA, F::DST_ALPHA};
}
engine::BlendFunc subLight() {
  return {F::SRC_ALPHA, F::ONE};
}
engine::BlendFunc paper() {
  return {F::DST_COLOR, F::ONE_MINUS_SRC_ALPHA};
}
engine::BlendFunc subColor() {
  return {F::DST_COLOR, F::ONE};
}

}  // namespace blend_tools
