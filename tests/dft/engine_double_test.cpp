// The double complex plan-node engine with codelets of its own: scalar models written from the
// codelets' contracts, so that the tree, its estimates, its twiddle tables and its executors are
// checked apart from the real codelets.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <numbers>
#include <utility>
#include <vector>

#include "dft/engine/double_plan.h"
#include "dft/engine/double_planset.h"
#include "dft/interface/allocation.h"

namespace zor::dft::test {
namespace {

using Complex = std::complex<long double>;

// The unscaled transform of the points, e^(-2 pi i jk / R) forward, rounded to double.
void transform(DftZ* points, int radix, DftDirection direction) {
  // The sign is the sole difference between the directions. No division by the radix follows in
  // either, so a forward and then a backward pass gives the radix times the input.
  const long double sign = direction == DftDirection::forward ? -1 : 1;
  // The points are copied first because the results overwrite them, and each output needs the
  // whole input.
  std::vector<Complex> x(radix);
  for (int j = 0; j < radix; ++j) x[j] = {points[j].re, points[j].im};
  for (int k = 0; k < radix; ++k) {
    Complex sum = 0;
    for (int j = 0; j < radix; ++j) {
      // Taking j * k modulo the radix keeps the angle below one full turn, so no accuracy is lost
      // in reducing a large one. For radix 5, j = 3 and k = 4 give 12 % 5 = 2, an angle of two
      // fifths of a turn.
      const long double angle =
          sign * 2 * std::numbers::pi_v<long double> * ((j * k) % radix) / radix;
      sum += x[j] * Complex{std::cos(angle), std::sin(angle)};
    }
    points[k] = {static_cast<double>(sum.real()), static_cast<double>(sum.imag())};
  }
}

// Point p by record (k, p) of a table, as the twiddle codelets multiply.
DftZ twiddled(DftZ z, const double* table, int radix, int k, int p) {
  // A record is four doubles, and a row holds radix - 1 of them because point 0 has no factor. For
  // radix 4, k = 2 and p = 3 the record starts at double 4 * (3 * 2 + 2) = 32. p must therefore be
  // at least 1.
  const double* w = table + 4 * ((radix - 1) * k + p - 1);
  // With the record {c, c, -s, s} that the table test expects, this is z times c + i s: re * c -
  // im * s and im * c + re * s.
  return {z.re * w[0] + z.im * w[2], z.im * w[1] + z.re * w[3]};
}

// The highest scratch-arena top that a codelet was called with.
std::byte* high_water = nullptr;
// Each model codelet calls this before its loop, so a call with a count of zero is recorded too.
// The mark only rises; expect_transforms resets it to null before each slice.
void note(DftArenaTop* workspace) {
  if (*workspace > high_water) high_water = *workspace;
}

// The models gather one group of points into a local array, transform it there and scatter it to
// the destination. Because a group is read whole before its first write, the same pattern serves
// in-place calls. Offsets, strides and distances count complex elements, not bytes.
template <int Radix, DftDirection D>
struct Models {
  static DftStatus notw_ip(const DftStageNode* s, DftZ* data, DftArenaTop* w, std::int32_t offset,
                           std::int32_t count) {
    note(w);
    for (std::int32_t b = 0; b < count; ++b) {
      DftZ x[Radix];
      DftZ* at = data + offset + b * s->distance;
      for (int k = 0; k < Radix; ++k) x[k] = at[k * s->stride];
      transform(x, Radix, D);
      for (int k = 0; k < Radix; ++k) at[k * s->stride] = x[k];
    }
    return dft_ok;
  }
  // Source and destination have their own strides, distances and starting offsets, so the
  // transform can change the layout as it goes, for example from a strided column to a contiguous
  // block.
  static DftStatus notw_oop(const DftStageOopNode* s, DftZ* dst, const DftZ* src, DftArenaTop* w,
                            std::int32_t so, std::int32_t count, std::int32_t d0) {
    note(w);
    for (std::int32_t b = 0; b < count; ++b) {
      DftZ x[Radix];
      for (int k = 0; k < Radix; ++k) x[k] = src[so + b * s->in_distance + k * s->in_stride];
      transform(x, Radix, D);
      for (int k = 0; k < Radix; ++k) dst[d0 + b * s->out_distance + k * s->out_stride] = x[k];
    }
    return dft_ok;
  }
  // The twiddle factors go on before the small transform, on the inputs. Point 0 is skipped since
  // its factor is 1 and the table has no record for it. The argument k picks the table row, and it
  // is the choice of k that separates the tw models from the twcol ones.
  template <class Leaf>
  static void butterfly(const Leaf* leaf, DftZ* x, int k) {
    for (int p = 1; p < Radix; ++p) x[p] = twiddled(x[p], leaf->twiddles, Radix, k, p);
    transform(x, Radix, D);
  }
  static DftStatus tw_ip(const DftTwiddleLeaf* leaf, DftZ* data, DftArenaTop* w, std::int32_t o) {
    note(w);
    for (std::int32_t b = 0; b < leaf->count; ++b) {
      DftZ x[Radix];
      DftZ* at = data + o + b * leaf->step;
      for (int p = 0; p < Radix; ++p) x[p] = at[p * leaf->stride];
      // The row moves with the butterfly: butterfly b uses row b, so one call runs through as many
      // rows as the leaf's count.
      butterfly(leaf, x, b);
      for (int p = 0; p < Radix; ++p) at[p * leaf->stride] = x[p];
    }
    return dft_ok;
  }
  // Here the caller fixes the row j and supplies the count, so the butterflies of one call belong
  // to neighbouring columns at the same position and share their factors.
  static DftStatus twcol_ip(const DftTwiddleLeaf* leaf, DftZ* data, DftArenaTop* w, std::int32_t o,
                            std::int32_t count, std::int32_t j) {
    note(w);
    for (std::int32_t b = 0; b < count; ++b) {
      DftZ x[Radix];
      DftZ* at = data + o + b * leaf->step;
      for (int p = 0; p < Radix; ++p) x[p] = at[p * leaf->stride];
      // Passing b instead of j would still compile, but would give the columns after the first the
      // factors of other rows.
      butterfly(leaf, x, j);
      for (int p = 0; p < Radix; ++p) at[p * leaf->stride] = x[p];
    }
    return dft_ok;
  }
  // The out-of-place form of tw_ip: the count comes from the leaf, and the row again follows the
  // butterfly.
  static DftStatus tw_oop(const DftTwiddleLeafOop* leaf, DftZ* dst, const DftZ* src, DftArenaTop* w,
                          std::int32_t so, std::int32_t d0) {
    note(w);
    for (std::int32_t b = 0; b < leaf->count; ++b) {
      DftZ x[Radix];
      for (int p = 0; p < Radix; ++p) x[p] = src[so + b * leaf->in_step + p * leaf->in_stride];
      butterfly(leaf, x, b);
      for (int p = 0; p < Radix; ++p) dst[d0 + b * leaf->out_step + p * leaf->out_stride] = x[p];
    }
    return dft_ok;
  }
  // The out-of-place form of twcol_ip: the count and the shared row j come from the caller, while
  // the steps and strides come from the leaf.
  static DftStatus twcol_oop(const DftTwiddleLeafOop* leaf, DftZ* dst, const DftZ* src,
                             DftArenaTop* w, std::int32_t so, std::int32_t count, std::int32_t d0,
                             std::int32_t j) {
    note(w);
    for (std::int32_t b = 0; b < count; ++b) {
      DftZ x[Radix];
      for (int p = 0; p < Radix; ++p) x[p] = src[so + b * leaf->in_step + p * leaf->in_stride];
      butterfly(leaf, x, j);
      for (int p = 0; p < Radix; ++p) dst[d0 + b * leaf->out_step + p * leaf->out_stride] = x[p];
    }
    return dft_ok;
  }
  // Set a: transforms adjacent, points a step apart; set b the other way round.
  template <bool SetA>
  static DftStatus direct(const DftDirectLeaf* leaf, DftZ* dst, const DftZ* src, DftArenaTop* w,
                          std::int32_t so, std::int32_t count, std::int32_t d0) {
    note(w);
    for (std::int32_t t = 0; t < count; ++t) {
      DftZ x[Radix];
      // With in_step = 16, point k = 3 of transform t = 2 is read at 2 + 3 * 16 = 50 in set a and
      // at 2 * 16 + 3 = 35 in set b. The destination is indexed by the same rule with out_step.
      for (int k = 0; k < Radix; ++k)
        x[k] = src[so + (SetA ? t + k * leaf->in_step : t * leaf->in_step + k)];
      transform(x, Radix, D);
      for (int k = 0; k < Radix; ++k)
        dst[d0 + (SetA ? t + k * leaf->out_step : t * leaf->out_step + k)] = x[k];
    }
    return dft_ok;
  }
};

template <DftDirection D, std::size_t... I>
constexpr auto radix_tables(std::index_sequence<I...>) {
  // The braces in the return statement fill these members by position, so their order here and the
  // order of the expansions below must change together.
  struct Tables {
    DftNotwIpTable notw_ip;
    DftNotwOopTable notw_oop;
    DftTwIpTable tw_ip;
    DftTwColIpTable twcol_ip;
    DftTwOopTable tw_oop;
    DftTwColOopTable twcol_oop;
  };
  return Tables{{Models<dft_engine_radices[I], D>::notw_ip...},
                {Models<dft_engine_radices[I], D>::notw_oop...},
                {Models<dft_engine_radices[I], D>::tw_ip...},
                {Models<dft_engine_radices[I], D>::twcol_ip...},
                {Models<dft_engine_radices[I], D>::tw_oop...},
                {Models<dft_engine_radices[I], D>::twcol_oop...}};
}

// SetA is fixed for a whole table, so the two layouts need two tables over the same list of
// lengths.
template <DftDirection D, bool SetA, std::size_t... I>
constexpr auto direct_table(std::index_sequence<I...>) {
  struct Table {
    DftDirectTable codelets;
  };
  return Table{{Models<dft_engine_direct_lengths[I], D>::template direct<SetA>...}};
}

// One set of codelet tables, selectors and engine classes for a direction. The selectors pass the
// node and a model table on to the library's own choose functions, so the choice by index is still
// the library's code; just the codelets that it finds are replaced.
template <DftDirection D>
struct Stubs {
  // The counts 19 and 45 go with the length lists that the tables are expanded from. The first
  // test expects index 19 for radix 64 and index 45 for direct length 128, with 0 for a length
  // that has no codelet.
  static constexpr auto radix = radix_tables<D>(std::make_index_sequence<19>());
  static constexpr auto direct_a = direct_table<D, true>(std::make_index_sequence<45>());
  static constexpr auto direct_b = direct_table<D, false>(std::make_index_sequence<45>());
  static DftStatus notw_ip(DftStageNode* s) { return zor_dft_node_choose_stage(s, radix.notw_ip); }
  static DftStatus notw_oop(DftStageOopNode* s) {
    return zor_dft_node_choose_stage(s, radix.notw_oop);
  }
  static DftStatus direct_set_a(DftDirectLeaf* l) {
    return zor_dft_node_choose_direct(l, direct_a.codelets);
  }
  static DftStatus direct_set_b(DftDirectLeaf* l) {
    return zor_dft_node_choose_direct(l, direct_b.codelets);
  }
  static DftStatus tw_oop(DftTwiddleLeafOop* l) {
    return zor_dft_node_choose_twiddle(l, radix.tw_oop);
  }
  static DftStatus twcol_oop(DftTwiddleLeafOop* l) {
    return zor_dft_node_choose_twiddle(l, radix.twcol_oop);
  }
  static DftStatus tw_ip(DftTwiddleLeaf* l) { return zor_dft_node_choose_twiddle(l, radix.tw_ip); }
  static DftStatus twcol_ip(DftTwiddleLeaf* l) {
    return zor_dft_node_choose_twiddle(l, radix.twcol_ip);
  }
  // Each pair has two selector slots. Both name the same function except in the direct pair, where
  // the first slot takes set a and the second set b; swapping those two would exchange the point
  // and transform steps.
  static constexpr DftNodeSelectors selectors{
      {notw_ip, notw_ip},     {notw_oop, notw_oop}, {direct_set_a, direct_set_b}, {tw_oop, tw_oop},
      {twcol_oop, twcol_oop}, {tw_ip, tw_ip},       {twcol_ip, twcol_ip}};
  static const DftEngineClasses classes;
};

// The object receives its own address and that of the selectors, so it is declared in the class
// and defined here. With constinit the build fails unless it is initialized at compile time, so no
// test can see it half built through static initialization order.
template <DftDirection D>
constinit const DftEngineClasses Stubs<D>::classes =
    zor_dft_node_classes(&Stubs<D>::classes, &Stubs<D>::selectors, D);

// References to static objects are returned, so the addresses stay the same from call to call.
// BuildsWhatTheEstimatesPrice relies on that when it compares a node's class pointer.
const DftEngineClasses& classes_of(DftDirection d) {
  return d == DftDirection::forward ? Stubs<DftDirection::forward>::classes
                                    : Stubs<DftDirection::backward>::classes;
}

class Engine : public ::testing::Test {
 protected:
  // Runs before each test of the fixture, so an allocator installed elsewhere does not carry over
  // into it.
  void SetUp() override { zor_dft_install_allocator(nullptr); }
};

TEST_F(Engine, FactorsAndClassifiesLengths) {
  // In the rows with a radix, it divides the length and is no larger than the cofactor: 4096 is 64
  // * 64 and 210 is 14 * 15. Zero means no split: 289 is 17 * 17, and 5 is prime. The 134 row
  // shows that a radix is returned even when the cofactor, 67, is a prime that the plans do not
  // serve.
  for (auto [n, r] : {std::pair{4096, 64},
                      {4095, 15},
                      {1000, 25},
                      {256, 16},
                      {250, 10},
                      {243, 9},
                      {240, 15},
                      {210, 14},
                      {200, 10},
                      {134, 2},
                      {128, 8},
                      {100, 10},
                      {96, 8},
                      {65, 5},
                      {9, 3},
                      {4, 2},
                      {289, 0},
                      {127, 0},
                      {17, 0},
                      {5, 0},
                      {1, 0}}) {
    EXPECT_EQ(zor_dft_node_factor(n), r) << n;
  }
  struct Case {
    std::int32_t n, stride, batch, in_place, out_of_place;
  };
  // Indices up to 19 name a radix codelet; 20 and 21 are the two composite forms, and the paired
  // rows pin the batch at which one gives way to the other. Length 128 splits into 8 * 16 and
  // changes between 12 and 13 columns; 65 splits into 5 * 13 and changes between 9 and 10. Length
  // 42 at stride 1 keeps 20 in place with 1000 columns but takes 21 out of place, so the two
  // functions are not interchangeable.
  for (const Case c : {Case{2, 1, 1000, 1, 1}, {64, 1, 1000, 19, 19}, {20, 3, 9, 16, 16},
                       {25, 1, 9, 17, 17},     {17, 1, 1, 0, 0},      {41, 1, 1, 0, 0},
                       {0, 1, 1, 0, 0},        {-4, 1, 1, 0, 0},      {18, 1, 4, 20, 20},
                       {18, 1, 5, 21, 21},     {40, 1, 6, 20, 20},    {40, 1, 7, 21, 21},
                       {42, 1, 1000, 20, 21},  {42, 2, 1000, 21, 21}, {42, -1, 1000, 21, 21},
                       {42, 2, 1, 20, 20},     {128, 2, 12, 20, 20},  {128, 2, 13, 21, 21},
                       {100, 2, 0, 20, 20},    {100, 2, -5, 20, 20},  {65, 2, 9, 20, 20},
                       {65, 2, 10, 21, 21},    {256, 2, 16, 20, 20},  {256, 2, 17, 21, 21},
                       {243, 2, 18, 20, 20},   {243, 2, 19, 21, 21},  {34, 2, 9, 20, 20},
                       {34, 2, 10, 21, 21}}) {
    EXPECT_EQ(zor_dft_node_radix_index(c.n, 0, c.stride, 1, c.batch), c.in_place) << c.n;
    EXPECT_EQ(zor_dft_node_factor_choice(c.n, 0, c.stride, 1, c.batch, 0, c.stride, 1),
              c.out_of_place)
        << c.n;
  }
  // The direct lengths are a list of their own: 18 is in it at index 16, whereas 34 and 65 are
  // below 128 and yet have no entry.
  for (auto [n, index] : {std::pair{128, 45},
                          {64, 44},
                          {18, 16},
                          {2, 1},
                          {17, 0},
                          {19, 0},
                          {23, 0},
                          {34, 0},
                          {65, 0},
                          {256, 0}}) {
    EXPECT_EQ(zor_dft_node_direct_index(n), index) << n;
  }
  struct Kind {
    std::int32_t n, distance, stride, kind;
  };
  // Kind 1 is expected for a distance of 1, kind 5 for a stride of 1 with another distance, and
  // kind 9 otherwise or when the length has no direct form. Length 128 loses kind 1 between
  // strides 32 and 33, while a zero or negative stride still passes that limit.
  for (const Kind c : {Kind{128, 1, 1, 1},
                       {128, 1, 32, 1},
                       {128, 1, 0, 1},
                       {128, 1, -5, 1},
                       {128, 1, 33, 9},
                       {64, 1, 1, 1},
                       {16, 7, 1, 5},
                       {16, 1, 2, 9},
                       {128, 2, 1, 5},
                       {128, 2, 2, 9},
                       {100, 1, 1, 9},
                       {17, 1, 1, 9},
                       {256, 1, 1, 9}}) {
    EXPECT_EQ(zor_dft_node_kind(c.n, c.distance, c.stride), c.kind) << c.n;
  }
}

TEST_F(Engine, EstimatesTheWorkspaceAndTheArena) {
  struct Case {
    std::int32_t n, distance, stride, batch, slices;
    std::int32_t workspace;
    std::uint32_t arena;
  };
  // Worked row: 100 points at stride 7 span 700 elements, more than 29 columns at distance 3. 700
  // * 16 = 11200 bytes round up to 11264, and 272 more make 11536. At distance 500 the columns
  // span more, 14500 elements: 232000 bytes round up to 232192, which gives 232464. Stride -9
  // counts by its magnitude, 900 elements.
  for (const Case c : {Case{64, 1, 256, 1, 1, 272, 7680},
                       {64, 1, 16, 1, 1, 272, 6656},
                       {16, 5, 1, 1, 1, 272, 6656},
                       {128, 1, 16, 1, 1, 33040, 19968},
                       {128, 1, 32, 4, 1, 65808, 19968},
                       {128, 1, 33, 1, 1, 67856, 34304},
                       {128, 2, 1, 1, 1, 528, 19968},
                       {256, 1, 256, 1, 1, 1048848, 50688},
                       {256, 1, 4096, 4096, 1, 272 + 16777216, 50688},
                       {243, 1, 256, 1, 1, 995600, 90624},
                       {18, 1, 1, 1, 1, 784, 0},
                       {65, 1, 256, 1, 1, 272 + 266240, 27136},
                       {65, 1, 1, 1, 1, 1552, 27136},
                       {100, 3, 7, 29, 4, 11536, 32256},
                       {100, 500, 7, 29, 4, 232464, 32256},
                       {100, 2, -9, 29, 4, 14864, 32256},
                       {96, 1, 256, 1, 1, 393488, 31232},
                       {96, 1, 256, 16, 1, 393488, 31232},
                       {200, 1, 1, 1, 1, 3600, 43520},
                       {162, 1, 1, 1, 1, 3088, 71168},
                       {252, 1, 1, 1, 1, 4368, 65024}}) {
    // The start value of -1 shows up a call that reports success without writing its result.
    std::int32_t workspace = -1;
    ASSERT_EQ(zor_dft_node_plan_workspace(c.n, c.distance, c.stride, c.batch, c.slices, &workspace),
              dft_ok)
        << c.n;
    EXPECT_EQ(workspace, c.workspace) << c.n << " " << c.stride;
    std::uint32_t arena = 0;
    ASSERT_EQ(zor_dft_node_plan_size(&arena, c.n, c.distance, c.stride, c.batch, c.slices), dft_ok);
    // An arena of 0 in a row means that the figure is not checked, as for length 18.
    if (c.arena) EXPECT_EQ(arena, c.arena) << c.n << " " << c.stride;
  }
  // A span whose scratch bytes are no 32-bit count is not served either.
  std::int32_t bytes = 0;
  // 256 * 2^19 * 16 is 2^31, one more than a signed 32-bit count can hold. The next call needs 200
  // * (2^19 - 1) * 16 = 1677718400 bytes, which still fits.
  EXPECT_EQ(zor_dft_node_plan_workspace(256, 1, 1 << 19, 1, 1, &bytes), dft_internal_error);
  EXPECT_EQ(zor_dft_node_plan_workspace(200, 1, (1 << 19) - 1, 1, 1, &bytes), dft_ok);
  // A refusal must leave the outputs alone, so they are preset to values that the checks below can
  // recognize. The list mixes lengths out of range with ones in range that have a prime factor
  // above 13, such as 68 = 4 * 17 and 255 = 15 * 17.
  for (std::int32_t n : {68, 127, 17, 0, 1, 67, 74, 201, 255}) {
    std::int32_t workspace = -1;
    std::uint32_t arena = 1;
    EXPECT_EQ(zor_dft_node_plan_workspace(n, 1, 256, 1, 1, &workspace), dft_internal_error) << n;
    EXPECT_EQ(zor_dft_node_plan_size(&arena, n, 1, 256, 1, 1), dft_internal_error) << n;
    EXPECT_EQ(workspace, -1);
    EXPECT_EQ(arena, 1u);
  }
}

// The composite stages below a root child.
int composites_below(const DftStageNode* stage) {
  // Below 20 the stage is a single codelet and has no sub-stage to descend into, so sub_stages
  // must not be followed.
  if (stage->radix_index < 20) return 0;
  int count = 1;
  // Only the first entry of each sub_stages list is followed, and the walk ends at the first stage
  // with a codelet index. A composite over a composite over a codelet thus counts 2.
  for (auto* sub = static_cast<const DftStageOopNode*>(stage->sub_stages->base[0]);
       sub->radix_index >= 20;
       sub = static_cast<const DftStageOopNode*>(sub->sub_stages->base[0])) {
    ++count;
  }
  return count;
}

// Divides out each small prime and accepts n if nothing else is left: 68 becomes 17 and fails. n
// must not be 0, since 0 % p stays 0 and the loop would not end; the caller passes 65 to 256.
bool only_small_primes(std::int32_t n) {
  for (std::int32_t p : {2, 3, 5, 7, 11, 13}) {
    while (n % p == 0) n /= p;
  }
  return n == 1;
}

// Every length of 65 to 256 points, every plan of a few strides (4096 admits all thirteen), both
// directions: the build takes what the estimate prices but for the one chunk of each list's first
// object, and releasing the plan gives every byte back.
TEST_F(Engine, BuildsWhatTheEstimatesPrice) {
  for (const DftDirection d : {DftDirection::forward, DftDirection::backward}) {
    for (std::int32_t n = 65; n <= 256; ++n) {
      for (std::int32_t stride : {1, 16, 33, 4096}) {
        // The plans take powers of two columns, and no more of them than the stride has room for:
        // stride 1 gives one plan, 16 gives five, 33 gives six and 4096 thirteen.
        for (std::int32_t k = 0; k <= 12 && (1 << k) <= stride; ++k) {
          std::uint32_t priced = 0;
          std::int32_t workspace = 0;
          const DftStatus size = zor_dft_node_plan_size(&priced, n, 1, stride, 1 << k, 1);
          const DftStatus scratch =
              zor_dft_node_plan_workspace(n, 1, stride, 1 << k, 1, &workspace);
          DftRootNode* root = nullptr;
          const DftStatus built =
              zor_dft_node_plan_build(&root, classes_of(d), n, 1, stride, 1 << k, 1);
          // The two estimates and the build must refuse the same lengths, and the refused build
          // must leave root null, so there is nothing to release before moving on.
          if (!only_small_primes(n)) {
            EXPECT_EQ(size, dft_internal_error) << n;
            EXPECT_EQ(scratch, dft_internal_error) << n;
            EXPECT_EQ(built, dft_internal_error) << n;
            EXPECT_EQ(root, nullptr);
            continue;
          }
          ASSERT_EQ(built, dft_ok) << n << " " << stride << " " << k;
          ASSERT_EQ(size, dft_ok);
          ASSERT_EQ(scratch, dft_ok);
          const bool radix = zor_dft_node_radix_index_of(n) != 0;
          // The mask rounds up to a multiple of 256. Length 65 at stride 1 needs 1040 bytes, which
          // become 1280, and 1552 with the fixed 272. The columns are adjacent and no more than
          // the stride, so n * stride covers them all.
          EXPECT_EQ(workspace, radix ? 272 : 272 + ((16 * n * stride + 255) & ~255)) << n;
          // The arena's block begins with its current top, and objects start dft_arena_reserve
          // bytes in. This address is the top of an empty arena.
          std::byte* const start = reinterpret_cast<std::byte*>(root->arena) + dft_arena_reserve;
          int composites = 0;
          for (const DftArenaPtrArray* array : {root->aligned_main, root->aligned_rest,
                                                root->unaligned_main, root->unaligned_rest}) {
            ASSERT_EQ(array->count, 1);
            const auto* node = static_cast<const DftPlanNode*>(array->base[0]);
            // A child can be a direct leaf, as for 128 at a short stride. That is not a
            // DftStageNode, so its class is compared before the cast that reads stage fields.
            if (node->node_class != &classes_of(d).direct[0].base &&
                node->node_class != &classes_of(d).direct[1].base) {
              composites += composites_below(static_cast<const DftStageNode*>(array->base[0]));
            }
          }
          // The estimate counts 256 bytes more for the root and for each composite than the build
          // takes. With no composites the build uses priced - 256; with three in the four lists
          // together it uses priced - 1024.
          EXPECT_EQ(*root->arena - start,
                    static_cast<std::ptrdiff_t>(priced) - 256 * (1 + composites))
              << n << " " << stride << " " << k;
          // The block's address is kept apart because the root is itself given back to the arena,
          // and the address is still needed for the check and the free.
          void* block = root->arena;
          // Order matters: the root's destroy gives back what hangs below it, then the root's own
          // 256 bytes are released, and only then can the top be back at the start. The block must
          // outlive that check, so it is freed last.
          dft_node_ops::destroy_root(reinterpret_cast<DftPlanNode*>(root));
          zor_dft_arena_release(root->arena, root, 256);
          EXPECT_EQ(*static_cast<DftArenaTop*>(block), start) << n;
          zor_dft_free(block);
        }
      }
    }
  }
}

// A long double transform of each column.
std::vector<Complex> reference(const std::vector<DftZ>& data, std::int32_t n, std::int32_t stride,
                               std::int32_t column, DftDirection d) {
  const long double sign = d == DftDirection::forward ? -1 : 1;
  // The sums start at zero because the vector value-initializes its elements. The quadratic sum
  // shares no code with the engine or the models, so a mistake in either does not cancel out here.
  std::vector<Complex> out(n);
  for (std::int32_t k = 0; k < n; ++k) {
    for (std::int32_t j = 0; j < n; ++j) {
      const long double angle =
          sign * 2 * std::numbers::pi_v<long double> * ((std::int64_t{j} * k) % n) / n;
      const DftZ x = data[column + j * stride];
      out[k] += Complex{x.re, x.im} * Complex{std::cos(angle), std::sin(angle)};
    }
  }
  return out;
}

// The columns are adjacent, so batch must not exceed stride or they would overlap. threads is the
// number of slices that the batch is divided into, not a number of real threads.
struct Shape {
  std::int32_t n, stride, batch, threads;
};

// Runs a plan over its columns, aligned or 8 bytes off, slice by slice with a workspace of just
// its estimate, and checks every column against the reference and the scratch's highest top.
void expect_transforms(const Shape& run, DftDirection d, bool aligned) {
  SCOPED_TRACE(testing::Message() << run.n << " stride " << run.stride << " batch " << run.batch
                                  << " threads " << run.threads << (aligned ? "" : " unaligned"));
  DftRootNode* root = nullptr;
  ASSERT_EQ(
      zor_dft_node_plan_build(&root, classes_of(d), run.n, 1, run.stride, run.batch, run.threads),
      dft_ok);
  std::int32_t workspace = 0;
  ASSERT_EQ(zor_dft_node_plan_workspace(run.n, 1, run.stride, run.batch, run.threads, &workspace),
            dft_ok);
  // The one element past the last row is a guard: its row index is n, so the check at the end
  // expects it to be unchanged.
  const std::size_t elements = static_cast<std::size_t>(run.n) * run.stride + 1;
  // Two spare doubles are 16 bytes, enough for 8 to reach a 16-byte boundary and another 8 for the
  // unaligned run.
  std::vector<double> storage(2 * elements + 2);
  auto* base = reinterpret_cast<std::byte*>(storage.data());
  // After this step base is on a 16-byte boundary, given that the vector's storage is aligned for
  // double, so base + 8 is certain to be misaligned for 16 bytes.
  if ((reinterpret_cast<std::uintptr_t>(base) & 15) != 0) base += 8;
  auto* data = reinterpret_cast<DftZ*>(aligned ? base : base + 8);
  std::vector<DftZ> input(elements);
  for (std::size_t i = 0; i < elements; ++i) {
    // The values do not repeat with the stride, so a swapped point or column changes the result
    // instead of passing unnoticed.
    input[i] = {std::sin(0.37 * i + 0.1), std::cos(0.11 * i * i + 0.3)};
  }
  std::memcpy(data, input.data(), elements * sizeof(DftZ));
  void* block = zor_dft_alloc(workspace, 4096);
  // The slices run one after another on this thread and share one workspace, which they can do
  // because each must leave it empty. Together they have to cover the whole batch.
  for (std::int32_t slice = 0; slice < run.threads; ++slice) {
    const DftNodeExecContext context{run.threads, slice, block};
    high_water = nullptr;
    ASSERT_EQ(zor_dft_node_plan_execute(data, &context, root), dft_ok);
    EXPECT_LE(high_water, static_cast<std::byte*>(block) + workspace);
    // A slice with columns on a stage takes the scratch that the estimate counts, no more.
    const bool columns = slice == run.threads - 1 || run.batch / run.threads > 0;
    // With 10 columns in 4 slices each slice has at least 2, but with 3 columns in 4 slices 3 / 4
    // is 0 and just the last slice has work. Aligned data of kind 1 runs a direct codelet instead
    // of a stage, so for it the estimate is checked as an upper bound only.
    if (columns && zor_dft_node_radix_index_of(run.n) == 0 &&
        !(aligned && zor_dft_node_kind(run.n, 1, run.stride) == 1)) {
      EXPECT_EQ(high_water, static_cast<std::byte*>(block) + workspace);
    }
    // The top must be back where an empty arena has it, otherwise scratch was taken and not
    // returned and the next slice would start higher.
    EXPECT_EQ(*static_cast<DftArenaTop*>(block),
              static_cast<std::byte*>(block) + dft_arena_reserve);
  }
  zor_dft_free(block);
  // The bound grows with log2 of the length and is relative to the column's largest output. For
  // 256 points it is 64 * 8 * 2^-52 = 2^-43, about 1.1e-13.
  const long double tolerance = 64 * std::log2(run.n) * 0x1p-52L;
  for (std::int32_t column = 0; column < run.batch; ++column) {
    const std::vector<Complex> expected = reference(input, run.n, run.stride, column, d);
    long double scale = 0;
    for (const Complex& e : expected) scale = std::max(scale, std::abs(e));
    for (std::int32_t k = 0; k < run.n; ++k) {
      const DftZ got = data[column + k * run.stride];
      ASSERT_LE(std::abs(Complex{got.re, got.im} - expected[k]), tolerance * scale)
          << "column " << column << " point " << k;
    }
  }
  // Columns from batch up to the stride, and the guard element, must keep their exact bytes. With
  // stride 32 and batch 10, elements 10 to 31 of each row are checked this way.
  for (std::size_t i = 0; i < elements; ++i) {
    const bool touched = static_cast<std::int32_t>(i % run.stride) < run.batch &&
                         i / run.stride < static_cast<std::size_t>(run.n);
    if (!touched) ASSERT_EQ(std::memcmp(&data[i], &input[i], sizeof(DftZ)), 0) << i;
  }
  EXPECT_EQ(zor_dft_planset_free(root), dft_ok);
}

TEST_F(Engine, TransformsColumnsInPlace) {
  for (const DftDirection d : {DftDirection::forward, DftDirection::backward}) {
    // Each shape runs aligned and 8 bytes off, since the root keeps separate plan lists for the
    // two. Length 128 appears at strides 16 and 64, on either side of the limit of 32 for kind 1,
    // and the rows with 4 threads give uneven slices, one of them with fewer columns than slices.
    for (const Shape run : {Shape{65, 1, 1, 1},
                            {65, 16, 16, 1},
                            {100, 64, 32, 1},
                            {128, 16, 16, 1},
                            {128, 64, 64, 1},
                            {162, 8, 8, 1},
                            {243, 32, 32, 1},
                            {252, 4, 4, 1},
                            {96, 16, 16, 1},
                            {147, 2, 2, 1},
                            {200, 1, 1, 1},
                            {120, 32, 10, 4},
                            {169, 8, 3, 4},
                            {256, 2, 2, 1}}) {
      expect_transforms(run, d, true);
      expect_transforms(run, d, false);
    }
  }
}

// Records from the tables' text: t = (x (-2p)) / R forward, (x 2p) / R backward but for point 3
// of radix 6, which is x itself; the seven radices of two copies hold them twice.
TEST_F(Engine, FillsTwiddleTablesAsTheirRecordsSay) {
  for (const DftDirection d : {DftDirection::forward, DftDirection::backward}) {
    for (const std::int32_t n : {8, 12, 18, 36, 50, 100, 169, 225, 243, 256, 4096, 1600, 1024}) {
      for (const bool column : {false, true}) {
        const std::int32_t r = zor_dft_node_factor(n);
        const std::int32_t m = n / r;
        // 4 MiB is ample: the largest table here, 4096 with radix 64, takes two copies of 32 * 63
        // * 64 = 129024 bytes.
        std::vector<std::byte> block(1 << 22);
        DftArenaTop* top = zor_dft_arena_open(block.data());
        const DftEngineClasses& classes = classes_of(d);
        DftAngleNode angle{column ? &classes.anglecol_ip.base : &classes.angle_ip.base, top, r, n};
        // The leaf is assembled by hand with just its class, arena, radix, count and angle node.
        // The strides and steps stay zero because the codelet is not run here.
        DftTwiddleLeafOop leaf{};
        leaf.node_class = column ? &classes.twcol_oop[0].base : &classes.tw_oop[0].base;
        leaf.arena = top;
        leaf.radix = r;
        leaf.count = m;
        leaf.angle = &angle;
        const auto& ops = *reinterpret_cast<const DftNodeOps*>(leaf.node_class);
        ASSERT_EQ(ops.choose(reinterpret_cast<DftPlanNode*>(&leaf)), dft_ok);
        // The top is read after choose and before build, so the difference measured below is what
        // build alone took.
        std::byte* const before = *top;
        ASSERT_EQ(ops.build(reinterpret_cast<DftPlanNode*>(&leaf)), dft_ok);
        // A copy has 32 bytes for each record, r - 1 records in a row and m rows, rounded up to
        // 256. For n = 100 that is 32 * 9 * 10 = 2880, which becomes 3072.
        const std::size_t copy = (32 * (r - 1) * m + 255) & ~std::size_t{255};
        const bool two = r == 6 || r == 9 || r == 13 || r == 15 || r == 25 || r == 32 || r == 64;
        EXPECT_EQ(static_cast<const void*>(leaf.twiddles), before);
        EXPECT_EQ(static_cast<std::size_t>(*top - before), (two ? 2 : 1) * copy) << n;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(leaf.twiddles) % 16, 0u);
        for (std::int32_t k = 0; k < m; ++k) {
          // The comparison below is bit for bit, so k / m must be formed first and the products
          // and quotients taken in this grouping. An algebraically equal form can round
          // differently in the last place.
          const double x = static_cast<double>(k) / static_cast<double>(m);
          for (std::int32_t p = 1; p < r; ++p) {
            double t = d == DftDirection::forward ? (x * (-2.0 * p)) / r : (x * (2.0 * p)) / r;
            if (d == DftDirection::backward && r == 6 && p == 3) t = x;
            const double c = std::cos(t * std::numbers::pi);
            const double s = std::sin(t * std::numbers::pi);
            // memcmp also tells the two zeros apart. In row 0 going forward, t is -0.0, so s is
            // -0.0 and -s is +0.0; backward the signs are the other way round.
            const double expected[4] = {c, c, -s, s};
            const double* got = leaf.twiddles + 4 * ((r - 1) * k + p - 1);
            ASSERT_EQ(std::memcmp(got, expected, sizeof expected), 0) << n << " " << k << " " << p;
            // copy counts bytes and got points to doubles, hence the division by 8 to reach the
            // same record in the second copy.
            if (two) ASSERT_EQ(std::memcmp(got + copy / 8, expected, sizeof expected), 0);
          }
        }
      }
    }
  }
}

TEST_F(Engine, RefusesNullsAndRootsOfNoKind) {
  DftRootNode* root = nullptr;
  EXPECT_EQ(zor_dft_node_plan_build(nullptr, classes_of(DftDirection::forward), 100, 1, 4, 1, 1),
            dft_inconsistent_configuration);
  EXPECT_EQ(zor_dft_node_plan_build(&root, classes_of(DftDirection::forward), 67, 1, 4, 1, 1),
            dft_internal_error);
  EXPECT_EQ(root, nullptr);
  ASSERT_EQ(zor_dft_node_plan_build(&root, classes_of(DftDirection::forward), 100, 1, 4, 4, 1),
            dft_ok);
  // 100 points at stride 4 need 6400 bytes and the fixed 272, so 8192 are enough.
  alignas(4096) static std::byte workspace[8192];
  std::memset(workspace, 0xee, sizeof workspace);
  DftZ data[400] = {};
  const DftNodeExecContext context{1, 0, workspace};
  EXPECT_EQ(zor_dft_node_plan_execute(nullptr, &context, root), dft_inconsistent_configuration);
  EXPECT_EQ(zor_dft_node_plan_execute(data, nullptr, root), dft_inconsistent_configuration);
  EXPECT_EQ(zor_dft_node_plan_execute(data, &context, nullptr), dft_inconsistent_configuration);
  // The fill byte is still in place, so the three refused calls returned before they opened an
  // arena in the workspace.
  EXPECT_EQ(static_cast<unsigned char>(workspace[0]), 0xee);
  const std::int32_t kind = root->kind;
  // The root is altered by hand to reach the branch for an unknown kind, which a plan from the
  // build does not take.
  root->kind = 0;
  EXPECT_EQ(zor_dft_node_plan_execute(data, &context, root), dft_internal_error);
  // Unlike the null arguments, a bad kind is noticed after the workspace has been opened: its
  // first bytes now hold a top 272 bytes in.
  EXPECT_EQ(*reinterpret_cast<std::byte**>(workspace), workspace + 272);
  // The kind is put back first, so that the plan is released in the state in which it was built.
  root->kind = kind;
  EXPECT_EQ(zor_dft_planset_free(root), dft_ok);
  EXPECT_EQ(zor_dft_planset_free(nullptr), dft_inconsistent_configuration);
}

// A plane's second dimension, as the commit hands it over: columns adjacent, points `stride`
// apart, and the first dimension of unit stride.
struct Plane {
  DftDescriptor d{};
  DftDescriptor s{};
  Plane(std::int32_t n, std::int32_t stride, std::int32_t placement = dft_in_place) {
    d.working_rank = 2;
    d.transforms = 1;
    d.storage_complex = dft_interleaved;
    d.placement = placement;
    d.stride_in = d.stride_out = 1;
    d.threads = 1;
    d.length = 4;
    // d holds the address of the member s, so a Plane must stay where it was constructed; a copy's
    // d would still point into the old object.
    d.next = &s;
    s.dim_index = 1;
    s.length = n;
    s.placement = placement;
    // Out of place, the input stride is 1 and differs from the output stride. The test of the plan
    // counts expects its figures to follow the output stride.
    s.stride_in = placement == dft_in_place ? stride : 1;
    s.stride_out = stride;
    s.scale_forward = s.scale_backward = 1.0;
  }
  // A descriptor that was given no plans has a null owner, and then there is nothing to give back.
  // Otherwise the owner that commit attached releases the plans.
  ~Plane() {
    if (s.owner) s.owner->decommit(s.owner, &s);
  }
  DftStatus commit() {
    return zor_dft_node_commit_z(
        &s, &d, {&classes_of(DftDirection::forward), &classes_of(DftDirection::backward)});
  }
  const DftNodePlanSet* set() const { return static_cast<const DftNodePlanSet*>(s.plan); }
};

TEST_F(Engine, GivesADimensionThePlansOfItsStride) {
  struct Case {
    std::int32_t n, stride, placement, plans, limit;
  };
  // The plan count is the number of powers of two up to the stride, at most thirteen: stride 48
  // admits 1 to 32, so six, and 8193 stops at 4096. Rows with 0 plans are dimensions that the
  // engine leaves alone; commit still reports success, with the plan and the owner null.
  for (const Case c : {Case{100, 64, dft_in_place, 7, 20},
                       {100, 16, dft_in_place, 5, 20},
                       {200, 16, dft_in_place, 5, 16},
                       {200, 48, dft_not_in_place, 6, 16},
                       {100, 8193, dft_in_place, 13, 20},
                       {65, 3, dft_in_place, 2, 31},
                       {100, 256, dft_in_place, 0, 0},
                       {67, 64, dft_in_place, 0, 0},
                       {255, 64, dft_in_place, 0, 0},
                       {64, 64, dft_in_place, 0, 0},
                       {257, 64, dft_in_place, 0, 0},
                       {128, 64, dft_in_place, 0, 0}}) {
    Plane plane(c.n, c.stride, c.placement);
    EXPECT_EQ(plane.commit(), dft_ok) << c.n;
    if (c.plans == 0) {
      EXPECT_EQ(plane.s.plan, nullptr) << c.n;
      EXPECT_EQ(plane.s.owner, nullptr);
      continue;
    }
    ASSERT_NE(plane.set(), nullptr) << c.n;
    EXPECT_EQ(plane.s.owner, &zor_dft_planset_owner_z);
    EXPECT_EQ(plane.set()->batch_limit, c.limit) << c.n;
    EXPECT_EQ(plane.set()->workspace_bytes, 272 + ((16 * c.n * c.stride + 255) & ~255));
    // Slot k is for 2^k columns. The slots past the last admitted power must be null in both
    // directions, so a caller can tell from the pointer which group sizes exist.
    for (int k = 0; k < dft_node_plans; ++k) {
      EXPECT_EQ(plane.set()->forward[k] != nullptr, k < c.plans) << c.n << " " << k;
      EXPECT_EQ(plane.set()->backward[k] != nullptr, k < c.plans) << c.n << " " << k;
    }
  }
  Plane first(100, 64);
  // Same length and stride as the first row, which gets seven plans, but as the first dimension it
  // gets none.
  first.s.dim_index = 0;
  EXPECT_EQ(first.commit(), dft_ok);
  EXPECT_EQ(first.s.plan, nullptr);
}

// The link takes the largest groups first, and scales unless the scale is 1 exactly.
TEST_F(Engine, RunsAdjacentColumnsThroughTheLargestPlansFirst) {
  const std::int32_t n = 100;
  const std::int32_t stride = 16;
  for (const DftDirection d : {DftDirection::forward, DftDirection::backward}) {
    for (const std::int32_t count : {0, 1, 5, 13, 16}) {
      for (const double scale : {1.0, 0.5}) {
        Plane plane(n, stride);
        ASSERT_EQ(plane.commit(), dft_ok);
        // For this length and stride commit sets a limit of 20, above all the counts tried.
        // Lowered to 8, it is exceeded by 13 and 16, so those counts are checked beyond the limit
        // as well.
        const_cast<DftNodePlanSet*>(plane.set())->batch_limit = 8;
        (d == DftDirection::forward ? plane.s.scale_forward : plane.s.scale_backward) = scale;
        std::vector<DftZ> input(n * stride);
        for (std::size_t i = 0; i < input.size(); ++i)
          input[i] = {std::sin(1.3 * i), std::cos(0.7 * i)};
        std::vector<DftZ> data = input;
        ASSERT_EQ(zor_dft_plan_compute_z(d == DftDirection::forward, data.data(), data.data(),
                                         &plane.s, &count),
                  dft_ok);
        // Columns from count upward must come back as they went in, without the scale; with a
        // count of 0 that holds for the whole array.
        for (std::int32_t column = 0; column < stride; ++column) {
          const std::vector<Complex> expected = reference(input, n, stride, column, d);
          for (std::int32_t k = 0; k < n; ++k) {
            const DftZ got = data[column + k * stride];
            const Complex want = column < count ? expected[k] * static_cast<long double>(scale)
                                                : Complex{input[column + k * stride].re,
                                                          input[column + k * stride].im};
            ASSERT_LE(std::abs(Complex{got.re, got.im} - want), 1e-12) << count << " " << column;
          }
        }
      }
    }
  }
  // Stride 2 admits groups of 1 and 2 columns, so a request for 4 has no plan to start from. It is
  // refused with another status than a negative count, and callers can tell the two apart.
  Plane plane(n, 2);
  ASSERT_EQ(plane.commit(), dft_ok);
  std::vector<DftZ> data(2 * n);
  const std::int32_t four = 4;
  const std::int32_t negative = -1;
  // Plans exist for one and two columns only.
  EXPECT_EQ(zor_dft_plan_compute_z(true, data.data(), data.data(), &plane.s, &four),
            dft_inconsistent_configuration);
  EXPECT_EQ(zor_dft_plan_compute_z(true, data.data(), data.data(), &plane.s, &negative),
            dft_internal_error);
}

}  // namespace
}  // namespace zor::dft::test
