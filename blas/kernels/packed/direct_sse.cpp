// The direct product of the SSE4.2 and SSSE3 variants, on the caller's arrays: the frame of the
// direct family (columns in pairs, then the last one; NN and NT update C in step order, TN and TT
// form dot products) with their own lanes for the dot products.
//
// The SSSE3 member aligns one stream per loop: where it lies 8 bytes past a 16-byte boundary, the
// first element goes alone, which regroups the dot products of TN and the row 0 of an 8-step in
// the last column. An address that is not a multiple of 8 is summed one value at a time.
#include <cstdint>

#include "blas/kernels/direct/frame.h"

namespace zor::blas::ZOR_VARIANT {
namespace {

using direct::Operands;

constexpr bool aligns = this_variant == Variant::v5;

int lead_of(const double* stream) {
  if (!aligns) return 0;
  const auto address = reinterpret_cast<std::uintptr_t>(stream);
  if (address % 8 != 0) return -1;
  return address % 16 == 0 ? 0 : 1;
}

// Lanes over chunks of `chunk` steps from the lead: lane (l - lead) mod `lanes` takes step l, a
// lone step 0 goes to lane 0 first; then the combination and the steps after the chunks.
template <int lanes, class Combine, class Q>
double lanes_sum(int k, int lead, int chunk, Combine combine, Q q) {
  if (lead < 0 || k < chunk + lead) return direct::sequential(k, q);
  double lane[lanes] = {};
  if (lead == 1) lane[0] += q(0);
  const int end = lead + (k - lead) / chunk * chunk;
  for (int l = lead; l < end; ++l) lane[(l - lead) % lanes] += q(l);
  double s = combine(lane);
  for (int l = end; l < k; ++l) s += q(l);
  return s;
}

// TN: row i of op(A) is column i of A. The pair pass aligns on that column, the last column on
// column j of B.
void tn_pair(const Operands& o, int i, int j) {
  const int lead = lead_of(o.a + i * o.lda);
  const double first = lanes_sum<4>(
      o.k, lead, 8, [](const double* x) { return (x[0] + x[2]) + (x[1] + x[3]); },
      [&](int l) { return o.q(i, l, j); });
  const double second = lanes_sum<2>(
      o.k, lead, 8, [](const double* x) { return x[0] + x[1]; },
      [&](int l) { return o.q(i, l, j + 1); });
  direct::dot_update(o, i, j, first);
  direct::dot_update(o, i, j + 1, second);
}

void tn_last(const Operands& o, int i, int j) {
  const int lead = lead_of(o.b + j * o.ldb);
  const auto q = [&](int l) { return o.q(i, l, j); };
  const double s =
      i < o.m / 4 * 4
          ? lanes_sum<2>(
                o.k, lead, 2, [](const double* x) { return x[0] + x[1]; }, q)
          : lanes_sum<8>(
                o.k, lead, 8,
                [](const double* x) {
                  return ((x[0] + x[2]) + (x[4] + x[6])) + ((x[1] + x[3]) + (x[5] + x[7]));
                },
                q);
  direct::dot_update(o, i, j, s);
}

// TT: groups of four steps; the pair pass sums each group downward, the last column upward. The
// k mod 4 steps after them add in turn.

void tt_pair(const Operands& o, int i, int j) {
  const int groups = o.k / 4;
  for (int column = j; column < j + 2; ++column) {
    double s = 0.0;
    for (int g = 0; g < groups; ++g) {
      const int l = 4 * g;
      s += ((o.q(i, l + 3, column) + o.q(i, l + 2, column)) + o.q(i, l + 1, column)) +
           o.q(i, l, column);
    }
    direct::dot_update(o, i, column, direct::tt_tail(o, i, column, s));
  }
}

void tt_last(const Operands& o, int i, int j) {
  const int groups = o.k / 4;
  const auto partial = [&](int g) {
    const int l = 4 * g;
    return ((o.q(i, l, j) + o.q(i, l + 1, j)) + o.q(i, l + 2, j)) + o.q(i, l + 3, j);
  };
  double s = 0.0;
  int g = 0;
  if (groups >= 8) {
    double sums[4] = {};
    for (; g < groups / 8 * 8; ++g) sums[g % 4] += partial(g);
    s = (sums[0] + sums[2]) + (sums[1] + sums[3]);
  }
  if (!aligns && g + 2 <= groups) {
    double lanes[2] = {s, 0.0};
    for (; g + 2 <= groups; g += 2) {
      lanes[0] += partial(g);
      lanes[1] += partial(g + 1);
    }
    s = lanes[0] + lanes[1];
  }
  for (; g < groups; ++g) s += partial(g);
  direct::dot_update(o, i, j, direct::tt_tail(o, i, j, s));
}

using SseDots = direct::Dots<tn_pair, tt_pair, tn_last, tt_last>;

// Every step in order; the SSSE3 member aligns the last column of an odd count.
constexpr direct::Order order{
    .sequential = true, .lone_row = aligns ? direct::LoneRow::last_column : direct::LoneRow::never};

}  // namespace

void zor_blas_dgemm_direct(const char* transa, const char* transb, const int* m, const int* n,
                           const int* k, const double* alpha, const double* a, const int* lda,
                           const double* b, const int* ldb, const double* beta, double* c,
                           const int* ldc) {
  direct::product<order, SseDots>(
      direct::operands_of(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc));
}

}  // namespace zor::blas::ZOR_VARIANT
