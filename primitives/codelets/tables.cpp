// The codelets of this variant and the tables that reach them.
#include "primitives/codelets/complex.h"
#include "primitives/codelets/family_b.h"
#include "primitives/codelets/real.h"
#include "primitives/codelets/real_b.h"
#include "primitives/codelets/split.h"

#include "primitives/codelets/tables.h"

namespace zor::primitives::ZOR_VARIANT {
namespace {

using butterflies::backward;
using butterflies::forward;
using butterflies::Sign;
using Traits = ComplexTraits<this_variant>;

template <Sign S, int N>
void complex_codelet(const double* src, double* dst) {
  codelets::complex_transform<Traits, S, N>(src, dst, butterflies::Unscaled{});
}

template <Sign S, int N>
void complex_scaled_codelet(const double* src, double* dst, double scale) {
  codelets::complex_transform<Traits, S, N>(src, dst, scale);
}

constexpr bool power_of_two(int n) { return (n & (n - 1)) == 0; }

template <Sign S, int N>
void split_codelet(const double* src_re, const double* src_im, double* dst_re, double* dst_im) {
  if constexpr (power_of_two(N)) {
    codelets::split_transform<Traits, S, N>(src_re, src_im, dst_re, dst_im,
                                            butterflies::Unscaled{});
  } else {
    codelets::split_small_transform<Traits, S, N>(src_re, src_im, dst_re, dst_im,
                                                  butterflies::Unscaled{});
  }
}

template <Sign S, int N>
void split_scaled_codelet(const double* src_re, const double* src_im, double* dst_re,
                          double* dst_im, double scale) {
  if constexpr (power_of_two(N)) {
    codelets::split_transform<Traits, S, N>(src_re, src_im, dst_re, dst_im, scale);
  } else {
    codelets::split_small_transform<Traits, S, N>(src_re, src_im, dst_re, dst_im, scale);
  }
}

template <Sign S, int N, class Scale>
void real_any(const double* src, double* dst, Scale scale) {
  if constexpr ((N & (N - 1)) == 0) {
    codelets::real_transform<Traits, S, N>(src, dst, scale);
  } else if constexpr (S == forward) {
    codelets::real_small_forward<Traits, N>(src, dst, scale);
  } else {
    codelets::real_small_backward<Traits, N>(src, dst, scale);
  }
}

template <Sign S, int N>
void real_codelet(const double* src, double* dst) {
  real_any<S, N>(src, dst, butterflies::Unscaled{});
}

template <Sign S, int N>
void real_scaled_codelet(const double* src, double* dst, double scale) {
  real_any<S, N>(src, dst, scale);
}

using Table = VrxCdlDftTable<double>;

// The slots of length 2^order.
template <class Row, class Members>
constexpr void fill_powers(Row* row, Members members, int orders, bool by_order) {
  for (int order = 0; order < orders; ++order)
    row[by_order ? order : (1 << order) - 1] = members[order];
}

template <Sign S>
constexpr std::array<Table::Split*, 7> split_members = {
    split_codelet<S, 1>,  split_codelet<S, 2>,  split_codelet<S, 4>, split_codelet<S, 8>,
    split_codelet<S, 16>, split_codelet<S, 32>, split_codelet<S, 64>};
template <Sign S>
constexpr std::array<Table::SplitScaled*, 7> split_scaled_members = {
    split_scaled_codelet<S, 1>, split_scaled_codelet<S, 2>,  split_scaled_codelet<S, 4>,
    split_scaled_codelet<S, 8>, split_scaled_codelet<S, 16>, split_scaled_codelet<S, 32>,
    split_scaled_codelet<S, 64>};

template <Sign S>
constexpr std::array<Table::Complex*, 6> real_members = {real_codelet<S, 1>,  real_codelet<S, 2>,
                                                         real_codelet<S, 4>,  real_codelet<S, 8>,
                                                         real_codelet<S, 16>, real_codelet<S, 32>};
template <Sign S>
constexpr std::array<Table::ComplexScaled*, 6> real_scaled_members = {
    real_scaled_codelet<S, 1>, real_scaled_codelet<S, 2>,  real_scaled_codelet<S, 4>,
    real_scaled_codelet<S, 8>, real_scaled_codelet<S, 16>, real_scaled_codelet<S, 32>};

template <class Rows>
constexpr void fill_real(Rows& table, int orders, bool by_order) {
  fill_powers(table.real_fwd_scaled, real_scaled_members<forward>, orders, by_order);
  fill_powers(table.real_fwd, real_members<forward>, orders, by_order);
  fill_powers(table.real_bwd_scaled, real_scaled_members<backward>, orders, by_order);
  fill_powers(table.real_bwd, real_members<backward>, orders, by_order);
}

template <class Rows>
constexpr void fill_split(Rows& table, int orders, bool by_order) {
  fill_powers(table.split_fwd_scaled, split_scaled_members<forward>, orders, by_order);
  fill_powers(table.split_fwd, split_members<forward>, orders, by_order);
  fill_powers(table.split_bwd_scaled, split_scaled_members<backward>, orders, by_order);
  fill_powers(table.split_bwd, split_members<backward>, orders, by_order);
}

template <Sign S, int... N>
constexpr std::array<Table::Complex*, sizeof...(N)> unscaled(std::integer_sequence<int, N...>) {
  return {complex_codelet<S, N + 1>...};
}

template <Sign S, int... N>
constexpr std::array<Table::ComplexScaled*, sizeof...(N)> scaled(std::integer_sequence<int, N...>) {
  return {complex_scaled_codelet<S, N + 1>...};
}

// The members of lengths 1 to 16 of one direction.
template <Sign S, int... N>
constexpr std::array<Table::Split*, sizeof...(N)> split_unscaled(std::integer_sequence<int, N...>) {
  return {split_codelet<S, N + 1>...};
}

template <Sign S, int... N>
constexpr std::array<Table::SplitScaled*, sizeof...(N)> split_scaled(
    std::integer_sequence<int, N...>) {
  return {split_scaled_codelet<S, N + 1>...};
}

template <Sign S, int... N>
constexpr std::array<Table::Complex*, sizeof...(N)> real_unscaled(
    std::integer_sequence<int, N...>) {
  return {real_codelet<S, N + 1>...};
}

template <Sign S, int... N>
constexpr std::array<Table::ComplexScaled*, sizeof...(N)> real_scaled(
    std::integer_sequence<int, N...>) {
  return {real_scaled_codelet<S, N + 1>...};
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
  fill(table.split_fwd_scaled, split_scaled<forward>(std::make_integer_sequence<int, 16>{}));
  fill(table.split_fwd, split_unscaled<forward>(std::make_integer_sequence<int, 16>{}));
  fill(table.split_bwd_scaled, split_scaled<backward>(std::make_integer_sequence<int, 16>{}));
  fill(table.split_bwd, split_unscaled<backward>(std::make_integer_sequence<int, 16>{}));
  fill(table.real_fwd_scaled, real_scaled<forward>(std::make_integer_sequence<int, 16>{}));
  fill(table.real_fwd, real_unscaled<forward>(std::make_integer_sequence<int, 16>{}));
  fill(table.real_bwd_scaled, real_scaled<backward>(std::make_integer_sequence<int, 16>{}));
  fill(table.real_bwd, real_unscaled<backward>(std::make_integer_sequence<int, 16>{}));
  return table;
}

// The SSE variants stop at 32 points.
constexpr int complex_orders = simd::vector_bytes > 16 ? 7 : 6;

constexpr VrxCdlFftTable<double> fft_table() {
  VrxCdlFftTable<double> table{};
  table.complex_orders = complex_orders;
  table.split_orders = complex_orders;
  table.real_orders = 6;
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
  fill_split(table, complex_orders, true);
  fill_real(table, 6, true);
  return table;
}

constexpr VrxCdlRowTable<double> row_table() {
  VrxCdlRowTable<double> table{};
  fill(table.forward, sixteen_unscaled<forward>);
  fill(table.backward, sixteen_unscaled<backward>);
  table.forward[31] = complex_codelet<forward, 32>;
  table.backward[31] = complex_codelet<backward, 32>;
  fill(table.real_forward, real_unscaled<forward>(std::make_integer_sequence<int, 16>{}));
  fill(table.real_backward, real_unscaled<backward>(std::make_integer_sequence<int, 16>{}));
  table.real_forward[31] = real_codelet<forward, 32>;
  table.real_backward[31] = real_codelet<backward, 32>;
  return table;
}

}  // namespace

template <>
constinit VrxCdlDftTable<double> vrx_cdl_dft_table<double> = dft_table();
template <>
constinit VrxCdlFftTable<double> vrx_cdl_fft_table<double> = fft_table();
template <>
constinit VrxCdlRowTable<double> vrx_cdl_row_table<double> = row_table();

}  // namespace zor::primitives::ZOR_VARIANT
