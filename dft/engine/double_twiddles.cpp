// The twiddle tables of the double engine's leaves. Record (k, p), for butterfly position k and
// point p = 1 to R - 1, is {cos t, cos t, -sin t, sin t} of w = e^(i t), 32 bytes at
// 32 ((R - 1) k + p - 1): the codelets multiply (a, b) as {cos, cos} (a, b) + {-sin, sin} (b, a)
// with the pairs as loaded. The codelets of seven radices read part of their records from a second
// copy, one copy's rounded size further on.
#include "dft/engine/double_plan.h"

namespace zor::dft {
namespace {

bool power_of_two(std::int32_t r) { return (r & (r - 1)) == 0; }

// pi t of point p at angle x = k / m: forward t = (x (-2p)) / R, backward (x 2p) / R, each product
// rounded before the quotient (a power-of-two R multiplies by the exact 1 / R instead, which gives
// the same bits). Backward radix 6 takes point 3 as x itself, which (x 6) / 6 is not always.
double argument(double x, std::int32_t p, std::int32_t radix, DftDirection direction) {
  const bool backward = direction == DftDirection::backward;
  if (backward && radix == 6 && p == 3) return x;
  const double a = x * static_cast<double>(backward ? 2 * p : -2 * p);
  return power_of_two(radix) ? a * (1.0 / radix) : a / radix;
}

bool two_copies(std::int32_t radix) {
  for (const std::int32_t r : {6, 9, 13, 15, 25, 32, 64}) {
    if (radix == r) return true;
  }
  return false;
}

// The per-butterfly leaves ask their angle object for position k as its first index, the column
// leaves as its second.
template <class Leaf, bool Column>
DftStatus build_table(DftPlanNode* node) {
  auto* leaf = reinterpret_cast<Leaf*>(node);
  const std::int32_t index = leaf->radix_index;
  if (static_cast<std::uint32_t>(index - 1) > 18) return dft_internal_error;
  const std::int32_t radix = dft_engine_radices[index - 1];
  const std::int32_t m = leaf->count;
  const std::size_t copy = zor_dft_arena_align(
      32u * static_cast<std::uint32_t>(radix - 1) * static_cast<std::uint32_t>(m), dft_arena_piece);
  const int copies = two_copies(radix) ? 2 : 1;
  auto* table = reinterpret_cast<double*>(zor_dft_arena_alloc(leaf->arena, copies * copy));
  leaf->twiddles = table;
  if (m < 1) return dft_ok;
  const auto& ops = *reinterpret_cast<const DftNodeOps*>(leaf->node_class);
  const DftDirection direction = ops.family->direction;
  const DftAngleNode* angle = leaf->angle;
  const auto& angle_class = *reinterpret_cast<const DftAngleClass*>(angle->node_class);
  for (int c = 0; c < copies; ++c) {
    double* record = table + c * copy / sizeof(double);
    for (std::int32_t k = 0; k < m; ++k) {
      const double x = Column ? angle_class.angle(angle, 0, k) : angle_class.angle(angle, k, 0);
      for (std::int32_t p = 1; p < radix; ++p, record += 4) {
        const double t = argument(x, p, radix, direction);
        const double cosine = zor_dft_cospi_d(t);
        const double sine = zor_dft_sinpi_d(t);
        record[0] = cosine;
        record[1] = cosine;
        record[2] = -sine;
        record[3] = sine;
      }
    }
  }
  return dft_ok;
}

}  // namespace

namespace dft_node_ops {
DftStatus build_twiddles_oop(DftPlanNode* node) {
  return build_table<DftTwiddleLeafOop, false>(node);
}
DftStatus build_twiddles_col_oop(DftPlanNode* node) {
  return build_table<DftTwiddleLeafOop, true>(node);
}
DftStatus build_twiddles_ip(DftPlanNode* node) { return build_table<DftTwiddleLeaf, false>(node); }
DftStatus build_twiddles_col_ip(DftPlanNode* node) {
  return build_table<DftTwiddleLeaf, true>(node);
}
}  // namespace dft_node_ops

}  // namespace zor::dft
