// The complex codelets of this variant and the tables that reach them.
#include "primitives/codelets/complex.h"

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

using Table = VrxCdlDftTable<double>;

template <Sign S, int... N>
constexpr std::array<Table::Complex*, sizeof...(N)> unscaled(std::integer_sequence<int, N...>) {
  return {complex_codelet<S, N + 1>...};
}

template <Sign S, int... N>
constexpr std::array<Table::ComplexScaled*, sizeof...(N)> scaled(std::integer_sequence<int, N...>) {
  return {complex_scaled_codelet<S, N + 1>...};
}

// The members of lengths 1 to 16 of one direction.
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
  return table;
}

// The SSE variants stop at 32 points.
constexpr int complex_orders = simd::vector_bytes > 16 ? 7 : 6;

constexpr VrxCdlFftTable<double> fft_table() {
  VrxCdlFftTable<double> table{};
  table.complex_orders = complex_orders;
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
  return table;
}

constexpr VrxCdlRowTable<double> row_table() {
  VrxCdlRowTable<double> table{};
  fill(table.forward, sixteen_unscaled<forward>);
  fill(table.backward, sixteen_unscaled<backward>);
  table.forward[31] = complex_codelet<forward, 32>;
  table.backward[31] = complex_codelet<backward, 32>;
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
