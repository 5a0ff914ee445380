// The small complex codelets of every length, direction and variant that this processor runs.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "dft/codelets/lengths.h"
#include "dft/codelets/small_codelets.h"
#include "tests/dft/small_codelet_cases.h"
#include "tests/support/numerics.h"
#include "tests/support/variants.h"

namespace zor::dft::test {

// One row for each length from 2 to 64, in order. The list also says which lengths the tests
// visit, so a row taken out removes its length from every test that walks the cases. The first
// number includes the scale: 13 has 41 products in its network and 13 for its outputs, 54. The
// array is static, so the returned span stays valid after the call.
std::span<const SmallCodeletCase> small_codelet_cases() {
  // SSE2's budgets count its scale: n multiplications of the n outputs. 29, 58 and 59 turn none
  // of the 7-point columns of their 28-point transforms, 12 products and 6 sums fewer a column.
  // 53 takes the bins of its sine halves from the 3-point steps and 4-point sums of its two odd
  // sequences whole: 6 products and 4 sums fewer than 541 and 908.
  static constexpr SmallCodeletCase cases[] = {
      {2, 2, 2},        {3, 5, 6},      {4, 4, 8},       {5, 13, 16},    {6, 10, 18},
      {7, 25, 30},      {8, 10, 26},    {9, 29, 40},     {10, 22, 42},   {11, 61, 70},
      {12, 20, 48},     {13, 54, 90},   {14, 50, 74},    {15, 49, 78},   {16, 28, 72},
      {17, 73, 134},    {18, 58, 98},   {19, 127, 182},  {20, 52, 104},  {21, 89, 132},
      {22, 122, 162},   {23, 265, 322}, {24, 46, 126},   {25, 137, 176}, {26, 108, 206},
      {27, 137, 190},   {28, 100, 176}, {29, 227, 328},  {30, 98, 186},  {31, 223, 346},
      {32, 76, 188},    {33, 205, 276}, {34, 146, 302},  {35, 165, 266}, {36, 116, 232},
      {37, 293, 448},   {38, 254, 402}, {39, 188, 348},  {40, 114, 258}, {41, 267, 488},
      {42, 178, 306},   {43, 420, 586}, {44, 244, 368},  {45, 217, 344}, {46, 530, 690},
      {47, 1105, 1338}, {48, 116, 312}, {49, 373, 456},  {50, 250, 402}, {51, 253, 504},
      {52, 216, 464},   {53, 535, 904}, {54, 274, 434},  {55, 393, 526}, {56, 214, 422},
      {57, 419, 660},   {58, 454, 714}, {59, 965, 1374}, {60, 188, 432}, {61, 478, 822},
      {62, 446, 754},   {63, 365, 550}, {64, 196, 460},
  };
  return cases;
}

namespace {

using zor::test::processor_runs;

// v1 is missing because its table is null, as the first test checks. The loops below dereference
// the table of every variant in this list without a test, so a variant may be added only together
// with a table.
constexpr Variant codelet_variants[] = {Variant::v2, Variant::v3, Variant::v4, Variant::v5,
                                        Variant::v6};

// The names stand in the order of the enumerators' values, since the value is the index. A new
// variant needs its name at the same place, or the traces would name the wrong one.
const char* name_of(Variant v) {
  static const char* const names[] = {"v1", "v2", "v3", "v4", "v5", "v6", "v6c"};
  return names[static_cast<int>(v)];
}

// A dimension descriptor with the two scales; the codelets read nothing else.
DftDescriptor scaled(double forward, double backward) {
  // Value initialization leaves the remaining fields zero or null, so the result depends on the
  // two scales and not on leftover memory.
  DftDescriptor d{};
  d.scale_forward = forward;
  d.scale_backward = backward;
  return d;
}

// Runs a codelet out of place. The output starts as -7 everywhere, so that a value which the
// codelet fails to write shows up as a wrong number and not as a plausible zero. A bad status is
// reported without ending the test, and the buffer is returned in either case.
std::vector<double> run(DftKernel1D* codelet, const std::vector<double>& in, DftDescriptor& d) {
  std::vector<double> out(in.size(), -7.0);
  EXPECT_EQ(codelet(in.data(), out.data(), &d, nullptr), dft_ok);
  return out;
}

// Calls check(n, table) for every listed length on each variant that the processor can execute.
// The pointers are tested for null first, so a check may call both directions at once. A failed
// ASSERT returns from this function, which skips the remaining lengths and variants; the trace
// names the variant and length of any failure inside the check.
template <class Check>
void for_each_codelet(Check check) {
  for (const Variant v : codelet_variants) {
    if (!processor_runs(v)) continue;
    const DftSmallCodeletTable& table = *small_codelet_table.of(v);
    for (const SmallCodeletCase& c : small_codelet_cases()) {
      SCOPED_TRACE(testing::Message() << name_of(v) << " n = " << c.n);
      ASSERT_NE(table.forward(c.n), nullptr);
      ASSERT_NE(table.backward(c.n), nullptr);
      check(c.n, table);
    }
  }
}

TEST(SmallCodelets, TableHoldsEveryListedLengthAndNothingElse) {
  for (const SmallCodeletCase& c : small_codelet_cases()) EXPECT_TRUE(has_small_codelet(c.n));
  // This loop does not ask what the processor runs: it compares pointers and calls no codelet, so
  // the tables of all five variants are checked on any machine.
  for (const Variant v : codelet_variants) {
    const DftSmallCodeletTable& table = *small_codelet_table.of(v);
    for (int n = 2; n <= DftSmallCodeletTable::longest; ++n) {
      // Comparing the two truth values tests both ways at once: a listed length must have a
      // codelet, and a length without one must have a null entry.
      EXPECT_EQ(table.forward(n) != nullptr, has_small_codelet(n)) << name_of(v) << " " << n;
      EXPECT_EQ(table.backward(n) != nullptr, has_small_codelet(n)) << name_of(v) << " " << n;
    }
    // The lengths 2 to 64 are 63 in each direction, and these two slots belong to none of them, so
    // they must stay null.
    EXPECT_EQ(table.slots[63], nullptr);
    EXPECT_EQ(table.slots[127], nullptr);
  }
  EXPECT_EQ(small_codelet_table.of(Variant::v1), nullptr);
  // The AVX table has AVX code of its own for length 2, which an AVX processor can run.
  EXPECT_NE(small_codelet_table.of(Variant::v3)->forward(2),
            small_codelet_table.of(Variant::v2)->forward(2));
}

// Against the long double transform, each direction with its own scale; every codelet reads only
// the scale of its direction.
TEST(SmallCodelets, MatchTheExactTransform) {
  for_each_codelet([](int n, const DftSmallCodeletTable& table) {
    const std::vector<double> in = zor::test::random_values<double>(2 * n, 3 + n);
    const zor::test::Signal x = zor::test::interleaved_signal(in.data(), n);
    // The two scales are a factor of 6 apart. A codelet that read the scale of the other direction
    // would miss its reference by that factor, far outside the tolerance.
    DftDescriptor d = scaled(0.5, 3.0);
    const double tolerance = zor::test::transform_tolerance<double>(4, n);
    // The sign is that of the exponent: -1 for the forward transform, +1 for the backward one. The
    // reference applies its scale in long double, so its own rounding stays small beside the
    // tolerance, which grows with the length through its second argument.
    EXPECT_LE(zor::test::relative_error(
                  zor::test::interleaved_signal(run(table.forward(n), in, d).data(), n),
                  zor::test::reference_dft(x, -1, 0.5L)),
              tolerance);
    EXPECT_LE(zor::test::relative_error(
                  zor::test::interleaved_signal(run(table.backward(n), in, d).data(), n),
                  zor::test::reference_dft(x, +1, 3.0L)),
              tolerance);
  });
}

// The same sums in both directions: backward output k is forward output n - k, bit for bit; real
// input gives conjugate pairs; in place gives the bits of out of place.
TEST(SmallCodelets, MirrorTheirDirectionsAndComputeInPlace) {
  for_each_codelet([](int n, const DftSmallCodeletTable& table) {
    const std::vector<double> in = zor::test::random_values<double>(2 * n, 11 * n);
    // Both directions take the same scale here, as their outputs are compared with each other bit
    // for bit; different scales would make every pair differ.
    DftDescriptor d = scaled(0.25, 0.25);
    const std::vector<double> forward = run(table.forward(n), in, d);
    const std::vector<double> backward = run(table.backward(n), in, d);
    // SSE4.2's and SSSE3's 49, 50, 55, 58, 59, 61 and 62 associate a few of their sums otherwise
    // backward, and SSE4.2's 47 joins its 11-point convolutions otherwise.
    const bool otherwise =
        ((&table == small_codelet_table.of(Variant::v4) ||
          &table == small_codelet_table.of(Variant::v5)) &&
         (n == 49 || n == 50 || n == 55 || n == 58 || n == 59 || n == 61 || n == 62)) ||
        (&table == small_codelet_table.of(Variant::v4) && n == 47);
    // A length on the list above skips just the comparison of bits between the directions. The
    // conjugate pairs and the in-place run below are still checked for it.
    const bool mirrored = !otherwise;
    for (int k = 0; k < n && mirrored; ++k) {
      // The remainder maps k = 0 to itself, where n - k would be one past the last output. For n =
      // 5 the outputs 1, 2, 3, 4 are compared with 4, 3, 2, 1.
      const int mirror = (n - k) % n;
      EXPECT_TRUE(
          zor::test::same_bits(std::span(&backward[2 * k], 2), std::span(&forward[2 * mirror], 2)))
          << "k = " << k;
    }
    // Real input: every lane stays the transform of a real sequence up to the output pairs, which
    // are then exact conjugates.
    std::vector<double> real = in;
    // The imaginary halves are cleared and the real ones kept, which makes the input a real
    // sequence in the same interleaved layout.
    for (int j = 0; j < n; ++j) real[2 * j + 1] = 0;
    const std::vector<double> spectrum = run(table.forward(n), real, d);
    // For even n the loop meets k = n / 2, which is its own mirror: the second comparison then
    // asks for a value equal to its negative, so the imaginary part there must be zero. The
    // comparison is by value, and zeros of either sign pass.
    for (int k = 1; k < n; ++k) {
      EXPECT_EQ(spectrum[2 * k], spectrum[2 * (n - k)]) << "k = " << k;
      EXPECT_EQ(spectrum[2 * k + 1], -spectrum[2 * (n - k) + 1]) << "k = " << k;
    }
    for (DftKernel1D* codelet : {table.forward(n), table.backward(n)}) {
      // A fresh copy is needed for each direction, because the run in place overwrites its input.
      std::vector<double> data = in;
      EXPECT_EQ(codelet(data.data(), data.data(), &d, nullptr), dft_ok);
      EXPECT_TRUE(zor::test::same_bits(data, run(codelet, in, d)));
    }
  });
}

// An impulse at 0 gives exactly the scale everywhere: the scale is a last, unconditional product,
// and the sums of zeros are exact. Scale 0 zeroes finite data and still multiplies an infinity.
TEST(SmallCodelets, ScaleEveryOutputLast) {
  for_each_codelet([](int n, const DftSmallCodeletTable& table) {
    std::vector<double> impulse(2 * n, 0.0);
    impulse[0] = 1;
    // 0.375 is exact in binary and 1/3 is not, yet both must come back unchanged, because the last
    // product is 1 times the scale. A scale folded into the twiddles or applied in two steps would
    // round 1/3 differently in some output.
    DftDescriptor d = scaled(0.375, 1.0 / 3);
    for (const bool forward : {true, false}) {
      const std::vector<double> out =
          run(forward ? table.forward(n) : table.backward(n), impulse, d);
      for (int k = 0; k < n; ++k) {
        EXPECT_EQ(out[2 * k], forward ? 0.375 : 1.0 / 3) << "k = " << k;
        EXPECT_EQ(out[2 * k + 1], 0.0) << "k = " << k;
      }
    }
    std::vector<double> in = zor::test::random_values<double>(2 * n, n);
    DftDescriptor zero = scaled(0, 0);
    // A product with 0 may give -0 for a negative sum; the comparison by value accepts it.
    for (const double value : run(table.forward(n), in, zero)) EXPECT_EQ(value, 0.0);
    // This is the real part of x_1. Output 0 sums the real parts of all inputs, so it becomes
    // infinite before the scale, and infinity times 0 is not a number. A codelet that took scale 0
    // as a reason to write plain zeros would fail here.
    in[2] = std::numeric_limits<double>::infinity();
    const std::vector<double> out = run(table.backward(n), in, zero);
    EXPECT_TRUE(std::isnan(out[0]));
  });
}

// A double complex dimension of 3 to 63 points that is no power of two takes the codelets of the
// running variant; a power of two, a longer one or split storage keeps the library's pair, and the
// transform through the descriptor is the codelet's.
TEST(SmallCodelets, AreInstalledByTheCommit) {
  // The table of the variant in use, not that of a variant chosen by the test: the commit can
  // install codelets from no other. On a variant without a table there is nothing to compare, so
  // the test is skipped.
  const DftSmallCodeletTable* table = small_codelet_table.get();
  if (!table) GTEST_SKIP() << "no codelets on this variant";
  for (const int n : {2, 3, 4, 6, 8, 12, 16, 64, 65}) {
    SCOPED_TRACE(testing::Message() << "n = " << n);
    const bool takes = takes_small_codelet(n) && has_small_codelet(n);
    for (const bool split : {false, true}) {
      ZoreDescriptorHandle handle = nullptr;
      ASSERT_EQ(ZoreCreateDescriptor(&handle, ZORE_DOUBLE, ZORE_COMPLEX, 1, n), 0);
      if (split) ASSERT_EQ(ZoreSetValue(handle, ZORE_COMPLEX_STORAGE, ZORE_REAL_REAL), 0);
      ASSERT_EQ(ZoreSetValue(handle, ZORE_BACKWARD_SCALE, 0.5), 0);
      ASSERT_EQ(ZoreCommitDescriptor(handle), 0);
      const DftDescriptor* d = dft_of(handle);
      // Split storage of one dimension goes to its own backend, which fills no kernel slot.
      const bool installed = n <= DftSmallCodeletTable::longest && table->forward(n) &&
                             d->kernel1d_fwd_z == table->forward(n) &&
                             d->kernel1d_bwd_z == table->backward(n);
      EXPECT_EQ(installed, takes && !split);
      if (!split) {
        // The transform runs in place, so the input is kept apart for the reference. The backward
        // scale 0.5 set before the commit is the 0.5L of the reference.
        const std::vector<double> in = zor::test::random_values<double>(2 * n, n);
        std::vector<double> data = in;
        ASSERT_EQ(ZoreComputeBackward(handle, data.data()), 0);
        EXPECT_LE(
            zor::test::relative_error(
                zor::test::interleaved_signal(data.data(), n),
                zor::test::reference_dft(zor::test::interleaved_signal(in.data(), n), +1, 0.5L)),
            zor::test::transform_tolerance<double>(8, n));
      }
      ZoreFreeDescriptor(&handle);
    }
  }
}

// SSE2's powers of two 8, 16 and 32 and SSSE3's 64 run radix 4 in time on cosine and sine sums,
// an order that their users see to the bit: a scalar model of L = L1 x 4, the L1-point sums of
// the four columns first, each output pair formed last.
struct Pair {
  // One complex value, or one cosine or sine sum of complex values, handled as a packed pair. Each
  // operator rounds each component once, so the brackets in the models' expressions are themselves
  // under test: regrouping a sum that is equal on paper can change its last bit.
  double re, im;
};
Pair operator+(Pair a, Pair b) { return {a.re + b.re, a.im + b.im}; }
Pair operator-(Pair a, Pair b) { return {a.re - b.re, a.im - b.im}; }
Pair operator*(double c, Pair a) { return {c * a.re, c * a.im}; }
// Negation flips the sign of a zero too: it turns +0 into -0, while a subtraction from Pair{}
// gives +0. The models use both forms, and they cannot be exchanged where results are compared by
// their bits.
Pair operator-(Pair a) { return {-a.re, -a.im}; }

// The two halves of a transform of n points: output k is C_k - i S_k forward and C_k + i S_k
// backward, and output n - k has the other sign. The sine at 0 is a placeholder that keeps the
// index equal to the frequency.
struct CosineSine {
  std::vector<Pair> cosine, sine;  // by frequency, sine from 1 to n / 2 - 1
};

// The 4-point case has no products: C_0 and C_2 are the sum and difference of the two sums, C_1 is
// z0 - z2 and S_1 is z1 - z3. The forward output 1 is then (z0 - z2) - i (z1 - z3).
CosineSine four_point(Pair z0, Pair z1, Pair z2, Pair z3) {
  const Pair s02 = z0 + z2, d02 = z0 - z2, s13 = z1 + z3, d13 = z1 - z3;
  return {{s02 + s13, d02, s02 - s13}, {{}, d13}};
}

// The stored cosine of 2 pi e / L: the nearest double, but where it is the sine of 2 pi / 32 or
// of 2 pi 3 / 64 in size, a unit below it.
double stored_cosine(int e, int l) {
  const long double pi = 3.141592653589793238462643383279502884L;
  const auto nearest = [&](int f, int m) { return static_cast<double>(std::cos(2 * pi * f / m)); };
  // The angle is brought to 64ths of a turn, so that one test covers each length: e = 1 of 16
  // becomes 4 of 64. The length must divide 64 for that to be exact. The argument may be negative,
  // as the cosine is even.
  const double value = nearest(e * 64 / l, 64);
  // The replaced value is recognized by its size and gets the sign of the angle, so the angles in
  // the other quadrants take it as well.
  if (std::abs(value) == nearest(7, 32)) return std::copysign(0.19509032201612825, value);
  if (std::abs(value) == nearest(13, 64)) return std::copysign(0.29028467725446233, value);
  return value;
}

// Computes the cosine and sine sums of a power of two by recursion: four columns of every fourth
// input, their L/4-point sums, then a 4-point step for each frequency of the columns. 64 goes to
// 16 and 4, while 32 goes to 8 and 2, so both lengths at the top end the recursion. Nothing here
// depends on the direction; model_transform brings it in when it forms the output pairs.
CosineSine model_sums(const std::vector<Pair>& z) {
  const int l = static_cast<int>(z.size());
  if (l == 2) return {{z[0] + z[1], z[0] - z[1]}, {{}}};
  if (l == 4) return four_point(z[0], z[1], z[2], z[3]);
  const int l1 = l / 4;
  CosineSine column[4];
  for (int r = 0; r < 4; ++r) {
    std::vector<Pair> part(l1);
    for (int m = 0; m < l1; ++m) part[m] = z[4 * m + r];
    column[r] = model_sums(part);
  }
  // Frequencies above L / 2 are mirrors, so the cosine row has L/2 + 1 entries. The sine row has
  // L/2, since the sine sum at L / 2 is zero.
  CosineSine y{std::vector<Pair>(l / 2 + 1), std::vector<Pair>(l / 2)};
  const CosineSine g0 = four_point(column[0].cosine[0], column[1].cosine[0], column[2].cosine[0],
                                   column[3].cosine[0]);
  // The columns' frequency 0 needs no twiddle and gives the outputs 0, L1 and 2 L1. A sine exists
  // for L1 alone.
  y.cosine[0] = g0.cosine[0], y.cosine[2 * l1] = g0.cosine[2];
  y.cosine[l1] = g0.cosine[1], y.sine[l1] = g0.sine[1];
  const double h = 0.7071067811865476;
  // Each k1 below L1 / 2 gives four outputs: k1, L1 - k1, L1 + k1 and 2 L1 - k1. For L = 16 and L1
  // = 4 that is k1 = 1 with 1, 3, 5 and 7. The outputs 0, 4 and 8 are set above, and 2 and 6 after
  // the loop.
  for (int k1 = 1; 2 * k1 < l1; ++k1) {
    // The twiddles of 2 pi r k1 / L, those at an eighth of a turn by products first.
    Pair a[4] = {column[0].cosine[k1]}, b[4] = {column[0].sine[k1]};
    for (int r = 1; r < 4; ++r) {
      const Pair u = column[r].cosine[k1], v = column[r].sine[k1];
      const int e = r * k1;
      // For L = 16, k1 = 1 and r = 2 the angle is 2/16 of a turn, and 8 x 2 = 16 leads here. Each
      // sum is multiplied by h before the addition. h * (u - v) would save a product, but it
      // rounds elsewhere and would break the comparison of bits.
      if (8 * e == l) {
        a[r] = h * u - h * v, b[r] = h * u + h * v;
        continue;
      }
      // The sine of an angle is read as the cosine of a quarter turn less that angle, so both pass
      // through the same table with the same replaced constants.
      const double c = stored_cosine(e, l), s = stored_cosine(l / 4 - e, l);
      a[r] = c * u - s * v, b[r] = s * u + c * v;
    }
    // The rotated cosine and sine sums go through the same 4-point step apart from each other, and
    // the lines below cross them. Frequencies past L / 2 are folded back: 2 L1 + k1 is stored at 2
    // L1 - k1, and its sine changes sign.
    const CosineSine ca = four_point(a[0], a[1], a[2], a[3]);
    const CosineSine cb = four_point(b[0], b[1], b[2], b[3]);
    y.cosine[k1] = ca.cosine[0], y.sine[k1] = cb.cosine[0];
    y.cosine[k1 + l1] = ca.cosine[1] - cb.sine[1], y.sine[k1 + l1] = ca.sine[1] + cb.cosine[1];
    y.cosine[l1 - k1] = ca.cosine[1] + cb.sine[1], y.sine[l1 - k1] = ca.sine[1] - cb.cosine[1];
    y.cosine[2 * l1 - k1] = ca.cosine[2], y.sine[2 * l1 - k1] = Pair{} - cb.cosine[2];
  }
  // The group of frequency L1 / 2 turns by eighths.
  const int k = l1 / 2;
  const Pair d0 = column[0].cosine[k], d1 = column[1].cosine[k], d2 = column[2].cosine[k],
             d3 = column[3].cosine[k];
  const Pair p = h * d1 - h * d3, q = h * d1 + h * d3;
  y.cosine[k] = d0 + p;
  y.sine[k] = d2 + q;
  y.cosine[3 * k] = d0 - p;
  y.sine[3 * k] = q - d2;
  return y;
}

// Runs the sums once and brings in the direction at the end. Outputs 0 and n / 2 have no sine part
// and are taken as they are; every other frequency below n / 2 gives two outputs. The scale is a
// separate last product for each component, as in the codelets.
std::vector<double> model_transform(const std::vector<double>& in, int sign, double scale) {
  const int n = static_cast<int>(in.size() / 2);
  std::vector<Pair> x(n);
  for (int j = 0; j < n; ++j) x[j] = {in[2 * j], in[2 * j + 1]};
  const CosineSine y = model_sums(x);
  std::vector<Pair> out(n);
  out[0] = y.cosine[0];
  out[n / 2] = y.cosine[n / 2];
  for (int k = 1; k < n / 2; ++k) {
    // i S = (-S.im, S.re).
    const Pair turned = {-y.sine[k].im, y.sine[k].re};
    // Forward output k is C - i S and its mirror C + i S. Changing the direction exchanges the
    // two, so no other step of the model looks at the sign.
    out[k] = sign < 0 ? y.cosine[k] - turned : y.cosine[k] + turned;
    out[n - k] = sign < 0 ? y.cosine[k] + turned : y.cosine[k] - turned;
  }
  std::vector<double> result;
  for (const Pair& v : out) result.insert(result.end(), {scale * v.re, scale * v.im});
  return result;
}

TEST(SmallCodelets, SsePowersOfTwoFollowTheirOrderToTheBit) {
  // The 64-point case belongs to another variant than the three shorter ones. Each pair is skipped
  // by itself if the processor lacks its variant, so the others still run.
  for (const auto& [v, n] : {std::pair{Variant::v6, 8}, std::pair{Variant::v6, 16},
                             std::pair{Variant::v6, 32}, std::pair{Variant::v5, 64}}) {
    if (!processor_runs(v)) continue;
    SCOPED_TRACE(testing::Message() << name_of(v) << " n = " << n);
    const DftSmallCodeletTable& table = *small_codelet_table.of(v);
    const std::vector<double> in = zor::test::random_values<double>(2 * n, 5 * n);
    // Two different scales show a mix-up of the directions, which equal scales could hide.
    DftDescriptor d = scaled(0.75, 1.25);
    EXPECT_TRUE(zor::test::same_bits(run(table.forward(n), in, d), model_transform(in, -1, 0.75)));
    EXPECT_TRUE(zor::test::same_bits(run(table.backward(n), in, d), model_transform(in, +1, 1.25)));
  }
}

// SSE4.2's and SSSE3's 49 as 7 x 7 in their order and with their stored twiddles, nine of them
// off the nearest value: a scalar model of the first pass, the turns, the second pass and the
// crossings. One sine sum of frequency 2 at k = 3 is bracketed otherwise in each direction, on
// the row of sine parts forward and of cosine parts backward.
std::vector<double> forty_nine_model(const std::vector<double>& in, int sign, double scale) {
  // These are the sizes of the cosines and sines of 2 pi m / 7 at index m. The signs are written
  // out in the sums below, because the choice between adding and subtracting is part of the order
  // under test. Index 0 is not read.
  const double c[4] = {0, 0.6234898018587335, 0.2225209339563144, 0.9009688679024191};
  const double s[4] = {0, 0.7818314824680298, 0.9749279121818236, 0.4338837391175581};
  // The exponent is n1 k with n1 = 1 ... 6 and k = 1 ... 3, which gives twelve values: 1 to 6, 8,
  // 9, 10, 12, 15 and 18. The last is the default, so an exponent outside this set would quietly
  // take its factors.
  const auto turn = [](int e) -> std::pair<double, double> {
    switch (e) {
      case 1: return {0.9917900138232458, 0.12787716168450625};
      case 2: return {0.9672948630390293, 0.2536545839095068};
      case 3: return {0.9269167573460217, 0.37526700487937426};
      case 4: return {0.8713187041233894, 0.49071755200393785};
      case 5: return {0.8014136218679566, 0.598110530491216};
      case 6: return {0.7183493500977276, 0.6956825506034864};
      case 8: return {0.518392568310525, 0.8551427630053462};
      case 9: return {0.40478334312239383, 0.9144126230158125};
      case 10: return {0.28452758663103245, 0.9586678530366606};
      case 12: return {0.03205157757165517, 0.9994862162006879};
      case 15: return {-0.34536505442130755, 0.9384684220497604};
      default: return {-0.6723008902613168, 0.7402779970753156};  // 18
    }
  };
  // Y0, R_k and I_k of a 7-point butterfly on a_0 ... a_6.
  struct Seven {
    Pair y0, r[4], i[4];
  };
  // Three pair sums and three pair differences give the seven results: the sums feed Y0 and R_k,
  // the differences I_k. The constants follow k m modulo 7: for k = 2 and m = 2 the index 4 folds
  // to 3, hence c[3] there.
  const auto seven = [&](const Pair* a, bool ascending = false) {
    Pair sp[4], dp[4];
    for (int m = 1; m <= 3; ++m) sp[m] = a[m] + a[7 - m], dp[m] = a[m] - a[7 - m];
    Seven b;
    b.y0 = ((sp[2] + sp[3]) + sp[1]) + a[0];
    b.r[1] = ((a[0] + c[1] * sp[1]) - c[2] * sp[2]) - c[3] * sp[3];
    b.r[2] = ((a[0] - c[2] * sp[1]) - c[3] * sp[2]) + c[1] * sp[3];
    b.r[3] = ((a[0] - c[3] * sp[1]) + c[1] * sp[2]) - c[2] * sp[3];
    b.i[1] = (s[1] * dp[1] + s[2] * dp[2]) + s[3] * dp[3];
    // Both forms hold the same three terms. One subtracts them in turn, the other subtracts the
    // sum of the last two, which rounds at another place.
    b.i[2] = ascending ? (s[2] * dp[1] - s[3] * dp[2]) - s[1] * dp[3]
                       : s[2] * dp[1] - (s[3] * dp[2] + s[1] * dp[3]);
    b.i[3] = (s[3] * dp[1] - s[1] * dp[2]) + s[2] * dp[3];
    return b;
  };
  Seven first[7];
  // The first pass transforms every seventh input: column n1 holds x at n1, n1 + 7 ... n1 + 42.
  // Its frequency k is turned by n1 k / 49 before the second pass runs across the columns.
  for (int n1 = 0; n1 < 7; ++n1) {
    Pair a[7];
    for (int j = 0; j < 7; ++j) a[j] = {in[2 * (n1 + 7 * j)], in[2 * (n1 + 7 * j) + 1]};
    first[n1] = seven(a);
  }
  std::vector<Pair> out(49);
  // i I = (-I.im, I.re); X = R - sign-adjusted i I.
  const auto pair = [&](int k, Pair r, Pair i) {
    const Pair turned = {-i.im, i.re};
    out[(k % 49 + 49) % 49] = sign < 0 ? r - turned : r + turned;
    out[((49 - k) % 49 + 49) % 49] = sign < 0 ? r + turned : r - turned;
  };
  Pair sums[7];
  for (int n1 = 0; n1 < 7; ++n1) sums[n1] = first[n1].y0;
  // The frequency 0 of the columns needs no twiddle. It gives the outputs 0, 7, 14 and 21 and, by
  // their mirrors, 28, 35 and 42.
  const Seven zero = seven(sums);
  out[0] = zero.y0;
  for (int m = 1; m <= 3; ++m) pair(7 * m, zero.r[m], zero.i[m]);
  // Three frequencies are enough, because 4, 5 and 6 of the first pass are the mirrors of 3, 2 and
  // 1. The cosine parts u and the sine parts w are turned together and then go through the second
  // pass as separate rows.
  for (int k = 1; k <= 3; ++k) {
    Pair u[7], w[7];
    for (int n1 = 0; n1 < 7; ++n1) {
      const Pair r = first[n1].r[k], i = first[n1].i[k];
      if (n1 == 0) {
        u[0] = r, w[0] = i;
        continue;
      }
      const auto [ce, se] = turn(n1 * k);
      u[n1] = ce * r - se * i;
      w[n1] = se * r + ce * i;
    }
    const bool own = k == 3;
    const Seven bu = seven(u, own && sign > 0), bw = seven(w, own && sign < 0);
    pair(k, bu.y0, bw.y0);
    // Each k gives seven pairs: one at k and two for each m. Three k with 14 outputs are 42, and
    // the 7 outputs of frequency 0 complete the 49.
    for (int m = 1; m <= 3; ++m) {
      pair(k + 7 * m, bu.r[m] - bw.i[m], bu.i[m] + bw.r[m]);
      // E + i F at k - 7 m is E - i (-F) there.
      pair(k - 7 * m, bu.r[m] + bw.i[m], bw.r[m] - bu.i[m]);
    }
  }
  std::vector<double> result;
  for (const Pair& v : out) result.insert(result.end(), {scale * v.re, scale * v.im});
  return result;
}

TEST(SmallCodelets, UnfusedFortyNineFollowsItsOrderToTheBit) {
  for (const Variant v : {Variant::v4, Variant::v5}) {
    if (!processor_runs(v)) continue;
    SCOPED_TRACE(name_of(v));
    const DftSmallCodeletTable& table = *small_codelet_table.of(v);
    DftDescriptor d = scaled(0.75, 1.25);
    for (const unsigned seed : {1, 2, 3}) {
      const std::vector<double> in = zor::test::random_values<double>(98, seed);
      for (const int sign : {-1, 1}) {
        const std::vector<double> out =
            run(sign < 0 ? table.forward(49) : table.backward(49), in, d);
        const std::vector<double> model = forty_nine_model(in, sign, sign < 0 ? 0.75 : 1.25);
        // Comparing each value by itself, and not the whole buffer, lets a failure name its
        // output. Zeros of either sign count as equal here.
        for (int k = 0; k < 49; ++k) {
          EXPECT_EQ(out[2 * k], model[2 * k]) << "k = " << k << ", sign " << sign;
          EXPECT_EQ(out[2 * k + 1], model[2 * k + 1]) << "k = " << k << ", sign " << sign;
        }
      }
    }
  }
}

// SSSE3's 51 as 17 x 3, each 17 by Rader's scheme with generator 3 and its stored spectrum, the
// inverse by halves: a scalar model, then the 3-point steps on each part row, crossed.
std::vector<double> fifty_one_model(const std::vector<double>& in, int sign, double scale) {
  const double gr[8] = {0,
                        0.43140316011432556,
                        0.023972509657154306,
                        0.44074896375097317,
                        0.40623178445333147,
                        -0.5084274303948478,
                        0.3357281632671564,
                        0.4440524091413236};
  const double gi[8] = {0,
                        0.28198637102415713,
                        -0.51483037864984,
                        0.2671429410492506,
                        -0.3171761928327251,
                        0.08441888427414837,
                        -0.3910391289746611,
                        0.26161509500750635};
  const double h = 0.7071067811865476, c8 = 0.9238795325112867, s8 = 0.3826834323650898;
  const double root = 0.2576941016011038, s3 = 0.8660254037844386;
  struct Kernel {
    Pair y0, c[9], s[9];
  };
  Kernel kernel[3];
  // The powers of 3 modulo 17: 1, 3, 9, 27 - 17 = 10 and so on. The power eight places further on
  // is the negative, as 1 and 16 or 3 and 14 show, so the sums and differences in the loop below
  // pair each input with its mirror.
  const int order[16] = {1, 3, 9, 10, 13, 5, 15, 11, 16, 14, 8, 7, 4, 12, 2, 6};
  for (int g = 0; g < 3; ++g) {
    Pair a[17];
    for (int m = 0; m < 17; ++m) {
      // Input n is split by its remainders modulo 3 and 17. For g = 1 and m = 12 the index is 17 +
      // 36 = 53, which wraps to 2.
      const int n = (17 * g + 3 * m) % 51;
      a[m] = {in[2 * n], in[2 * n + 1]};
    }
    Pair s[8], d[8], ss[4], sd[4];
    for (int q = 0; q < 8; ++q)
      s[q] = a[order[q]] + a[order[q + 8]], d[q] = a[order[q]] - a[order[q + 8]];
    // The sums s lead to the even frequencies of the 16-point transform and the differences d to
    // the odd ones. Frequency k is held as the pair u[k], v[k] for u - i v, and frequencies 0 and
    // 8 have no v.
    for (int q = 0; q < 4; ++q) ss[q] = s[q] + s[q + 4], sd[q] = s[q] - s[q + 4];
    Pair u[9], v[8];
    u[0] = (ss[0] + ss[2]) + (ss[1] + ss[3]), u[8] = (ss[0] + ss[2]) - (ss[1] + ss[3]);
    u[4] = ss[0] - ss[2], v[4] = ss[1] - ss[3];
    // h multiplies each value before the sum. Taking it out of the bracket would change the
    // rounding and so the last bits.
    const Pair m13 = h * sd[1] - h * sd[3], p13 = h * sd[1] + h * sd[3];
    u[2] = sd[0] + m13, u[6] = sd[0] - m13, v[2] = sd[2] + p13, v[6] = p13 - sd[2];
    const Pair m26 = h * d[2] - h * d[6], p26 = h * d[2] + h * d[6];
    const Pair m37 = h * d[3] - h * d[7], p37 = h * d[3] + h * d[7];
    const Pair e1 = d[0] + m26, e2 = d[4] + p26, e3 = d[0] - m26, e4 = p26 - d[4];
    const Pair z1 = d[1] + m37, z2 = d[5] + p37, z3 = d[1] - m37, z4 = p37 - d[5];
    const Pair t1 = c8 * z1 - s8 * z2, t2 = s8 * z1 + c8 * z2;
    const Pair t3 = s8 * z3 - c8 * z4, t4 = c8 * z3 + s8 * z4;
    u[1] = e1 + t1, u[7] = e1 - t1, v[1] = e2 + t2, v[7] = t2 - e2;
    u[3] = e3 + t3, u[5] = e3 - t3, v[3] = e4 + t4, v[5] = t4 - e4;
    Kernel& k = kernel[g];
    k.y0 = a[0] + u[0];
    // 0.0625 is 1/16, the share of u[0] that the product at frequency 0 gives to every output; the
    // product is exact short of underflow. The term at frequency 8 has a real factor, so it splits
    // into a sum and a difference and needs no second product by a sine.
    const Pair r = a[0] - 0.0625 * u[0], ra = r - root * u[8], rb = r + root * u[8];
    Pair G[8], H[8];
    for (int j = 1; j < 8; ++j)
      G[j] = gr[j] * u[j] + gi[j] * v[j], H[j] = gi[j] * u[j] - gr[j] * v[j];
    // The inverse runs in two halves. The even frequencies, here with r, give the cosine parts,
    // since these do not change between an output and its mirror. The odd ones below give the sine
    // parts, which change sign there.
    const Pair E1 = G[2] + G[6], E2 = G[2] - G[6], F1 = H[2] + H[6], F2 = H[2] - H[6];
    const Pair A1 = G[4] + ra, A2 = ra - G[4], A3 = rb + H[4], A4 = rb - H[4];
    const Pair W1 = h * E2 + h * F1, W2 = h * E2 - h * F1;
    k.c[3] = E1 + A1, k.c[5] = A1 - E1, k.c[7] = F2 + A2, k.c[6] = A2 - F2;
    k.c[8] = W1 + A3, k.c[2] = A3 - W1, k.c[4] = A4 - W2, k.c[1] = W2 + A4;
    const Pair O1 = G[1] + G[7], O2 = G[1] - G[7], O3 = H[1] - H[7], O4 = H[1] + H[7];
    const Pair O5 = H[5] - H[3], O6 = H[3] + H[5], O7 = G[3] + G[5], O8 = G[3] - G[5];
    const Pair K1 = O1 - O5, K2 = O3 + O7, K3 = O1 + O5, K4 = O3 - O7, K5 = O2 + O8, K6 = O4 - O6;
    k.s[1] = s8 * K1 + c8 * K2, k.s[4] = c8 * K1 - s8 * K2, k.s[2] = c8 * K3 + s8 * K4;
    k.s[8] = s8 * K3 - c8 * K4, k.s[3] = O4 + O6, k.s[5] = O8 - O2, k.s[6] = h * K5 + h * K6;
    k.s[7] = h * K5 - h * K6;
  }
  std::vector<Pair> out(51);
  // Writes output k with k = k1 modulo 3 and k = k2 modulo 17: 34 is 1 modulo 3 and 0 modulo 17,
  // and 18 is the reverse. For k1 = k2 = 1 the sum 52 wraps to 1. A turn of 0 is used for the
  // output without a sine part.
  const auto put = [&](int k1, int k2, Pair r, Pair j, int turn) {
    const Pair ij = {-j.im, j.re};
    const int t = sign > 0 ? -turn : turn;
    out[(34 * k1 + 18 * k2) % 51] = t > 0 ? r - ij : t < 0 ? r + ij : r;
  };
  struct Three {
    Pair t0, t, u;
  };
  const auto three = [&](Pair y0, Pair y1, Pair y2) {
    return Three{y0 + (y1 + y2), y0 - 0.5 * (y1 + y2), s3 * (y1 - y2)};
  };
  const Three z = three(kernel[0].y0, kernel[1].y0, kernel[2].y0);
  put(0, 0, z.t0, {}, 0), put(1, 0, z.t, z.u, 1), put(2, 0, z.t, z.u, -1);
  // Each f fills six outputs, f and 17 - f for the three values of k1. Eight such groups are 48,
  // and the three outputs written above complete the 51. The 3-point steps run on cosine and sine
  // parts apart and are crossed in r1, j1, r2 and j2.
  for (int f = 1; f <= 8; ++f) {
    const Three c = three(kernel[0].c[f], kernel[1].c[f], kernel[2].c[f]);
    const Three s = three(kernel[0].s[f], kernel[1].s[f], kernel[2].s[f]);
    const Pair r1 = c.t - s.u, j1 = s.t + c.u, r2 = c.t + s.u, j2 = s.t - c.u;
    put(0, f, c.t0, s.t0, 1), put(0, 17 - f, c.t0, s.t0, -1);
    put(1, f, r1, j1, 1), put(1, 17 - f, r2, j2, -1);
    put(2, f, r2, j2, 1), put(2, 17 - f, r1, j1, -1);
  }
  std::vector<double> result;
  for (const Pair& v : out) result.insert(result.end(), {scale * v.re, scale * v.im});
  return result;
}

// SSSE3's 13 points over the cosets of {1, 3, 9}: the length-12 transform of y(2^q) as real
// pairs (T, A6, P_k, Q_k), then X0 and C_m, S_m at m = 1, 2, 3, 5, 6, 9.
struct CosetSpectrum {
  Pair t, a6, p[6], q[6];
};

CosetSpectrum coset_spectrum(const Pair* y) {
  const double s3 = 0.8660254037844386;
  // Each row is the one before it times 8 modulo 13: 1, 3, 9 become 8, 24 - 13 = 11 and 72 - 65 =
  // 7. The four rows hold each of 1 ... 12 once. A 3-point step along the rows and a 4-point step
  // down them make the 12-point transform without twiddles.
  const int cosets[4][3] = {{1, 3, 9}, {8, 11, 7}, {12, 10, 4}, {5, 2, 6}};
  Pair sum[4], r[4], d[4];
  for (int t = 0; t < 4; ++t) {
    const Pair lead = y[cosets[t][0]], u = y[cosets[t][1]], v = y[cosets[t][2]];
    const Pair sigma = u + v;
    sum[t] = lead + sigma, r[t] = lead - 0.5 * sigma, d[t] = s3 * (u - v);
  }
  CosetSpectrum x;
  x.t = (sum[0] + sum[2]) + (sum[1] + sum[3]), x.a6 = (sum[0] + sum[2]) - (sum[1] + sum[3]);
  x.p[3] = sum[0] - sum[2], x.q[3] = sum[1] - sum[3];
  x.p[4] = (r[0] + r[2]) + (r[1] + r[3]), x.q[4] = (d[0] + d[2]) + (d[1] + d[3]);
  x.p[2] = (r[0] + r[2]) - (r[1] + r[3]), x.q[2] = (d[1] + d[3]) - (d[0] + d[2]);
  x.p[1] = (r[0] - r[2]) + (d[3] - d[1]), x.q[1] = (d[2] - d[0]) - (r[1] - r[3]);
  x.p[5] = (r[0] - r[2]) - (d[3] - d[1]), x.q[5] = (d[2] - d[0]) + (r[1] - r[3]);
  return x;
}

struct CosetKernel {
  Pair x0, c[10], s[10];
};

// A 13-point transform through the 12-point spectrum: products with the stored factors, then the
// inverse, with cosine and sine parts kept apart. It fills the parts at 1, 2, 3, 5, 6 and 9 alone,
// one member of each pair m, 13 - m: 9 stands for 4. The other entries stay unset, so callers must
// use the same six indices.
CosetKernel coset_kernel(const Pair* y) {
  const double k0 = 0.08333333333333333, k6 = 0.3004626062886658;
  const double c1 = 0.6007253775544542, c2 = 0.01549618898856501, c3 = 0.0077058589030923885,
               c4 = 0.6008758031820524, c5 = 0.5794400189009605, c6 = 0.1592494132082302,
               c7 = 0.3203288761978802, c8 = 0.5084294662830962, c9 = 0.5751407294740031,
               c10 = 0.174138601152136;
  // s2 is written a unit below 0.75 and must stay so: with the rounder value the products could
  // differ in their last bit. sh is half of s3.
  const double s3 = 0.8660254037844386, sh = 0.4330127018922193, s2 = 0.7499999999999999;
  const CosetSpectrum x = coset_spectrum(y);
  const Pair t = x.t, a6 = x.a6, p1 = x.p[1], p2 = x.p[2], p3 = x.p[3], p4 = x.p[4], p5 = x.p[5];
  const Pair q1 = x.q[1], q2 = x.q[2], q3 = x.q[3], q4 = x.q[4], q5 = x.q[5];
  CosetKernel k;
  k.x0 = y[0] + t;
  // k0 is 1/12. The 12-point average of the kernel leaves this share of T in each of the other
  // outputs, while output 0 takes T whole. The alternating sum a6 has one real factor, so z6 is
  // simply added and subtracted.
  const Pair z0 = y[0] - k0 * t, z6 = k6 * a6;
  const Pair u1 = c1 * p1 + c2 * q1, v1 = c1 * q1 - c2 * p1;
  const Pair u2 = c3 * p2 - c4 * q2, v2 = c4 * p2 + c3 * q2;
  const Pair u4 = c5 * p4 + c6 * q4, v4 = c5 * q4 - c6 * p4;
  const Pair u5 = c7 * q5 - c8 * p5, v5 = c7 * p5 + c8 * q5;
  const Pair u3 = c10 * p3 - c9 * q3, v3 = c9 * p3 + c10 * q3;
  const Pair m = z0 + z6, m2 = z0 - z6, f = u2 - u4, f2 = u2 + u4;
  const Pair h = m - 0.5 * f, kk = s3 * (v2 + v4), l = s3 * (v4 - v2), n = m2 + 0.5 * f2;
  k.c[9] = m + f, k.c[1] = h + kk, k.c[3] = h - kk, k.c[6] = m2 - f2, k.c[2] = n - l;
  k.c[5] = n + l;
  const Pair o1 = v5 - v1, o2 = u1 + u5, o3 = u5 - u1;
  const Pair t1 = u3 - 0.5 * o3, t2 = s3 * (v1 + v5);
  const Pair t3 = 0.5 * o1 - s3 * o2, t4 = v3 - 0.5 * t3, t5 = s2 * o1 + sh * o2;
  k.s[1] = t1 - t2, k.s[3] = t1 + t2, k.s[9] = u3 + o3, k.s[5] = v3 + t3, k.s[6] = t4 - t5;
  k.s[2] = t4 + t5;
  return k;
}

// SSSE3's 52 as 13 x 4, each 13 by Rader's scheme over the cosets of {1, 3, 9} with its stored
// factors: a scalar model of the kernels, then the 4-point steps on each part row, crossed.
std::vector<double> fifty_two_model(const std::vector<double>& in, int sign, double scale) {
  using Kernel = CosetKernel;
  Kernel kernel[4];
  for (int c = 0; c < 4; ++c) {
    Pair y[13];
    for (int j = 0; j < 13; ++j) {
      // Input n is split by its remainders modulo 4 and 13. For c = 1 and j = 10 the index 13 + 40
      // = 53 wraps to 1.
      const int n = (13 * c + 4 * j) % 52;
      y[j] = {in[2 * n], in[2 * n + 1]};
    }
    kernel[c] = coset_kernel(y);
  }
  std::vector<Pair> out(52);
  // X = r - i j forward for a positive `turn`, r + i j for a negative one; backward the opposite.
  const auto put = [&](int k1, int m, Pair r, Pair j, int turn) {
    // 13 is 1 modulo 4 and 0 modulo 13, and 40 is the reverse, so the index has remainder k1
    // modulo 4 and m modulo 13. For k1 = m = 1 the sum 53 wraps to 1.
    const Pair ij = {-j.im, j.re};
    const int t = sign > 0 ? -turn : turn;
    out[(13 * k1 + 40 * m) % 52] = t > 0 ? r - ij : t < 0 ? r + ij : r;
  };
  const Pair a0 = kernel[0].x0, a1 = kernel[1].x0, a2 = kernel[2].x0, a3 = kernel[3].x0;
  // The outputs 0, 26, 13 and 39 come from the kernels' outputs 0 by a single 4-point step. The
  // first two have no part to turn by i, which the 0 says.
  put(0, 0, (a0 + a2) + (a1 + a3), {}, 0);
  put(2, 0, (a0 + a2) - (a1 + a3), {}, 0);
  put(1, 0, a0 - a2, a1 - a3, 1);
  put(3, 0, a0 - a2, a1 - a3, -1);
  // The six indices are those that coset_kernel fills. Each gives eight outputs, m and 13 - m for
  // four values of k1, and 48 with the four above make 52.
  for (const int m : {1, 2, 3, 5, 6, 9}) {
    const Kernel* k = kernel;
    const Pair e0 = k[0].c[m] + k[2].c[m], e1 = k[1].c[m] + k[3].c[m];
    const Pair f0 = k[0].c[m] - k[2].c[m], f1 = k[1].c[m] - k[3].c[m];
    const Pair g0 = k[0].s[m] + k[2].s[m], g1 = k[1].s[m] + k[3].s[m];
    const Pair d0 = k[0].s[m] - k[2].s[m], d1 = k[1].s[m] - k[3].s[m];
    // The cosine and sine parts each take a 4-point step of their own, and the odd outputs cross
    // them: r1 subtracts the sine difference d1 from the cosine difference f0, and r3 adds it. The
    // mirror of an output with k1 = 1 is one with k1 = 3, so their parts change places in the
    // writes below.
    const Pair r0 = e0 + e1, j0 = g0 + g1, r2 = e0 - e1, j2 = g0 - g1;
    const Pair r1 = f0 - d1, j1 = d0 + f1, r3 = f0 + d1, j3 = d0 - f1;
    put(0, m, r0, j0, 1), put(0, 13 - m, r0, j0, -1);
    put(1, m, r1, j1, 1), put(1, 13 - m, r3, j3, -1);
    put(2, m, r2, j2, 1), put(2, 13 - m, r2, j2, -1);
    put(3, m, r3, j3, 1), put(3, 13 - m, r1, j1, -1);
  }
  std::vector<double> result;
  for (const Pair& v : out) result.insert(result.end(), {scale * v.re, scale * v.im});
  return result;
}

// SSSE3's 53 by Rader's scheme with generator 2, the 52-point transform in split pairs: the four
// coset kernels of 52 on x(2^(13 c + 4 j)), 4-point butterflies on their pairs, the products by
// 2 B_k (the odd k negated backward), the even frequencies through two 13-point transforms from
// split input and the odd ones through two with plain constants, crossed by turns of 2 pi f / 13.
std::vector<double> fifty_three_model(const std::vector<double>& in, int sign, double scale) {
  const double k0 = 0.08333333333333333, k6 = 0.3004626062886658, c9 = 0.5751407294740031,
               c10 = 0.174138601152136, s3 = 0.8660254037844386, sh = 0.4330127018922193,
               s2 = 0.7499999999999999;
  const double e1 = 0.28694259545128503, e2 = 0.5279915321544382, e3 = 0.5242266395265819,
               e4 = 0.29376443202296965, e5 = 0.4276340468265726, e6 = 0.422185069733452,
               e7 = 0.531627677494633, e8 = 0.2801483957347848;
  const double o1 = 0.512495343165873, o2 = 0.31378278210316923, o3 = 0.5165207806234898,
               o4 = 0.3071113711590827, o5 = 0.15180597207438776, o6 = 0.581434482941682,
               o7 = 0.600477271932665, o8 = 0.023198211211536608;
  const double k52 = 0.019230769230769232, k26 = 0.1400021132553946;
  // These comparisons tie a few decimal literals to the exact doubles they have to be read as, so
  // a digit lost in an edit shows up here and not just as a last-bit difference at the end.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(k26), 0x3FC1EB96D8E6C269u);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(o1), 0x3FE0665CA247FDB8u);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(e8), 0x3FD1EDF3896D4C0Cu);
  struct Multiplier {
    int k;
    double alpha, beta;
  };
  // One entry for each pair of frequencies k, 52 - k: 27 stands for 25, and 48 for 4. Frequencies
  // 0 and 26 have factors of their own below. The listed members are just those for which the loop
  // further down forms u and v.
  const Multiplier table[25] = {
      {1, 0.2535110589592131, -0.11888864474491961},
      {2, 0.24715000912420815, -0.13160258300584007},
      {3, 0.019204834718356507, -0.27934484277921784},
      {5, 0.08550180730497196, 0.2666304705233231},
      {6, 0.1850908570343479, 0.21010412063116712},
      {9, 0.2792692326454941, 0.02027467783966687},
      {13, -0.2772977823164762, 0.03883692555120075},
      {14, 0.09172503255893447, -0.26455412539963863},
      {15, -0.10309300873453635, -0.26033478141417454},
      {16, -0.27552946855879373, 0.04985858822323424},
      {18, 0.25193814696017813, 0.12218648440059574},
      {19, 0.08556295758606959, 0.26661085340441354},
      {22, 0.17875918651855413, 0.21551686731931224},
      {27, 0.26811627900458895, -0.08072191645791531},
      {28, 0.04799540743714214, 0.27586012348443534},
      {29, -0.01538767510029226, 0.2795810907749542},
      {31, 0.2608612063201609, -0.10175361370042747},
      {32, 0.005568976607062903, -0.2799488406181661},
      {35, -0.0624870646958082, -0.27294272954157844},
      {40, 0.20532068893261132, -0.19038324915848862},
      {41, -0.23326162380743873, -0.15489151598012785},
      {42, -0.1406019888233496, -0.2421434442697634},
      {44, 0.025151133819088147, -0.2788723495284528},
      {45, -0.027293242774612772, 0.2786708556034365},
      {48, 0.049641770378907955, -0.27556861486307377},
  };
  EXPECT_EQ(std::bit_cast<std::uint64_t>(table[17].alpha), 0x3F76CF7EC6647380u);
  const double cos13[7] = {1,
                           0.8854560256532099,
                           0.5680647467311558,
                           0.12053668025532305,
                           -0.3546048870425356,
                           -0.7485107481711011,
                           -0.970941817426052};
  const double sin13[7] = {0,
                           0.4647231720437685,
                           0.8229838658936564,
                           0.992708874098054,
                           0.9350162426854148,
                           0.6631226582407952,
                           0.23931566428755774};
  // Angles past 6/13 of a turn are read from their mirror: f = 10 takes the cosine of 3 and the
  // negative of its sine.
  const auto rotation = [&](int f) {
    return f < 7 ? std::pair{cos13[f], sin13[f]} : std::pair{cos13[13 - f], -sin13[13 - f]};
  };
  const auto power = [](int g, int e) {
    int v = 1;
    for (int i = 0; i < e; ++i) v = v * g % 53;
    return v;
  };
  const auto x = [&](int n) { return Pair{in[2 * n], in[2 * n + 1]}; };
  // Steps 1 to 3: the kernels and the split pairs (U_k, V_k).
  CosetKernel kernel[4];
  for (int c = 0; c < 4; ++c) {
    Pair y[13];
    // The inputs are taken in the order of the powers of 2 modulo 53, which turns the transform
    // into a cyclic convolution of length 52. The exponent 13 c + 4 j splits that length into 4 x
    // 13, as in the 52-point model.
    for (int j = 0; j < 13; ++j) y[j] = x(power(2, (13 * c + 4 * j) % 52));
    kernel[c] = coset_kernel(y);
  }
  Pair u[52], v[52];
  const Pair s02 = kernel[0].x0 + kernel[2].x0, s13 = kernel[1].x0 + kernel[3].x0;
  const Pair a0 = s02 + s13, a26 = s02 - s13;
  u[13] = kernel[0].x0 - kernel[2].x0, v[13] = kernel[1].x0 - kernel[3].x0;
  for (const int m : {1, 2, 3, 5, 6, 9}) {
    const CosetKernel* k = kernel;
    const Pair e0 = k[0].c[m] + k[2].c[m], e1s = k[1].c[m] + k[3].c[m];
    const Pair f0 = k[0].c[m] - k[2].c[m], f1 = k[1].c[m] - k[3].c[m];
    const Pair g0 = k[0].s[m] + k[2].s[m], g1 = k[1].s[m] + k[3].s[m];
    const Pair d0 = k[0].s[m] - k[2].s[m], d1 = k[1].s[m] - k[3].s[m];
    // The frequencies 40 m and those 13, 26 and 39 further on leave one 4-point step together. For
    // m = 1 they are 40, 1, 14 and 27. Six such groups and frequency 13 make the 25 that the table
    // lists.
    const int b = 40 * m % 52;
    u[b] = e0 + e1s, v[b] = g0 + g1;
    u[(b + 26) % 52] = e0 - e1s, v[(b + 26) % 52] = g0 - g1;
    u[(b + 13) % 52] = f0 - d1, v[(b + 13) % 52] = d0 + f1;
    u[(b + 39) % 52] = f0 + d1, v[(b + 39) % 52] = d0 - f1;
  }
  // Steps 4 and 5.
  std::vector<Pair> out(53);
  out[0] = x(0) + a0;
  Pair e[52], f[52];
  for (const Multiplier& c : table) {
    // The backward transform has the conjugate roots. As 2^26 is -1 modulo 53, this is a shift of
    // the kernel by half its length, which changes the sign of the odd frequencies and leaves the
    // even ones. With that done here, the later steps need no sign.
    const double flip = sign > 0 && c.k % 2 == 1 ? -1 : 1;
    const double al = flip * c.alpha, be = flip * c.beta;
    e[c.k] = al * u[c.k] + be * v[c.k];
    f[c.k] = al * v[c.k] - be * u[c.k];
  }
  // k52 is 1/52, the share of the sum of the inputs that is left in each output but 0. Frequency
  // 26 has a single real factor and, being even, keeps its sign in both directions.
  const Pair z0 = x(0) - k52 * a0, z26 = k26 * a26;
  // Step 6: T+ and T-.
  Pair tpm[2][13];
  for (int part = 0; part < 2; ++part) {
    Pair ze[10], zo[10];
    for (const int m : {1, 2, 3, 5, 6, 9}) {
      const int k = 40 * m % 52, k2 = (40 * m + 26) % 52;
      // Frequencies k and k + 26 are joined before the 13-point step. The sums serve the outputs
      // at one set of powers and the differences those a quarter of the order further on, so one
      // body runs twice with other signs.
      ze[m] = part ? e[k] - e[k2] : e[k] + e[k2];
      zo[m] = part ? f[k] - f[k2] : f[k] + f[k2];
    }
    const Pair z = part ? z0 - z26 : z0 + z26;
    Pair* t = tpm[part];
    const Pair a1 = ze[9] + ze[6], a2 = ze[9] - ze[6], a3 = ze[3] + ze[2], a4 = ze[3] - ze[2];
    const Pair a5 = ze[5] + ze[1], a6 = ze[1] - ze[5];
    const Pair b1 = a3 + a5, b2 = s3 * (a3 - a5), tc = a1 + b1, b3 = a1 - 0.5 * b1;
    const Pair b4 = a4 + a6, b5 = s3 * (a4 - a6), b6 = a2 + b4, b7 = a2 - 0.5 * b4;
    const Pair d1 = s3 * zo[5] - 0.5 * zo[1], d2 = 0.5 * zo[5] + s3 * zo[1];
    const Pair d3 = 0.5 * zo[3] + s3 * zo[2], d4 = 0.5 * zo[2] - s3 * zo[3];
    const Pair d5 = d2 + d4, d6 = d1 - d3, f1 = s3 * (d1 + d3), f2 = s3 * (d2 - d4);
    const Pair g1 = zo[9] + d6, g2 = zo[9] - 0.5 * d6, g3 = d5 - zo[6], g4 = zo[6] + 0.5 * d5;
    const Pair h1 = g2 - f2, h2 = g2 + f2, h3 = f1 - g4, h4 = g4 + f1;
    // Unlike the kernels above, this transform fills all 13 entries of t, since its input is given
    // in split parts and its outputs have no mirrors to be formed later.
    t[0] = z + tc;
    const Pair zp = z - k0 * tc, z6 = k6 * b6;
    const Pair U1 = e1 * g3 + e2 * g1, V1 = e2 * g3 - e1 * g1;
    const Pair U2 = e3 * b7 - e4 * b5, V2 = e4 * b7 + e3 * b5;
    const Pair U3 = c9 * h2 - c10 * h4, V3 = c10 * h2 + c9 * h4;
    const Pair U4 = e5 * b3 + e6 * b2, V4 = e6 * b3 - e5 * b2;
    const Pair U5 = e7 * h3 - e8 * h1, V5 = e8 * h3 + e7 * h1;
    const Pair M1 = zp - z6, M2 = zp + z6, M3 = M1 + U3, M4 = M1 - U3, M5 = M2 + V3, M6 = M2 - V3;
    const Pair w1 = U2 + U4, w2 = U4 - U2, w3 = V4 - V2, w4 = V2 + V4;
    const Pair w5 = U1 + U5, w6 = U5 - U1, w7 = V1 + V5, w8 = V5 - V1;
    const Pair l1 = w1 + w5, l2 = w1 - w5, l3 = w2 + w8, l4 = w2 - w8;
    const Pair t1 = s3 * (w3 + w7), t2 = s3 * (w3 - w7), t3 = s3 * (w4 - w6), t4 = s3 * (w4 + w6);
    t[6] = M3 + l1;
    const Pair t5 = M3 - 0.5 * l1;
    t[2] = t5 + t1, t[5] = t5 - t1;
    t[9] = M5 + l3;
    const Pair t6 = M5 - 0.5 * l3;
    t[3] = t6 + t3, t[1] = t6 - t3;
    t[7] = M4 + l2;
    const Pair t7 = M4 - 0.5 * l2;
    t[8] = t7 - t2, t[11] = t7 + t2;
    t[4] = M6 + l4;
    const Pair t8 = M6 - 0.5 * l4;
    t[12] = t8 - t4, t[10] = t8 + t4;
  }
  // Step 7: the plain-constant kernels on p_j and q_j.
  struct Plain {
    Pair y, c[13], s[13];
  };
  // Uses the same 12-point spectrum as coset_kernel but other factors, and names its parts by the
  // frequencies 1 ... 6, which the crossing below reads directly. Index 0 of c and s is not set;
  // the sum of all inputs is in y.
  const auto plain = [&](const Pair* y) {
    const CosetSpectrum x = coset_spectrum(y);
    Plain r;
    r.y = y[0] + x.t;
    const Pair z = y[0] - k0 * x.t, z6 = k6 * x.a6;
    const Pair U1 = o1 * x.p[1] + o2 * x.q[1], V1 = o2 * x.p[1] - o1 * x.q[1];
    const Pair U2 = o3 * x.p[2] + o4 * x.q[2], V2 = o4 * x.p[2] - o3 * x.q[2];
    const Pair U3 = c9 * x.p[3] + c10 * x.q[3], V3 = c10 * x.p[3] - c9 * x.q[3];
    const Pair U4 = o5 * x.p[4] + o6 * x.q[4], V4 = o6 * x.p[4] - o5 * x.q[4];
    const Pair U5 = o7 * x.p[5] - o8 * x.q[5], V5 = o8 * x.p[5] + o7 * x.q[5];
    const Pair M1 = z + z6, M2 = z - z6, g1 = U2 + U4;
    r.c[1] = M1 + g1;
    const Pair l1 = M1 - 0.5 * g1, t1 = s3 * (V4 - V2);
    r.c[3] = l1 + t1, r.c[4] = l1 - t1;
    const Pair g2 = U4 - U2;
    r.c[5] = M2 + g2;
    const Pair l2 = M2 - 0.5 * g2, t2 = s3 * (V2 + V4);
    r.c[2] = l2 + t2, r.c[6] = l2 - t2;
    const Pair vd = V1 - V5, vs = V1 + V5, us = U1 + U5, ud = U1 - U5;
    r.s[1] = V3 + vd;
    const Pair h1 = V3 - 0.5 * vd, h2 = s3 * us;
    r.s[3] = h1 + h2, r.s[4] = h2 - h1;
    const Pair h3 = s3 * vs + 0.5 * ud;
    r.s[2] = U3 + h3;
    const Pair h4 = U3 - 0.5 * h3, h5 = s2 * ud - sh * vs;
    r.s[5] = h4 - h5, r.s[6] = h4 + h5;
    return r;
  };
  Pair p[13], q[13];
  for (int j = 0; j < 13; ++j) {
    const int k = 1 + 4 * j;
    // k runs over 1, 5 ... 49, and seven of these are in the table. For the others the entry of 52
    // - k is read, with the sign of e changed and that of f kept: k = 17 takes 35, and k = 49
    // takes 3. Reading e[17] itself would give an unset value.
    const bool in_table = k < 26 ? k != 17 && k != 21 && k != 25 : k == 29 || k == 41 || k == 45;
    p[j] = in_table ? e[k] : -e[52 - k];
    q[j] = in_table ? f[k] : f[52 - k];
  }
  const Plain pp = plain(p), qq = plain(q);
  // Step 8: crossing, a negated sine as a subtraction.
  for (int r2 = 0; r2 < 13; ++r2) {
    const int fr = 10 * r2 % 13;
    Pair w1, w2;
    if (r2 == 0) {
      w1 = -qq.y, w2 = pp.y;
    } else {
      // Frequencies 7 to 12 are read from the stored parts of 13 minus the frequency, where the
      // sine parts change sign. The signs are written into the sums, so that a subtraction is not
      // replaced by adding a negated product.
      const int rho = r2 < 7 ? r2 : 13 - r2;
      const Pair g = r2 < 7 ? pp.c[rho] + qq.s[rho] : pp.c[rho] - qq.s[rho];
      const Pair h = r2 < 7 ? pp.s[rho] - qq.c[rho] : -pp.s[rho] - qq.c[rho];
      const auto [cs, sn] = rotation(fr);
      w1 = sn * g + cs * h, w2 = cs * g - sn * h;
    }
    const Pair iw1 = {-w1.im, w1.re}, iw2 = {-w2.im, w2.re};
    // 27 is the inverse of 2 modulo 53, as 2 x 27 = 54. For r2 = 1 the outputs are 27^40 = 15 and
    // its mirror 38, and 27 and its mirror 26. Thirteen such groups of four and output 0 fill the
    // 53.
    const int n = power(27, 40 * r2 % 52), n2 = power(27, (40 * r2 + 13) % 52);
    out[n] = tpm[0][fr] + iw1, out[53 - n] = tpm[0][fr] - iw1;
    out[n2] = tpm[1][fr] + iw2, out[53 - n2] = tpm[1][fr] - iw2;
  }
  std::vector<double> result;
  for (const Pair& value : out) result.insert(result.end(), {scale * value.re, scale * value.im});
  return result;
}

// The 3-point steps of SSSE3's longer codelets: the sum and the parts of frequency 1.
struct Three {
  Pair y0, r, i;
};
// The sum z1 + z2 is formed once and used twice. Output 1 is r - i i forward and r + i i backward,
// and output 2 is the other one, so the callers can keep r and i apart until they write their
// pairs.
Three three_sums(Pair z0, Pair z1, Pair z2) {
  const Pair sigma = z1 + z2;
  return Three{z0 + sigma, z0 - 0.5 * sigma, 0.8660254037844386 * (z1 - z2)};
}

// Their 9-point transform as 3 x 3 through the frequency-2 members of its classes: C_0 and the
// parts C_f, S_f of f = 1 ... 4.
struct Nine {
  Pair c[5], s[5];
};
// Three 3-point steps on every third input, then one on their sums for the frequencies 0 and 3,
// and two on the turned parts for the rest. Those two yield the frequencies 2, 5 and 8; 5 and 8
// are stored at their mirrors 4 and 1 with the sine negated.
Nine nine_sums(const Pair* z) {
  const double k2 = 0.17364817766693033, t2 = 0.984807753012208;
  const double k4 = 0.9396926207859084, t4 = 0.3420201433256687;
  Three first[3];
  for (int r = 0; r < 3; ++r) first[r] = three_sums(z[r], z[r + 3], z[r + 6]);
  Nine y;
  const Three outer = three_sums(first[0].y0, first[1].y0, first[2].y0);
  y.c[0] = outer.y0, y.c[3] = outer.r, y.s[3] = outer.i;
  // Frequency 2 of a 3-point step is the mirror of frequency 1, so it has the same cosine part and
  // the opposite sine part. The turns that follow are therefore those of 2 r / 9 of a turn: 80
  // degrees for r = 1 and 160 for r = 2.
  const Pair p0 = first[0].r, q0 = Pair{} - first[0].i;
  const Pair r1 = first[1].r, i1 = Pair{} - first[1].i, r2 = first[2].r, i2 = Pair{} - first[2].i;
  const Pair p1 = k2 * r1 - t2 * i1, q1 = t2 * r1 + k2 * i1;
  const Pair p2 = (-k4) * r2 - t4 * i2, q2 = t4 * r2 + (-k4) * i2;
  const Three bp = three_sums(p0, p1, p2), bq = three_sums(q0, q1, q2);
  y.c[2] = bp.y0, y.s[2] = bq.y0;
  y.c[1] = bp.r + bq.i, y.s[1] = bp.i - bq.r;
  y.c[4] = bp.r - bq.i, y.s[4] = Pair{} - (bq.r + bp.i);
  return y;
}

// SSSE3's 54 as 2 x 27, each 27 as 3 x 9 in time through the classes 0 and 2 of its 3-point
// steps, with the twiddles that 54 stores: a scalar model.
std::vector<double> fifty_four_model(const std::vector<double>& in, int sign, double scale) {
  const double k2 = 0.17364817766693033, t2 = 0.984807753012208;
  const double k4 = 0.9396926207859084, t4 = 0.3420201433256687;
  // cos and sin of 2 pi e / 27 for e = 2 g, g = 1 ... 8, as stored.
  const long double pi = 3.141592653589793238462643383279502884L;
  const auto nearest = [&](int e) -> std::pair<double, double> {
    return {static_cast<double>(std::cos(2 * pi * e / 27)),
            static_cast<double>(std::sin(2 * pi * e / 27))};
  };
  // The listed exponents take the values that the codelet stores and not the nearest ones: 6 and
  // 12 reuse the 9-point constants, and 14 is read from its mirror 13 with the sine negated. Only
  // even exponents from 2 to 16 are asked for.
  const auto turn = [&](int e) -> std::pair<double, double> {
    switch (e) {
      case 6: return {k2, t2};
      case 12: return {-k4, t4};
      case 8: return {-0.2868032327110902, nearest(8).second};
      case 10: return {nearest(10).first, 0.7273736415730486};
      case 14: return {nearest(13).first, -nearest(13).second};
      case 16: return {-0.8354878114129365, -nearest(11).second};
      default: return nearest(e);
    }
  };
  std::vector<Pair> out(54);
  const auto put = [&](int k, Pair r, Pair i) {
    const Pair ii = {-i.im, i.re};
    out[k] = sign < 0 ? r - ii : r + ii;
    out[(54 - k) % 54] = sign < 0 ? r + ii : r - ii;
  };
  for (int stream = 0; stream < 2; ++stream) {
    Pair v[27];
    for (int m = 0; m < 27; ++m) {
      // p and q are 27 apart modulo 54. Their sum feeds the even outputs and their difference the
      // odd ones, so the first pass over `stream` fills one parity and the second the other.
      const int p = 2 * m % 54, q = (2 * m + 27) % 54;
      const Pair a = {in[2 * p], in[2 * p + 1]}, b = {in[2 * q], in[2 * q + 1]};
      v[m] = stream == 0 ? a + b : a - b;
    }
    Pair y0[9], u[9], w[9];
    for (int g = 0; g < 9; ++g) {
      const Three t = three_sums(v[g], v[g + 9], v[g + 18]);
      y0[g] = t.y0;
      // The negated sine part selects frequency 2 of the 3-point step in place of 1, which is why
      // the turn below is by 2 g and not by g.
      const Pair r = t.r, i = Pair{} - t.i;
      if (g == 0) {
        u[0] = r, w[0] = i;
        continue;
      }
      const auto [c, s] = turn(2 * g);
      u[g] = c * r - s * i, w[g] = s * r + c * i;
    }
    // Output k of the stream's parity for a 27-point frequency f.
    const auto at = [&](int f) { return (f % 2 == stream) ? f : f + 27; };
    const Nine n0 = nine_sums(y0), nu = nine_sums(u), nw = nine_sums(w);
    out[stream ? 27 : 0] = n0.c[0];
    put(at(2), nu.c[0], nw.c[0]);
    // For each stream the pairs are f = 2 and, for four values of j, 3 j, 3 j + 2 and 29 - 3 j: 13
    // pairs. With the output of frequency 0 they are the 27 outputs of the stream.
    for (int j = 1; j <= 4; ++j) {
      put(at(3 * j), n0.c[j], n0.s[j]);
      put(at(2 + 3 * j), nu.c[j] - nw.s[j], nw.c[j] + nu.s[j]);
      put(at(27 - (3 * j - 2)), nu.c[j] + nw.s[j], nw.c[j] - nu.s[j]);
    }
  }
  std::vector<double> result;
  for (const Pair& v : out) result.insert(result.end(), {scale * v.re, scale * v.im});
  return result;
}

// SSSE3's 57 as 19 x 3, each 19 by Rader's scheme over 2 x 9 with its stored factors: a scalar
// model of the kernels, then the 3-point steps on each part row, crossed.
std::vector<double> fifty_seven_model(const std::vector<double>& in, int sign, double scale) {
  // The factors are numbered from 1 and index 0 is unused, so that the expressions below can be
  // read against the numbering. They are stored as positive sizes; the signs stand in the sums.
  const double r[22] = {0,
                        0.4733919962377183,
                        0.10231284930367263,
                        0.4099694946900915,
                        0.0886055266305495,
                        0.07686487213238881,
                        0.4781837436243932,
                        0.23550164515197497,
                        0.4232102035221754,
                        0.44831415276418257,
                        0.18325479984409976,
                        0.4843220016720129,
                        0.0003161186210583475,
                        0.1900267704803569,
                        0.4454859456092568,
                        0.011219473461650172,
                        0.48419213608836237,
                        0.24216105241892627,
                        0.39375928506743524,
                        0.28199561460730244,
                        0.24421536600573002,
                        0.34100554384439746};
  const double k1 = 0.7660444431189781, t1 = 0.6427876096865393;
  const double k2 = 0.17364817766693033, t2 = 0.984807753012208;
  const double k4 = 0.9396926207859084, t4 = 0.3420201433256687;
  // The constants ending in r are the cosines and sines above times s3. The codelet multiplies
  // once by the product, and two products here would round twice.
  const double k1r = 0.6634139481689384, t1r = 0.5566703992264193;
  const double k2r = 0.15038373318043527, t2r = 0.8528685319524432;
  const double k4r = 0.8137976813493737, t4r = 0.2961981327260238;
  const double s3 = 0.8660254037844386;
  struct Kernel {
    Pair x0, c[10], s[10];
  };
  Kernel kernel[3];
  // The powers of 4 modulo 19: 1, 4, 16, 64 - 57 = 7 and so on. They are the nine squares, and
  // their negatives 19 - r are the other nine values, so the sums and differences below use each
  // input but y[0] once.
  const int residues[9] = {1, 4, 16, 7, 9, 17, 11, 6, 5};
  for (int c = 0; c < 3; ++c) {
    Pair y[19];
    for (int j = 0; j < 19; ++j) {
      const int n = (19 * c + 3 * j) % 57;
      y[j] = {in[2 * n], in[2 * n + 1]};
    }
    Pair e[9], d[9];
    for (int j = 0; j < 9; ++j) {
      e[j] = y[residues[j]] + y[19 - residues[j]], d[j] = y[residues[j]] - y[19 - residues[j]];
    }
    // The sums of mirrored inputs lead to the cosine parts of the kernel and the differences to
    // its sine parts. The two 9-point transforms do not meet again until the 3-point steps at the
    // end cross them.
    const Nine ne = nine_sums(e), nd = nine_sums(d);
    const Pair* ce = ne.c;
    const Pair* se = ne.s;
    const Pair* cd = nd.c;
    const Pair* sd = nd.s;
    Kernel& k = kernel[c];
    k.x0 = y[0] + ce[0];
    // The factor is 1/18, the share of the sum of the inputs that is left in each output other
    // than 0.
    const Pair z0 = y[0] - 0.05555555555555555 * ce[0];
    const Pair U3 = r[1] * ce[3] + r[2] * se[3], W3 = r[3] * se[3] - r[4] * ce[3];
    const Pair U4 = r[5] * ce[4] + r[6] * se[4], V4 = r[6] * ce[4] - r[5] * se[4];
    const Pair U1 = r[7] * ce[1] - r[8] * se[1], V1 = r[8] * ce[1] + r[7] * se[1];
    const Pair U2 = Pair{} - (r[9] * se[2] + r[10] * ce[2]), V2 = r[9] * ce[2] - r[10] * se[2];
    const Pair P9 = r[17] * cd[0];
    const Pair U3d = r[18] * cd[3] + r[19] * sd[3], W3d = r[20] * cd[3] - r[21] * sd[3];
    const Pair U4d = r[11] * cd[4] + r[12] * sd[4], V4d = r[11] * sd[4] - r[12] * cd[4];
    const Pair U2d = r[13] * cd[2] - r[14] * sd[2], V2d = r[14] * cd[2] + r[13] * sd[2];
    const Pair U1d = r[15] * cd[1] + r[16] * sd[1], V1d = r[16] * cd[1] - r[15] * sd[1];
    const Pair E1 = z0 - 0.5 * U3, E2 = z0 + U3, E3 = U4 + U1, E4 = V1 - V4;
    const Pair E5 = U2 - 0.5 * E3, E6 = s3 * (V4 + V1), E7 = 0.5 * E4 + V2, E8 = s3 * (U1 - U4);
    const Pair E9 = E8 - E7, E10 = E5 + E6, E11 = E7 + E8, E12 = U2 + E3, E13 = E5 - E6;
    const Pair E14 = E2 - 0.5 * E12, E15 = s3 * (E4 - V2), E16 = E1 + W3, E17 = E1 - W3;
    const Pair E18 = k1 * E10 - t1 * E11, E19 = k2 * E13 + t2 * E9;
    const Pair E20 = E16 - 0.5 * E18, E21 = E17 - 0.5 * E19;
    const Pair E22 = t1r * E10 + k1r * E11, E23 = k2r * E9 - t2r * E13;
    k.c[1] = E21 + E23, k.c[2] = E14 - E15, k.c[3] = E2 + E12, k.c[4] = E20 + E22;
    k.c[5] = E14 + E15, k.c[6] = E16 + E18, k.c[7] = E17 + E19, k.c[8] = E21 - E23;
    k.c[9] = E20 - E22;
    const Pair F1 = U4d + U2d, F2 = V4d - V2d, F3 = 0.5 * F1 - U1d, F4 = s3 * (V4d + V2d);
    const Pair F5 = 0.5 * F2 + V1d, F6 = s3 * (U4d - U2d), F7 = F5 + F6, F8 = F3 - F4;
    const Pair F9 = F3 + F4, F10 = F6 - F5, F11 = P9 + 0.5 * U3d, F12 = P9 - U3d, F13 = U1d + F1;
    const Pair F14 = F12 + 0.5 * F13, F15 = s3 * (F2 - V1d);
    const Pair F16 = k4 * F8 - t4 * F7, F17 = k1 * F9 + t1 * F10;
    const Pair F18 = t4r * F8 + k4r * F7, F19 = k1r * F10 - t1r * F9;
    const Pair F20 = F11 + W3d, F21 = F11 - W3d, F22 = F20 + 0.5 * F16, F23 = F21 - 0.5 * F17;
    k.s[1] = F23 - F19, k.s[2] = Pair{} - (F14 + F15), k.s[3] = F13 - F12, k.s[4] = F22 + F18;
    k.s[5] = F14 - F15, k.s[6] = F20 - F16, k.s[7] = F17 + F21, k.s[8] = Pair{} - (F23 + F19);
    k.s[9] = F22 - F18;
  }
  std::vector<Pair> out(57);
  const auto put = [&](int k1, int m, Pair re, Pair j, int turn) {
    const Pair ij = {-j.im, j.re};
    const int t = sign > 0 ? -turn : turn;
    // 19 is 1 modulo 3 and 0 modulo 19, and 39 is the reverse, so the index has remainder k1
    // modulo 3 and m modulo 19. For k1 = m = 1 the sum 58 wraps to 1.
    out[(19 * k1 + 39 * m) % 57] = t > 0 ? re - ij : t < 0 ? re + ij : re;
  };
  const Three z = three_sums(kernel[0].x0, kernel[1].x0, kernel[2].x0);
  put(0, 0, z.y0, {}, 0), put(1, 0, z.r, z.i, 1), put(2, 0, z.r, z.i, -1);
  // Nine frequencies with six outputs each are 54, and the three above complete the 57. The mirror
  // 19 - m takes the parts of the other k1, with the turn reversed.
  for (int m = 1; m <= 9; ++m) {
    const Three c = three_sums(kernel[0].c[m], kernel[1].c[m], kernel[2].c[m]);
    const Three s = three_sums(kernel[0].s[m], kernel[1].s[m], kernel[2].s[m]);
    const Pair a = c.r - s.i, b = s.r + c.i, a2 = c.r + s.i, b2 = s.r - c.i;
    put(0, m, c.y0, s.y0, 1), put(0, 19 - m, c.y0, s.y0, -1);
    put(1, m, a, b, 1), put(1, 19 - m, a2, b2, -1);
    put(2, m, a2, b2, 1), put(2, 19 - m, a, b, -1);
  }
  std::vector<double> result;
  for (const Pair& v : out) result.insert(result.end(), {scale * v.re, scale * v.im});
  return result;
}

// SSSE3's 29 points of 58 and 59 by Rader's scheme over 4 x 7 with its stored spectrum, four of
// whose sine sums are bracketed otherwise backward: the forward transform of y is C_r + i T_r at
// the output 2^(1 - r) and C_r - i T_r at its mirror.
struct TwentyNineKernel {
  Pair y0, c[14], t[14];
};

// `backward` changes brackets only: the values are those of the forward transform for either
// setting, up to rounding, and the caller obtains the backward one by exchanging an output with
// its mirror. Passing the wrong flag therefore gives a result that is close but not equal to the
// bit.
TwentyNineKernel twenty_nine_kernel(const Pair (&y)[29], bool backward) {
  const double gr[14] = {0,
                         0.21044290248272673,
                         0.32982976629854144,
                         0.38446344209645705,
                         0.3609030660383976,
                         -0.13150502224471192,
                         0.3808412602012067,
                         0.3777140697119294,
                         0.278665300699748,
                         -0.36038750708467343,
                         -0.2987602224736465,
                         0.019970959548377305,
                         0.08413784916151357,
                         0.1800860537573993};
  const double gi[14] = {0,
                         -0.321982869836448,
                         0.19791793485411824,
                         0.012126226322052385,
                         -0.1330720128259635,
                         -0.36147698792300353,
                         -0.054028864524680406,
                         0.07274108340629193,
                         0.26515058713755174,
                         0.1344619961578877,
                         -0.24228395147216553,
                         0.38413584113980626,
                         -0.3753398540149231,
                         -0.33989439082685163};
  const double c1 = 0.6234898018587335, C2 = 0.2225209339563144, C3 = 0.9009688679024191;
  const double s1 = 0.7818314824680298, s2 = 0.9749279121818236, s3 = 0.4338837391175581;
  // The 7-point butterfly: Y0, R_f and I_f.
  struct Seven {
    Pair y0, r[4], i[4];
  };
  const auto seven = [&](Pair a0, Pair a1, Pair a2, Pair a3, Pair a4, Pair a5, Pair a6) {
    const Pair S1 = a1 + a6, S2 = a2 + a5, S3 = a3 + a4, D1 = a1 - a6, D2 = a2 - a5, D3 = a3 - a4;
    Seven b;
    b.y0 = ((S2 + S3) + S1) + a0;
    b.r[1] = ((a0 + c1 * S1) - C2 * S2) - C3 * S3;
    b.r[2] = ((a0 - C2 * S1) - C3 * S2) + c1 * S3;
    b.r[3] = ((a0 - C3 * S1) + c1 * S2) - C2 * S3;
    b.i[1] = (s1 * D1 + s2 * D2) + s3 * D3;
    b.i[2] = s2 * D1 - (s3 * D2 + s1 * D3);
    b.i[3] = (s3 * D1 - s1 * D2) + s2 * D3;
    return b;
  };
  const Pair zero{};
  // The powers of 2 modulo 29, half a cycle of them. 2^14 is -1, so the second half is 29 minus
  // the first, and the sums and differences below use each input but y[0] once.
  const int powers[14] = {1, 2, 4, 8, 16, 3, 6, 12, 24, 19, 9, 18, 7, 14};
  TwentyNineKernel k;
  Pair s[14], d[14], e[7], o[7];
  for (int q = 0; q < 14; ++q)
    s[q] = y[powers[q]] + y[29 - powers[q]], d[q] = y[powers[q]] - y[29 - powers[q]];
  for (int r = 0; r < 7; ++r) e[r] = s[r] + s[r + 7], o[r] = s[r] - s[r + 7];
  Pair cs[8], ss[7], cd[14], sd[14];
  const Seven be = seven(e[0], e[4], e[1], e[5], e[2], e[6], e[3]);
  cs[0] = be.y0, cs[4] = be.r[1], ss[4] = be.i[1], cs[6] = be.r[2], ss[6] = zero - be.i[2];
  cs[2] = be.r[3], ss[2] = zero - be.i[3];
  // The arguments follow the index 4 m modulo 14. The sequence o changes sign after seven steps,
  // so the index 8 is read as -o[1] and 12 as -o[5], while 16 comes round to o[2] with no sign.
  const Seven bo = seven(o[0], o[4], zero - o[1], zero - o[5], o[2], o[6], zero - o[3]);
  cs[7] = bo.y0, cs[3] = bo.r[1], ss[3] = zero - bo.i[1], cs[1] = bo.r[2], ss[1] = bo.i[2];
  cs[5] = bo.r[3], ss[5] = bo.i[3];
  // Here the period is 28, and d changes sign after 14 steps. P takes the indices 4 m and Q those
  // seven further on: 16 becomes -d[2], and the last index of Q, 31, is d[3] again.
  const Seven P = seven(d[0], d[4], d[8], d[12], zero - d[2], zero - d[6], zero - d[10]);
  const Seven Q = seven(d[7], d[11], zero - d[1], zero - d[5], zero - d[9], zero - d[13], d[3]);
  cd[7] = P.y0, sd[7] = zero - Q.y0;
  cd[1] = P.r[1] - Q.i[1], cd[13] = P.r[1] + Q.i[1], sd[1] = Q.r[1] + P.i[1],
  sd[13] = Q.r[1] - P.i[1];
  cd[9] = P.r[2] - Q.i[2], cd[5] = P.r[2] + Q.i[2], sd[9] = Q.r[2] + P.i[2],
  sd[5] = Q.r[2] - P.i[2];
  cd[11] = P.r[3] - Q.i[3], cd[3] = P.r[3] + Q.i[3], sd[11] = zero - (Q.r[3] + P.i[3]);
  sd[3] = P.i[3] - Q.r[3];
  k.y0 = y[0] + cs[0];
  // The first factor is 1/28, the share of the sum of the inputs that is left in every output but
  // 0. The second belongs to frequency 14, whose factor is real, so V and W are later just added
  // and subtracted.
  const Pair V = y[0] - 0.03571428571428571 * cs[0], W = 0.192327314540518 * cs[7];
  Pair G[14], H[14];
  for (int f = 1; f < 14; ++f) {
    const Pair fc = f % 2 == 0 ? cs[f / 2] : cd[f], fs = f % 2 == 0 ? ss[f / 2] : sd[f];
    G[f] = gr[f] * fc + gi[f] * fs, H[f] = gi[f] * fc - gr[f] * fs;
  }
  // The cosine parts come from the even frequencies. V - W gives those at even r and V + W those
  // at odd r, seven each; the sign pattern of A and B follows from the shift by seven places.
  for (int odd = 0; odd < 2; ++odd) {
    const Pair z = odd ? V + W : V - W;
    Pair A[4], B[4];
    for (int q = 1; q <= 3; ++q) {
      const double sg = (odd && q % 2) ? -1 : 1;
      A[q] = odd ? G[2 * q] - G[14 - 2 * q] : G[2 * q] + G[14 - 2 * q];
      B[q] = odd ? H[2 * q] + H[14 - 2 * q] : H[2 * q] - H[14 - 2 * q];
      if (sg < 0) A[q] = zero - A[q], B[q] = zero - B[q];
    }
    const Pair Z = ((A[3] + A[1]) + A[2]) + z;
    const Pair E[4] = {{},
                       ((z - C2 * A[2]) + c1 * A[1]) - C3 * A[3],
                       ((z - C3 * A[2]) - C2 * A[1]) + c1 * A[3],
                       ((z + c1 * A[2]) - C3 * A[1]) - C2 * A[3]};
    const Pair F[4] = {{},
                       (s2 * B[2] + s1 * B[1]) + s3 * B[3],
                       (s2 * B[1] - s3 * B[2]) - s1 * B[3],
                       (s3 * B[1] + s2 * B[3]) - s1 * B[2]};
    for (int rho = 1; rho <= 3; ++rho) {
      if (odd) {
        k.c[7 - 2 * rho] = E[rho] + F[rho], k.c[7 + 2 * rho] = E[rho] - F[rho];
      } else {
        k.c[2 * rho] = E[rho] - F[rho], k.c[14 - 2 * rho] = E[rho] + F[rho];
      }
    }
    k.c[odd ? 7 : 0] = Z;
  }
  {
    const Pair z = H[7];
    const Pair A1 = H[5] + H[9], A2 = H[3] + H[11], A3 = H[1] + H[13];
    const Pair B1 = G[5] - G[9], B2 = G[3] - G[11], B3 = G[1] - G[13];
    // Both forms hold the same terms and differ in when z joins the sum. The choice follows the
    // direction of the caller's transform, as does that of E3 below and of three sine sums in the
    // next block.
    const Pair E1 =
        backward ? ((c1 * A1 + z) - C3 * A3) - C2 * A2 : ((c1 * A1 - C3 * A3) + z) - C2 * A2;
    const Pair E2 = ((z - C2 * A1) + c1 * A3) - C3 * A2;
    const Pair E3 =
        backward ? z + ((c1 * A2 - C2 * A3) - C3 * A1) : (z - C3 * A1) + (c1 * A2 - C2 * A3);
    const Pair F1 = s1 * B1 + (s2 * B2 + s3 * B3);
    const Pair F2 = (s2 * B1 - s1 * B3) - s3 * B2;
    const Pair F3 = (s3 * B1 + s2 * B3) - s1 * B2;
    k.t[0] = ((z + A1) + A3) + A2;
    k.t[2] = zero - (E1 - F1), k.t[12] = E1 + F1;
    k.t[4] = E2 - F2, k.t[10] = zero - (E2 + F2);
    k.t[6] = zero - (E3 - F3), k.t[8] = E3 + F3;
  }
  {
    const Pair z = G[7];
    Pair R[6], R2[6];
    // The tables are indexed by the odd f = 1, 3, 5 and give the turn of each pair of frequencies
    // f, 14 - f. The sizes are again the 7-point constants, as a 28th of a turn is a quarter turn
    // less three 14ths.
    const double sn[6] = {0, C2, 0, c1, 0, C3}, cn[6] = {0, s2, 0, s1, 0, s3};
    for (const int f : {1, 3, 5}) {
      const Pair u = G[f] + G[14 - f], v = H[f] - H[14 - f];
      R[f] = sn[f] * u - cn[f] * v, R2[f] = sn[f] * v + cn[f] * u;
    }
    const Pair A1 = R[5], A2 = R[3], A3 = R[1], B1 = R2[5], B2 = R2[3], B3 = R2[1];
    const Pair E1 = ((c1 * A1 + z) - C3 * A3) - C2 * A2;
    const Pair E2 = (c1 * A3 + (z - C2 * A1)) - C3 * A2;
    const Pair E3 = c1 * A2 + (z - (C3 * A1 + C2 * A3));
    const Pair F1 = backward ? s1 * B1 + (s2 * B2 + s3 * B3) : (s1 * B1 + s3 * B3) + s2 * B2;
    const Pair F2 = backward ? (s2 * B1 - s1 * B3) - s3 * B2 : s2 * B1 - (s3 * B2 + s1 * B3);
    const Pair F3 = (s3 * B1 + s2 * B3) - s1 * B2;
    k.t[13] = (A1 + z) + (A3 + A2);
    k.t[11] = zero - (E1 - F1), k.t[1] = E1 + F1;
    k.t[9] = E2 - F2, k.t[3] = zero - (E2 + F2);
    k.t[7] = zero - (E3 - F3), k.t[5] = E3 + F3;
  }
  return k;
}

// SSSE3's 58 as 29 x 2: the two kernels, then the 2-point steps.
std::vector<double> fifty_eight_model(const std::vector<double>& in, int sign, double scale) {
  const bool backward = sign > 0;
  TwentyNineKernel kernel[2];
  for (int j = 0; j < 2; ++j) {
    Pair y[29];
    for (int m = 0; m < 29; ++m) {
      // Input n is split by parity and by its remainder modulo 29. For j = 1 and m = 15 the index
      // 29 + 30 = 59 wraps to 1.
      const int n = (29 * j + 2 * m) % 58;
      y[m] = {in[2 * n], in[2 * n + 1]};
    }
    kernel[j] = twenty_nine_kernel(y, backward);
  }
  std::vector<Pair> out(58);
  out[0] = kernel[0].y0 + kernel[1].y0;
  out[29] = kernel[0].y0 - kernel[1].y0;
  // The powers 2^(1 - r) modulo 29: 2, 1, then 15, the inverse of 2, and its powers. Each list
  // entry and 29 minus it are two outputs, so the fourteen cover 1 ... 28.
  const int outputs[14] = {2, 1, 15, 22, 11, 20, 10, 5, 17, 23, 26, 13, 21, 25};
  for (int r = 0; r < 14; ++r) {
    const Pair cp = kernel[0].c[r] + kernel[1].c[r], cm = kernel[0].c[r] - kernel[1].c[r];
    const Pair tp = kernel[0].t[r] + kernel[1].t[r], tm = kernel[0].t[r] - kernel[1].t[r];
    const Pair itp = {-tp.im, tp.re}, itm = {-tm.im, tm.re};
    // Forward Y_m = C + i T; the even output of each residue takes the sum, the odd one the
    // difference.
    for (const int m : {outputs[r], 29 - outputs[r]}) {
      const bool plus = (m == outputs[r]) != backward;
      // Both outputs have remainder m modulo 29, and adding 29 changes the parity. For m = 15 the
      // even output is 44 and the odd one 15.
      const int even = m % 2 == 0 ? m : m + 29, odd = m % 2 ? m : m + 29;
      out[even] = plus ? cp + itp : cp - itp;
      out[odd] = plus ? cm + itm : cm - itm;
    }
  }
  std::vector<double> result;
  for (const Pair& v : out) result.insert(result.end(), {scale * v.re, scale * v.im});
  return result;
}

// SSSE3's and SSE4.2's 59 by Rader's scheme, generator 2, over 2 x 29: the classes of the quadratic
// residues through the 29-point kernel, the products by the stored beta_k, then the cosine and
// the sine half each by a 29-point synthesis through 4 x 7 with its own brackets.
std::vector<double> fifty_nine_model(const std::vector<double>& in, int sign, double scale) {
  const bool backward = sign > 0;
  const double beta[29][2] = {{0, 0},
                              {-0.014845190038075134, -0.2644507481861327},
                              {+0.2611422483574161, -0.04426402609688462},
                              {+0.25083970924567406, -0.08505303139228909},
                              {-0.015691052751184438, +0.2644019076085336},
                              {-0.023058796224324742, +0.2638614594823524},
                              {+0.06754835352935297, +0.25610895692838537},
                              {+0.25249265337152255, -0.08001273571676068},
                              {+0.23859359538946387, +0.11501162603233099},
                              {-0.06383237638193792, -0.25706031511866345},
                              {+0.11074515450157832, +0.24060359232125686},
                              {-0.2162916732246016, +0.15288063964143472},
                              {-0.24939428176067607, +0.08920241088977592},
                              {-0.11725683642615763, +0.23749823619303234},
                              {-0.13329431386769708, +0.22888251085220943},
                              {-0.26378234639543113, -0.023946849763439422},
                              {+0.23880474209212849, -0.1145725666893432},
                              {+0.21011756140704385, +0.16126124231144046},
                              {+0.23429573625085454, -0.12353172004850393},
                              {+0.23774237996884026, -0.11676103224202655},
                              {-0.154106297692529, +0.21542011720118795},
                              {+0.12971483875829218, +0.2309299428168254},
                              {+0.20555395406945343, +0.16703936616823298},
                              {-0.0487750221655463, -0.26033742546207683},
                              {-0.26473942475012313, -0.008222825940389228},
                              {+0.2353325647994437, +0.12154489634858212},
                              {+0.22141298009672883, +0.14536461098959944},
                              {-0.25925932295435394, -0.05421421718259891},
                              {+0.2507047860557156, +0.08544991592874651}};
  const double g[14][2] = {{0, 0},
                           {+0.2768145884649086, +0.26708213584302615},
                           {+0.21129297752958615, -0.3214256699769812},
                           {+0.2930250444422039, -0.24918970083675968},
                           {+0.32905927019721765, -0.19919633623825486},
                           {+0.2686216218174917, +0.27532091814028575},
                           {+0.13741940099767347, -0.3592702212860259},
                           {-0.07274108340629193, -0.3777140697119294},
                           {-0.32051157130472296, -0.21267702351981232},
                           {+0.03522020665088202, +0.3830387979264483},
                           {+0.37569917287106025, +0.08251857474211784},
                           {-0.25511870438911255, +0.2878778045356918},
                           {+0.08704827659303983, -0.37467556794599116},
                           {-0.09993730310946128, -0.3714454456857386}};
  const double c1 = 0.6234898018587335, C2 = 0.2225209339563144, C3 = 0.9009688679024191;
  const double s1 = 0.7818314824680298, s2 = 0.9749279121818236, s3 = 0.4338837391175581;
  const Pair zero{};
  const auto at = [&](int n) { return Pair{in[2 * n], in[2 * n + 1]}; };
  // Steps 1 and 2: the classes and their kernels.
  Pair y[29], v[29];
  // p runs through the powers of 4 modulo 59: 1, 4, 16, 64 - 59 = 5 and so on, 29 squares. Their
  // negatives are the other 29 nonzero values, so y and v take every input but x_0 once.
  for (int t = 0, p = 1; t < 29; ++t, p = p * 4 % 59) y[t] = at(p), v[t] = at(59 - p);
  // Both kernels take the forward brackets, whatever the direction of the whole transform: the
  // direction enters with the products below.
  const TwentyNineKernel ky = twenty_nine_kernel(y, false), kv = twenty_nine_kernel(v, false);
  const int m_of[14] = {2, 1, 15, 22, 11, 20, 10, 5, 17, 23, 26, 13, 21, 25};
  // Steps 3 to 5.
  const Pair D = ky.y0 + kv.y0, E = ky.y0 - kv.y0;
  Pair Fc[29], Fs[29];
  for (int r = 0; r < 14; ++r) {
    const Pair cp = ky.c[r] + kv.c[r], cm = ky.c[r] - kv.c[r];
    const Pair tp = ky.t[r] + kv.t[r], tm = ky.t[r] - kv.t[r];
    for (const int k : {m_of[r], 29 - m_of[r]}) {
      // The even frequencies of the 58-point transform take the sum of the two kernels and the odd
      // ones their difference. The sine part changes sign between k and 29 - k.
      Fc[k] = k % 2 == 0 ? cp : cm;
      const Pair t = k % 2 == 0 ? tp : tm;
      Fs[k] = k == m_of[r] ? zero - t : t;
    }
  }
  // The factor is 1/58, the share of D that is left in each output but 0, where D itself is added.
  const Pair M = at(0) - 0.017241379310344827 * D;
  Pair G[29], H[29];
  for (int k = 1; k <= 28; ++k) {
    // With b negated, the backward G has the same value as the forward one and H the opposite
    // value. The two are still written apart, so that each direction adds or subtracts in the
    // codelet's own order.
    const double a = beta[k][0], b = backward ? -beta[k][1] : beta[k][1];
    if (backward) {
      G[k] = a * Fc[k] - b * Fs[k], H[k] = b * Fc[k] + a * Fs[k];
    } else {
      G[k] = a * Fc[k] + b * Fs[k], H[k] = b * Fc[k] - a * Fs[k];
    }
  }
  const Pair W = (backward ? 0.13243354737704496 : -0.13243354737704496) * E;
  // Step 9, with the exceptions of step 10 by kernel and direction.
  struct F7 {
    Pair r0, r[4], i[4];
  };
  // Which of the F7 rows a, b, r, i and of the CR7 rows take other brackets.
  const auto f7 = [&](const Pair(&z)[7], const char* alt) {
    const Pair T1 = z[1] + z[6], T2 = z[2] + z[5], T3 = z[3] + z[4];
    const Pair U1 = z[1] - z[6], U2 = z[2] - z[5], U3 = z[3] - z[4];
    const auto has = [&](const char* what) { return std::strstr(alt, what) != nullptr; };
    F7 f;
    f.r0 = has("R0i")   ? ((T1 + T2) + z[0]) + T3
           : has("R0r") ? (T1 + z[0]) + (T2 + T3)
                        : ((T2 + T3) + T1) + z[0];
    f.r[1] = ((z[0] + c1 * T1) - C2 * T2) - C3 * T3;
    f.r[2] =
        has("R2") ? (z[0] - (C2 * T1 + C3 * T2)) + c1 * T3 : ((z[0] - C2 * T1) - C3 * T2) + c1 * T3;
    f.r[3] =
        has("R3") ? (z[0] - C3 * T1) + (c1 * T2 - C2 * T3) : ((z[0] - C3 * T1) + c1 * T2) - C2 * T3;
    f.i[1] = has("I1") ? s1 * U1 + (s2 * U2 + s3 * U3) : (s1 * U1 + s2 * U2) + s3 * U3;
    f.i[2] = has("I2") ? (s2 * U1 - s3 * U2) - s1 * U3 : s2 * U1 - (s3 * U2 + s1 * U3);
    f.i[3] = has("I3") ? s3 * U1 + (s2 * U3 - s1 * U2) : (s3 * U1 - s1 * U2) + s2 * U3;
    return f;
  };
  // The marks for one synthesis: one string for each of its four 7-point butterflies, and four
  // more for the closing rows, chosen by u1.
  struct Brackets {
    const char *a, *b, *r, *i, *cr[4];
  };
  const auto synthesis = [&](Pair w, const Pair(&Wc)[15], const Pair(&Ws)[15], const Brackets& alt,
                             Pair(&c)[29]) {
    const int kappa[14] = {1, 15, 22, 11, 20, 10, 5, 17, 23, 26, 13, 21, 25, 27};
    Pair zc[28], zs[28];
    for (int s = 0; s < 28; ++s) {
      // The parts are given for 1 ... 14. A larger k is folded to 29 - k, where the cosine part is
      // the same and the sine part changes sign: the third entry, 22, reads Wc[7] and -Ws[7].
      const int k = s < 14 ? kappa[s] : 29 - kappa[s - 14];
      zc[s] = k <= 14 ? Wc[k] : Wc[29 - k];
      zs[s] = k <= 14 ? Ws[k] : zero - Ws[29 - k];
    }
    Pair a[7], b[7];
    for (int q = 0; q < 7; ++q) a[q] = zc[q] + zc[q + 7], b[q] = zc[q] - zc[q + 7];
    Pair Kc[15], Ks[15];
    const F7 fa = f7({a[0], a[2], a[4], a[6], a[1], a[3], a[5]}, alt.a);
    Kc[0] = fa.r0;
    Kc[12] = fa.r[1], Ks[12] = fa.i[1];
    Kc[4] = fa.r[2], Ks[4] = zero - fa.i[2];
    Kc[8] = fa.r[3], Ks[8] = fa.i[3];
    const F7 fb = f7({b[0], b[2], b[4], b[6], zero - b[1], zero - b[3], zero - b[5]}, alt.b);
    Kc[14] = fb.r0;
    Kc[2] = fb.r[1], Ks[2] = zero - fb.i[1];
    Kc[10] = fb.r[2], Ks[10] = fb.i[2];
    Kc[6] = fb.r[3], Ks[6] = zero - fb.i[3];
    // (cos, sin) of 2 pi sigma / 28.
    const double cs[7][2] = {{1, 0}, {s2, C2}, {C3, s3}, {s1, c1}, {c1, s1}, {s3, C3}, {C2, s2}};
    Pair tr[7], ti[7];
    tr[0] = zs[0], ti[0] = zero - zs[7];
    for (int q = 1; q < 7; ++q) {
      tr[q] = cs[q][0] * zs[q] - cs[q][1] * zs[q + 7];
      ti[q] = zero - (cs[q][1] * zs[q] + cs[q][0] * zs[q + 7]);
    }
    const F7 fr = f7(tr, alt.r), fi = f7(ti, alt.i);
    Kc[1] = zero - fi.r0, Ks[1] = fr.r0;
    const int plus[4] = {0, 5, 9, 13}, minus[4] = {0, 3, 7, 11};
    for (int f = 1; f <= 3; ++f) {
      Kc[plus[f]] = fr.i[f] - fi.r[f], Ks[plus[f]] = fr.r[f] + fi.i[f];
      Kc[minus[f]] = fr.i[f] + fi.r[f], Ks[minus[f]] = fr.r[f] - fi.i[f];
    }
    c[0] = w + Kc[0];
    const Pair Q0 = w - 0.03571428571428571 * Kc[0], Q14 = 0.192327314540518 * Kc[14];
    Pair Qc[14], Qs[14];
    for (int k = 1; k <= 13; ++k) {
      // Negating the odd factors reverses the direction of the 29-point transform, because 2^14 is
      // -1 modulo 29. The even factors stay as they are.
      const double gs = backward && k % 2 ? -1 : 1, gr = gs * g[k][0], gi = gs * g[k][1];
      Qc[k] = gr * Kc[k] - gi * Ks[k], Qs[k] = gi * Kc[k] + gr * Ks[k];
    }
    const Pair Qp = Q0 + Q14, Qm = Q0 - Q14;
    // The rows say where the seven results of each u1 go. Together they name each of 1 ... 28
    // once; c[0] has been set above.
    const int table[4][7] = {{1, 25, 7, 16, 20, 23, 24},
                             {17, 19, 3, 11, 21, 14, 2},
                             {28, 4, 22, 13, 9, 6, 5},
                             {12, 10, 26, 18, 8, 15, 27}};
    for (int u1 = 0; u1 < 4; ++u1) {
      const Pair z = u1 == 0   ? Qp + Qc[7]
                     : u1 == 1 ? Qm - Qs[7]
                     : u1 == 2 ? Qp - Qc[7]
                               : Qm + Qs[7];
      // Q_n times (-i)^(u1 (n mod 4)), then the bracket with the conjugate of the second.
      const auto turned = [&](int n) {
        const Pair q{Qc[n].re, Qc[n].im}, p{Qs[n].re, Qs[n].im};
        switch (u1 * (n % 4) % 4) {
          case 0: return std::pair{q, p};
          case 1: return std::pair{p, zero - q};
          case 2: return std::pair{zero - q, zero - p};
          default: return std::pair{zero - p, q};
        }
      };
      // Re and Im of [Q_n w_n + conj(Q_m w_m)], one addition or subtraction of two values each.
      const auto bracket = [&](int n, int m) {
        const auto [xr, xi] = turned(n);
        const auto [yr, yi] = turned(m);
        return std::pair{xr + yr, xi - yi};
      };
      Pair A[4], B[4];
      // Each j joins four frequencies: for j = 1 they are 2 and 12, then 9 and 5. The three values
      // of j use 1 ... 13 without 7, which has entered through z.
      for (int j = 1; j <= 3; ++j) {
        const int k = 2 * j;
        const auto [r1, i1] = bracket(k, 14 - k);
        const auto [r2, i2] = bracket(k + 7, 7 - k);
        A[j] = r1 + r2, B[j] = i1 + i2;
      }
      const bool other = std::strstr(alt.cr[u1], "Z") != nullptr;
      const bool e2 = std::strstr(alt.cr[u1], "E2") != nullptr;
      const bool f = std::strstr(alt.cr[u1], "F") != nullptr;
      const Pair Z = other ? (A[3] + A[1]) + (A[2] + z) : ((A[3] + A[1]) + A[2]) + z;
      const Pair E1 = ((z - C2 * A[2]) + c1 * A[1]) - C3 * A[3];
      const Pair E2 = e2 ? (z - (C2 * A[1] + C3 * A[2])) + c1 * A[3]
                         : ((z - C3 * A[2]) - C2 * A[1]) + c1 * A[3];
      const Pair E3 = ((z + c1 * A[2]) - C3 * A[1]) - C2 * A[3];
      const Pair F1 = (s2 * B[2] + s1 * B[1]) + s3 * B[3];
      const Pair F2 = f ? (s2 * B[1] - s1 * B[3]) - s3 * B[2] : (s2 * B[1] - s3 * B[2]) - s1 * B[3];
      const Pair F3 = f ? (s3 * B[1] - s1 * B[2]) + s2 * B[3] : (s3 * B[1] + s2 * B[3]) - s1 * B[2];
      const Pair row[7] = {Z, E1 - F1, E1 + F1, E2 - F2, E2 + F2, E3 - F3, E3 + F3};
      for (int e = 0; e < 7; ++e) c[table[u1][e]] = row[e];
    }
  };
  Pair Wc[15], Ws[15], Vc[15], Vs[15];
  // The even frequencies serve the cosine synthesis and the odd ones the sine synthesis, read from
  // 27 down to 1. H takes the cosine place there and G the sine place, which stands for the factor
  // i that is put back when the outputs are written.
  for (int kappa = 1; kappa <= 14; ++kappa) {
    Wc[kappa] = G[2 * kappa], Ws[kappa] = H[2 * kappa];
    Vc[kappa] = H[29 - 2 * kappa], Vs[kappa] = G[29 - 2 * kappa];
  }
  const Brackets cosine{"", "", "", "R0i R3", {"", "", "", "F"}};
  // The sine half has its own brackets in each direction, while the cosine half uses one set for
  // both.
  const Brackets sine = backward ? Brackets{"I2", "", "", "I2", {"", "", "", "F"}}
                                 : Brackets{"", "I2 I3", "R0r R2", "I1 I2", {"F", "", "", "Z E2"}};
  Pair cU[29], cV[29];
  synthesis(M, Wc, Ws, cosine, cU);
  synthesis(W, Vc, Vs, sine, cV);
  // Step 8.
  std::vector<Pair> out(59);
  out[0] = at(0) + D;
  // j runs through the powers of 30, the inverse of 2 modulo 59, so that 29 steps with their
  // mirrors reach all outputs but 0. The sine half changes sign with each step, hence the test of
  // the parity of rho.
  for (int rho = 0, j = 1; rho < 29; ++rho, j = j * 30 % 59) {
    const Pair T{-cV[rho].im, cV[rho].re};
    out[j] = rho % 2 == 0 ? cU[rho] + T : cU[rho] - T;
    out[59 - j] = rho % 2 == 0 ? cU[rho] - T : cU[rho] + T;
  }
  std::vector<double> result;
  for (const Pair& x : out) result.insert(result.end(), {scale * x.re, scale * x.im});
  return result;
}

TEST(SmallCodelets, SsseThreeFollowsItsOrderToTheBit) {
  if (!processor_runs(Variant::v5)) GTEST_SKIP() << "no SSSE3";
  const DftSmallCodeletTable& table = *small_codelet_table.of(Variant::v5);
  struct Case {
    int n;
    std::vector<double> (*model)(const std::vector<double>&, int, double);
  };
  // The models share one signature, so a further length needs just its row here. Three seeds give
  // more chances to meet an input for which a changed bracket really alters a bit; many inputs
  // round to the same value in either order.
  for (const Case& c :
       {Case{51, fifty_one_model}, Case{52, fifty_two_model}, Case{53, fifty_three_model},
        Case{54, fifty_four_model}, Case{57, fifty_seven_model}, Case{58, fifty_eight_model},
        Case{59, fifty_nine_model}}) {
    DftDescriptor d = scaled(0.75, 1.25);
    for (const unsigned seed : {1, 2, 3}) {
      const std::vector<double> in = zor::test::random_values<double>(2 * c.n, seed);
      for (const int sign : {-1, 1}) {
        const std::vector<double> out =
            run(sign < 0 ? table.forward(c.n) : table.backward(c.n), in, d);
        const std::vector<double> model = c.model(in, sign, sign < 0 ? 0.75 : 1.25);
        for (int k = 0; k < c.n; ++k) {
          EXPECT_EQ(out[2 * k], model[2 * k]) << c.n << ": k = " << k << ", sign " << sign;
          EXPECT_EQ(out[2 * k + 1], model[2 * k + 1]) << c.n << ": k = " << k << ", sign " << sign;
        }
      }
    }
  }
}

// SSE4.2's 58 and 59 are SSSE3's networks on the same constants: 59's description leaves the
// brackets of the syntheses free and fixes the rest as SSSE3's does.
TEST(SmallCodelets, SseFourTwoTakesTheSameFiftyEightAndFiftyNine) {
  if (!processor_runs(Variant::v4)) GTEST_SKIP() << "no SSE4.2";
  const DftSmallCodeletTable& table = *small_codelet_table.of(Variant::v4);
  DftDescriptor d = scaled(0.75, 1.25);
  for (const auto& [n, model] :
       {std::pair{58, &fifty_eight_model}, std::pair{59, &fifty_nine_model}}) {
    for (const unsigned seed : {4, 5}) {
      const std::vector<double> in = zor::test::random_values<double>(2 * n, seed);
      for (const int sign : {-1, 1}) {
        const std::vector<double> out = run(sign < 0 ? table.forward(n) : table.backward(n), in, d);
        // This compares the whole buffer by its bits, so even the sign of a zero must agree, where
        // the loop of the test before accepts either zero.
        EXPECT_TRUE(zor::test::same_bits(out, model(in, sign, sign < 0 ? 0.75 : 1.25)))
            << n << ", sign " << sign;
      }
    }
  }
}

// 59 runs its residues and their negatives through the same 29-point steps, 41 joins x_j and
// x_(41-j) in the first butterflies of its 8-point transforms, as SSE4.2's and SSSE3's 29 and
// SSE4.2's 37 do in their 4-point ones, and AVX2's 29, 31, 37 and 47 keep the halves of their
// pair sums and differences apart through their factored inverses, so an even input (x_(n-j) = x_j)
// gives X_(n-k) = X_k exactly and an odd one (x_0 = 0, x_(n-j) = -x_j) gives X_0 = 0 and
// X_(n-k) = -X_k, on every variant that takes them so.
TEST(SmallCodelets, RaderPrimesKeepEvenAndOddInputsExact) {
  struct Case {
    int n;
    std::vector<Variant> variants;
  };
  // The lists are part of the claim: a variant missing for some length is not expected to keep the
  // symmetry exactly, since it may round mirrored inputs along different paths.
  const Case cases[] = {
      {41, {Variant::v2, Variant::v3, Variant::v4, Variant::v5, Variant::v6}},
      {59, {Variant::v2, Variant::v3, Variant::v4, Variant::v5}},
      {29, {Variant::v2, Variant::v4, Variant::v5}},
      {31, {Variant::v2}},
      {37, {Variant::v2, Variant::v3, Variant::v4, Variant::v5, Variant::v6}},
      {47, {Variant::v2}},
  };
  for (const Case& c : cases) {
    const int n = c.n;
    for (const Variant v : c.variants) {
      if (!processor_runs(v)) continue;
      const DftSmallCodeletTable& table = *small_codelet_table.of(v);
      for (const int parity : {1, -1}) {
        std::vector<double> in = zor::test::random_values<double>(2 * n, 7);
        // An odd sequence needs x_0 = 0, as it must be its own negative.
        if (parity < 0) in[0] = in[1] = 0;
        // The upper half is copied from the lower one, for n = 29 the inputs 15 ... 28 from 14 ...
        // 1. The factor is 1 or -1, so the copy is exact.
        for (int j = (n + 1) / 2; j < n; ++j) {
          in[2 * j] = parity * in[2 * (n - j)], in[2 * j + 1] = parity * in[2 * (n - j) + 1];
        }
        DftDescriptor d = scaled(0.5, 2.0);
        for (DftKernel1D* codelet : {table.forward(n), table.backward(n)}) {
          SCOPED_TRACE(testing::Message() << name_of(v) << " n = " << n << " parity " << parity);
          const std::vector<double> out = run(codelet, in, d);
          if (parity < 0) EXPECT_TRUE(out[0] == 0 && out[1] == 0);
          for (int k = 1; k < n; ++k) {
            EXPECT_EQ(out[2 * (n - k)], parity * out[2 * k]) << "k = " << k;
            EXPECT_EQ(out[2 * (n - k) + 1], parity * out[2 * k + 1]) << "k = " << k;
          }
        }
      }
    }
  }
}

// AVX's 47 transforms its residues u_n = x(25^n) and its non-residues v_n = x(-25^n) by 23 points
// each before their sums and differences, and a 23-point transform starts from its pair sums and
// differences z_n +- z_(23-n). With u_22 = x_32 = 1, v_22 = x_15 = -1 and v_1 = x_22 far below
// them, v_1 vanishes in its pairs: the sums of the two transforms are exactly zero, and so are the
// real parts of every output, the sine parts being real. Summed before the transforms, u_1 + v_1
// would reach the cosine parts.
TEST(SmallCodelets, AvxFortySevenTransformsResiduesBeforeTheirSums) {
  if (!processor_runs(Variant::v3)) GTEST_SKIP() << "no AVX";
  const DftSmallCodeletTable& table = *small_codelet_table.of(Variant::v3);
  std::vector<double> in(2 * 47, 0.0);
  // With 25 as generator, 32 is 25^22, as 25 x 32 = 800 = 17 x 47 + 1, and 15 is its negative. 22
  // is -25, so it is v_1, which is paired with v_22. The sum -1 + 2^-60 rounds to -1, far below
  // half a unit, and the small input leaves no trace.
  in[2 * 32] = 1, in[2 * 15] = -1, in[2 * 22] = 0x1p-60;
  DftDescriptor d = scaled(0.5, 2.0);
  for (DftKernel1D* codelet : {table.forward(47), table.backward(47)}) {
    const std::vector<double> out = run(codelet, in, d);
    for (int k = 0; k < 47; ++k) EXPECT_EQ(out[2 * k], 0.0) << "k = " << k;
  }
}

// AVX's 13-point kernels, of the roots w, w^2 and w^3 that 13, 26 and 39 read: kappa(u) within
// 2e-16 of 2 K(u) = (1 / 6) sum_t w^(r 2^t) exp(-2 pi i t u / 12) (K(6) at u = 6), and at u = 3
// the pair that AVX stores once for all of them, 0.57514072947400308 and 0.174138601152136, with
// its signs.
TEST(SmallCodelets, AvxThirteenPointKernelsShareTheirStoredPair) {
  constexpr double a = 0.57514072947400308, b = 0.174138601152136;
  struct Expected {
    int n, offset, root;
    double real3, imaginary3;
  };
  const long double pi = 3.141592653589793238462643383279502884L;
  for (const Expected& e :
       {Expected{13, 0, 1, -a, -b}, Expected{26, 1, 2, b, -a}, Expected{39, 4, 3, -a, -b}}) {
    SCOPED_TRACE(testing::Message() << "n = " << e.n);
    const v6::ThirteenKernel kernel = v6::avx_thirteen_kernel(e.n);
    EXPECT_EQ(kernel.offset, e.offset);
    for (int u = 1; u <= 6; ++u) {
      long double re = 0, im = 0;
      for (int t = 0, power = 1; t < 12; ++t, power = power * 2 % 13) {
        // The product is reduced modulo 13 before the division, which keeps the angle small and
        // its rounding error in long double far below the bound of the comparison.
        const long double angle = -2 * pi * (e.root * power % 13) / 13 - 2 * pi * t * u / 12;
        re += std::cos(angle), im += std::sin(angle);
      }
      const long double scale = u == 6 ? 12 : 6;
      EXPECT_NEAR(kernel.real[u], static_cast<double>(re / scale), 2e-16) << "u = " << u;
      if (u < 6) {
        EXPECT_NEAR(kernel.imaginary[u], static_cast<double>(im / scale), 2e-16) << "u = " << u;
      }
    }
    // The stored pair is compared exactly, signs included, where the other values need to be near:
    // a separately rounded copy for one of the three lengths would pass the bound above and fail
    // here.
    EXPECT_EQ(kernel.real[3], e.real3);
    EXPECT_EQ(kernel.imaginary[3], e.imaginary3);
  }
}

// The operations that SSE2's descriptions budget, counted on the networks themselves.
TEST(SmallCodelets, KeepTheirOperationBudgets) {
  for (const SmallCodeletCase& c : small_codelet_cases()) {
    // A row with no additions has no fixed budget, as the list of cases defines it.
    if (c.sse2_additions == 0) continue;
    const OperationCount count = v6::small_network_operations(c.n);
    EXPECT_EQ(count.multiplications + c.n, c.sse2_multiplications) << "n = " << c.n;
    EXPECT_EQ(count.additions, c.sse2_additions) << "n = " << c.n;
  }
  // SSE4.2's and AVX's 13, 26 and 39 (82, 164 and 298 real products, 180, 412 and 696 real sums:
  // a 13-point transform each 41 and 78 besides its output pairs), 51, 52 and 57, and SSE4.2's and
  // SSSE3's 61 and 62, the scale left out.
  struct Budget {
    int n, multiplications, additions;
  };
  // These budgets are those of the first list with the n products of the scale taken off: 51 has
  // 253 there and 202 here, and 62 has 446 and 384. The additions agree as they stand.
  for (const Budget& b :
       {Budget{13, 41, 90}, Budget{26, 82, 206}, Budget{39, 149, 348}, Budget{51, 202, 504},
        Budget{52, 164, 464}, Budget{57, 362, 660}, Budget{61, 417, 822}, Budget{62, 384, 754}}) {
    const OperationCount count = v6::correlation_operations(b.n);
    EXPECT_EQ(count.multiplications, b.multiplications) << "n = " << b.n;
    EXPECT_EQ(count.additions, b.additions) << "n = " << b.n;
  }
  // 63, one network on every variant: a 7-point group takes 18 products and 24 sums, a 9-point
  // row 20 and 32 (sqrt(3)/2 of bin 3 included), crossing the rows 48 sums, the pairs 62.
  const OperationCount sixty_three = v6::small_network_operations(63);
  // That is 162 + 140 = 302 products, and with the 63 of the scale the 365 of the list. The sums
  // are 216 + 224 + 48 + 62 = 550.
  EXPECT_EQ(sixty_three.multiplications, 9 * 18 + 7 * 20);
  EXPECT_EQ(sixty_three.additions, 9 * 24 + 7 * 32 + 48 + 62);
}

// The 58- and 59-point networks of AVX, SSE4.2 and SSSE3 against the counts that their
// descriptions give, the output pairs included and the scale left out: AVX's 58 two 29-point
// kernels of 210 products and 306 sums and 114 sums to join them; 59 978 products and 1410 sums.
TEST(SmallCodelets, FiftyEightAndFiftyNineCountTheirOperations) {
  using v6::TwentyNineSteps;
  // Two kernels give 2 x 210 = 420 products and 2 x 306 = 612 sums, and the 114 joining sums bring
  // these to 726.
  const OperationCount turned58 = v6::fifty_eight_operations(true);
  EXPECT_EQ(turned58.multiplications, 420);
  EXPECT_EQ(turned58.additions, 726);
  // The two kinds of 29-point step differ inside but must come to the same totals, so one pair of
  // numbers serves both. The printed number is the enumerator's value and tells which one failed.
  for (const TwentyNineSteps steps :
       {TwentyNineSteps::by_sevens, TwentyNineSteps::turned_correlations}) {
    const OperationCount count = v6::fifty_nine_operations(steps);
    EXPECT_EQ(count.multiplications, 978) << static_cast<int>(steps);
    EXPECT_EQ(count.additions, 1410) << static_cast<int>(steps);
  }
}

}  // namespace
}  // namespace zor::dft::test
