// How the double engine classifies a length, and how a node chooses its codelet from it.
#include "dft/engine/double_plan.h"

namespace zor::dft {
namespace {

// The radices, largest first: the factor is the first whose square does not exceed n and which
// divides n.
constexpr std::int32_t factor_list[19] = {64, 32, 25, 20, 16, 15, 14, 13, 12, 11,
                                          10, 9,  8,  7,  6,  5,  4,  3,  2};

// The composite form of a length that is no radix: 0 when it cannot be split, else the
// per-butterfly composite while the factor and its cofactor are on average no smaller than the
// batch.
std::int32_t composite_form(std::int32_t n, std::int32_t count) {
  const std::int32_t r = zor_dft_node_factor(n);
  if (r == 0) return 0;
  return r + n / r >= 2 * count ? 20 : 21;
}

}  // namespace

std::int32_t zor_dft_node_factor(std::int32_t n) {
  for (const std::int32_t r : factor_list) {
    if (r * r <= n && n % r == 0) return r;
  }
  return 0;
}

std::int32_t zor_dft_node_radix_index_of(std::int32_t radix) {
  return dft_engine_radix_index(radix);
}

std::int32_t zor_dft_node_radix_index(std::int32_t n, std::int32_t, std::int32_t stride,
                                      std::int32_t, std::int32_t count) {
  if (const std::int32_t index = zor_dft_node_radix_index_of(n)) return index;
  if (zor_dft_node_factor(n) == 0) return 0;
  if (stride == 1 && n > 40) return 20;
  return composite_form(n, count);
}

std::int32_t zor_dft_node_factor_choice(std::int32_t n, std::int32_t, std::int32_t, std::int32_t,
                                        std::int32_t count, std::int32_t, std::int32_t,
                                        std::int32_t) {
  if (const std::int32_t index = zor_dft_node_radix_index_of(n)) return index;
  return composite_form(n, count);
}

std::int32_t zor_dft_node_direct_index(std::int32_t n) { return dft_engine_direct_index(n); }

std::int32_t zor_dft_node_kind(std::int32_t n, std::int32_t distance, std::int32_t stride) {
  const bool direct = zor_dft_node_direct_index(n) != 0;
  if (direct && n > 16 && distance == 1 && stride <= 32) return 1;
  if (direct && stride == 1) return 5;
  return 9;
}

namespace {

// The radix index from `index`, then the radix codelet of that index or the composite executor
// with the factor in the field of its form.
template <class Stage, class Codelet>
DftStatus choose_stage(Stage* stage, std::int32_t index, const Codelet (&radix)[19],
                       Codelet per_butterfly, Codelet per_column) {
  stage->radix_index = index;
  if (index >= 1 && index <= 19) {
    if (!radix[index - 1]) return dft_internal_error;
    stage->codelet = radix[index - 1];
    return dft_ok;
  }
  if (index != 20 && index != 21) return dft_internal_error;
  stage->codelet = index == 20 ? per_butterfly : per_column;
  const std::int32_t r = zor_dft_node_factor(stage->n);
  if (r == 0) return dft_internal_error;
  (index == 20 ? stage->butterfly_factor : stage->column_factor) = r;
  return dft_ok;
}

template <class Leaf, class Codelet>
DftStatus choose_twiddle(Leaf* leaf, const Codelet (&codelets)[19], Codelet& slot) {
  leaf->radix_index = zor_dft_node_radix_index_of(leaf->radix);
  if (leaf->radix_index == 0 || !codelets[leaf->radix_index - 1]) return dft_internal_error;
  slot = codelets[leaf->radix_index - 1];
  return dft_ok;
}

}  // namespace

DftStatus zor_dft_node_choose_stage(DftStageNode* s, const DftNotwIpTable& radix) {
  const std::int32_t index =
      zor_dft_node_radix_index(s->n, s->span, s->stride, s->distance, s->count);
  return choose_stage(s, index, radix, DftNotwIp{zor_dft_node_stage_exec_ip},
                      DftNotwIp{zor_dft_node_stage_exec_ip2});
}

DftStatus zor_dft_node_choose_stage(DftStageOopNode* s, const DftNotwOopTable& radix) {
  const std::int32_t index =
      zor_dft_node_factor_choice(s->n, s->in_span, s->in_stride, s->in_distance, s->count,
                                 s->out_span, s->out_stride, s->out_distance);
  return choose_stage(s, index, radix, DftNotwOop{zor_dft_node_stage_exec_oop},
                      DftNotwOop{zor_dft_node_stage_exec_oop2});
}

DftStatus zor_dft_node_choose_direct(DftDirectLeaf* leaf, const DftDirect* codelets) {
  leaf->direct_index = zor_dft_node_direct_index(leaf->n);
  if (leaf->direct_index == 0 || !codelets[leaf->direct_index - 1]) return dft_internal_error;
  leaf->codelet = codelets[leaf->direct_index - 1];
  return dft_ok;
}

DftStatus zor_dft_node_choose_twiddle(DftTwiddleLeaf* leaf, const DftTwIpTable& codelets) {
  return choose_twiddle(leaf, codelets, leaf->codelet.butterfly);
}
DftStatus zor_dft_node_choose_twiddle(DftTwiddleLeaf* leaf, const DftTwColIpTable& codelets) {
  return choose_twiddle(leaf, codelets, leaf->codelet.column);
}
DftStatus zor_dft_node_choose_twiddle(DftTwiddleLeafOop* leaf, const DftTwOopTable& codelets) {
  return choose_twiddle(leaf, codelets, leaf->codelet.butterfly);
}
DftStatus zor_dft_node_choose_twiddle(DftTwiddleLeafOop* leaf, const DftTwColOopTable& codelets) {
  return choose_twiddle(leaf, codelets, leaf->codelet.column);
}

}  // namespace zor::dft
