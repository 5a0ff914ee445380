// The single-precision codelets of this variant and the tables that reach them: so far the
// complex ones of lengths 1 to 16.
#include "primitives/codelets/complex_single.h"
#include "primitives/codelets/tables.h"

namespace zor::primitives::ZOR_VARIANT {
namespace {

using butterflies::backward;
using butterflies::forward;
using butterflies::Sign;
using Traits = codelets::SingleTraits<this_variant>;
using Table = VrxCdlDftTable<float>;

template <Sign S, int N>
void complex_codelet(const float* src, float* dst) {
  codelets::single_transform<Traits, S, N>(src, dst, butterflies::Unscaled{});
}

template <Sign S, int N>
void complex_scaled_codelet(const float* src, float* dst, float scale) {
  codelets::single_transform<Traits, S, N>(src, dst, scale);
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
  return table;
}

constexpr VrxCdlFftTable<float> fft_table() {
  VrxCdlFftTable<float> table{};
  table.complex_orders = 5;
  table.real_orders = 0;
  for (int order = 0; order < 5; ++order) {
    table.complex_fwd_scaled[order] = sixteen_scaled<forward>[(1 << order) - 1];
    table.complex_fwd[order] = sixteen_unscaled<forward>[(1 << order) - 1];
    table.complex_bwd_scaled[order] = sixteen_scaled<backward>[(1 << order) - 1];
    table.complex_bwd[order] = sixteen_unscaled<backward>[(1 << order) - 1];
  }
  return table;
}

constexpr VrxCdlRowTable<float> row_table() {
  VrxCdlRowTable<float> table{};
  fill(table.forward, sixteen_unscaled<forward>);
  fill(table.backward, sixteen_unscaled<backward>);
  return table;
}

}  // namespace

template <>
constinit const VrxCdlDftTable<float> vrx_cdl_dft_table<float> = dft_table();
template <>
constinit const VrxCdlFftTable<float> vrx_cdl_fft_table<float> = fft_table();
template <>
constinit const VrxCdlRowTable<float> vrx_cdl_row_table<float> = row_table();

}  // namespace zor::primitives::ZOR_VARIANT
