// The two-pass power-of-two kernels of AVX2. Each pass runs one split-radix network, decimation in
// time in conjugate-pair form, over the vectors of a group of columns: the network yields the
// cosine parts U_k and sine parts V_k of the column, and the last step forms U -/+ i V. Real and
// imaginary lanes never meet inside the network, so one text serves both precisions.
#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>

#include "dft/kernels/pow2_pair.h"
#include "simd/inline.h"
#include "simd/pack.h"
#include "simd/shuffle.h"

namespace zor::dft::ZOR_VARIANT {
namespace {

// tan and cos of 2 pi k / 64, k = 1 ... 7, and 1 / sqrt 2.
constexpr long double cosines[] = {0.995184726672196886231L, 0.980785280403230449119L,
                                   0.956940335732208864931L, 0.923879532511286756101L,
                                   0.881921264348355029715L, 0.831469612302545237081L,
                                   0.773010453362736960797L};
constexpr long double tangents[] = {0.0984914033571642530797L, 0.198912367379658006913L,
                                    0.303346683607342391676L,  0.414213562373095048818L,
                                    0.534511135950791641078L,  0.668178637919298920047L,
                                    0.820678790828660330965L};
constexpr long double half_sqrt2 = 0.707106781186547524382L;

// The steps of the networks on the vectors of a group of columns: every product with a constant
// fused into the sum that takes it.
template <class Scalar>
struct Lanes {
  using T = Scalar;
  using V = simd::Pack<T, 32>;
  ZOR_INLINE static V splat(T x) { return V::broadcast(x); }
  ZOR_INLINE static V load(const T* p) { return V::load(p); }
  ZOR_INLINE static void store(T* p, V x) { simd::store(p, x); }
  ZOR_INLINE static V add(V a, V b) { return a + b; }
  ZOR_INLINE static V sub(V a, V b) { return a - b; }
  ZOR_INLINE static V mul(V a, V b) { return rounded(a * b); }
  ZOR_INLINE static V fmadd(V a, V b, V c) { return a * b + c; }
  ZOR_INLINE static V fnmadd(V a, V b, V c) { return c - a * b; }
  ZOR_INLINE static V fmsub(V a, V b, V c) { return a * b - c; }
  ZOR_INLINE static V addsub(V a, V b) { return simd::subtract_add(a, b); }
  ZOR_INLINE static V swap(V a) { return simd::swap(a); }
  ZOR_INLINE static V negate_real(V a) { return simd::flip_real(a); }
  // The lower half of x at p, the upper half `distance` scalars further.
  template <class Distance>
  ZOR_INLINE static void store_halves(T* p, Distance distance, V x) {
    const auto halves = __builtin_bit_cast(std::array<simd::Half<V>, 2>, x);
    simd::store(p, halves[0]);
    simd::store(p + std::ptrdiff_t{distance}, halves[1]);
  }
  // Frequencies k and k + 1 (in a and b) of four columns, stored to the columns' rows.
  template <class Distance>
  ZOR_INLINE static void store_pair(T* p, Distance distance, V a, V b) {
    const std::ptrdiff_t d{distance};
    store_halves(p, 2 * d, simd::merge_evens<2>(a, b));
    store_halves(p + d, 2 * d, simd::merge_odds<2>(a, b));
  }
  // Frequencies k0 ... k0 + group - 1 of the group's columns, stored as the columns' rows.
  ZOR_INLINE static void store_rows(T* dst, std::int32_t distance, const V* x) {
    V rows[pow2_group<T>];
    ZOR_UNROLL
    for (int q = 0; q < pow2_group<T>; ++q) rows[q] = x[q];
    simd::transpose<2>(rows);
    ZOR_UNROLL
    for (int q = 0; q < pow2_group<T>; ++q) store(dst + std::ptrdiff_t{q} * distance, rows[q]);
  }
};
using DoubleLanes = Lanes<double>;
using FloatLanes = Lanes<float>;

// The steps of the networks on two adjacent groups of columns at once, each step taken for both,
// so that a row's whole cache line is read and written in one go.
template <class One>
struct Twin {
  using T = typename One::T;
  struct V {
    typename One::V a;
    typename One::V b;
  };
  ZOR_INLINE static V splat(T x) {
    const typename One::V s = One::splat(x);
    return {s, s};
  }
  ZOR_INLINE static V add(V x, V y) { return {One::add(x.a, y.a), One::add(x.b, y.b)}; }
  ZOR_INLINE static V sub(V x, V y) { return {One::sub(x.a, y.a), One::sub(x.b, y.b)}; }
  ZOR_INLINE static V fmadd(V x, V y, V z) {
    return {One::fmadd(x.a, y.a, z.a), One::fmadd(x.b, y.b, z.b)};
  }
  ZOR_INLINE static V fnmadd(V x, V y, V z) {
    return {One::fnmadd(x.a, y.a, z.a), One::fnmadd(x.b, y.b, z.b)};
  }
  ZOR_INLINE static V fmsub(V x, V y, V z) {
    return {One::fmsub(x.a, y.a, z.a), One::fmsub(x.b, y.b, z.b)};
  }
  ZOR_INLINE static V addsub(V x, V y) { return {One::addsub(x.a, y.a), One::addsub(x.b, y.b)}; }
  ZOR_INLINE static V swap(V x) { return {One::swap(x.a), One::swap(x.b)}; }
  ZOR_INLINE static V negate_real(V x) { return {One::negate_real(x.a), One::negate_real(x.b)}; }
};

// The cosine parts u[0 ... L/2] and sine parts v[1 ... L/2 - 1] of an L-point piece.
template <class O, int L>
struct Parts {
  typename O::V u[L / 2 + 1];
  typename O::V v[L / 2 + 1];
};

template <class O, int L>
struct Piece {
  using V = typename O::V;
  using T = typename O::T;

