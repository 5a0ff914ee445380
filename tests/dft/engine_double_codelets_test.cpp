// The forward codelets of the double plan-node engine (SSE4.2): every form of every radix and
// direct length against a long double transform and against each other, bit for bit; the 3, 5, 7,
// 11, 13, 16, 20, 25 and 52 against scalar models of their stated sums, the prime-factor lengths
// and the direct 64 against the radix butterflies they are made of; the addressing of the batch
// loops; the twiddle records each group reads; and what the choose operations install.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

#include "dft/engine/codelets/codelets.h"
#include "tests/support/requires_variant.h"

namespace zor::dft::test {
namespace {

// The engine's code is SSE4.2's.
const ::testing::Environment* const sse4_2 = zor::test::require_variant(Variant::v4);

using Complex = std::complex<double>;
using Exact = std::complex<long double>;
// Short names for the two codelet sets that the tests compare. Only these two values are passed to
// members(), which takes anything but set_a as the second set.
constexpr DftCodeletSet set_a = DftCodeletSet::a, set_b = DftCodeletSet::b;

// Index 0 of the table is set a and index 1 is set b. The result is a reference into the engine's
// own table, so pointers read through it can be compared directly with what the choose operations
// install.
const DftStageCodelets& members(DftCodeletSet set) {
  return v4::forward_codelets[set == set_a ? 0 : 1];
}

// Slot i of a set's arrays belongs to dft_engine_radices[i]. Presence is judged by the in-place
// form of set a alone, so a radix listed here must also have its other forms, in both sets, since
// the tests call them without checking for null.
std::vector<int> built_radices() {
  std::vector<int> radices;
  for (int i = 0; i < 19; ++i) {
    if (members(set_a).notw_ip[i] != nullptr) radices.push_back(dft_engine_radices[i]);
  }
  return radices;
}

// The same rule for the direct lengths: slot i belongs to dft_engine_direct_lengths[i], and only
// set a is asked. A length whose entry there is null drops out of the tests that loop over this
// list.
std::vector<int> built_lengths() {
  std::vector<int> lengths;
  for (int i = 0; i < 45; ++i) {
    if (members(set_a).direct[i] != nullptr) lengths.push_back(dft_engine_direct_lengths[i]);
  }
  return lengths;
}

// The engine's indices count from 1 and use 0 for a value that has no slot, while the arrays count
// from 0. An unknown radix would therefore give slot -1, so call this only with a built radix.
int radix_slot(int radix) { return dft_engine_radix_index(radix) - 1; }
int direct_slot(int n) { return dft_engine_direct_index(n) - 1; }

// An array of elements with a recognisable value in every place that a call must not write.
constexpr double untouched = -1234.5;

// Both parts of each element start as the marker. Inputs are below 1 in each part, so an output
// part of a 128-point transform is at most 128 times 1.42, about 181. No result can equal -1234.5,
// and counting the changed elements counts the writes.
struct Buffer {
  std::vector<DftZ> storage;
  explicit Buffer(std::size_t size) : storage(size, DftZ{untouched, untouched}) {}
  DftZ* data() { return storage.data(); }
};

// A fixed seed makes a failure repeatable. Braces evaluate from left to right, so the real part is
// always drawn before the imaginary part.
std::vector<Complex> random_values(int count, unsigned seed) {
  std::mt19937 generator(seed);
  std::uniform_real_distribution<double> uniform(-1, 1);
  std::vector<Complex> values(count);
  for (Complex& value : values) value = {uniform(generator), uniform(generator)};
  return values;
}

// The plain sum over n squared terms, accumulated in long double so that its own error is small
// beside the double results it judges.
std::vector<Exact> exact_dft(const std::vector<Complex>& x) {
  const int n = static_cast<int>(x.size());
  std::vector<Exact> y(n);
  for (int k = 0; k < n; ++k) {
    for (int j = 0; j < n; ++j) {
      // The exponent is reduced before it becomes an angle, which keeps the argument within one
      // turn and the cosine and sine accurate. For n = 8, k = 3, j = 5 the product 15 becomes 7,
      // an angle of -7/8 of a turn. The largest product here, 127 times 127, fits an int easily.
      const long double angle = -2 * std::numbers::pi_v<long double> * (j * k % n) / n;
      y[k] += Exact(x[j].real(), x[j].imag()) * Exact(std::cos(angle), std::sin(angle));
    }
  }
  return y;
}

// A sum of n products of values below 1 in magnitude: a few units of rounding per level.
void expect_near_dft(const std::vector<Complex>& x, const std::vector<Complex>& y) {
  const std::vector<Exact> reference = exact_dft(x);
  // The bound is absolute and grows with the length: 1.6e-15 for 2 points, 5.12e-14 for 64. It
  // suits inputs of magnitude near 1 and would have to be scaled for larger ones.
  const double tolerance = 8e-16 * static_cast<double>(x.size());
  for (std::size_t k = 0; k < x.size(); ++k) {
    EXPECT_NEAR(y[k].real(), static_cast<double>(reference[k].real()), tolerance) << "k " << k;
    EXPECT_NEAR(y[k].imag(), static_cast<double>(reference[k].imag()), tolerance) << "k " << k;
  }
}

// Compares the representation, so 0 and -0 differ here although == calls them equal. It relies on
// std::complex<double> being stored as the real part followed by the imaginary part, in the same
// order as DftZ.
bool same_bits(Complex a, DftZ b) { return std::memcmp(&a, &b, sizeof b) == 0; }

// One transform of length n through each form, on the same values: the results of the in-place
// radix form of set a, which every other form must reproduce bit for bit.
struct Geometry {
  // Both count elements, not bytes: stride separates the elements of one transform, distance the
  // starts of successive transforms. The callers run a single transform, so they pass 0 for
  // distance.
  std::int32_t stride, distance;
};

// Scatters x into a marked buffer, runs one transform over it and gathers the result from the same
// places. With set a this is the reference for the other forms; with set b it feeds the comparison
// with the scalar models.
std::vector<Complex> run_notw_ip(DftNotwIp codelet, const std::vector<Complex>& x, Geometry in) {
  const int n = static_cast<int>(x.size());
  DftStageNode node{};
  node.n = n, node.stride = in.stride, node.distance = in.distance;
  Buffer data(static_cast<std::size_t>(n * in.stride + 8));
  // The start at element 3 matches the offset passed to the codelet. With 4 points and stride 3
  // the elements lie at 3, 6, 9 and 12 of 20, so a codelet that ignored the offset or the stride
  // would pick up markers and give visibly wrong sums.
  for (int j = 0; j < n; ++j) data.data()[3 + j * in.stride] = {x[j].real(), x[j].imag()};
  EXPECT_EQ(codelet(&node, data.data(), nullptr, 3, 1), dft_ok);
  std::vector<Complex> y(n);
  for (int k = 0; k < n; ++k) {
    const DftZ value = data.data()[3 + k * in.stride];
    y[k] = {value.re, value.im};
  }
  return y;
}

// One contiguous transform in place, in either layout: steps of 1 serve columns and rows alike.
std::vector<Complex> run_direct(DftDirect codelet, const std::vector<Complex>& x) {
  const int n = static_cast<int>(x.size());
  DftDirectLeaf leaf{};
  // For columns the step separates the elements of a transform, for rows it separates whole
  // transforms. With a step of 1 and a single transform both readings place element j at 1 + j,
  // which lets one helper serve both sets.
  leaf.n = n, leaf.in_step = leaf.out_step = 1;
  Buffer data(static_cast<std::size_t>(n + 2));
  for (int j = 0; j < n; ++j) data.data()[1 + j] = {x[j].real(), x[j].imag()};
  // The destination comes before the source, and the three numbers are the input offset, the
  // number of transforms and the output offset. Both pointers and both offsets are equal here, so
  // the call works in place.
  EXPECT_EQ(codelet(&leaf, data.data(), data.data(), nullptr, 1, 1, 1), dft_ok);
  std::vector<Complex> y(n);
  for (int k = 0; k < n; ++k) y[k] = {data.data()[1 + k].re, data.data()[1 + k].im};
  return y;
}

// Accuracy is checked once, on the reference results. The other forms are held to those bits,
// which is stricter than a tolerance and shows any change in the order of operations between
// forms.
TEST(EngineDoubleCodelets, RadixFormsComputeTheTransformWithTheSameBits) {
  // Without this count, a radix missing from the table would just shorten the loops and the tests
  // would still pass.
  EXPECT_EQ(built_radices().size(), 19u);
  for (int n : built_radices()) {
    SCOPED_TRACE(n);
    const int slot = radix_slot(n);
    const std::vector<Complex> x = random_values(2 * n, n);
    const std::vector<Complex> first(x.begin(), x.begin() + n), second(x.begin() + n, x.end());
    const std::vector<Complex> y = run_notw_ip(members(set_a).notw_ip[slot], first, {3, 0});
    expect_near_dft(first, y);
    const std::vector<Complex> y2 = run_notw_ip(members(set_a).notw_ip[slot], second, {3, 0});
    for (DftCodeletSet set : {set_a, set_b}) {
      // In place: two transforms at an odd distance, elements 5 apart.
      {
        DftStageNode node{};
        // The distance exceeds the 5 (n - 1) + 1 places that one transform spans, so the two never
        // overlap. For 4 points it is 23: the first transform ends at element 16 and the second
        // begins at 24.
        node.stride = 5, node.distance = 5 * n + 3;
        Buffer data(static_cast<std::size_t>(2 * node.distance + 4));
        for (int t = 0; t < 2; ++t) {
          for (int j = 0; j < n; ++j) {
            const Complex v = x[t * n + j];
            data.data()[1 + t * node.distance + j * 5] = {v.real(), v.imag()};
          }
        }
        EXPECT_EQ(members(set).notw_ip[slot](&node, data.data(), nullptr, 1, 2), dft_ok);
        for (int k = 0; k < n; ++k) {
          EXPECT_TRUE(same_bits(y[k], data.data()[1 + k * 5])) << k;
          EXPECT_TRUE(same_bits(y2[k], data.data()[1 + node.distance + k * 5])) << k;
        }
      }
      // Out of place: other strides and distances on each side, a negative output distance.
      {
        DftStageOopNode node{};
        node.in_stride = 3, node.in_distance = 3 * n + 1;
        // Outputs are 2 apart and the second transform lies below the first. For 4 points the
        // distance is -13 and the destination has 28 elements: the first transform goes to 13, 15,
        // 17 and 19, the second to 0, 2, 4 and 6.
        node.out_stride = 2, node.out_distance = -(2 * n + 5);
        Buffer src(static_cast<std::size_t>(2 * node.in_distance + 2));
        Buffer dst(static_cast<std::size_t>(-2 * node.out_distance + 2));
        for (int t = 0; t < 2; ++t) {
          for (int j = 0; j < n; ++j) {
            const Complex v = x[t * n + j];
            src.data()[t * node.in_distance + j * 3] = {v.real(), v.imag()};
          }
        }
        const Buffer before = src;
        // Starting the first transform this far up puts the second exactly at element 0. A smaller
        // start would send it in front of the buffer.
        const std::int32_t out0 = -node.out_distance;
        EXPECT_EQ(members(set).notw_oop[slot](&node, dst.data(), src.data(), nullptr, 0, 2, out0),
                  dft_ok);
        for (int k = 0; k < n; ++k) {
          EXPECT_TRUE(same_bits(y[k], dst.data()[out0 + k * 2])) << k;
          EXPECT_TRUE(same_bits(y2[k], dst.data()[out0 + node.out_distance + k * 2])) << k;
        }
        int written = 0;
        for (const DftZ& value : dst.storage) written += value.re != untouched;
        // The bit comparisons prove that the right places were written; this count proves that
        // nothing else was, neither the gaps between outputs nor the ends of the buffer.
        EXPECT_EQ(written, 2 * n);
        // An out-of-place call must leave its source alone, including the elements between the
        // strides. The whole array is compared, at 16 bytes an element.
        EXPECT_EQ(std::memcmp(src.data(), before.storage.data(), src.storage.size() * 16), 0);
      }
    }
  }
}

// For each length three transforms get reference results first. Then set a's member reads them as
// columns, out of place, and set b's as rows, in place, and both are compared with that reference.
TEST(EngineDoubleCodelets, DirectFormsReadColumnsAndRowsWithTheRadixBits) {
  for (int n : built_lengths()) {
    SCOPED_TRACE(n);
    const int slot = direct_slot(n);
    const int transforms = 3;
    const std::vector<Complex> x = random_values(transforms * n, 100 + n);
    std::vector<std::vector<Complex>> y(transforms);
    for (int t = 0; t < transforms; ++t) {
      const std::vector<Complex> one(x.begin() + t * n, x.begin() + (t + 1) * n);
      // A length that is also a radix takes its reference from the radix butterfly, which ties the
      // direct codelet to it bit for bit. Any other length uses set b's direct member on a single
      // transform, and the check against the long double sum below then vouches for that
      // reference.
      const int radix = dft_engine_radix_index(n);
      if (radix != 0) {
        y[t] = run_notw_ip(members(set_a).notw_ip[radix - 1], one, {1, 0});
      } else {
        DftDirectLeaf leaf{};
        leaf.in_step = leaf.out_step = n;
        Buffer data(static_cast<std::size_t>(n));
        for (int j = 0; j < n; ++j) data.data()[j] = {one[j].real(), one[j].imag()};
        members(set_b).direct[slot](&leaf, data.data(), data.data(), nullptr, 0, 1, 0);
        for (int k = 0; k < n; ++k) y[t].emplace_back(data.data()[k].re, data.data()[k].im);
      }
      expect_near_dft(one, y[t]);
    }
    // Columns: transform t at t, element j at j a; out of place with another step.
    {
      DftDirectLeaf leaf{};
      // Three columns sit side by side. An input step of 5 leaves two unused elements in each row
      // and an output step of 4 leaves one, so a codelet that mixed up the two steps would write
      // into the gaps or read markers.
      leaf.in_step = transforms + 2, leaf.out_step = transforms + 1;
      Buffer src(static_cast<std::size_t>(n * leaf.in_step + 4));
      Buffer dst(static_cast<std::size_t>(n * leaf.out_step + 4));
      for (int t = 0; t < transforms; ++t) {
        for (int j = 0; j < n; ++j) {
          src.data()[2 + t + j * leaf.in_step] = {x[t * n + j].real(), x[t * n + j].imag()};
        }
      }
      EXPECT_EQ(
          members(set_a).direct[slot](&leaf, dst.data(), src.data(), nullptr, 2, transforms, 1),
          dft_ok);
      int written = 0;
      for (const DftZ& value : dst.storage) written += value.re != untouched;
      EXPECT_EQ(written, transforms * n);
      // The columns take the pieces of their 54, 56 and 63 otherwise than the rows.
      const bool sets_agree = n != 54 && n != 56 && n != 63;
      for (int t = 0; t < transforms; ++t) {
        std::vector<Complex> column;
        for (int k = 0; k < n; ++k) {
          const DftZ& value = dst.data()[1 + t + k * leaf.out_step];
          column.emplace_back(value.re, value.im);
          // For 54, 56 and 63 the two sets add in different orders and may differ in the last
          // bits. Those columns are collected and checked against the long double transform
          // instead.
          if (sets_agree) EXPECT_TRUE(same_bits(y[t][k], value)) << t << " " << k;
        }
        if (!sets_agree) {
          expect_near_dft(std::vector<Complex>(x.begin() + t * n, x.begin() + (t + 1) * n), column);
        }
      }
    }
    // Rows in place, as the root executors call them: the same array, offset and distance.
    {
      DftDirectLeaf leaf{};
      // Rows are contiguous and their starts are n + 3 apart. For 4 points they begin at 1, 8 and
      // 15, with three untouched elements between one row and the next.
      leaf.in_step = leaf.out_step = n + 3;
      Buffer data(static_cast<std::size_t>(transforms * leaf.in_step + 2));
      for (int t = 0; t < transforms; ++t) {
        for (int j = 0; j < n; ++j) {
          data.data()[1 + t * leaf.in_step + j] = {x[t * n + j].real(), x[t * n + j].imag()};
        }
      }
      EXPECT_EQ(
          members(set_b).direct[slot](&leaf, data.data(), data.data(), nullptr, 1, transforms, 1),
          dft_ok);
      for (int t = 0; t < transforms; ++t) {
        for (int k = 0; k < n; ++k) {
          EXPECT_TRUE(same_bits(y[t][k], data.data()[1 + t * leaf.in_step + k])) << t << " " << k;
        }
      }
    }
  }
}

// A count of zero or less must return success before any element is touched. The nodes carry
// ordinary strides, so it is the count alone that has to stop the work.
TEST(EngineDoubleCodelets, CountsBelowOneTouchNothing) {
  for (int n : built_radices()) {
    const int slot = radix_slot(n);
    DftStageNode ip{};
    ip.stride = 1, ip.distance = n;
    DftStageOopNode oop{};
    oop.in_stride = oop.out_stride = 1, oop.in_distance = oop.out_distance = n;
    // INT32_MIN is the hardest case: it cannot be negated in 32 bits, and subtracting from it
    // before the test would overflow, so only a comparison made first handles it.
    for (std::int32_t count : {0, -1, INT32_MIN}) {
      for (DftCodeletSet set : {set_a, set_b}) {
        // Null arrays: any access would fault.
        EXPECT_EQ(members(set).notw_ip[slot](&ip, nullptr, nullptr, 0, count), dft_ok);
        EXPECT_EQ(members(set).notw_oop[slot](&oop, nullptr, nullptr, nullptr, 0, count, 0),
                  dft_ok);
      }
    }
  }
  for (int n : built_lengths()) {
    DftDirectLeaf leaf{};
    leaf.in_step = leaf.out_step = n;
    for (std::int32_t count : {0, -3, INT32_MIN}) {
      for (DftCodeletSet set : {set_a, set_b}) {
        EXPECT_EQ(
            members(set).direct[direct_slot(n)](&leaf, nullptr, nullptr, nullptr, 0, count, 0),
            dft_ok);
      }
    }
  }
}

// The transforms must accept data aligned only as a double is. Set b runs on the shifted array and
// has to match set a's result from ordinary storage.
TEST(EngineDoubleCodelets, DataAlignedToEightBytesGivesTheSameBits) {
  for (int n : built_radices()) {
    SCOPED_TRACE(n);
    const std::vector<Complex> x = random_values(n, 7 * n);
    const std::vector<Complex> y = run_notw_ip(members(set_a).notw_ip[radix_slot(n)], x, {1, 0});
    std::vector<double> raw(2 * n + 1);
    for (int j = 0; j < n; ++j) raw[1 + 2 * j] = x[j].real(), raw[2 + 2 * j] = x[j].imag();
    // Memory from the usual x86-64 allocators starts on a 16-byte boundary, so beginning one
    // double later makes each 16-byte element straddle two such blocks. An SSE load or store that
    // demands alignment would fault here.
    auto* data = reinterpret_cast<DftZ*>(raw.data() + 1);
    DftStageNode node{};
    node.stride = 1, node.distance = n;
    members(set_b).notw_ip[radix_slot(n)](&node, data, nullptr, 0, 1);
    for (int k = 0; k < n; ++k) {
      EXPECT_EQ(raw[1 + 2 * k], y[k].real());
      EXPECT_EQ(raw[2 + 2 * k], y[k].imag());
    }
  }
}

// Slot 0 is the 2-point butterfly. Each part of its outputs is one addition or subtraction, hence
// one rounding, so plain double arithmetic must give equal values without a tolerance.
TEST(EngineDoubleCodelets, TwoPointsAreASumAndADifference) {
  const Complex a{0.1, -0.7}, b{0.3, 0.25};
  const std::vector<Complex> y = run_notw_ip(members(set_a).notw_ip[0], {a, b}, {1, 0});
  EXPECT_EQ(y[0], a + b);
  EXPECT_EQ(y[1], a - b);
}

// Scalar models of the stated sums, written from the text of each butterfly; the product of a
// real constant and a complex value is two rounded products.
Complex times(double c, Complex v) { return {c * v.real(), c * v.imag()}; }
// Multiplying by -i or i only swaps the parts and flips one sign, so it adds no rounding: 1 + 2i
// becomes 2 - i here. The models can therefore place these turns freely, while the order of their
// additions is fixed.
Complex minus_i(Complex v) { return {v.imag(), -v.real()}; }
Complex plus_i(Complex v) { return {-v.imag(), v.real()}; }
// One rounded addition per part. The nesting of these calls in the models is the statement under
// test: regrouping a sum, or letting the compiler fuse a product into an addition, changes last
// bits and breaks the comparison.
Complex add(Complex a, Complex b) { return {a.real() + b.real(), a.imag() + b.imag()}; }
Complex sub(Complex a, Complex b) { return {a.real() - b.real(), a.imag() - b.imag()}; }

// The sum s and difference d of inputs 1 and 2 give a common part m and a part r that is -i h d.
// Outputs 1 and 2 are m + r and m - r. An impulse at input 1 gives m = -0.5 and r = -0.866i, so
// output 1 is -0.5 - 0.866i.
std::vector<Complex> model_three(const std::vector<Complex>& x) {
  const double h = 0.8660254037844386;
  const Complex s = add(x[1], x[2]), d = sub(x[1], x[2]);
  const Complex m = add(x[0], times(-0.5, s));
  const Complex r{h * d.imag(), -h * d.real()};
  return {add(x[0], s), add(r, m), sub(m, r)};
}

std::vector<Complex> model_five(const std::vector<Complex>& t) {
  const double c1 = 0.30901699437494745, c2 = 0.8090169943749475;
  const double s1 = 0.9510565162951535, s2 = 0.5877852522924731;
  const Complex p1 = add(t[1], t[4]), d1 = sub(t[1], t[4]);
  // This difference is taken as t3 - t2, opposite in direction to d1. The signs in the terms below
  // depend on it.
  const Complex p2 = add(t[3], t[2]), e2 = sub(t[3], t[2]);
  const Complex y0 = add(add(t[0], p2), p1);
  const Complex a1 = add(t[0], sub(times(c1, p1), times(c2, p2)));
  const Complex a2 = add(sub(t[0], times(c2, p1)), times(c1, p2));
  // swap((S2, -S2) e2 - (S1, -S1) d1) and swap((-S2, S2) d1 + (-S1, S1) e2).
  const Complex u{s2 * e2.real() - s1 * d1.real(), -s2 * e2.imag() - -s1 * d1.imag()};
  const Complex v{-s2 * d1.real() + -s1 * e2.real(), s2 * d1.imag() + s1 * e2.imag()};
  // Swapping the parts of u and v finishes a multiplication by -i: b1 is -i (s1 d1 - s2 e2) and b2
  // is -i (s2 d1 + s1 e2). Outputs k and 5 - k are then a + b and a - b.
  const Complex b1{u.imag(), u.real()}, b2{v.imag(), v.real()};
  return {y0, add(a1, b1), add(a2, b2), sub(a2, b2), sub(a1, b1)};
}

// swap((S, -S) v), which is i S v.
Complex turned(double c, Complex v) { return {-c * v.imag(), c * v.real()}; }

// Inputs j and 7 - j are folded into sums p and differences d or e. The a terms use only the sums
// and the b terms only the differences, and output k is a + b while output 7 - k is a - b. The
// constants are magnitudes, so a negative cosine shows up as a subtraction.
std::vector<Complex> model_seven(const std::vector<Complex>& t) {
  const double c1 = 0.6234898018587335, c2 = 0.2225209339563144, c3 = 0.9009688679024191;
  const double s1 = 0.7818314824680298, s2 = 0.9749279121818236, s3 = 0.4338837391175581;
  const Complex p1 = add(t[1], t[6]), d1 = sub(t[1], t[6]);
  // The second and third differences are reversed, t5 - t2 and t4 - t3, which is why their sine
  // terms carry signs opposite to those of d1.
  const Complex p2 = add(t[5], t[2]), e2 = sub(t[5], t[2]);
  const Complex p3 = add(t[4], t[3]), e3 = sub(t[4], t[3]);
  const Complex y0 = add(add(add(t[0], p3), p2), p1);
  const Complex a1 = add(sub(sub(times(c1, p1), times(c2, p2)), times(c3, p3)), t[0]);
  const Complex a2 = add(sub(sub(t[0], times(c2, p1)), times(c3, p2)), times(c1, p3));
  const Complex a3 = sub(add(sub(t[0], times(c3, p1)), times(c1, p2)), times(c2, p3));
  const Complex b1 = add(sub(turned(s2, e2), turned(s1, d1)), turned(s3, e3));
  const Complex b2 = add(turned(-s2, d1), add(turned(-s3, e2), turned(-s1, e3)));
  const Complex b3 = sub(turned(s2, e3), add(turned(s3, d1), turned(s1, e2)));
  return {y0, add(a1, b1), add(a2, b2), add(a3, b3), sub(a3, b3), sub(a2, b2), sub(a1, b1)};
}

std::vector<Complex> model_eleven(const std::vector<Complex>& t) {
  const double C[6] = {0,
                       0.8412535328311812,
                       0.41541501300188644,
                       0.14231483827328514,
                       0.6548607339452851,
                       0.9594929736144974};
  const double S[6] = {0,
                       0.5406408174555976,
                       0.9096319953545183,
                       0.9898214418809327,
                       0.7557495743542583,
                       0.28173255684142967};
  Complex s[6], d[6];
  for (int j = 1; j <= 5; ++j) s[j] = add(t[j], t[11 - j]), d[j] = sub(t[j], t[11 - j]);
  // The first index picks the coefficient and the second the input pair. For output k and pair j
  // the coefficient is k j mod 11, folded to 1..5 by taking 11 minus it when it is larger.
  const auto cs = [&](int k, int j) { return times(C[k], s[j]); };
  const auto sd = [&](int k, int j) { return times(S[k], d[j]); };
  const Complex t0 = t[0];
  // Coefficients 3, 4 and 5 are subtracted because their cosines are negative. In row 2 the pairs
  // 1 to 5 meet k j = 2, 4, 6, 8, 10, which fold to 2, 4, 5, 3, 1. The odd-looking nesting is the
  // order of additions that the codelet's bits require.
  const Complex a[6] = {
      {},
      add(sub(sub(sub(cs(1, 1), cs(5, 5)), cs(3, 3)), cs(4, 4)), add(cs(2, 2), t0)),
      add(sub(sub(sub(add(cs(2, 1), cs(1, 5)), cs(5, 3)), cs(3, 4)), cs(4, 2)), t0),
      sub(add(sub(sub(t0, cs(3, 1)), cs(4, 5)), add(cs(2, 3), cs(1, 4))), cs(5, 2)),
      sub(sub(add(sub(t0, cs(4, 1)), add(cs(2, 5), cs(1, 3))), cs(5, 4)), cs(3, 2)),
      add(sub(sub(sub(t0, cs(5, 1)), cs(3, 5)), cs(4, 3)), add(cs(2, 4), cs(1, 2)))};
  // Here the sign tells whether the index was folded. In row 2 the products 2 and 4 stay as they
  // are and are added, while 6, 8 and 10 fold to 5, 3 and 1 and are subtracted.
  const Complex b[6] = {{},
                        add(add(add(sd(5, 5), sd(1, 1)), sd(3, 3)), add(sd(4, 4), sd(2, 2))),
                        add(sub(sub(sub(sd(2, 1), sd(1, 5)), sd(5, 3)), sd(3, 4)), sd(4, 2)),
                        sub(add(sub(add(sd(3, 1), sd(4, 5)), sd(2, 3)), sd(1, 4)), sd(5, 2)),
                        sub(add(sd(5, 4), add(sd(4, 1), sub(sd(1, 3), sd(2, 5)))), sd(3, 2)),
                        sub(sub(add(add(sd(3, 5), sd(5, 1)), sd(4, 3)), sd(2, 4)), sd(1, 2))};
  std::vector<Complex> y(11);
  y[0] = add(add(add(add(add(t0, s[2]), s[4]), s[3]), s[5]), s[1]);
  for (int k = 1; k <= 5; ++k)
    y[k] = add(a[k], minus_i(b[k])), y[11 - k] = sub(a[k], minus_i(b[k]));
  return y;
}

// Twenty is 4 times 5 with coprime factors, so five 4-point transforms followed by four 5-point
// ones need no twiddles between them; the index maps on both sides take their place.
std::vector<Complex> model_twenty(const std::vector<Complex>& t) {
  const double c1 = 0.30901699437494745, c2 = 0.8090169943749475;
  const double s1 = 0.9510565162951535, s2 = 0.5877852522924731;
  Complex U[5][4];
  for (int q = 0; q < 5; ++q) {
    Complex u[4];
    // The input map: group q = 2, place r = 3 reads element 15 + 8 = 23, which wraps to 3.
    for (int r = 0; r < 4; ++r) u[r] = t[(5 * r + 4 * q) % 20];
    const Complex e0 = add(u[0], u[2]), e1 = sub(u[0], u[2]);
    const Complex f0 = add(u[1], u[3]), f1 = minus_i(sub(u[1], u[3]));
    U[q][0] = add(e0, f0), U[q][1] = add(e1, f1), U[q][2] = sub(e0, f0), U[q][3] = sub(e1, f1);
  }
  std::vector<Complex> y(20);
  for (int k1 = 0; k1 < 4; ++k1) {
    const Complex v0 = U[0][k1], v1 = U[1][k1], v2 = U[2][k1], v3 = U[3][k1], v4 = U[4][k1];
    const Complex p1 = add(v1, v4), d1 = sub(v1, v4), p2 = add(v2, v3), e2 = sub(v3, v2);
    // The first two 5-point passes add in another order than the last two. The sums are equal in
    // exact arithmetic but round differently, so both orders have to be kept.
    const bool sums_first = k1 < 2;
    const Complex z0 = sums_first ? add(add(p1, p2), v0) : add(add(v0, p2), p1);
    const Complex a1 = sums_first ? sub(add(times(c1, p1), v0), times(c2, p2))
                                  : add(v0, sub(times(c1, p1), times(c2, p2)));
    const Complex a2 = add(sub(v0, times(c2, p1)), times(c1, p2));
    const Complex b1 = sub(turned(s1, d1), turned(s2, e2));
    const Complex b2 = add(turned(s1, e2), turned(s2, d1));
    const Complex z[5] = {z0, sub(a1, b1), sub(a2, b2), add(a2, b2), add(a1, b1)};
    // The output map sends (k1, k2) to the bin that leaves k1 modulo 4 and k2 modulo 5. For k1 =
    // 1, k2 = 1 that is 21, which wraps to 1.
    for (int k2 = 0; k2 < 5; ++k2) y[(5 * k1 + 16 * k2) % 20] = z[k2];
  }
  return y;
}

// The 5-point piece of the 25: its sum and the parts of z_1 = C_1 + i S_1, z_2 = C_2 + i S_2.
struct FivePiece {
  // An output pair of the piece is c + i s and c - i s. Here c and s are themselves complex, so
  // they are not the real and imaginary parts of the output.
  Complex z0, c1, s1, c2, s2;
};

// The cosine part uses one mean term m and one difference term p in place of two cosine products.
// The constants agree with the other 5-point model: -0.25 + 0.559 is 0.309 and -0.25 - 0.559 is
// -0.809, but the roundings differ.
FivePiece model_five_piece(Complex v0, Complex v1, Complex v2, Complex v3, Complex v4) {
  const double quarter = 0.25, k = 0.5590169943749475;
  const double sine1 = 0.9510565162951535, sine2 = 0.5877852522924731;
  const Complex s14 = add(v1, v4), s23 = add(v2, v3), d14 = sub(v1, v4), d23 = sub(v2, v3);
  const Complex sig = add(s14, s23);
  const Complex m = sub(v0, times(quarter, sig)), p = times(k, sub(s14, s23));
  return {add(v0, sig), add(p, m), -add(times(sine1, d14), times(sine2, d23)), sub(m, p),
          sub(times(sine1, d23), times(sine2, d14))};
}

// A 5 by 5 scheme. Five pieces run over inputs g, g + 5 and so on; their z0 terms give bins 0, 5,
// 10, 15 and 20. The c and s parts are kept apart through the twiddles and the second pass and
// joined only when the outputs are formed.
std::vector<Complex> model_twenty_five(const std::vector<Complex>& t) {
  // The angle is positive and evaluated in long double, then rounded once to double. The minus
  // sign of the forward transform is supplied where the factor is applied.
  const auto root = [](int e) {
    const long double angle = 2 * std::numbers::pi_v<long double> * e / 25;
    return std::pair{static_cast<double>(std::cos(angle)), static_cast<double>(std::sin(angle))};
  };
  FivePiece f[5];
  for (int g = 0; g < 5; ++g)
    f[g] = model_five_piece(t[g], t[g + 5], t[g + 10], t[g + 15], t[g + 20]);
  std::vector<Complex> y(25);
  const FivePiece a = model_five_piece(f[0].z0, f[1].z0, f[2].z0, f[3].z0, f[4].z0);
  y[0] = a.z0;
  y[5] = add(a.c1, plus_i(a.s1)), y[20] = sub(a.c1, plus_i(a.s1));
  y[10] = add(a.c2, plus_i(a.s2)), y[15] = sub(a.c2, plus_i(a.s2));
  for (int k2 = 1; k2 <= 2; ++k2) {
    Complex P[5], Q[5];
    for (int g = 0; g < 5; ++g) {
      const Complex c = k2 == 1 ? f[g].c1 : f[g].c2, s = k2 == 1 ? f[g].s1 : f[g].s2;
      // Group 0 has the factor 1, so its parts are taken over as they are, without a rounding.
      if (g == 0) {
        P[g] = c, Q[g] = s;
      } else {
        const auto [ce, se] = root(g * k2);
        // This is (c + i s)(ce - i se) split into its two parts again: P = ce c + se s and Q = ce
        // s - se c.
        P[g] = add(times(ce, c), times(se, s)), Q[g] = sub(times(ce, s), times(se, c));
      }
    }
    const FivePiece p = model_five_piece(P[0], P[1], P[2], P[3], P[4]);
    const FivePiece q = model_five_piece(Q[0], Q[1], Q[2], Q[3], Q[4]);
    y[k2] = add(p.z0, plus_i(q.z0)), y[25 - k2] = sub(p.z0, plus_i(q.z0));
    const Complex cp[3] = {{}, p.c1, p.c2}, sp[3] = {{}, p.s1, p.s2};
    const Complex cq[3] = {{}, q.c1, q.c2}, sq[3] = {{}, q.s1, q.s2};
    // Each round joins the halves P and Q for four bins. With k2 = 1 and k = 2 it writes bins 11,
    // 14, 16 and 9. Bins 11 and 14 add up to 25, as do 16 and 9, and each such pair is one sum and
    // one difference.
    for (int k = 1; k <= 2; ++k) {
      const Complex e = sub(cp[k], sq[k]), f_ = add(cq[k], sp[k]);
      const Complex g = add(cp[k], sq[k]), h = sub(cq[k], sp[k]);
      y[k2 + 5 * k] = add(e, plus_i(f_)), y[25 - k2 - 5 * k] = sub(e, plus_i(f_));
      y[k2 + 25 - 5 * k] = add(g, plus_i(h)), y[5 * k - k2] = sub(g, plus_i(h));
    }
  }
  return y;
}

// The Gauss-sum weights of the 13: of w13 for the radix, of w13^4 for the 52.
struct ThirteenWeights {
  // The order of the fields matters: both constant sets are initialised by position, and the model
  // unpacks them by position too. Moving a field means moving its values and its name in the
  // unpacking.
  double a1r, a1i, a3r, a3i, a5r, a5i, b2r, b2i, b2r_, b2i_, b4r, b4i, b4r_, b4i_;
};

constexpr ThirteenWeights radix_weights{
    0.5124953431658732,  -0.31378278210316923, 0.5751407294740031,  -0.1741386011521359,
    -0.6004772719326652, 0.02319821121153658,  0.5165207806234897,  0.30711137115908277,
    0.4473201176025111,  0.26596624921483725,  0.15180597207438773, 0.5814344829416822,
    0.13146782826261083, 0.5035370328637666};

constexpr ThirteenWeights fourth_weights{
    -0.015496188988565052, -0.6007253775544543, -0.5751407294740031,  0.1741386011521359,
    -0.3203288761978803,   -0.5084294662830963, 0.007705858903092427, -0.6008758031820525,
    0.00667346956805653,   -0.5203737100750359, -0.5794400189009605,  -0.15924941320823022,
    -0.5018097763375671,   -0.13791403737609248};

// y_0, and E_k and O_k at k = 1, 2, 3, 5, 6, 9, where y_k = E_k + i O_k.
struct ThirteenModel {
  Complex zero;
  // Only the places 1, 2, 3, 5, 6 and 9 are filled; 4, 7 and 8 stay zero. Their bins are reached
  // as partners, since 13 - 9, 13 - 6 and 13 - 5 are 4, 7 and 8.
  Complex E[10], O[10];
};

ThirteenModel model_thirteen_parts(const std::vector<Complex>& t, const ThirteenWeights& w) {
  const double k0 = 0.08333333333333333, k6 = 0.3004626062886657;
  const auto [a1r, a1i, a3r, a3i, a5r, a5i, b2r, b2i, b2r_, b2i_, b4r, b4i, b4r_, b4i_] = w;
  const double h = 0.8660254037844386, q = -0.4330127018922193, square = 0.7499999999999999;
  struct Part {
    Complex g, h, e;
  };
  // A 3-point step without its final joining: g is the full sum, h the first input less half the
  // other two, e the scaled difference of those two.
  const auto part = [&](int l, int a, int b) {
    const Complex sum = add(t[a], t[b]);
    return Part{add(t[l], sum), sub(t[l], times(0.5, sum)), times(h, sub(t[a], t[b]))};
  };
  // Each triple is closed under multiplication by 3 modulo 13: 1, 3, 9 and then 27, which is 1
  // again. The second triple holds the negatives of the first, 13 - 1, 13 - 3, 13 - 9, and the
  // fourth those of the third, so sums across a pair feed E and differences feed O.
  const Part p1_ = part(1, 3, 9), p12 = part(12, 10, 4), p8 = part(8, 11, 7), p5 = part(5, 2, 6);
  const Complex se = add(p1_.g, p12.g), so = add(p8.g, p5.g);
  const Complex P1 = sub(p1_.g, p12.g), P2 = sub(p8.g, p5.g), S = add(se, so);
  const Complex H4 = add(add(p1_.h, p12.h), add(p8.h, p5.h));
  const Complex H2 = sub(add(p1_.h, p12.h), add(p8.h, p5.h));
  const Complex D4 = add(add(p1_.e, p12.e), add(p8.e, p5.e));
  const Complex D2 = sub(add(p8.e, p5.e), add(p1_.e, p12.e));
  const Complex U1 = add(sub(p1_.h, p12.h), sub(p5.e, p8.e));
  const Complex U5 = sub(sub(p1_.h, p12.h), sub(p5.e, p8.e));
  const Complex V1 = sub(sub(p12.e, p1_.e), sub(p8.h, p5.h));
  const Complex V5 = add(sub(p12.e, p1_.e), sub(p8.h, p5.h));
  // Here k0 is one twelfth of the sum of the other twelve inputs. With thirteen equal inputs of 1,
  // S is 12 and u falls to 0, as the bins other than 0 require.
  const Complex u = sub(t[0], times(k0, S)), r = times(k6, sub(se, so));
  const Complex M1a = sub(times(a1r, U1), times(a1i, V1)),
                M1b = add(times(a1i, U1), times(a1r, V1));
  const Complex M5a = sub(times(a5i, U5), times(a5r, V5)),
                M5b = add(times(a5r, U5), times(a5i, V5));
  const Complex M3a = add(times(a3i, P1), times(a3r, P2)),
                M3b = sub(times(a3r, P1), times(a3i, P2));
  const Complex M2a = add(times(b2r, H2), times(b2i, D2)),
                M2b = sub(times(b2i_, H2), times(b2r_, D2));
  const Complex M4a = add(times(b4r, H4), times(b4i, D4)),
                M4b = sub(times(b4i_, H4), times(b4r_, D4));
  const Complex u0 = add(u, M4a), u1 = sub(u, times(0.5, M4a));
  const Complex up = add(u1, M4b), um = sub(u1, M4b);
  const Complex f0 = add(M2a, r), f1 = sub(r, times(0.5, M2a));
  const Complex fp = sub(f1, M2b), fm = add(f1, M2b);
  const Complex z1 = sub(M1b, M5a), z2 = add(M1a, M5b), z5 = add(M1b, M5a);
  // The factor square lies just below 0.75 and must stay that way: rounding it to 0.75 could
  // change the last bit of z4 and of the outputs made from it.
  const Complex z3 = sub(times(h, z1), times(0.5, z2)), z4 = sub(times(q, z1), times(square, z2));
  const Complex p1 = add(times(0.5, z3), M3b);
  const Complex p2 = sub(M3a, times(0.5, z5)), p3 = times(h, sub(M5b, M1a));
  return {add(t[0], S),
          {{},
           add(u0, f0),
           sub(up, fp),
           add(up, fp),
           {},
           sub(u0, f0),
           sub(um, fm),
           {},
           {},
           add(um, fm)},
          {{},
           add(M3a, z5),
           sub(z3, M3b),
           add(p2, p3),
           {},
           -add(p1, z4),
           sub(z4, p1),
           {},
           {},
           sub(p2, p3)}};
}

std::vector<Complex> model_thirteen(const std::vector<Complex>& t) {
  const ThirteenModel m = model_thirteen_parts(t, radix_weights);
  std::vector<Complex> y(13);
  y[0] = m.zero;
  // Six values of k and their partners 13 - k cover bins 1 to 12 once each.
  for (int k : {1, 2, 3, 5, 6, 9})
    y[k] = add(m.E[k], plus_i(m.O[k])), y[13 - k] = sub(m.E[k], plus_i(m.O[k]));
  return y;
}

// 52: the groups of the inputs congruent to a mod 4, their 13s built for w13^4, the 4-point
// butterflies on the sums and, by a radix-2 split, on the even and the odd parts apart.
std::vector<Complex> model_fifty_two(const std::vector<Complex>& x) {
  ThirteenModel z[4];
  for (int a = 0; a < 4; ++a) {
    std::vector<Complex> y(13);
    // Group a = 1, place b = 12 reads element 13 + 48 = 61, which wraps to 9.
    for (int b = 0; b < 13; ++b) y[b] = x[(13 * a + 4 * b) % 52];
    z[a] = model_thirteen_parts(y, fourth_weights);
  }
  std::vector<Complex> X(52);
  const Complex e0 = add(z[0].zero, z[2].zero), e1 = sub(z[0].zero, z[2].zero);
  const Complex f0 = add(z[1].zero, z[3].zero), f1 = sub(z[1].zero, z[3].zero);
  X[0] = add(e0, f0), X[13] = add(e1, minus_i(f1)), X[26] = sub(e0, f0);
  X[39] = add(e1, plus_i(f1));
  // Writes a bin and its mirror image 52 - k from the same two parts, as one sum and one
  // difference. The index is wrapped first: for m = 9, 39 + 36 = 75 becomes bin 23, with partner
  // 29.
  const auto pair = [&](int k, Complex real, Complex imaginary) {
    X[k % 52] = add(real, plus_i(imaginary)), X[(52 - k % 52) % 52] = sub(real, plus_i(imaginary));
  };
  // Because the 13-point parts are built for the fourth power of the root, place m belongs to bin
  // 4m and to the bins 13, 26 and 39 above it. No reordering of the 13-point results is needed.
  for (int m : {1, 2, 3, 5, 6, 9}) {
    const Complex eE0 = add(z[0].E[m], z[2].E[m]), eE1 = sub(z[0].E[m], z[2].E[m]);
    const Complex fE0 = add(z[1].E[m], z[3].E[m]), fE1 = sub(z[1].E[m], z[3].E[m]);
    const Complex eO0 = add(z[0].O[m], z[2].O[m]), eO1 = sub(z[0].O[m], z[2].O[m]);
    const Complex fO0 = add(z[1].O[m], z[3].O[m]), fO1 = sub(z[1].O[m], z[3].O[m]);
    pair(4 * m, add(eE0, fE0), add(eO0, fO0));
    pair(26 + 4 * m, sub(eE0, fE0), sub(eO0, fO0));
    // The odd 4-point outputs contain -i times the difference f, where f = fE1 + i fO1. That
    // product is fO1 - i fE1, so the odd part of f enters the even half and its even part enters
    // the odd half with the sign changed.
    pair(13 + 4 * m, add(eE1, fO1), sub(eO1, fE1));
    pair(39 + 4 * m, sub(eE1, fO1), add(eO1, fE1));
  }
  return X;
}

std::vector<Complex> model_sixteen(const std::vector<Complex>& t) {
  const double c4 = 0.7071067811865476, c8 = 0.9238795325112867, s8 = 0.3826834323650898;
  Complex E[8], D[8], F[4], G[4];
  // The first split: sums E lead to the even bins, differences D to the odd ones. E is split once
  // more into F, for bins 0, 4, 8 and 12, and G, for 2, 6, 10 and 14.
  for (int j = 0; j < 8; ++j) E[j] = add(t[j], t[j + 8]), D[j] = sub(t[j], t[j + 8]);
  for (int m = 0; m < 4; ++m) F[m] = add(E[m], E[m + 4]), G[m] = sub(E[m], E[m + 4]);
  std::vector<Complex> y(16);
  // Both outputs share re and im and differ only in the sign of i im. The two bins passed always
  // add up to 16.
  const auto pair = [&](int k, int other, Complex re, Complex im) {
    y[k] = add(re, minus_i(im)), y[other] = add(re, plus_i(im));
  };
  y[0] = add(add(F[0], F[2]), add(F[1], F[3]));
  y[8] = sub(add(F[0], F[2]), add(F[1], F[3]));
  pair(4, 12, sub(F[0], F[2]), sub(F[1], F[3]));
  // Each value is multiplied by c4 before the sum and the difference are taken. Factoring c4 out
  // would save products but round differently.
  const Complex J = sub(times(c4, G[1]), times(c4, G[3])),
                L = add(times(c4, G[1]), times(c4, G[3]));
  pair(2, 14, add(G[0], J), add(G[2], L));
  pair(10, 6, sub(G[0], J), sub(G[2], L));
  const Complex J_ = sub(times(c4, D[2]), times(c4, D[6])),
                L_ = add(times(c4, D[2]), times(c4, D[6]));
  const Complex M1 = sub(times(c8, D[1]), times(s8, D[5])),
                N1 = add(times(s8, D[1]), times(c8, D[5]));
  const Complex M3 = sub(times(s8, D[3]), times(c8, D[7])),
                N3 = add(times(c8, D[3]), times(s8, D[7]));
  const Complex U = add(D[0], J_), V = add(D[4], L_), U_ = sub(D[0], J_), V_ = sub(D[4], L_);
  pair(1, 15, add(U, add(M1, M3)), add(V, add(N1, N3)));
  pair(9, 7, sub(U, add(M1, M3)), sub(V, add(N1, N3)));
  pair(5, 11, sub(U_, sub(N1, N3)), add(V_, sub(M1, M3)));
  pair(13, 3, add(U_, sub(N1, N3)), sub(V_, sub(M1, M3)));
  return y;
}

// Both sets must give the model's bits for 20 different inputs. A length with a radix slot runs
// through the in-place radix form, any other through its direct codelet.
TEST(EngineDoubleCodelets, ButterfliesFormTheirStatedSums) {
  const struct {
    int n;
    std::vector<Complex> (*model)(const std::vector<Complex>&);
  } cases[] = {{3, model_three},   {5, model_five},         {7, model_seven},
               {11, model_eleven}, {13, model_thirteen},    {16, model_sixteen},
               {20, model_twenty}, {25, model_twenty_five}, {52, model_fifty_two}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    for (unsigned seed = 1; seed <= 20; ++seed) {
      const std::vector<Complex> x = random_values(c.n, seed);
      const std::vector<Complex> expected = c.model(x);
      for (DftCodeletSet set : {set_a, set_b}) {
        const std::vector<Complex> y =
            dft_engine_radix_index(c.n) != 0
                ? run_notw_ip(members(set).notw_ip[radix_slot(c.n)], x, {1, 0})
                : run_direct(members(set).direct[direct_slot(c.n)], x);
        for (int k = 0; k < c.n; ++k) {
          DftZ value{y[k].real(), y[k].imag()};
          EXPECT_TRUE(same_bits(expected[k], value))
              << "k " << k << " " << expected[k] << " " << y[k];
        }
      }
    }
  }
}

// What the long direct lengths give exactly: an impulse at 0 spreads its value unchanged; a
// constant input leaves exact zeros off bin 0 where the pieces cancel exactly; a real input gives
// exact conjugate pairs where every output pair is formed as one sum and one difference.
TEST(EngineDoubleCodelets, LongDirectLengthsKeepTheirExactValues) {
  const auto contains = [](std::initializer_list<int> list, int n) {
    return std::find(list.begin(), list.end(), n) != list.end();
  };
  for (int n : {52, 54, 55, 56, 60, 63, 64, 128}) {
    SCOPED_TRACE(n);
    for (DftCodeletSet set : {set_a, set_b}) {
      const DftDirect codelet = members(set).direct[direct_slot(n)];
      std::vector<Complex> impulse(n), ones(n, Complex{1, 0}), real(n);
      // Both parts are short binary fractions, 3/8 and -5/4, so halving or adding them inside a
      // butterfly loses nothing.
      impulse[0] = {0.375, -1.25};
      const std::vector<Complex> values = random_values(n, 3);
      for (int j = 0; j < n; ++j) real[j] = {values[j].real(), 0};
      const std::vector<Complex> y = run_direct(codelet, impulse);
      const std::vector<Complex> flat = run_direct(codelet, ones);
      const std::vector<Complex> spectrum = run_direct(codelet, real);
      // Sums of ones are small integers, which a double holds exactly, so bin 0 must be n with no
      // error.
      EXPECT_EQ(flat[0], Complex(n, 0));
      for (int k = 0; k < n; ++k) {
        EXPECT_EQ(y[k], impulse[0]) << k;
        if (k != 0 && contains({52, 54, 60, 64, 128}, n)) EXPECT_EQ(flat[k], Complex{}) << k;
        if (contains({52, 55, 60}, n))
          EXPECT_EQ(spectrum[k], std::conj(spectrum[(n - k) % n])) << k;
      }
      EXPECT_EQ(spectrum[0].imag(), 0);
    }
  }
}

// The prime-factor lengths made of two radix butterflies, bit for bit: for each j2 the first on
// the inputs (A j1 + B j2) mod n, then for each of its outputs k1 the second across, whose output
// k2 is X[(C k1 + D k2) mod n]. The direct 64 is the radix-64 butterfly.
TEST(EngineDoubleCodelets, PrimeFactorLengthsAreTheirRadixButterflies) {
  // In the first case the output map is 7 k1 + 15 k2 modulo 21. For k1 = 2, k2 = 3 this is 59,
  // which wraps to 17, the bin that leaves 2 modulo 3 and 3 modulo 7. A new case needs coprime
  // factors that are both radices, and only the sets that use this very split.
  const struct {
    int n, first, second, a, b, c, d;
    std::vector<DftCodeletSet> sets;
  } cases[] = {
      {21, 3, 7, 7, 3, 7, 15, {set_a, set_b}},    {22, 2, 11, 11, 2, 11, 12, {set_a, set_b}},
      {24, 3, 8, 16, 9, 8, 3, {set_a, set_b}},    {28, 7, 4, 4, 7, 8, 21, {set_a, set_b}},
      {33, 3, 11, 11, 3, 22, 12, {set_a, set_b}}, {44, 4, 11, 11, 4, 33, 12, {set_a, set_b}},
      {48, 16, 3, 3, 16, 33, 16, {set_a, set_b}}, {56, 8, 7, 7, 8, 49, 8, {set_b}},
      {60, 4, 15, 15, 4, 45, 16, {set_a, set_b}}, {63, 9, 7, 28, 36, 7, 9, {set_a}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    const std::vector<Complex> x = random_values(c.n, c.n);
    std::vector<Complex> expected(c.n);
    // The first pass fills this by column, one j2 at a time, and the second reads it by row, so
    // the first loop has to finish before the second starts.
    std::vector<std::vector<Complex>> across(c.first, std::vector<Complex>(c.second));
    for (int j2 = 0; j2 < c.second; ++j2) {
      std::vector<Complex> group(c.first);
      for (int j1 = 0; j1 < c.first; ++j1) group[j1] = x[(c.a * j1 + c.b * j2) % c.n];
      const std::vector<Complex> u =
          run_notw_ip(members(set_a).notw_ip[radix_slot(c.first)], group, {1, 0});
      for (int k1 = 0; k1 < c.first; ++k1) across[k1][j2] = u[k1];
    }
    for (int k1 = 0; k1 < c.first; ++k1) {
      const std::vector<Complex> z =
          run_notw_ip(members(set_a).notw_ip[radix_slot(c.second)], across[k1], {1, 0});
      for (int k2 = 0; k2 < c.second; ++k2) expected[(c.c * k1 + c.d * k2) % c.n] = z[k2];
    }
    for (DftCodeletSet set : c.sets) {
      const std::vector<Complex> y = run_direct(members(set).direct[direct_slot(c.n)], x);
      for (int k = 0; k < c.n; ++k) {
        EXPECT_TRUE(same_bits(expected[k], {y[k].real(), y[k].imag()})) << k;
      }
    }
  }
  const std::vector<Complex> x = random_values(64, 8);
  const std::vector<Complex> expected =
      run_notw_ip(members(set_b).notw_ip[radix_slot(64)], x, {1, 0});
  for (DftCodeletSet set : {set_a, set_b}) {
    const std::vector<Complex> y = run_direct(members(set).direct[direct_slot(64)], x);
    for (int k = 0; k < 64; ++k) EXPECT_TRUE(same_bits(expected[k], {y[k].real(), y[k].imag()}));
  }
}

// The twiddled groups, in the order of their tables.
enum Group {
  // The test decodes these numbers: odd values are the column forms, a remainder modulo 4 below 2
  // means in place, and values from 4 on belong to set b. So 3 is a column form, out of place, in
  // set a. Reordering the names would break that.
  tw_ip_a,
  twcol_ip_a,
  tw_oop_a,
  twcol_oop_a,
  tw_ip_b,
  twcol_ip_b,
  tw_oop_b,
  twcol_oop_b
};

bool among(Group g, std::initializer_list<Group> groups) {
  return std::find(groups.begin(), groups.end(), g) != groups.end();
}

// Builds a mask from record numbers: records 0, 1, 3 and 4 give binary 11011, or 27. The shifted 1
// is 64 bits wide because radix 64 has records up to 62.
std::uint64_t bits(std::initializer_list<int> records) {
  std::uint64_t mask = 0;
  for (int r : records) mask |= std::uint64_t{1} << r;
  return mask;
}

// The records that each group reads from a doubled table's second copy, bit r for record r.
std::uint64_t second_copy_records(int radix, Group g) {
  // Radix - 1 low bits set, one for each twiddled input. Radix 13 shifts by 52 and leaves 12 bits;
  // radix 2 shifts by 63 and leaves one. A radix of 1 would shift by the full width, which C++
  // leaves undefined.
  const std::uint64_t all = ~std::uint64_t{0} >> (65 - radix);
  switch (radix) {
    case 6:
      return among(g, {tw_ip_a, tw_oop_a, tw_ip_b, tw_oop_b, twcol_ip_a, twcol_oop_b})
                 ? bits({2})
                 : bits({0, 1, 3, 4});
    case 9:
      return among(g, {tw_ip_a, tw_oop_a, tw_ip_b, tw_oop_b, twcol_oop_a, twcol_ip_b})
                 ? bits({0, 1})
                 : bits({2, 3, 4, 5, 6, 7});
    case 13: {
      // Record r belongs to input r + 1, so these are inputs 1, 5, 8 and 12, the leading inputs of
      // the four triples in the 13-point model.
      const std::uint64_t leaders = bits({0, 4, 7, 11});
      return among(g, {tw_ip_a, twcol_oop_a}) ? leaders : all & ~leaders;
    }
    case 15: {
      const std::uint64_t thirds = bits({2, 5, 8, 11});
      return among(g, {twcol_ip_a, twcol_oop_a, tw_ip_b, twcol_oop_b}) ? thirds : all & ~thirds;
    }
    case 32: {
      const std::uint64_t fourths = bits({3, 7, 11, 15, 19, 23, 27});
      return among(g, {tw_oop_a, twcol_ip_b, tw_oop_b, twcol_oop_b}) ? fourths : all & ~fourths;
    }
    case 64: {
      std::uint64_t fourths = 0;
      for (int r = 3; r < 63; r += 4) fourths |= std::uint64_t{1} << r;
      return among(g, {tw_oop_a, tw_oop_b, twcol_oop_b}) ? all & ~fourths : fourths;
    }
    case 25:
      return among(g, {tw_ip_a, twcol_oop_a, tw_ip_b, tw_oop_b}) ? all & ~bits({0, 1, 2, 3})
                                                                 : bits({0, 1, 2, 3});
    // For the remaining radices every record is read from the first copy.
    default: return 0;
  }
}

// t = (r0, r1) x + (r2, r3) swap(x), each product rounded.
Complex twiddled(const double* record, Complex x) {
  // A record holds (wr, wr, -wi, wi), so this is the complex product w x in two rounded products
  // and one addition per part. With w = 0.6 + 0.8i and x = i it gives -0.8 + 0.6i.
  return {record[0] * x.real() + record[2] * x.imag(), record[1] * x.imag() + record[3] * x.real()};
}

// For each radix and each of the eight groups, the inputs are multiplied by the records the group
// should read and sent through the untwiddled reference. The codelet's output must match that bit
// for bit, so a wrong copy, set or record cannot pass.
TEST(EngineDoubleCodelets, TwiddledGroupsMultiplyByTheirRecordsAndRunTheRadixNetwork) {
  for (int radix : built_radices()) {
    SCOPED_TRACE(radix);
    const int slot = radix_slot(radix);
    constexpr std::int32_t sets = 3;
    const bool doubled = dft_engine_twiddles_doubled(radix);
    const std::size_t copy = dft_engine_twiddle_copy_bytes(radix, sets) / 8;
    // The second copy holds other factors than the first, to show which copy a record came from.
    std::vector<double> table(2 * copy);
    const std::vector<Complex> factors = random_values(static_cast<int>(copy), radix);
    for (std::size_t at = 0; at + 4 <= 2 * copy; at += 4) {
      const Complex w = factors[(at / 4) % copy];
      // The second copy uses other random factors, turned further by 0.6 + 0.8i, which has modulus
      // 1 and so keeps their size. A record read from the wrong copy then gives a clearly
      // different product.
      const Complex v = at >= copy ? w * Complex(0.6, 0.8) : w;
      table[at] = table[at + 1] = v.real(), table[at + 2] = -v.imag(), table[at + 3] = v.imag();
    }
    const auto record = [&](Group g, int set, int j) {
      const bool second = doubled && (second_copy_records(radix, g) >> (j - 1) & 1);
      // A set has radix - 1 records of four doubles, as input 0 is not multiplied. For radix 4,
      // set 2, input 3 the record starts (2 * 3 + 2) * 4 = 32 doubles into its copy.
      return table.data() + (second ? copy : 0) + (set * (radix - 1) + (j - 1)) * 4;
    };
    const auto expected = [&](Group g, int set, const std::vector<Complex>& x) {
      std::vector<Complex> t(x);
      for (int j = 1; j < radix; ++j) t[j] = twiddled(record(g, set, j), x[j]);
      return run_notw_ip(members(set_a).notw_ip[slot], t, {1, 0});
    };
    // With step 1 and stride 3 up to three butterflies interleave in the source without sharing an
    // element. On the output side a butterfly spans 2 radix - 1 places, less than out_step, so the
    // blocks stay apart.
    const std::int32_t stride = 3, step = 1, out_stride = 2, out_step = 2 * radix + 1;
    const std::size_t span = static_cast<std::size_t>(sets * out_step + radix * stride + 8);
    const std::vector<Complex> x = random_values(static_cast<int>(span), 3 * radix);
    const auto fill = [&](Buffer& b) {
      for (std::size_t at = 0; at < span; ++at) b.storage[at] = {x[at].real(), x[at].imag()};
    };
    // Reads from x and not from the buffer, which matters for the in-place forms: their inputs are
    // already overwritten when the expected values are formed.
    const auto inputs = [&](std::int32_t at, std::int32_t s) {
      std::vector<Complex> v(radix);
      for (int j = 0; j < radix; ++j) v[j] = x[at + j * s];
      return v;
    };
    for (Group g :
         {tw_ip_a, twcol_ip_a, tw_oop_a, twcol_oop_a, tw_ip_b, twcol_ip_b, tw_oop_b, twcol_oop_b}) {
      SCOPED_TRACE(static_cast<int>(g));
      const DftStageCodelets& m = members(g >= tw_ip_b ? set_b : set_a);
      const bool column = g % 2 == 1, in_place = g % 4 < 2;
      // Per butterfly: butterfly b takes set b from `start` on; per column: two columns, set 1.
      const std::int32_t start = 2, count = column ? 2 : sets, set = column ? 1 : 0;
      Buffer src(span), dst(span);
      fill(src);
      if (in_place) {
        DftTwiddleLeaf leaf{};
        leaf.twiddles = table.data(), leaf.radix = radix, leaf.count = sets;
        leaf.stride = stride, leaf.step = step;
        if (column) {
          EXPECT_EQ(m.twcol_ip[slot](&leaf, src.data(), nullptr, start, count, set), dft_ok);
        } else {
          // The per-butterfly form receives no count; it takes the number of butterflies from the
          // leaf. The column form above is given its count and its twiddle set in the call.
          EXPECT_EQ(m.tw_ip[slot](&leaf, src.data(), nullptr, start), dft_ok);
        }
        for (std::int32_t b = 0; b < count; ++b) {
          const std::int32_t at = start + b * step;
          // Columns share one twiddle set, while butterfly b of the other form uses set b. Taking
          // set 1 for the columns shows that the set argument is really used.
          const std::vector<Complex> y = expected(g, column ? set : b, inputs(at, stride));
          for (int k = 0; k < radix; ++k) {
            EXPECT_TRUE(same_bits(y[k], src.data()[at + k * stride])) << b << " " << k;
          }
        }
      } else {
        DftTwiddleLeafOop leaf{};
        leaf.twiddles = table.data(), leaf.radix = radix, leaf.count = sets;
        leaf.in_stride = stride, leaf.in_step = step;
        leaf.out_stride = out_stride, leaf.out_step = out_step;
        if (column) {
          EXPECT_EQ(m.twcol_oop[slot](&leaf, dst.data(), src.data(), nullptr, start, count, 1, set),
                    dft_ok);
        } else {
          EXPECT_EQ(m.tw_oop[slot](&leaf, dst.data(), src.data(), nullptr, start, 1), dft_ok);
        }
        int written = 0;
        for (const DftZ& value : dst.storage) written += value.re != untouched;
        EXPECT_EQ(written, count * radix);
        for (std::int32_t b = 0; b < count; ++b) {
          const std::vector<Complex> y =
              expected(g, column ? set : b, inputs(start + b * step, stride));
          for (int k = 0; k < radix; ++k) {
            EXPECT_TRUE(same_bits(y[k], dst.data()[1 + b * out_step + k * out_stride]))
                << b << " " << k;
          }
        }
      }
      // No butterflies, no columns: nothing is read, neither data nor twiddles.
      DftTwiddleLeaf empty{};
      // The leaves have null twiddle pointers as well. The per-butterfly forms stop on the leaf's
      // count and the column forms on the count argument.
      empty.count = 0;
      DftTwiddleLeafOop empty_oop{};
      empty_oop.count = -2;
      EXPECT_EQ(m.tw_ip[slot](&empty, nullptr, nullptr, 0), dft_ok);
      EXPECT_EQ(m.tw_oop[slot](&empty_oop, nullptr, nullptr, nullptr, 0, 0), dft_ok);
      EXPECT_EQ(m.twcol_ip[slot](&empty, nullptr, nullptr, 0, 0, 0), dft_ok);
      EXPECT_EQ(m.twcol_oop[slot](&empty_oop, nullptr, nullptr, nullptr, 0, INT32_MIN, 0, 0),
                dft_ok);
    }
  }
}

TEST(EngineDoubleCodelets, TwiddleSelectorsMapTheRadixTable) {
  const DftTwOop before = members(set_a).tw_oop[0];
  for (std::int32_t radix : {17, 24, 128, 0, 1, -4}) {
    DftTwiddleLeafOop leaf{};
    // The index and the codelet start with recognisable values, so the checks can tell a field
    // that was reset from one that was left alone. On failure the index becomes 0 and the codelet
    // stays as it was.
    leaf.radix = radix, leaf.radix_index = 5, leaf.codelet.butterfly = before;
    EXPECT_EQ(v4::zor_dft_node_select_tw_oop_a_fwd_z(&leaf), dft_internal_error) << radix;
    EXPECT_EQ(leaf.radix_index, 0);
    EXPECT_EQ(leaf.codelet.butterfly, before);
  }
  for (int radix : built_radices()) {
    const int slot = radix_slot(radix);
    DftTwiddleLeafOop oop{};
    oop.radix = radix;
    // One leaf goes through several choose operations in turn. Each result is checked before the
    // next call, because a later choice replaces what the leaf runs.
    EXPECT_EQ(v4::zor_dft_node_select_tw_oop_b_fwd_z(&oop), dft_ok);
    EXPECT_EQ(oop.radix_index, slot + 1);
    EXPECT_EQ(oop.codelet.butterfly, members(set_b).tw_oop[slot]);
    EXPECT_EQ(v4::zor_dft_node_select_twcol_oop_b_fwd_z(&oop), dft_ok);
    EXPECT_EQ(oop.codelet.column, members(set_b).twcol_oop[slot]);
    EXPECT_EQ(v4::zor_dft_node_select_twcol_oop_a_fwd_z(&oop), dft_ok);
    EXPECT_EQ(oop.codelet.column, members(set_a).twcol_oop[slot]);
    DftTwiddleLeaf ip{};
    ip.radix = radix;
    EXPECT_EQ(v4::zor_dft_node_select_twcol_ip_b_fwd_z(&ip), dft_ok);
    EXPECT_EQ(ip.codelet.column, members(set_b).twcol_ip[slot]);
    EXPECT_EQ(v4::zor_dft_node_select_tw_ip_a_fwd_z(&ip), dft_ok);
    EXPECT_EQ(ip.codelet.butterfly, members(set_a).tw_ip[slot]);
  }
  // Set b runs set a's radix-4 member in two groups, its own in the others.
  EXPECT_EQ(members(set_b).tw_oop[2], members(set_a).tw_oop[2]);
  EXPECT_EQ(members(set_b).twcol_ip[2], members(set_a).twcol_ip[2]);
  EXPECT_NE(members(set_b).twcol_oop[2], members(set_a).twcol_oop[2]);
  EXPECT_NE(members(set_b).tw_ip[2], members(set_a).tw_ip[2]);
  DftTwiddleLeafOop twenty{};
  twenty.radix = 20;
  EXPECT_EQ(v4::zor_dft_node_select_tw_oop_a_fwd_z(&twenty), dft_ok);
  // The stored index counts from 1, so radix 20 sits in slot 15.
  EXPECT_EQ(twenty.radix_index, 16);
}

TEST(EngineDoubleCodelets, DirectSelectorsInstallTheirSetsMembers) {
  for (int n : built_lengths()) {
    DftDirectLeaf leaf{};
    leaf.n = n;
    EXPECT_EQ(v4::zor_dft_node_select_direct_a_fwd_z(&leaf), dft_ok);
    EXPECT_EQ(leaf.direct_index, direct_slot(n) + 1);
    EXPECT_EQ(leaf.codelet, members(set_a).direct[direct_slot(n)]);
    // The same leaf is given to the second set without being cleared, so a choice must replace an
    // earlier one.
    EXPECT_EQ(v4::zor_dft_node_select_direct_b_fwd_z(&leaf), dft_ok);
    EXPECT_EQ(leaf.codelet, members(set_b).direct[direct_slot(n)]);
  }
  EXPECT_EQ(dft_engine_direct_index(2), 1);
  // Length 17 has no direct codelet, so 18 takes the index right after 16. Length 128 holds the
  // last of the 45.
  EXPECT_EQ(dft_engine_direct_index(16), 15);
  EXPECT_EQ(dft_engine_direct_index(18), 16);
  EXPECT_EQ(dft_engine_direct_index(128), 45);
  for (std::int32_t n : {1, 17, 19, 29, 65, 256}) {
    DftDirectLeaf leaf{};
    // Starting from 3 shows that a failed choice clears the index. The codelet was null from the
    // start and must still be null.
    leaf.n = n, leaf.direct_index = 3;
    EXPECT_EQ(v4::zor_dft_node_select_direct_b_fwd_z(&leaf), dft_internal_error) << n;
    EXPECT_EQ(leaf.direct_index, 0);
    EXPECT_EQ(leaf.codelet, nullptr);
  }
}

}  // namespace
}  // namespace zor::dft::test
