// The single-precision codelets of this variant and the tables that reach them.
#include "primitives/codelets/columns.h"
#include "primitives/codelets/complex_single.h"
#include "primitives/codelets/real.h"
#include "primitives/codelets/real_b.h"
#include "primitives/codelets/tables.h"

namespace zor::primitives::ZOR_VARIANT {
namespace {

using butterflies::backward;
using butterflies::forward;
using butterflies::Sign;
using Traits = codelets::SingleTraits<this_variant>;
using Table = VrxCdlDftTable<float>;

using codelets::ColumnScale;
using codelets::TwiddlesBefore;

// 32 is 4 x 8 and 64 is 8 x 8. AVX scales the inputs, AVX2 the first level of 32 and the inputs
// of 64, SSE the outputs; AVX2 and AVX twiddle every group of 32 before the transposition.
constexpr bool sse = simd::vector_bytes == 16;
constexpr int complex_orders = sse ? 6 : 7;

template <int N>
using Plan = codelets::ColumnPlan<
    N == 64 ? 8 : 4, butterflies::TwiddleOrder::cosine_fused,
    butterflies::HalfRootForm::fused_into_both,
    sse ? ColumnScale::outputs
        : (simd::fuses&& N == 32 ? ColumnScale::first_level : ColumnScale::inputs),
    N == 32 && !sse ? TwiddlesBefore::all : TwiddlesBefore::all_but_the_first_group>;

template <Sign S, int N, class Scale>
void transform(const float* src, float* dst, Scale scale) {
  if constexpr (N <= 16) {
    codelets::single_transform<Traits, S, N>(src, dst, scale);
  } else {
    using W = simd::Pack<float, sse ? 16 : 32>;
    codelets::columns<codelets::Interleaved<W>, Plan<N>, S, N>(src, dst, scale);
  }
}

template <Sign S, int N>
void complex_codelet(const float* src, float* dst) {
  transform<S, N>(src, dst, butterflies::Unscaled{});
}

template <Sign S, int N>
void complex_scaled_codelet(const float* src, float* dst, float scale) {
  transform<S, N>(src, dst, scale);
}

constexpr bool power_of_two(int n) { return (n & (n - 1)) == 0; }

// Split 32 is 4 x 8 with every column twiddled before the transposition, 64 is 8 x 8; both
// hold four columns in a register and scale their outputs.
template <int N>
using SplitPlan =
    codelets::ColumnPlan<N == 64 ? 8 : 4, butterflies::TwiddleOrder::cosine_fused,
                         butterflies::HalfRootForm::fused_into_both, ColumnScale::outputs,
                         N == 32 ? TwiddlesBefore::all : TwiddlesBefore::all_but_the_first_group>;

template <Sign S, int N, class Scale>
void split_any(const float* src_re, const float* src_im, float* dst_re, float* dst_im,
               Scale scale) {
  if constexpr (N >= 32) {
    using Layout = codelets::SplitParts<simd::Pack<float, 16>>;
    codelets::columns<Layout, SplitPlan<N>, S, N>(codelets::SplitSource<float>{src_re, src_im},
                                                  codelets::SplitDestination<float>{dst_re, dst_im},
                                                  scale);
  } else if constexpr (power_of_two(N)) {
    codelets::single_split_transform<Traits, S, N>(src_re, src_im, dst_re, dst_im, scale);
  } else {
    codelets::split_small_transform<Traits, S, N>(src_re, src_im, dst_re, dst_im, scale);
  }
}

template <Sign S, int N>
void split_codelet(const float* src_re, const float* src_im, float* dst_re, float* dst_im) {
  split_any<S, N>(src_re, src_im, dst_re, dst_im, butterflies::Unscaled{});
}

template <Sign S, int N>
void split_scaled_codelet(const float* src_re, const float* src_im, float* dst_re, float* dst_im,
                          float scale) {
  split_any<S, N>(src_re, src_im, dst_re, dst_im, scale);
}

template <Sign S, int N, class Scale>
void real_any(const float* src, float* dst, Scale scale) {
  if constexpr (power_of_two(N)) {
    codelets::real_transform<Traits, S, N>(src, dst, scale);
  } else if constexpr (S == forward) {
    codelets::real_small_forward<Traits, N>(src, dst, scale);
  } else {
    codelets::real_small_backward<Traits, N>(src, dst, scale);
  }
}

template <Sign S, int N>
void real_codelet(const float* src, float* dst) {
  real_any<S, N>(src, dst, butterflies::Unscaled{});
}

template <Sign S, int N>
void real_scaled_codelet(const float* src, float* dst, float scale) {
  real_any<S, N>(src, dst, scale);
}

template <class Row, class Member>
constexpr void fill_others(Row* row, Member member) {
  unrolled<16>([&](auto at) {
    if constexpr (!power_of_two(at + 1)) row[at] = member(Constant<at + 1>{});
  });
}

template <class Row, class Member>
constexpr void fill_all(Row* row, Member member) {
  unrolled<16>([&](auto at) { row[at] = member(Constant<at + 1>{}); });
}

// The real rows by order, up to 32 points.
template <class Row, class Member>
constexpr void fill_orders(Row* row, Member member) {
  unrolled<6>([&](auto order) { row[order] = member(Constant<1 << order>{}); });
}

template <class Rows>
constexpr void fill_not_powers_of_two(Rows& table) {
  fill_others(table.split_fwd_scaled, [](auto n) { return split_scaled_codelet<forward, n>; });
  fill_others(table.split_fwd, [](auto n) { return split_codelet<forward, n>; });
  fill_others(table.split_bwd_scaled, [](auto n) { return split_scaled_codelet<backward, n>; });
  fill_others(table.split_bwd, [](auto n) { return split_codelet<backward, n>; });
  fill_all(table.real_fwd_scaled, [](auto n) { return real_scaled_codelet<forward, n>; });
  fill_all(table.real_fwd, [](auto n) { return real_codelet<forward, n>; });
  fill_all(table.real_bwd_scaled, [](auto n) { return real_scaled_codelet<backward, n>; });
  fill_all(table.real_bwd, [](auto n) { return real_codelet<backward, n>; });
}

// The split powers of two up to 64.
template <Sign S>
constexpr std::array<Table::Split*, 7> split_members = {
    split_codelet<S, 1>,  split_codelet<S, 2>,  split_codelet<S, 4>, split_codelet<S, 8>,
    split_codelet<S, 16>, split_codelet<S, 32>, split_codelet<S, 64>};
template <Sign S>
constexpr std::array<Table::SplitScaled*, 7> split_scaled_members = {
    split_scaled_codelet<S, 1>, split_scaled_codelet<S, 2>,  split_scaled_codelet<S, 4>,
    split_scaled_codelet<S, 8>, split_scaled_codelet<S, 16>, split_scaled_codelet<S, 32>,
    split_scaled_codelet<S, 64>};

template <class Rows>
constexpr void fill_split(Rows& table, bool by_order) {
  for (int order = 0; order < (by_order ? complex_orders : 5); ++order) {
    const int slot = by_order ? order : (1 << order) - 1;
    table.split_fwd_scaled[slot] = split_scaled_members<forward>[order];
    table.split_fwd[slot] = split_members<forward>[order];
    table.split_bwd_scaled[slot] = split_scaled_members<backward>[order];
    table.split_bwd[slot] = split_members<backward>[order];
  }
}

template <Sign S, int... N>
constexpr std::array<Table::Complex*, sizeof...(N)> unscaled(std::integer_sequence<int, N...>) {
  return {complex_codelet<S, N + 1>...};
}

template <Sign S, int... N>
constexpr std::array<Table::ComplexScaled*, sizeof...(N)> scaled(std::integer_sequence<int, N...>) {
  return {complex_scaled_codelet<S, N + 1>...};
}

template <Sign S>
constexpr auto sixteen_unscaled = unscaled<S>(std::make_integer_sequence<int, 16>{});
template <Sign S>
constexpr auto sixteen_scaled = scaled<S>(std::make_integer_sequence<int, 16>{});

template <class Row, std::size_t Size>
constexpr void fill(Row* row, const std::array<Row, Size>& members) {
  for (std::size_t slot = 0; slot < Size; ++slot) row[slot] = members[slot];
}

constexpr Table dft_table() {
  Table table{};
  fill(table.complex_fwd_scaled, sixteen_scaled<forward>);
  fill(table.complex_fwd, sixteen_unscaled<forward>);
  fill(table.complex_bwd_scaled, sixteen_scaled<backward>);
  fill(table.complex_bwd, sixteen_unscaled<backward>);
  fill_split(table, false);
  fill_not_powers_of_two(table);
  return table;
}

constexpr VrxCdlFftTable<float> fft_table() {
  VrxCdlFftTable<float> table{};
  table.complex_orders = complex_orders;
  table.split_orders = complex_orders;
  table.real_orders = 6;
  fill_orders(table.real_fwd_scaled, [](auto n) { return real_scaled_codelet<forward, n>; });
  fill_orders(table.real_fwd, [](auto n) { return real_codelet<forward, n>; });
  fill_orders(table.real_bwd_scaled, [](auto n) { return real_scaled_codelet<backward, n>; });
  fill_orders(table.real_bwd, [](auto n) { return real_codelet<backward, n>; });
  for (int order = 0; order < 5; ++order) {
    table.complex_fwd_scaled[order] = sixteen_scaled<forward>[(1 << order) - 1];
    table.complex_fwd[order] = sixteen_unscaled<forward>[(1 << order) - 1];
    table.complex_bwd_scaled[order] = sixteen_scaled<backward>[(1 << order) - 1];
    table.complex_bwd[order] = sixteen_unscaled<backward>[(1 << order) - 1];
  }
  table.complex_fwd_scaled[5] = complex_scaled_codelet<forward, 32>;
  table.complex_fwd[5] = complex_codelet<forward, 32>;
  table.complex_bwd_scaled[5] = complex_scaled_codelet<backward, 32>;
  table.complex_bwd[5] = complex_codelet<backward, 32>;
  if constexpr (complex_orders > 6) {
    table.complex_fwd_scaled[6] = complex_scaled_codelet<forward, 64>;
    table.complex_fwd[6] = complex_codelet<forward, 64>;
    table.complex_bwd_scaled[6] = complex_scaled_codelet<backward, 64>;
    table.complex_bwd[6] = complex_codelet<backward, 64>;
  }
  fill_split(table, true);
  return table;
}

constexpr VrxCdlRowTable<float> row_table() {
  VrxCdlRowTable<float> table{};
  fill(table.forward, sixteen_unscaled<forward>);
  fill(table.backward, sixteen_unscaled<backward>);
  table.forward[31] = complex_codelet<forward, 32>;
  table.backward[31] = complex_codelet<backward, 32>;
  fill_all(table.real_forward, [](auto n) { return real_codelet<forward, n>; });
  fill_all(table.real_backward, [](auto n) { return real_codelet<backward, n>; });
  table.real_forward[31] = real_codelet<forward, 32>;
  table.real_backward[31] = real_codelet<backward, 32>;
  return table;
}

}  // namespace

template <>
constinit VrxCdlDftTable<float> vrx_cdl_dft_table<float> = dft_table();
template <>
constinit VrxCdlFftTable<float> vrx_cdl_fft_table<float> = fft_table();
template <>
constinit VrxCdlRowTable<float> vrx_cdl_row_table<float> = row_table();

}  // namespace zor::primitives::ZOR_VARIANT
