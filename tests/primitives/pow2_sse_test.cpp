// The in-cache power-of-two transforms of the SSE variants against a scalar model of their
// networks, bit for bit: each sum and product of the model is one rounding, in the grouping that
// the variant's transforms fix. And the reversals by the table and by pair lists against the plain
// permutation.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "primitives/dft.h"
#include "primitives/kernels.h"
#include "primitives/pow2/bands.h"
#include "primitives/pow2/fft_spec.h"
#include "service/dispatch.h"
#include "tests/primitives/pair_list_probe.h"
#include "tests/primitives/pow2_model.h"
#include "tests/support/numerics.h"

namespace zor::test {
namespace {

using namespace primitives;
using namespace pow2_model;

// The variant's network: how odd orders take their factor of two, and sqrt(1/2) as stored.
enum class Odd { radix8_scaled, radix8_products, radix4_then_2, radix2_last };

template <class T>
struct Network {
  bool forward;
  Odd odd;
  T half_root;
};

template <class T>
C<T> times(C<T> x, T wr, T wi, bool forward) {
  const T a = x.re * wr, b = x.im * wi, c = x.im * wr, d = x.re * wi;
  return forward ? C<T>{a - b, c + d} : C<T>{a + b, c - d};
}

// The 4-point butterfly of legs of residues 0, 1, 2, 3, already twiddled.
template <class T>
std::array<C<T>, 4> butterfly4(C<T> x0, C<T> x1, C<T> x2, C<T> x3, bool forward) {
  const C<T> a = x0 + x2, b = x0 - x2, s = x1 + x3, d = turn(x1 - x3, forward);
  return {a + s, b + d, a - s, b - d};
}

// Decimation in time on the bit-reversed input: a first pass of radix 4, or of 8 for odd orders
// as the network says, radix-4 stages whose quarters hold the residues 0, 2, 1, 3, and for
// `radix2_last` a closing radix-2 stage.
template <class T>
std::vector<C<T>> model(const std::vector<C<T>>& x, int order, Network<T> net) {
  const std::size_t n = x.size();
  const bool f = net.forward;
  const Roots<T> roots(order);
  std::vector<C<T>> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = x[reverse(i, order)];
  const bool odd = order % 2;
  const bool eight = odd && (net.odd == Odd::radix8_scaled || net.odd == Odd::radix8_products);
  std::size_t m = eight ? 8 : 4;
  for (std::size_t g = 0; g < n; g += 4) {
    if (eight && g % 8) continue;
    if (eight) {
      const auto E = butterfly4(v[g], v[g + 2], v[g + 1], v[g + 3], f);
      const auto O = butterfly4(v[g + 4], v[g + 6], v[g + 5], v[g + 7], f);
      std::array<C<T>, 4> w;
      const T h = net.half_root;
      if (net.odd == Odd::radix8_products) {
        const T c[4] = {1, h, 0, -h}, s[4] = {0, -h, -1, -h};
        for (int q = 0; q < 4; ++q) w[q] = times(O[q], c[q], s[q], f);
      } else {
        const C<T> o1 = O[1], o3 = O[3];
        w[0] = O[0];
        w[2] = turn(O[2], f);
        w[1] = f ? C<T>{h * (o1.re + o1.im), h * (o1.im - o1.re)}
                 : C<T>{h * (o1.re - o1.im), h * (o1.im + o1.re)};
        w[3] = f ? C<T>{-h * (o3.re - o3.im), -h * (o3.im + o3.re)}
                 : C<T>{-h * (o3.re + o3.im), -h * (o3.im - o3.re)};
      }
      for (int q = 0; q < 4; ++q) v[g + q] = E[q] + w[q], v[g + q + 4] = E[q] - w[q];
    } else {
      const auto y = butterfly4(v[g], v[g + 2], v[g + 1], v[g + 3], f);
      std::copy(y.begin(), y.end(), v.begin() + static_cast<std::ptrdiff_t>(g));
    }
  }
  if (odd && net.odd == Odd::radix4_then_2) {
    const T h = net.half_root, c[4] = {1, h, 0, -h}, s[4] = {0, -h, -1, -h};
    for (std::size_t g = 0; g < n; g += 8) {
      for (int q = 0; q < 4; ++q) {
        const C<T> a = v[g + q], t = times(v[g + q + 4], c[q], s[q], f);
        v[g + q] = a + t, v[g + q + 4] = a - t;
      }
    }
    m = 8;
  }
  const bool halves = odd && net.odd == Odd::radix2_last;
  for (; 4 * m <= (halves ? n / 2 : n); m *= 4) {
    int log_length = 0;
    while ((std::size_t{1} << log_length) < 4 * m) ++log_length;
    for (std::size_t b = 0; b < n; b += 4 * m) {
      for (std::size_t k = 0; k < m; ++k) {
        const auto tw = [&](std::size_t at, int power) {
          const C<T> w = roots.of(static_cast<std::int64_t>(power * k), log_length);
          return times(v[at], w.re, w.im, f);
        };
        const C<T> y0 = v[b + k], z2 = tw(b + m + k, 2), z1 = tw(b + 2 * m + k, 1),
                   z3 = tw(b + 3 * m + k, 3);
        const auto y = butterfly4(y0, z1, z2, z3, f);
        for (std::size_t q = 0; q < 4; ++q) v[b + q * m + k] = y[q];
      }
    }
  }
  if (halves) {
    for (std::size_t k = 0; k < n / 2; ++k) {
      const C<T> w = roots.of(static_cast<std::int64_t>(k), order);
      const C<T> a = v[k], t = times(v[k + n / 2], w.re, w.im, f);
      v[k] = a + t, v[k + n / 2] = a - t;
    }
  }
  return v;
}

// The SSE variants' networks and their in-cache limits; the split SSE4.2 and SSSE3 double
// transforms open odd orders by radix 4 and 2 up to order 14 and from bit-reversed order above.
template <class T>
struct SseVariant {
  bool sse = false;
  int limit = 0;
  Network<T> complex{}, split{};
};

template <class T>
SseVariant<T> sse_variant(int order) {
  const Variant v = zor_serv_processor_variant();
  const bool sse4 = v == Variant::v4 || v == Variant::v5;
  if (!sse4 && v != Variant::v6) return {};
  SseVariant<T> s;
  s.sse = true;
  if constexpr (sizeof(T) == 8) {
    s.limit = sse4 ? 16 : 13;
    s.complex = {true, Odd::radix8_scaled, 0.7071067811865475};
    s.split = s.complex;
    if (sse4 && order <= 14) s.split.odd = Odd::radix4_then_2;
  } else {
    s.limit = sse4 ? 17 : 15;
    s.complex = {true, sse4 ? Odd::radix2_last : Odd::radix4_then_2, 0.70710683f};
    s.split = s.complex;
  }
  return s;
}

template <class T>
class Pow2Sse : public testing::Test {
 protected:
  static const VrxFftRoutines<T>& routines() { return *vrx_kernels<T>.get()->fft; }
};

using Precisions = testing::Types<float, double>;
TYPED_TEST_SUITE(Pow2Sse, Precisions);

// A record of the complex or split kind of an order, its memory and work kept with it.
template <class T>
struct Record {
  Record(const VrxFftRoutines<T>& fft, VrxStorage storage, int order) {
    std::int32_t spec_bytes = 0, init_bytes = 0, work_bytes = 0;
    const int kind = static_cast<int>(storage);
    EXPECT_EQ(fft.get_size[kind](order, scale_none, 0, &spec_bytes, &init_bytes, &work_bytes),
              VrxStatus::ok);
    memory.resize(static_cast<std::size_t>(spec_bytes));
    init.resize(static_cast<std::size_t>(init_bytes) + 1);
    work.resize(static_cast<std::size_t>(work_bytes) + 1);
    EXPECT_EQ(fft.init[kind](&spec, order, scale_none, 0, memory.data(), init.data()),
              VrxStatus::ok);
  }
  void* spec = nullptr;
  std::vector<std::byte> memory, init, work;
};

// The in-cache orders from `first` to `last` (or the engine's limit), complex and split, both
// ways, in place and into a destination that is misaligned by one value.
template <class T>
void check_networks(const VrxFftRoutines<T>& fft, int first, int last) {
  for (int order = first; order <= std::min(last, sse_variant<T>(0).limit); ++order) {
    SCOPED_TRACE(order);
    const SseVariant<T> variant = sse_variant<T>(order);
    const std::size_t n = std::size_t{1} << order;
    const std::vector<T> x = random_values<T>(2 * n, order + 5);
    std::vector<C<T>> values(n);
    for (std::size_t i = 0; i < n; ++i) values[i] = {x[2 * i], x[2 * i + 1]};
    Record<T> interleaved(fft, VrxStorage::complex, order), split(fft, VrxStorage::split, order);
    for (const bool forward : {true, false}) {
      SCOPED_TRACE(forward);
      Network<T> net = variant.complex;
      net.forward = forward;
      const std::vector<C<T>> expected = model(values, order, net);
      std::vector<T> want(2 * n);
      for (std::size_t k = 0; k < n; ++k)
        want[2 * k] = expected[k].re, want[2 * k + 1] = expected[k].im;

      std::vector<T> out(2 * n + 1);
      ASSERT_EQ((forward ? fft.fwd_c2c : fft.inv_c2c)(x.data(), out.data() + 1, interleaved.spec,
                                                      interleaved.work.data()),
                VrxStatus::ok);
      EXPECT_TRUE(same_bits(std::vector<T>(out.begin() + 1, out.end()), want));
      // A destination of its own on a 16-byte boundary holds the intermediate values.
      std::vector<T> storage(2 * n + 16);
      T* aligned =
          reinterpret_cast<T*>((reinterpret_cast<std::uintptr_t>(storage.data()) + 63) / 64 * 64);
      std::fill(interleaved.work.begin(), interleaved.work.end(), std::byte{0xff});
      ASSERT_EQ((forward ? fft.fwd_c2c : fft.inv_c2c)(x.data(), aligned, interleaved.spec,
                                                      interleaved.work.data()),
                VrxStatus::ok);
      EXPECT_TRUE(same_bits(std::vector<T>(aligned, aligned + 2 * n), want));
      EXPECT_TRUE(std::all_of(interleaved.work.begin(), interleaved.work.end(), [](std::byte b) {
        return b == std::byte{0xff};
      })) << "the work buffer is left alone";
      std::vector<T> in_place = x;
      ASSERT_EQ((forward ? fft.fwd_c2c : fft.inv_c2c)(in_place.data(), in_place.data(),
                                                      interleaved.spec, nullptr),
                VrxStatus::ok);
      EXPECT_TRUE(same_bits(in_place, want));

      net = variant.split;
      net.forward = forward;
      const std::vector<C<T>> split_expected = model(values, order, net);
      std::vector<T> re(n), im(n), re_want(n), im_want(n);
      for (std::size_t k = 0; k < n; ++k) {
        re[k] = x[2 * k], im[k] = x[2 * k + 1];
        re_want[k] = split_expected[k].re, im_want[k] = split_expected[k].im;
      }
      ASSERT_EQ((forward ? fft.fwd_split : fft.inv_split)(re.data(), im.data(), re.data(),
                                                          im.data(), split.spec, nullptr),
                VrxStatus::ok);
      EXPECT_TRUE(same_bits(re, re_want));
      EXPECT_TRUE(same_bits(im, im_want));
    }
  }
}

// Both sides of the 1024-value blocks, and the radix-2 close of the odd orders.
TYPED_TEST(Pow2Sse, ShortOrdersFollowTheirNetworks) {
  if (!sse_variant<TypeParam>(0).sse) GTEST_SKIP() << "not an SSE variant";
  check_networks(
      this->routines(),
      vrx_pow2_bands(zor_serv_processor_variant(), sizeof(TypeParam) == 4).small_complex + 1, 12);
}

// The longest in-cache orders, and the orders that are reversed by the table before the passes.
TYPED_TEST(Pow2Sse, LongOrdersFollowTheirNetworks) {
  if (!sse_variant<TypeParam>(0).sse) GTEST_SKIP() << "not an SSE variant";
  check_networks(this->routines(), 13, 30);
}

// The transform from the residues modulo 4: each residue's transform by the variant's network, then
// one radix-4 stage of length N over the quarters in natural residue order.
TYPED_TEST(Pow2Sse, QuartersFollowTheirNetworks) {
  using T = TypeParam;
  if (!sse_variant<T>(0).sse) GTEST_SKIP() << "not an SSE variant";
  const auto& fft = this->routines();
  for (const int order : {8, 9, 12}) {
    SCOPED_TRACE(order);
    const std::size_t N = std::size_t{1} << order, n = N / 4;
    const SseVariant<T> variant = sse_variant<T>(order - 2);
    const std::vector<T> x = random_values<T>(2 * N, order + 11);
    const Roots<T> roots(order);
    Record<T> interleaved(fft, VrxStorage::complex, order), split(fft, VrxStorage::split, order);
    std::vector<std::byte> work(5 * N * sizeof(T) / 2 + N / 4 + 68);
    for (const bool forward : {true, false}) {
      SCOPED_TRACE(forward);
      for (const bool is_split : {false, true}) {
        SCOPED_TRACE(is_split ? "split" : "interleaved");
        Network<T> net = is_split ? variant.split : variant.complex;
        net.forward = forward;
        std::vector<C<T>> residues[4];
        for (std::size_t q = 0; q < 4; ++q) {
          std::vector<C<T>> values(n);
          for (std::size_t j = 0; j < n; ++j)
            values[j] = {x[2 * (4 * j + q)], x[2 * (4 * j + q) + 1]};
          residues[q] = model(values, order - 2, net);
        }
        std::vector<T> want(2 * N);
        for (std::size_t k = 0; k < n; ++k) {
          const auto tw = [&](int q) {
            const C<T> w = roots.of(static_cast<std::int64_t>(q * k), order);
            return times(residues[q][k], w.re, w.im, forward);
          };
          const auto y = butterfly4(residues[0][k], tw(1), tw(2), tw(3), forward);
          for (std::size_t q = 0; q < 4; ++q) {
            want[2 * (k + q * n)] = y[q].re, want[2 * (k + q * n) + 1] = y[q].im;
          }
        }
        std::vector<T> got = x;
        if (is_split) {
          std::vector<T> re(N), im(N);
          for (std::size_t k = 0; k < N; ++k) re[k] = x[2 * k], im[k] = x[2 * k + 1];
          ASSERT_EQ((forward ? fft.fwd_split_quarters : fft.inv_split_quarters)(
                        re.data(), im.data(), re.data(), im.data(), split.spec, work.data()),
                    VrxStatus::ok);
          for (std::size_t k = 0; k < N; ++k) got[2 * k] = re[k], got[2 * k + 1] = im[k];
        } else {
          ASSERT_EQ((forward ? fft.fwd_quarters : fft.inv_quarters)(got.data(), got.data(),
                                                                    interleaved.spec, work.data()),
                    VrxStatus::ok);
        }
        EXPECT_TRUE(same_bits(got, want));
      }
    }
  }
}

// The pair-list reversals of a block of 2^p elements, in place and by copy, against the plain
// permutation: the lists of the large orders' squares, and the shortest blocks by hand. The
// blocks below four elements (eight for a copy) do not read their list.
TEST(Pow2PairLists, ReverseBlocksOfEveryElementSize) {
  const PairListProbe& probe = *pair_list_probe.get();
  struct Case {
    int bits;
    std::vector<std::uint32_t> list;
  };
  std::vector<Case> cases = {{0, {}}, {1, {}}, {2, {0, 0}}, {3, {0, 4, 0}}};
  for (const int bits : {4, 6, 10, 12}) {
    std::vector<std::uint32_t> memory((std::size_t{1} << bits) + 8);
    const std::uint32_t* const begin = memory.data() + 1;
    const std::uint32_t* const end = vrx_pow2_build_pair_list(bits, bits / 2, memory.data());
    cases.push_back({bits, std::vector<std::uint32_t>(begin, end)});
  }
  for (const Case& c : cases) {
    const std::size_t n = std::size_t{1} << c.bits;
    for (const int bytes : {4, 8, 16}) {
      SCOPED_TRACE(testing::Message() << "2^" << c.bits << " elements of " << bytes << " bytes");
      std::vector<unsigned char> x(n * bytes), want(n * bytes);
      for (std::size_t i = 0; i < x.size(); ++i) x[i] = static_cast<unsigned char>(i * 7 + i / 256);
      for (std::size_t e = 0; e < n; ++e) {
        std::size_t r = 0;
        for (int b = 0; b < c.bits; ++b) r |= ((e >> b) & 1) << (c.bits - 1 - b);
        std::copy_n(x.begin() + r * bytes, bytes, want.begin() + e * bytes);
      }
      const auto count = static_cast<std::int32_t>(n);
      const std::uint32_t* list = n < 4 ? nullptr : c.list.data();
      std::vector<unsigned char> data = x;
      probe.in_place[bytes / 8](data.data(), count, list);
      EXPECT_EQ(data, want);
      probe.in_place[bytes / 8](data.data(), count, list);
      EXPECT_EQ(data, x) << "twice restores";
      if (bytes == 16) continue;
      std::vector<unsigned char> out(x.size() + bytes, 0xa5);
      probe.copy[bytes / 8](x.data(), out.data(), count, n < 8 ? nullptr : c.list.data());
      EXPECT_EQ(std::vector<unsigned char>(out.begin(), out.end() - bytes), want);
      EXPECT_EQ(out.back(), 0xa5) << "nothing past the block";
    }
  }
}

}  // namespace
}  // namespace zor::test