  // y(m) gives value m of the piece: the values are taken, from memory where y loads them, only
  // where the recursion first needs them, so that fewer of them wait in the registers.
  template <class Source>
  ZOR_INLINE static Parts<O, L> run(const Source& y) {
    Parts<O, L> out;
    run(y, [&](int k, V u, V v) ZOR_INLINED {
      out.u[k] = u;
      out.v[k] = v;
    });
    return out;
  }

  // The same, handing each frequency k to put(k, U_k, V_k) as soon as both parts are formed
  // (V_0 and V_(L/2) vanish and are given as zeros). Streamed, the piece forms its two quarters
  // first and its even half last, and each frequency goes out as soon as the even parts that it
  // takes are formed: where the outputs leave as they form, fewer of the even half's parts then
  // wait in the registers. The sums are the same either way.
  template <bool Streamed = false, class Source, class Put>
  ZOR_INLINE static void run(const Source& y, const Put& put) {
    if constexpr (L == 1) {
      put(0, y(0), V{});
    } else if constexpr (L == 2) {
      put(0, O::add(y(0), y(1)), V{});
      put(1, O::sub(y(0), y(1)), V{});
    } else {
      // E: the even values; A: y(4m + 1); B: y(4m - 1 mod L), starting with y(L - 1).
      const auto even = [&](int m) ZOR_INLINED { return y(2 * m); };
      const auto first = [&](int m) ZOR_INLINED { return y(4 * m + 1); };
      const auto last = [&](int m) ZOR_INLINED { return y((4 * m + L - 1) % L); };
      constexpr int q = L / 4;
      constexpr int h = L / 8;
      if constexpr (Streamed) {
        const Parts<O, L / 4> a = Piece<O, L / 4>::run(first);
        const Parts<O, L / 4> b = Piece<O, L / 4>::run(last);
        Parts<O, L / 2> e;
        std::uint64_t formed = 0;
        Piece<O, L / 2>::run(even, [&](int k, V u, V v) ZOR_INLINED {
          e.u[k] = u;
          e.v[k] = v;
          formed |= std::uint64_t{1} << k;
          if (k == 0) {
            const V sum = O::add(a.u[0], b.u[0]);
            put(0, O::add(e.u[0], sum), V{});
            put(2 * q, O::sub(e.u[0], sum), V{});
          } else if (k == q) {
            put(q, e.u[q], O::sub(a.u[0], b.u[0]));
          } else if (k == h) {
            middle(e, a, b, put);
          }
          // Rotation K takes the even parts K and q - K: it goes when the later of them forms.
          // The set of formed parts is known at every step once the network is unrolled.
          const auto turn = [&]<int K>(std::integral_constant<int, K>) ZOR_INLINED {
            if ((k == K || k == q - K) && (formed >> K & 1) && (formed >> (q - K) & 1)) {
              rotate<K>(e, a, b, put);
            }
          };
          [&]<int... K>(std::integer_sequence<int, K...>) ZOR_INLINED {
            (turn(std::integral_constant<int, K + 1>{}), ...);
          }(std::make_integer_sequence<int, (h > 1 ? h - 1 : 0)>{});
        });
      } else {
        const Parts<O, L / 2> e = Piece<O, L / 2>::run(even);
        const Parts<O, L / 4> a = Piece<O, L / 4>::run(first);
        const Parts<O, L / 4> b = Piece<O, L / 4>::run(last);
        const V sum = O::add(a.u[0], b.u[0]);
        const V difference = O::sub(a.u[0], b.u[0]);
        put(0, O::add(e.u[0], sum), V{});
        put(2 * q, O::sub(e.u[0], sum), V{});
        put(q, e.u[q], difference);
        [&]<int... K>(std::integer_sequence<int, K...>) ZOR_INLINED {
          (rotate<K + 1>(e, a, b, put), ...);
        }(std::make_integer_sequence<int, (h > 1 ? h - 1 : 0)>{});
        middle(e, a, b, put);
      }
    }
  }

