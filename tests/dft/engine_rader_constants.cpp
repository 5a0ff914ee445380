// The constants that the engine's prime radices multiply by, as compiled.
#include <utility>
#include "butterflies/rader_by_transforms.h"

namespace zor::dft::ZOR_VARIANT {

// B_k of prime p with the recipe's generator: real and imaginary part.
std::pair<float, float> engine_rader_constant(int p, int k) {
  using namespace butterflies::node;
  const int g = p == 7    ? RaderRecipe<7>::generator
                : p == 5  ? RaderRecipe<5>::generator
                : p == 11 ? RaderRecipe<11>::generator
                          : RaderRecipe<13>::generator;
  const Multiplier b = rader_multiplier(p, g, k);
  return {b.re, b.im};
}

}  // namespace zor::dft::ZOR_VARIANT