  // phi = pi / 4: A and B are at their middle frequency, where their sine parts vanish.
  template <class Put>
  ZOR_INLINE static void middle(const Parts<O, L / 2>& e, const Parts<O, L / 4>& a,
                                const Parts<O, L / 4>& b, const Put& put) {
    constexpr int h = L / 8;
    if constexpr (h >= 1) {
      const V c = O::splat(static_cast<T>(half_sqrt2));
      const V s = O::add(a.u[h], b.u[h]);
      const V d = O::sub(a.u[h], b.u[h]);
      put(h, O::fmadd(c, s, e.u[h]), O::fmadd(c, d, e.v[h]));
      put(3 * h, O::fnmadd(c, s, e.u[h]), O::fmsub(c, d, e.v[h]));
    }
  }

  // 0 < phi = 2 pi K / L < pi / 4: each branch rotated in tangent form, cos phi folded into the
  // sum with E; the symmetries give the frequencies q - K, q + K and 2q - K.
  template <int K, class Put>
  ZOR_INLINE static void rotate(const Parts<O, L / 2>& e, const Parts<O, L / 4>& a,
                                const Parts<O, L / 4>& b, const Put& put) {
    constexpr int q = L / 4;
    constexpr int angle = K * (64 / L);  // in steps of 2 pi / 64
    const V t = O::splat(static_cast<T>(tangents[angle - 1]));
    const V c = O::splat(static_cast<T>(cosines[angle - 1]));
    const V a1 = O::fnmadd(t, a.v[K], a.u[K]);
    const V a2 = O::fmadd(t, a.u[K], a.v[K]);
    const V b1 = O::fmadd(t, b.v[K], b.u[K]);
    const V b2 = O::fnmadd(t, b.u[K], b.v[K]);
    const V sc = O::add(a1, b1);
    const V ss = O::add(a2, b2);
    const V ds = O::sub(b2, a2);
    const V dc = O::sub(a1, b1);
    put(K, O::fmadd(c, sc, e.u[K]), O::fmadd(c, ss, e.v[K]));
    put(2 * q - K, O::fnmadd(c, sc, e.u[K]), O::fmsub(c, ss, e.v[K]));
    put(q + K, O::fmadd(c, ds, e.u[q - K]), O::fmsub(c, dc, e.v[q - K]));
    put(q - K, O::fnmadd(c, ds, e.u[q - K]), O::fmadd(c, dc, e.v[q - K]));
  }
};

// The whole N-point transform: sign -1 forward, X_k = U_k - i V_k and X_(N-k) = U_k + i V_k;
// the backward transform swaps the two. emit(k, X_k) takes each output as soon as it is formed;
// Streamed where emit stores it at once (see Piece::run).
template <class O, int N, bool Forward, bool Streamed = false, class Source, class Emit>
ZOR_INLINE void transform(const Source& y, const Emit& emit) {
  using V = typename O::V;
  Piece<O, N>::template run<Streamed>(y, [&](int k, V u, V v) ZOR_INLINED {
    if (k == 0 || k == N / 2) return emit(k, u);
    const V swapped = O::swap(v);
    const V plus = O::addsub(u, swapped);
    const V minus = O::sub(u, O::negate_real(swapped));
    emit(k, Forward ? minus : plus);
    emit(N - k, Forward ? plus : minus);
  });
}

constexpr DftPow2FactorRecord factor_table[] = {{128, 2, 8, 16},   {256, 2, 16, 16},
                                                {512, 2, 32, 16},  {1024, 2, 32, 32},
                                                {2048, 2, 64, 32}, {0, 0, 0, 0}};

// A stride known when the pass is compiled: every offset of a value then becomes a constant of its
// address, where a stride given at run time costs a product and a register for each.
template <std::ptrdiff_t S>
struct Fixed {
  ZOR_INLINE constexpr operator std::ptrdiff_t() const { return S; }
};

// The strides that the backend's own plans give the pass of N points, in scalars: the first pass
// of n1 points reads at 2 n2 (and writes at 2 n1), the twiddled pass of n2 at 2 n1. Zero where a
// length has fewer.
template <bool First, int N>
constexpr std::array<std::ptrdiff_t, 5> plan_strides = [] {
  std::array<std::ptrdiff_t, 5> strides{};
  std::size_t count = 0;
  for (const DftPow2FactorRecord* row = factor_table; row->n != 0; ++row) {
    if ((First ? row->n1 : row->n2) == N) strides[count++] = 2 * (First ? row->n2 : row->n1);
  }
  return strides;
}();

// run(stride) with the stride as a Fixed where it is one of the plans', else as it is.
template <bool First, int N, class Run>
ZOR_INLINE void by_stride(std::ptrdiff_t stride, const Run& run) {
  constexpr auto& strides = plan_strides<First, N>;
  const bool fixed = [&]<std::size_t... I>(std::index_sequence<I...>) ZOR_INLINED {
    return ((strides[I] != 0 && stride == strides[I] && (run(Fixed<strides[I]>{}), true)) || ...);
  }(std::make_index_sequence<strides.size()>{});
  if (!fixed) run(stride);
}

template <class O, int N, bool Forward, class Stride, class Distance>
ZOR_INLINE void first_columns(const typename O::T* src, typename O::T* dst, Stride stride,
                              std::int32_t count, Distance distance) {
  constexpr int group = pow2_group<typename O::T>;
  for (std::int32_t c = 0; c < count; c += group) {
    const typename O::T* from = src + 2 * std::ptrdiff_t{c};
    const auto y = [&](int j) ZOR_INLINED { return O::load(from + std::ptrdiff_t{j} * stride); };
    typename O::T* to = dst + std::ptrdiff_t{c} * distance;
    if constexpr (group == 2 && N > 16) {
      // Each half of an output is element k of its column's row: it goes there as formed. Longer
      // networks have no registers left to hold an output until its neighbour forms.
      transform<O, N, Forward, true>(y, [&](int k, typename O::V value) ZOR_INLINED {
        O::store_halves(to + 2 * k, distance, value);
      });
    } else if constexpr (group == 2) {
      // Outputs k and k + 1, k even, go to their columns' rows as one 2 x 2 transposition as soon
      // as the later of the two is formed. The set of formed outputs is known at every step once
      // the network is unrolled, so the test costs nothing.
      std::array<typename O::V, N> x;
      std::uint64_t formed = 0;
      transform<O, N, Forward>(y, [&](int k, typename O::V value) ZOR_INLINED {
        x[k] = value;
        formed |= std::uint64_t{1} << k;
        if (formed >> (k ^ 1) & 1) O::store_rows(to + 2 * (k & ~1), distance, &x[k & ~1]);
      });
    } else if constexpr (N < 64) {
      std::array<typename O::V, N> x;
      transform<O, N, Forward>(y, [&](int k, typename O::V value) ZOR_INLINED { x[k] = value; });
      ZOR_UNROLL
      for (int k = 0; k < N; k += group) O::store_rows(to + 2 * k, distance, &x[k]);
    } else {
      // Outputs k and k + 1, k even, interleaved by columns within each half: every half then
      // holds both outputs of one column and goes to that column's row, as soon as the later of
      // the two outputs forms. Where the network is this long, that keeps fewer outputs waiting
      // than whole transposed blocks of four, more than the twice as many stores cost.
      std::array<typename O::V, N> x;
      std::uint64_t formed = 0;
      transform<O, N, Forward>(y, [&](int k, typename O::V value) ZOR_INLINED {
        x[k] = value;
        formed |= std::uint64_t{1} << k;
        if (formed >> (k ^ 1) & 1) O::store_pair(to + 2 * (k & ~1), distance, x[k & ~1], x[k | 1]);
      });
    }
  }
}

template <class O, int N, bool Forward>
void first_pass(const typename O::T* src, typename O::T* dst, std::int32_t stride,
                std::int32_t count, std::int32_t distance) {
  if (distance != 2 * N) return first_columns<O, N, Forward>(src, dst, stride, count, distance);
  by_stride<true, N>(stride, [&](auto fixed) ZOR_INLINED {
    first_columns<O, N, Forward>(src, dst, fixed, count, Fixed<2 * N>{});
  });
}

// Element j >= 1 of a group times its twiddles: the table's block of (group, j) holds the cosine
// vector, then the sine vector.
template <class O, bool Forward>
ZOR_INLINE typename O::V twiddled(typename O::V z, const typename O::T* block) {
  constexpr int group = pow2_group<typename O::T>;
  const typename O::V p = O::mul(O::swap(z), O::load(block + 2 * group));
  return Forward ? O::fmsub(z, O::load(block), p) : O::fmadd(z, O::load(block), p);
}

// The bytes between rows where a pass is compiled for its stride, else 0.
template <class T, class Stride>
constexpr std::ptrdiff_t row_bytes = 0;
template <class T, std::ptrdiff_t S>
constexpr std::ptrdiff_t row_bytes<T, Fixed<S>> = S * std::ptrdiff_t{sizeof(T)};

// Where the rows lie 1 KiB or more apart, as in the twiddled pass of double 2048, the rows of a
// column group fall into so few cache sets that the half line the next group needs is gone by the
// time it comes; there two groups go at once and use whole lines. Elsewhere this gains nothing:
// the pair's network spills more than the second chain of work gains.
template <class O, int N, bool Forward, class Stride>
ZOR_INLINE void twiddled_columns(const typename O::T* src, typename O::T* dst,
                                 const typename O::T* twiddles, Stride stride_in, Stride stride_out,
                                 std::int32_t first, std::int32_t end) {
  using T = typename O::T;
  using V = typename O::V;
  constexpr int group = pow2_group<T>;
  constexpr std::ptrdiff_t group_twiddles = 4 * (N - 1) * group;
  std::int32_t c = first;
  if constexpr (group == 2 && row_bytes<T, Stride> >= 1024) {
    using W = typename Twin<O>::V;
    for (; c + 2 * group <= end; c += 2 * group) {
      const T* from = src + 2 * std::ptrdiff_t{c - first};
      const T* w = twiddles + std::ptrdiff_t{4} * (N - 1) * c;
      const auto y = [&](int j) ZOR_INLINED {
        const T* row = from + std::ptrdiff_t{j} * stride_in;
        const V a = O::load(row);
        const V b = O::load(row + 2 * group);
        if (j == 0) return W{a, b};
        const T* block = w + 4 * group * (j - 1);
        return W{twiddled<O, Forward>(a, block), twiddled<O, Forward>(b, block + group_twiddles)};
      };
      T* to = dst + 2 * std::ptrdiff_t{c - first};
      transform<Twin<O>, N, Forward>(y, [&](int k, W value) ZOR_INLINED {
        T* row = to + std::ptrdiff_t{k} * stride_out;
        O::store(row, value.a);
        O::store(row + 2 * group, value.b);
      });
    }
  }
  for (; c < end; c += group) {
    const T* from = src + 2 * std::ptrdiff_t{c - first};
    const T* w = twiddles + std::ptrdiff_t{4} * (N - 1) * c;
    const auto y = [&](int j) ZOR_INLINED {
      const V z = O::load(from + std::ptrdiff_t{j} * stride_in);
      return j == 0 ? z : twiddled<O, Forward>(z, w + 4 * group * (j - 1));
    };
    T* to = dst + 2 * std::ptrdiff_t{c - first};
    transform<O, N, Forward, true>(y, [&](int k, V value) ZOR_INLINED {
      // A group fills half a line of each output row; the line after it, which the next two
      // groups fill, is asked for with intent to write as this group stores, so that it is held
      // for writing by the time they do. Passes of 16 points go without: a batch of transforms
      // of 256 points, streamed from further out, loses a little by it.
      T* row = to + std::ptrdiff_t{k} * stride_out;
      if constexpr (N >= 32) __builtin_prefetch(row + 4 * group, 1, 3);
      O::store(row, value);
    });
  }
}

template <class O, int N, bool Forward>
void twiddled_pass(const typename O::T* src, typename O::T* dst, const typename O::T* twiddles,
                   std::int32_t stride_in, std::int32_t stride_out, std::int32_t first,
                   std::int32_t end) {
  if (stride_in != stride_out) {
    return twiddled_columns<O, N, Forward, std::ptrdiff_t>(src, dst, twiddles, stride_in,
                                                           stride_out, first, end);
  }
  by_stride<false, N>(stride_in, [&](auto fixed) ZOR_INLINED {
    twiddled_columns<O, N, Forward>(src, dst, twiddles, fixed, fixed, first, end);
  });
}

template <class O>
constexpr DftBatchKernelRecord<DftPow2FirstKernel<typename O::T>> first_table[] = {
    {8, first_pass<O, 8, true>, first_pass<O, 8, false>},
    {16, first_pass<O, 16, true>, first_pass<O, 16, false>},
    {32, first_pass<O, 32, true>, first_pass<O, 32, false>},
    {64, first_pass<O, 64, true>, first_pass<O, 64, false>},
    {0, nullptr, nullptr}};

template <class O>
constexpr DftBatchKernelRecord<DftPow2TwidKernel<typename O::T>> twiddled_table[] = {
    {16, twiddled_pass<O, 16, true>, twiddled_pass<O, 16, false>},
    {32, twiddled_pass<O, 32, true>, twiddled_pass<O, 32, false>},
    {0, nullptr, nullptr}};

}  // namespace

template <>
constinit const DftPow2Tables<double> pow2_tables_by_precision<double>::value = {
    factor_table, first_table<DoubleLanes>, twiddled_table<DoubleLanes>};
template <>
constinit const DftPow2Tables<float> pow2_tables_by_precision<float>::value = {
    factor_table, first_table<FloatLanes>, twiddled_table<FloatLanes>};

}  // namespace zor::dft::ZOR_VARIANT
