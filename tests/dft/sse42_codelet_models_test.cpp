// SSE4.2's codelets whose order of operations and stored constants their users see to the bit,
// each against a scalar model of its network: forward by the model, backward as the forward
// outputs mirrored or by a model of its own. AVX's 51, 52, 54 and 57 and the 53 of AVX2, AVX and
// SSE2 run SSE4.2's networks on the same constants, and SSSE3's 55 is SSE4.2's.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <utility>
#include <vector>

#include "dft/codelets/small_codelets.h"
#include "tests/dft/codelet_model_check.h"
#include "tests/support/numerics.h"
#include "tests/support/variants.h"

namespace zor::dft::test {
namespace {

// The forward outputs scale (c - i s) and scale (c + i s) of the bins 1 ... n/2 - 1, and the real
// ones at 0 and n/2.
std::vector<double> outputs_of(const std::vector<Bin>& bin, double scale) {
  // Bins 0 to n/2 are the ones read, so a model may leave the rest of its vector at the defaults.
  // Bins 0 and n/2 are written from c alone. For odd n the write at n/2 is provisional: with n =
  // 19 the loop reaches k = 9 and replaces out[9], while with n = 54 it stops at k = 26 and
  // out[27] stays c.
  const int n = static_cast<int>(bin.size());
  std::vector<Value> out(n);
  out[0] = bin[0].c;
  out[n / 2] = bin[n / 2].c;
  for (int k = 1; 2 * k < n; ++k) {
    // Multiplying by i swaps the parts and changes one sign, so it rounds nothing: s = 2 + 3 i
    // gives -3 + 2 i. The outputs k and n - k then cost one rounded addition or subtraction per
    // component.
    const Value turned = {-bin[k].s.im, bin[k].s.re};  // i s
    out[k] = bin[k].c - turned;
    out[n - k] = bin[k].c + turned;
  }
  std::vector<double> result;
  // The scale is applied after the last sum, to the real and the imaginary part separately.
  // Scaling earlier would round at other places and could change the last bit. The result holds 2
  // n doubles, interleaved as re, im.
  for (const Value& v : out) result.insert(result.end(), {scale * v.re, scale * v.im});
  return result;
}

// This is sqrt(3) / 2, the sine of 60 and of 120 degrees, shared by the radix-3 steps below. Some
// networks instead store products with this factor folded in; those round once where a separate
// multiplication would round twice, so the two forms must not be exchanged.
constexpr double q3 = 0.8660254037844386;

// 54: cos and sin of 2 pi 2 r / 27 as stored, four of them a unit off the nearest value.
constexpr double cos27[9] = {1,
                             0.89363264032341228,
                             0.59715859170278618,
                             0.17364817766693033,
                             -0.28680323271109021,
                             -0.6862416378687336,
                             -0.93969262078590843,
                             -0.99323835774194302,
                             -0.83548781141293649};
constexpr double sin27[9] = {0,
                             0.44879918020046217,
                             0.80212319275504373,
                             0.98480775301220802,
                             0.9579895123154889,
                             0.72737364157304862,
                             0.34202014332566871,
                             -0.11609291412523023,
                             -0.54950897807080601};
// The asserts fix the stored bits, since a literal rounded to a neighbouring double would shift
// the model's results by a unit without any visible change in the code. Negative cosines are
// negated first because the pattern is given for the magnitude, with a clear sign bit.
static_assert(std::bit_cast<std::uint64_t>(cos27[3]) == 0x3fc63a1a7e0b7389);
static_assert(std::bit_cast<std::uint64_t>(-cos27[4]) == 0x3fd25afbf23865be);
static_assert(std::bit_cast<std::uint64_t>(sin27[5]) == 0x3fe746a51650eadd);
static_assert(std::bit_cast<std::uint64_t>(-cos27[8]) == 0x3feabc50ef4734a8);

// The 3-point butterfly in its half form: the sum, a - s / 2 and q3 (b - c).
struct Three {
  // Output 0 of the 3-point transform is sum; the forward outputs 1 and 2 are middle - i sine and
  // middle + i sine. Keeping the halves apart lets the callers turn or combine them before any of
  // these joins is rounded.
  Value sum, middle, sine;
};
// For (1, 2, 3) this gives s = 5 and d = -1, hence sum = 6, middle = 1 - 2.5 = -1.5 and sine =
// -0.866. The outer two inputs are added before a joins them, and that order is part of what the
// bit comparison sees.
Three half_three(Value a, Value b, Value c) {
  const Value s = b + c, d = b - c;
  return {a + s, a - 0.5 * s, q3 * d};
}

// The 9-point block, bins 0 to 8.
std::vector<Bin> nine_block(const Value* z) {
  // The nine points are split as 3 x 3: a collects the row sums, which feed the bins divisible by
  // 3, and (b, d) the halves that feed the others. Results come back as cosine and sine sums, so
  // that a forward output is c - i s.
  Value a[3], b[3], d[3];
  for (int t = 0; t < 3; ++t) {
    const Three h = half_three(z[t], z[t + 3], z[t + 6]);
    a[t] = h.sum, b[t] = h.middle, d[t] = h.sine;
  }
  // Row 0 needs no turn, so the loop starts at 1. The entries at 3 t are the angles 80 and 160
  // degrees, that is 2 t ninths of a circle, which aim the rows at frequency 2 rather than 1.
  for (int t = 1; t < 3; ++t) {
    const double c = cos27[3 * t], s = sin27[3 * t];
    // Both new values are formed before either is stored, because each needs the old b[t] and the
    // old d[t]. Writing b[t] first would feed the turned value into the second product.
    const Value bt = c * b[t] + s * d[t], dt = c * d[t] - s * b[t];
    b[t] = bt, d[t] = dt;
  }
  std::vector<Bin> x(9);
  // The row sums are combined by a 3-point step of their own. Its output 0 is bin 0, which has no
  // sine sum, and its output 1 is bin 3; bin 6 follows below as the mirror of bin 3.
  const Value s = a[1] + a[2], dd = a[1] - a[2];
  x[0] = {a[0] + s, {}};
  x[3] = {a[0] - 0.5 * s, q3 * dd};
  // The 3-point butterfly on the pairs (b', d'): its frequency 0 is the mirror of bin 2, its
  // frequencies 1 and 2 the bins 1 and 4.
  const Value sc = b[1] + b[2], dc = b[1] - b[2], ss = d[1] + d[2], ds = d[1] - d[2];
  // The cosine halves are reduced by sc and the sine halves by ss separately. The q3 products then
  // cross over: us, from the sine halves, corrects the cosine sums of bins 1 and 4, and uc, from
  // the cosine halves, corrects their sine sums.
  const Value tc = b[0] - 0.5 * sc, ts = d[0] - 0.5 * ss, uc = q3 * dc, us = q3 * ds;
  x[2] = {b[0] + sc, -(d[0] + ss)};
  x[1] = {tc - us, ts + uc};
  x[4] = {tc + us, ts - uc};
  // A cosine sum is the same at l and 9 - l and a sine sum changes sign, so bins 5 to 8 are read
  // from bins 4 to 1 with an exact negation: bin 7 is {x[2].c, -x[2].s}. This has to come after
  // bins 1 to 4 are written.
  for (int l = 5; l < 9; ++l) x[l] = {x[9 - l].c, -x[9 - l].s};
  return x;
}

// The 27 points are taken as 3 x 9: a 3-point half form on r, r + 9 and r + 18, a turn by entry r
// of the tables, then three runs of nine_block. The sums give the bins 3 l, the turned halves the
// bins 2 + 3 l, and the remaining bins are mirrors.
std::vector<Bin> twenty_seven(const Value* y) {
  Value t0[9], p[9], q[9];
  for (int r = 0; r < 9; ++r) {
    const Three h = half_three(y[r], y[r + 9], y[r + 18]);
    t0[r] = h.sum;
    p[r] = cos27[r] * h.middle + sin27[r] * h.sine;
    q[r] = cos27[r] * h.sine - sin27[r] * h.middle;
    // At r = 0 the halves are taken as they stand. For finite input the products by 1 and 0 could
    // differ from them only in the sign of a zero, but a comparison of bits can see even that.
    if (r == 0) p[r] = h.middle, q[r] = h.sine;
  }
  // The turned row is p + i q with p and q complex themselves, so the block runs on each part by
  // itself. Joining them as (P.c - i P.s) + i (Q.c - i Q.s) gives the cosine sum P.c + Q.s and the
  // sine sum P.s - Q.c used below.
  const std::vector<Bin> zero = nine_block(t0), bp = nine_block(p), bq = nine_block(q);
  std::vector<Bin> x(27);
  for (int l = 0; l < 9; ++l) x[3 * l] = zero[l];
  // At l = 0 the block has no sine sums, so bin 2 is taken directly from the two cosine sums,
  // without adding zeros.
  x[2] = {bp[0].c, -bq[0].c};
  for (int l = 1; l < 9; ++l) x[2 + 3 * l] = {bp[l].c + bq[l].s, bp[l].s - bq[l].c};
  // Bins of the form 3 l + 1 mirror bins of the form 3 l + 2, since 27 - k leaves the remainder 2
  // when k leaves 1: bin 1 reads bin 26 = 2 + 3 * 8. The loop above must therefore have finished.
  for (int k = 1; k < 27; k += 3) x[k] = {x[27 - k].c, -x[27 - k].s};
  return x;
}

// The unnamed bool is the direction, which this model ignores: it describes the forward transform
// only. 54 is split as 2 x 27 with coprime factors, so the two stages need no turns between them.
std::vector<double> fifty_four_model(const std::vector<double>& in, double scale, bool) {
  const std::vector<Value> x = values_of(in);
  Value u[27], v[27];
  for (int n = 0; n < 27; ++n) {
    // The index map walks the even inputs and pairs each with the input 27 further on, both
    // reduced mod 54. For n = 14 the pair is x[28] and x[55 % 54] = x[1], so sums and differences
    // together use the 54 inputs once.
    u[n] = x[2 * n % 54] + x[(2 * n + 27) % 54];
    v[n] = x[2 * n % 54] - x[(2 * n + 27) % 54];
  }
  const std::vector<Bin> even = twenty_seven(u), odd = twenty_seven(v);
  std::vector<Bin> bin(54);
  // Moving by 27 inputs multiplies a term of bin k by (-1)^k. Even bins therefore come from the
  // sums and odd ones from the differences, at the same index k in the 27-point result.
  for (int k = 0; k < 27; ++k) bin[k] = k % 2 == 0 ? even[k] : odd[k];
  // Bin 27 is odd and is frequency 0 mod 27, so it is the plain total of the differences. Bins 28
  // to 53 stay at their defaults, which outputs_of does not read.
  bin[27] = odd[0];
  return outputs_of(bin, scale);
}

// 52: the 13 points by Rader's scheme, as pairs (R, I) with X = R + i I forward.
struct Thirteen {
  Value zero;
  // A forward output at one of these frequencies f is r[f] + i i[f], and the output at 13 - f is
  // r[f] - i i[f], so six pairs cover the twelve nonzero frequencies. Other slots are left alone
  // and must not be read.
  Value r[13], i[13];  // at the frequencies 4, 8, 3, 6, 12, 11
};

// The block by its positions 0 ... 5, under the multipliers kr + i ki at 1 ... 5 and kr[6].
struct ThirteenBlock {
  Value zero;
  // Position p stands for a power of 2 whose offset the caller's multipliers decide, so the block
  // itself knows no frequencies. This lets the 53-point model run it with two different kernels.
  Value r[6], i[6];
};

// Declared ahead because thirteen calls it. Both tables are indexed by the bin of the 12-point
// transform: 1 to 5 are read from each, entry 6 only from kr, and entry 0 is a placeholder.
ThirteenBlock thirteen_block(const Value* z, const double* kr, const double* ki);

Thirteen thirteen(const Value* z) {
  constexpr double kr[7] = {0,
                            0.01549618898856501,
                            0.0077058589030923885,
                            0.57514072947400308,
                            -0.57944001890096053,
                            0.3203288761978802,
                            0.30046260628866578};
  constexpr double ki[7] = {0,
                            -0.60072537755445421,
                            0.60087580318205236,
                            0.174138601152136,
                            0.15924941320823019,
                            -0.50842946628309615,
                            0};
  const ThirteenBlock block = thirteen_block(z, kr, ki);
  Thirteen x;
  x.zero = block.zero;
  // The frequency doubles mod 13 as the position advances: 4, 8, 16 - 13 = 3, 6, 12, 24 - 13 = 11.
  // The start at 4 belongs to the multipliers above; changing one without the other would file the
  // results under wrong frequencies.
  for (int p = 0, f = 4; p < 6; ++p, f = 2 * f % 13) x.r[f] = block.r[p], x.i[f] = block.i[p];
  return x;
}

ThirteenBlock thirteen_block(const Value* z, const double* kr, const double* ki) {
  // q2 is the double just below 0.75 and q4 is half of q3. They stand for q3 * q3 and q3 * h in
  // the last step of the sine half, which thereby avoids a second multiplication by q3; the
  // asserts hold them to these exact bits.
  constexpr double h = 0.5, q2 = 0.74999999999999989, q4 = 0.4330127018922193;
  static_assert(std::bit_cast<std::uint64_t>(q2) == 0x3fe7ffffffffffff);
  static_assert(std::bit_cast<std::uint64_t>(q4) == 0x3fdbb67ae8584caa);
  Value a[12];
  // Rader's reordering: g runs through the powers of 2 mod 13, which are 1, 2, 4, 8, 3, 6, 12, 11,
  // 9, 5, 10, 7. The nonzero inputs then meet the roots of unity as a cyclic correlation of length
  // 12. z[0] stays outside and is added later.
  for (int k = 0, g = 1; k < 12; ++k, g = 2 * g % 13) a[k] = z[g];
  Value y0[4], t[4], v[4];
  for (int r = 0; r < 4; ++r) {
    // The 12 points are taken as 3 x 4 with the indices wrapped mod 12, so no turns are needed
    // between the stages. Row r = 3 takes the entries 9, 13 % 12 = 1 and 17 % 12 = 5.
    const Value x0 = a[3 * r], x1 = a[(3 * r + 4) % 12], x2 = a[(3 * r + 8) % 12];
    const Value s = x1 + x2, d = x1 - x2;
    y0[r] = x0 + s, t[r] = x0 - h * s, v[r] = q3 * d;
  }
  Value ca[7], sa[7];
  // The 4-point step over the rows yields ca[u] and sa[u], the cosine and sine sums of the
  // reordered inputs at bin u. The plain sums y0 give the bins 0, 3 and 6 and the halves (t, v)
  // the others. The parentheses fix which pairs are rounded first.
  ca[0] = (y0[0] + y0[2]) + (y0[1] + y0[3]);
  ca[6] = (y0[0] + y0[2]) - (y0[1] + y0[3]);
  ca[3] = y0[0] - y0[2];
  sa[3] = y0[3] - y0[1];
  ca[4] = (t[0] + t[2]) + (t[1] + t[3]);
  ca[2] = (t[0] + t[2]) - (t[1] + t[3]);
  sa[4] = (v[0] + v[2]) + (v[1] + v[3]);
  sa[2] = (v[1] + v[3]) - (v[0] + v[2]);
  ca[1] = (t[0] - t[2]) + (v[3] - v[1]);
  ca[5] = (t[0] - t[2]) - (v[3] - v[1]);
  sa[1] = (t[1] - t[3]) - (v[2] - v[0]);
  sa[5] = (v[2] - v[0]) + (t[1] - t[3]);
  ThirteenBlock x;
  // Frequency 0 is the total of the 13 inputs. It needs no kernel and is complete here.
  x.zero = z[0] + ca[0];
  // The factor is 1/12: the twelve nontrivial roots of unity add up to -1, so bin 0 of the kernel
  // contributes minus one twelfth of ca[0]. Adding z[0] at this point spreads it over the whole
  // correlation at once.
  const Value b0 = z[0] - 0.083333333333333329 * ca[0];
  Value p[6], g[6];
  for (int u = 1; u <= 5; ++u) {
    // This is the product (kr + i ki)(ca + i sa) in parts, p + i g. Both ca and sa are complex, so
    // the i of the product is kept apart from the i inside the values.
    p[u] = kr[u] * ca[u] - ki[u] * sa[u];
    g[u] = kr[u] * sa[u] + ki[u] * ca[u];
  }
  // At bin 6 the 12 points alternate in sign and have no sine sum, so a single real multiplier is
  // enough. It adds at even positions and subtracts at odd ones, which gives c0 and c1.
  const Value b6 = kr[6] * ca[6];
  const Value c0 = b0 + b6, c1 = b0 - b6;
  // The r outputs draw on the even bins only and the i outputs on the odd ones, because a shift by
  // half the cycle keeps r and negates i. Positions 0, 4 and 2 start from c0 and positions 3, 5
  // and 1 from c1.
  x.r[0] = c0 + (p[2] + p[4]);
  const Value t0 = c0 - h * (p[2] + p[4]);
  x.r[4] = t0 + q3 * (g[2] - g[4]);
  x.r[2] = t0 - q3 * (g[2] - g[4]);
  x.r[3] = c1 - (p[2] - p[4]);
  const Value t3 = c1 + h * (p[2] - p[4]);
  x.r[5] = t3 + q3 * (g[2] + g[4]);
  x.r[1] = t3 - q3 * (g[2] + g[4]);
  const Value gp = g[5] + g[1], gm = g[5] - g[1], pp = p[5] + p[1], pm = p[5] - p[1];
  x.i[0] = g[3] + gp;
  const Value t1 = g[3] - h * gp;
  x.i[4] = t1 - q3 * pm;
  x.i[2] = -(t1 + q3 * pm);
  // rho2 is q3 * (q3 * pp + h * gm) with the outer factor already multiplied into q2 and q4.
  // Computing it in the longer form would be equal in exact arithmetic but would round once more.
  const Value rho1 = h * pp - q3 * gm, rho2 = q2 * pp + q4 * gm;
  x.i[1] = p[3] + rho1;
  const Value t2 = p[3] - h * rho1;
  x.i[3] = rho2 - t2;
  x.i[5] = t2 + rho2;
  return x;
}

// 52 is split as 4 x 13 by residues, so no turns stand between the stages. Each of four groups
// goes through thirteen, and 4-point transforms over the groups then finish the outputs for one
// frequency mod 13 at a time. The bool is ignored.
std::vector<double> fifty_two_model(const std::vector<double>& in, double scale, bool) {
  const std::vector<Value> x = values_of(in);
  Thirteen group[4];
  for (int n1 = 0; n1 < 4; ++n1) {
    Value z[13];
    // The inputs step by 13 between the groups and by 4 inside one, reduced mod 52. Group 3 at n2
    // = 12 reads 39 + 48 = 87, that is x[35]. As 4 and 13 are coprime, the 52 indices are hit
    // once.
    for (int n2 = 0; n2 < 13; ++n2) z[n2] = x[(13 * n1 + 4 * n2) % 52];
    group[n1] = thirteen(z);
  }
  std::vector<Bin> bin(52);
  // X(k) = (R, I): its cosine sum R and sine sum -I, or at 52 - k, R and I.
  const auto put = [&](int k, Value r, Value i) {
    // The boundary 26 itself does not come through here, since the indices passed in are not
    // multiples of 13. Bins 0, 13 and 26 are written separately at the end.
    if (k < 26) {
      bin[k] = {r, -i};
    } else {
      bin[52 - k] = {r, i};
    }
  };
  for (const int f : {4, 8, 3, 6, 12, 11}) {
    const auto at = [&](int n) { return std::pair{group[n].r[f], group[n].i[f]}; };
    // r and i of the four groups are combined in parallel as the parts of one complex number. In
    // the 4-point step a factor -i turns (bmr, bmi) into (bmi, -bmr), which is why outputs 1 and 3
    // cross the two parts.
    const auto [r0, i0] = at(0);
    const auto [r1, i1] = at(1);
    const auto [r2, i2] = at(2);
    const auto [r3, i3] = at(3);
    const Value apr = r0 + r2, api = i0 + i2, amr = r0 - r2, ami = i0 - i2;
    const Value bpr = r1 + r3, bpi = i1 + i3, bmr = r1 - r3, bmi = i1 - i3;
    const auto k_of = [f](int k1) { return (40 * f + 13 * k1) % 52; };  // k = f (13), k1 (4)
    // The output index is found from its two remainders: 40 is 1 mod 13 and 0 mod 4, while 13 is 0
    // mod 13 and 1 mod 4. For f = 4 the four indices are 4, 17, 30 and 43, and the last two are
    // stored mirrored in bins 22 and 9.
    put(k_of(0), apr + bpr, api + bpi);
    put(k_of(2), apr - bpr, api - bpi);
    put(k_of(1), amr + bmi, ami - bmr);
    put(k_of(3), amr - bmi, ami + bmr);
  }
  // The groups' totals belong to the outputs that are multiples of 13. Their 4-point transform
  // gives bins 0, 26 and 13; output 39 is the mirror of 13 and comes from the same bin in
  // outputs_of.
  const Value ap = group[0].zero + group[2].zero, am = group[0].zero - group[2].zero;
  const Value bp = group[1].zero + group[3].zero, bm = group[1].zero - group[3].zero;
  bin[0] = {ap + bp, {}};
  bin[26] = {ap - bp, {}};
  bin[13] = {am, bm};
  return outputs_of(bin, scale);
}

// 53: Rader's scheme with generator 2, a(q) = x(2^q); the 52 points as 4 x 13 with the blocks of
// 52, the products by the stored 2 K_n, the even bins back through two 13-point transforms of
// cosine sums and the odd ones through two blocks by exp(-2 pi i 4 / 13), joined at b and 13 - b
// and turned by 2 pi b / 13. Output 2^(13 a + 4 b) takes the cosine sum of its b from the sums
// (a even) or the differences (a odd) and the sine sum of (0, b) or (1, b).
int power_of_two(int e, int p) {
  // Repeated doubling with a reduction at each step keeps v below p, so large exponents cannot
  // overflow. An exponent past the cycle simply wraps: mod 53 the cycle is 52 long, so e = 87
  // gives the same value as e = 35.
  int v = 1;
  for (int k = 0; k < e; ++k) v = 2 * v % p;
  return v;
}

// T_t = z0 + sum of c_k cos(2 pi k t / 13) + s_k sin(2 pi k t / 13): the pairs over 12 = 2 x 6
// points in the order 1, 2, 4, 5, 3, 6, the products by M_k, back as 4 x 3 to t = 2^(r + 1).
void cosine_sums13(Value z0, const Value* c, const Value* s, Value* out) {
  constexpr double h = 0.5;
  constexpr double mr[6] = {0,
                            -0.28694259545128503,
                            0.52422663952658188,
                            0.174138601152136,
                            0.42763404682657258,
                            -0.53162767749463302};
  constexpr double mi[6] = {0,
                            -0.52799153215443817,
                            0.29376443202296965,
                            -0.57514072947400308,
                            0.42218506973345199,
                            0.28014839573478478};
  // The six frequency pairs are folded into sums and differences first, since the cosine terms of
  // the 12-point cycle depend on these alone. In the order of the comment above, c[1] meets c[5],
  // c[2] meets c[3] and c[4] meets c[6].
  const Value dp0 = c[1] + c[5], dp1 = c[2] + c[3], dp2 = c[4] + c[6];
  const Value dm0 = c[1] - c[5], dm1 = c[2] - c[3], dm2 = c[4] - c[6];
  Value e[6], f[6];
  const Value w0 = dp0 + (dp1 + dp2), w6 = dm0 + (dm2 - dm1);
  e[4] = dp0 - h * (dp1 + dp2), f[4] = q3 * (dp2 - dp1);
  e[2] = dm0 - h * (dm2 - dm1), f[2] = -(q3 * (dm1 + dm2));
  // The sine inputs are handled on their own: entries 1 and 5 need no product, while the others
  // are turned by h and q3 before they are added. g and k hold the sums, gq and kq the differences
  // with q3 applied.
  const Value g1 = q3 * s[2] - h * s[3], h1 = h * s[2] + q3 * s[3];
  const Value g2 = h * s[4] - q3 * s[6], h2 = q3 * s[4] + h * s[6];
  const Value g = g1 + g2, gq = q3 * (g1 - g2), k = h1 + h2, kq = q3 * (h1 - h2);
  f[1] = -(s[1] + g), e[1] = s[5] - k;
  f[3] = -((s[1] - h * g) + kq), f[5] = kq - (s[1] - h * g);
  e[3] = -((s[5] + h * k) + gq), e[5] = (s[5] + h * k) - gq;
  Value a[6], b[6];
  for (int n = 1; n <= 5; ++n)
    a[n] = mr[n] * e[n] + mi[n] * f[n], b[n] = mr[n] * f[n] - mi[n] * e[n];
  const Value r6 = -0.30046260628866578 * w6;
  // At t = 0 the cosines are 1 and the sines 0, so the result is z0 plus the sum of the c values.
  // The s inputs play no part in it.
  out[0] = z0 + w0;
  const Value zp = z0 - 0.083333333333333329 * w0;
  const Value qp = zp + r6, qm = zp - r6;
  // zp carries the part common to t = 1 to 12, again with a factor of 1/12, and r6 alternates in
  // sign along the cycle. Bins 3 and 6 with zp settle the 4-point side; the bins 1, 2, 4 and 5
  // enter through l and m.
  const Value y0[4] = {qp + a[3], qm + b[3], qp - a[3], qm - b[3]};
  const Value l[4] = {(a[4] + a[2]) + (a[1] + a[5]), (a[4] - a[2]) - (b[5] + b[1]),
                      (a[4] + a[2]) - (a[1] + a[5]), (a[4] - a[2]) + (b[5] + b[1])};
  const Value m[4] = {(b[2] - b[4]) + (b[5] - b[1]), (a[5] - a[1]) - (b[4] + b[2]),
                      (b[2] - b[4]) - (b[5] - b[1]), -((b[4] + b[2]) + (a[5] - a[1]))};
  for (int r = 0; r < 4; ++r) {
    const Value y[3] = {y0[r] + l[r], (y0[r] - h * l[r]) - q3 * m[r],
                        (y0[r] - h * l[r]) + q3 * m[r]};
    // Results leave in the order of powers of 2, and the remainder of the exponent mod 3 picks the
    // 3-point output. For r = 1 the three writes are out[4] = y[1], out[12] = y[2] and out[10] =
    // y[0]. Over r and j the twelve slots are filled once.
    for (int j = 0; j < 3; ++j) out[power_of_two(r + 4 * j + 1, 13)] = y[(r + 4 * j) % 3];
  }
}

// The pass runs from the reordered inputs through four 13-point blocks to 52-point bins c and s,
// then through the kernel products u and w, and back in two halves: cosine sums by cosine_sums13
// and sine sums by two more blocks. Even bins feed the first path and odd bins the second.
std::vector<double> fifty_three_model(const std::vector<double>& in, double scale, bool) {
  constexpr double blocks_r[7] = {0,
                                  0.01549618898856501,
                                  0.0077058589030923885,
                                  0.57514072947400308,
                                  -0.57944001890096053,
                                  0.3203288761978802,
                                  0.30046260628866578};
  constexpr double blocks_i[7] = {0,
                                  -0.60072537755445421,
                                  0.60087580318205236,
                                  0.174138601152136,
                                  0.15924941320823019,
                                  -0.50842946628309615,
                                  0};
  constexpr double odd_r[7] = {0,
                               0.31378278210316923,
                               -0.51652078062348983,
                               -0.174138601152136,
                               0.15180597207438776,
                               -0.023198211211536608,
                               -0.30046260628866578};
  constexpr double odd_i[7] = {0,
                               -0.51249534316587297,
                               0.30711137115908271,
                               0.57514072947400308,
                               -0.58143448294168198,
                               0.60047727193266498,
                               0};
  constexpr double kr[26] = {0,
                             0.25351105895921311,
                             0.24715000912420815,
                             0.019204834718356507,
                             0.049641770378907955,
                             0.085501807304971963,
                             0.18509085703434791,
                             0.027293242774612772,
                             0.025151133819088147,
                             0.27926923264549408,
                             -0.14060198882334959,
                             0.23326162380743873,
                             0.20532068893261132,
                             -0.27729778231647623,
                             0.091725032558934466,
                             -0.10309300873453635,
                             -0.27552946855879373,
                             0.062487064695808198,
                             0.25193814696017813,
                             0.085562957586069591,
                             0.0055689766070629032,
                             -0.26086120632016091,
                             0.17875918651855413,
                             0.015387675100292261,
                             0.047995407437142139,
                             -0.26811627900458895};
  constexpr double ki[26] = {0,
                             -0.11888864474491961,
                             -0.13160258300584007,
                             -0.27934484277921784,
                             0.27556861486307377,
                             0.26663047052332312,
                             0.21010412063116712,
                             0.27867085560343652,
                             0.2788723495284528,
                             0.020274677839666869,
                             0.24214344426976339,
                             -0.15489151598012785,
                             0.19038324915848862,
                             0.038836925551200753,
                             -0.26455412539963863,
                             -0.26033478141417454,
                             0.049858588223234239,
                             -0.27294272954157844,
                             0.12218648440059574,
                             0.26661085340441354,
                             0.27994884061816611,
                             -0.10175361370042747,
                             0.21551686731931224,
                             0.27958109077495419,
                             -0.27586012348443534,
                             -0.080721916457915308};
  constexpr double cos13[7] = {1,
                               0.88545602565320991,
                               0.56806474673115581,
                               0.12053668025532305,
                               -0.35460488704253562,
                               -0.74851074817110108,
                               -0.97094181742605201};
  constexpr double sin13[7] = {0,
                               0.46472317204376851,
                               0.82298386589365635,
                               0.99270887409805397,
                               0.93501624268541483,
                               0.66312265824079519,
                               0.23931566428755774};
  constexpr double root53 = 0.14000211325539461;
  // These asserts guard three constants whose last bit matters. The other entries rely on their
  // decimal digits being read as the intended doubles.
  static_assert(std::bit_cast<std::uint64_t>(root53) == 0x3fc1eb96d8e6c269);
  static_assert(std::bit_cast<std::uint64_t>(sin13[1]) == 0x3fddbe064267c47b);
  static_assert(std::bit_cast<std::uint64_t>(sin13[6]) == 0x3fcea1e54bc48dbe);
  const std::vector<Value> x = values_of(in);
  ThirteenBlock group[4];
  for (int n1 = 0; n1 < 4; ++n1) {
    Value z[13];
    // The exponent, not the input index, is split as 4 x 13 here. Group 1 at n2 = 0 takes the
    // exponent 13, and 2^13 = 8192 leaves 30 mod 53, so it reads x[30]. x[0] is in no group.
    for (int n2 = 0; n2 < 13; ++n2) z[n2] = x[power_of_two(13 * n1 + 4 * n2, 53)];
    group[n1] = thirteen_block(z, blocks_r, blocks_i);
  }
  // A(n) = C_n - i S_n for n = 0 ... 26.
  Value c[27], s[27];
  for (int p = 0; p < 6; ++p) {
    // blocks_r and blocks_i repeat the multipliers of the function thirteen, so the positions
    // again mean the frequencies 4, 8, 3, 6, 12, 11. The 4-point step is also that of the 52-point
    // model, but it fills c and s instead of final bins.
    const int f = power_of_two(p + 2, 13);
    const auto put = [&](int k1, Value r, Value i) {
      const int k = (40 * f + 13 * k1) % 52;
      if (k < 26) {
        c[k] = r, s[k] = -i;
      } else {
        c[52 - k] = r, s[52 - k] = i;
      }
    };
    const Value apr = group[0].r[p] + group[2].r[p], api = group[0].i[p] + group[2].i[p];
    const Value amr = group[0].r[p] - group[2].r[p], ami = group[0].i[p] - group[2].i[p];
    const Value bpr = group[1].r[p] + group[3].r[p], bpi = group[1].i[p] + group[3].i[p];
    const Value bmr = group[1].r[p] - group[3].r[p], bmi = group[1].i[p] - group[3].i[p];
    put(0, apr + bpr, api + bpi);
    put(2, apr - bpr, api - bpi);
    put(1, amr + bmi, ami - bmr);
    put(3, amr - bmi, ami + bmr);
  }
  const Value ap = group[0].zero + group[2].zero, bp = group[1].zero + group[3].zero;
  c[13] = group[0].zero - group[2].zero, s[13] = group[1].zero - group[3].zero;
  const Value a0 = ap + bp, a26 = ap - bp;
  std::vector<Bin> bin(53);
  bin[0] = {x[0] + a0, {}};
  // The factor is 1/52, the same correction as 1/12 in the 13-point block. t0 enters both halves
  // of the cosine path alike, while p26 is added for the even half and subtracted for the odd one.
  const Value t0 = x[0] - 0.019230769230769232 * a0, p26 = root53 * a26;
  Value u[26], w[26];
  for (int n = 1; n < 26; ++n)
    u[n] = kr[n] * c[n] + ki[n] * s[n], w[n] = ki[n] * c[n] - kr[n] * s[n];
  // The values k and 53 - k share a bin, so an exponent is reduced to one of bins 1 to 26. For e =
  // 13 the power is 30 and the slot is bin 23. The cosine sum needs no sign there, but sine_of
  // negates a value when its power lies past the middle.
  const auto slot = [&](int e) -> Bin& {
    const int k = power_of_two(e, 53);
    return bin[k < 27 ? k : 53 - k];
  };
  const auto sine_of = [&](int e, Value v) { slot(e).s = power_of_two(e, 53) < 27 ? v : -v; };
  for (int odd = 0; odd < 2; ++odd) {
    Value ce[7], se[7], t[13];
    for (int m = 1; m <= 6; ++m) {
      // Even bins are folded about 13: m = 1 joins bins 4 and 22, m = 6 joins 24 and 2. The two
      // halves take opposite signs in both lines, because a shift of the output by 13 places
      // changes the sign of every second even bin.
      ce[m] = odd ? u[4 * m] - u[26 - 4 * m] : u[4 * m] + u[26 - 4 * m];
      se[m] = odd ? w[4 * m] + w[26 - 4 * m] : w[4 * m] - w[26 - 4 * m];
    }
    cosine_sums13(odd ? t0 - p26 : t0 + p26, ce, se, t);
    // The exponent 13 * odd + 4 * b runs over 26 values that differ mod 26, so the bins 1 to 26
    // receive their cosine sums once. With odd = 0 and b = 1 it is 4, and bin 16 takes t[4].
    for (int b = 0; b < 13; ++b) slot(13 * odd + 4 * b).c = t[4 * b % 13];
  }
  Value f[13], g[13];
  for (int m = 0; m < 13; ++m) {
    // The odd bins 1, 5, 9 and so on run past 26 into their mirrors. m = 7 gives n = 29, which is
    // read from bin 23 as -u[23] and +w[23]; m = 6 gives 25 and is still read directly.
    const int n = 1 + 4 * m;
    f[m] = n < 26 ? u[n] : -u[52 - n];
    g[m] = n < 26 ? w[n] : w[52 - n];
  }
  const ThirteenBlock tf = thirteen_block(f, odd_r, odd_i), tg = thirteen_block(g, odd_r, odd_i);
  // At b = 0 no turn is needed, so the two sine sums are the plain totals of the blocks. The other
  // 24 come in groups of four from the loop below.
  sine_of(0, -tg.zero);
  sine_of(13, tf.zero);
  for (int p = 0; p < 6; ++p) {
    // One position serves b and 13 - b together. The tables stop at 6, so a larger b reads the
    // mirrored entry with the sine negated: b = 8 uses j = 5 with sn = -sin13[5]. The six b are 2,
    // 4, 8, 3, 6, 12, and their mirrors supply the other six.
    const int b = power_of_two(p + 1, 13), j = b < 7 ? b : 13 - b;
    const double sn = b < 7 ? sin13[j] : -sin13[j], cs = cos13[j];
    // tf and tg are the transforms of the two parts of one sequence f + i g, so their sums and
    // differences belong to b and to 13 - b. They are formed before the turn, which leaves two
    // products in each sine sum.
    const Value alpha = tf.r[p] - tg.i[p], beta = -(tf.i[p] + tg.r[p]);
    const Value alpha2 = tf.r[p] + tg.i[p], beta2 = tf.i[p] - tg.r[p];
    sine_of(4 * b, sn * alpha + cs * beta);
    sine_of(13 + 4 * b, cs * alpha - sn * beta);
    sine_of(4 * (13 - b), -sn * alpha2 + cs * beta2);
    sine_of(13 + 4 * (13 - b), cs * alpha2 + sn * beta2);
  }
  return outputs_of(bin, scale);
}

// 51: the 17 points by Rader's scheme, pairs as for 52.
struct Seventeen {
  Value zero;
  // Eight pairs cover the sixteen nonzero frequencies, since 17 - f takes r - i i from the pair at
  // f. The frequencies are the powers 3^1 to 3^8 mod 17, and the other slots are not to be read.
  Value r[17], i[17];  // at the frequencies 3, 9, 10, 13, 5, 15, 11, 16
};

constexpr double c4 = 0.70710678118654757, c8 = 0.92387953251128674, s8 = 0.38268343236508978;

// This is Rader's scheme with generator 3: reorder, transform 16 points into cosine and sine sums
// ca and sa, multiply by the kernel (kr, ki), and transform back. As in the 13-point block, entry
// 0 of the tables is a placeholder and bin 8 has a real multiplier only.
Seventeen seventeen(const Value* z) {
  constexpr double kr[9] = {0,
                            0.43140316011432556,
                            0.023972509657154306,
                            0.44074896375097317,
                            0.40623178445333147,
                            -0.50842743039484783,
                            0.33572816326715638,
                            0.4440524091413236,
                            -0.25769410160110379};
  constexpr double ki[9] = {0,
                            -0.28198637102415713,
                            0.51483037864984005,
                            -0.26714294104925063,
                            0.31717619283272508,
                            -0.08441888427414837,
                            0.39103912897466109,
                            -0.26161509500750635,
                            0};
  Value a[16];
  // g runs through 1, 3, 9, 10, 13, 5, 15, 11, 16 and on to 6. Since 3^8 is 16, or -1 mod 17, a[k
  // + 8] is the input at 17 minus that of a[k]; the sums s feed the even bins and the differences
  // d the odd ones.
  for (int k = 0, g = 1; k < 16; ++k, g = 3 * g % 17) a[k] = z[g];
  Value s[8], d[8];
  for (int k = 0; k < 8; ++k) s[k] = a[k] + a[k + 8], d[k] = a[k] - a[k + 8];
  Value ca[9], sa[9];
  const Value e0 = s[0] + s[4], e4 = s[0] - s[4], e2 = s[2] + s[6], e6 = s[2] - s[6];
  const Value e1 = s[1] + s[5], e5 = s[1] - s[5], e3 = s[3] + s[7], e7 = s[3] - s[7];
  ca[4] = e0 - e2;
  sa[4] = e1 - e3;
  ca[0] = (e0 + e2) + (e1 + e3);
  ca[8] = (e0 + e2) - (e1 + e3);
  // e5 and e7 are multiplied by c4 one at a time and then added. Adding first would save a product
  // but round differently; the return path below does add before multiplying by c4, so the two
  // forms must stay where they are.
  const Value g1 = c4 * e5, g3 = c4 * e7;
  ca[2] = e4 + (g1 - g3);
  ca[6] = e4 - (g1 - g3);
  sa[2] = e6 + (g1 + g3);
  sa[6] = (g1 + g3) - e6;
  const Value m2 = c4 * d[2], m6 = c4 * d[6], m3 = c4 * d[3], m7 = c4 * d[7];
  const Value big_e1 = d[0] + (m2 - m6), big_e3 = d[0] - (m2 - m6);
  const Value f = d[4] + (m2 + m6), g = (m2 + m6) - d[4];
  const Value h1 = d[1] + (m3 - m7), h3 = d[1] - (m3 - m7);
  const Value j1 = d[5] + (m3 + m7), j3 = (m3 + m7) - d[5];
  // The odd bins need turns of 22.5 and 67.5 degrees, built from c8 and s8. Each result is then
  // both added and subtracted, so that bin u and bin 8 - u come from the same two terms.
  const Value t1 = c8 * h1 - s8 * j1, t2 = s8 * h1 + c8 * j1;
  const Value t3 = s8 * h3 - c8 * j3, t4 = c8 * h3 + s8 * j3;
  ca[1] = big_e1 + t1, ca[7] = big_e1 - t1, sa[1] = f + t2, sa[7] = t2 - f;
  ca[3] = big_e3 + t3, ca[5] = big_e3 - t3, sa[3] = g + t4, sa[5] = t4 - g;
  Seventeen x;
  x.zero = z[0] + ca[0];
  // 0.0625 is 1/16, the share of the kernel's constant term; z[0] is added before the return
  // transform and so reaches the r outputs through ap and am.
  const Value b0 = z[0] - 0.0625 * ca[0];
  Value p[8], q[8];
  for (int u = 1; u <= 7; ++u) {
    p[u] = kr[u] * ca[u] - ki[u] * sa[u];
    q[u] = kr[u] * sa[u] + ki[u] * ca[u];
  }
  const Value b8 = kr[8] * ca[8];
  const Value ap = b0 + b8, am = b0 - b8;
  const Value x1 = p[4] + ap, x2 = ap - p[4], x3 = am - q[4], x4 = q[4] + am;
  const Value cc1 = c4 * (p[2] - p[6]), cc2 = c4 * (q[2] + q[6]);
  // The r outputs use bins 0, 2, 4, 6 and 8, and the i outputs the odd ones. Frequencies four
  // places apart in the power order, such as 3 and 5 or 9 and 15, share their terms and differ by
  // a sign. The order of the operands is kept as the network has it.
  x.r[3] = (p[2] + p[6]) + x1;
  x.r[5] = x1 - (p[2] + p[6]);
  x.r[10] = (q[6] - q[2]) + x2;
  x.r[11] = x2 - (q[6] - q[2]);
  x.r[9] = (cc1 - cc2) + x3;
  x.r[15] = x3 - (cc1 - cc2);
  x.r[13] = x4 - (cc1 + cc2);
  x.r[16] = (cc1 + cc2) + x4;
  x.i[3] = (q[1] + q[7]) + (q[3] + q[5]);
  x.i[5] = (p[1] - p[7]) - (p[3] - p[5]);
  const Value phi1 = c4 * ((p[1] - p[7]) + (p[3] - p[5]));
  const Value phi2 = c4 * ((q[1] + q[7]) - (q[3] + q[5]));
  x.i[10] = phi2 + phi1;
  x.i[11] = phi1 - phi2;
  const Value psi1 = (q[1] - q[7]) + (p[3] + p[5]), psi2 = (p[1] + p[7]) + (q[3] - q[5]);
  const Value psi3 = (q[1] - q[7]) - (p[3] + p[5]), psi4 = (p[1] + p[7]) - (q[3] - q[5]);
  x.i[9] = c8 * psi1 + s8 * psi2;
  x.i[15] = c8 * psi2 - s8 * psi1;
  x.i[13] = s8 * psi3 + c8 * psi4;
  x.i[16] = s8 * psi4 - c8 * psi3;
  return x;
}

// 51 is split as 3 x 17 by residues, with three 17-point groups followed by 3-point steps over
// them. The direction flag is ignored.
std::vector<double> fifty_one_model(const std::vector<double>& in, double scale, bool) {
  const std::vector<Value> x = values_of(in);
  Seventeen group[3];
  for (int n1 = 0; n1 < 3; ++n1) {
    Value z[17];
    for (int n2 = 0; n2 < 17; ++n2) z[n2] = x[(17 * n1 + 3 * n2) % 51];
    group[n1] = seventeen(z);
  }
  std::vector<Bin> bin(51);
  const auto put = [&](int k, Value r, Value i) {
    // Indices 26 to 50 are stored at 51 - k with the sine sum's sign reversed. The length is odd,
    // so no output is its own mirror apart from bin 0.
    if (k < 26) {
      bin[k] = {r, -i};
    } else {
      bin[51 - k] = {r, i};
    }
  };
  for (const int f : {3, 9, 10, 13, 5, 15, 11, 16}) {
    const Value r0 = group[0].r[f], i0 = group[0].i[f], r1 = group[1].r[f], i1 = group[1].i[f];
    const Value r2 = group[2].r[f], i2 = group[2].i[f];
    // The step is a 3-point transform on r and i in parallel. Multiplying the difference by -i q3
    // sends (ur, ui) to (ui, -ur), hence the crossed terms in outputs 1 and 2. For f = 3 the
    // indices are 3, 37 and 20, so the second lands in bin 14.
    const Value sr = r1 + r2, dr = r1 - r2, si = i1 + i2, di = i1 - i2;
    const Value tr = r0 - 0.5 * sr, ti = i0 - 0.5 * si, ur = q3 * dr, ui = q3 * di;
    const auto k_of = [f](int k1) { return (18 * f + 34 * k1) % 51; };  // k = f (17), k1 (3)
    put(k_of(0), r0 + sr, i0 + si);
    put(k_of(1), tr + ui, ti - ur);
    put(k_of(2), tr - ui, ti + ur);
  }
  // The totals give the outputs 0, 17 and 34. As 17 leaves 2 mod 3, bin 17 is the second of the
  // 3-point outputs, which is the reason its sine sum carries a minus sign where bin 19 of the
  // 57-point model has a plus.
  const Value sr = group[1].zero + group[2].zero;
  bin[0] = {group[0].zero + sr, {}};
  // out[17] = tR + i q (R1 - R2).
  bin[17] = {group[0].zero - 0.5 * sr, -(q3 * (group[1].zero - group[2].zero))};
  return outputs_of(bin, scale);
}

// 57: the 19 points by two correlations of length 9 over the squares mod 19, with the 36 constants
// as stored.
constexpr double c20 = 0.9396926207859084, s20 = 0.3420201433256687, c40 = 0.7660444431189781,
                 s40 = 0.6427876096865393, c80 = 0.17364817766693033, s80 = 0.984807753012208;
// These are the cosines and sines above times sqrt(3) / 2, stored as constants of their own. A
// turn followed by the radix-3 factor then costs one rounding per product instead of two.
constexpr double qc20 = 0.8137976813493737, qs20 = 0.2961981327260238, qc40 = 0.6634139481689384,
                 qs40 = 0.5566703992264193, qc80 = 0.15038373318043527, qs80 = 0.8528685319524432;

struct NinePoints {
  // c[k] and s[k] are the cosine and sine sums at bin k for k up to 4. Frequency 0 has no sine
  // sum, so s[0] is not written and must not be read.
  Value c[5], s[5];
};

// The 9 points are taken as 3 x 3 like in nine_block, with rows r, r + 3, r + 6 and turns aimed at
// bin 2. The difference lies in the order of the operands and in which signs are folded into the
// sums, so one cannot stand in for the other.
NinePoints nine_points(const Value* z) {
  Value y[3], t[3], w[3];
  for (int r = 0; r < 3; ++r) {
    const Value a = z[r + 3] + z[r + 6], b = z[r + 3] - z[r + 6];
    y[r] = z[r] + a, t[r] = z[r] - 0.5 * a, w[r] = q3 * b;
  }
  NinePoints x;
  const Value y12 = y[1] + y[2];
  x.c[0] = y[0] + y12;
  x.c[3] = y[0] - 0.5 * y12;
  x.s[3] = q3 * (y[1] - y[2]);
  // Row 1 is turned by 80 degrees and row 2 by 160. The second is written with cos 160 = -c20 and
  // sin 160 = s20, so its minus sign appears as a subtraction and not as a negated constant.
  const Value p1 = c80 * t[1] + s80 * w[1], q1 = c80 * w[1] - s80 * t[1];
  const Value p2 = s20 * w[2] - c20 * t[2], q2 = s20 * t[2] + c20 * w[2];
  const Value ps = p1 + p2, pd = p1 - p2, qs = q1 + q2, qd = q1 - q2;
  x.c[2] = t[0] + ps;
  x.s[2] = (q2 - q1) - w[0];
  const Value lc = t[0] - 0.5 * ps, qq = q3 * qs;
  x.c[1] = lc - qq, x.c[4] = lc + qq;
  const Value ls = w[0] - 0.5 * qd, qp = q3 * pd;
  x.s[1] = ls + qp, x.s[4] = ls - qp;
  return x;
}

struct Nineteen {
  // t is the total, a[k] the cosine sum and b[k] the sine sum at k = 1 to 9. Index 0 of both
  // arrays is left alone.
  Value t, a[10], b[10];
};

Nineteen nineteen(const Value* y) {
  constexpr double h = 0.5, r18 = 0.05555555555555555, r19 = 0.24216105241892627;
  constexpr double ga1 = 0.23550164515197497, gb1 = 0.4232102035221754, ga2 = 0.18325479984409976,
                   gb2 = 0.44831415276418257, ga3 = 0.4733919962377183, gb3 = 0.10231284930367263,
                   ga4 = 0.07686487213238881, gb4 = 0.4781837436243932, qga3 = 0.4099694946900915,
                   qgb3 = 0.0886055266305495;
  constexpr double ha1 = 0.011219473461650172, hb1 = 0.48419213608836237, ha2 = 0.1900267704803569,
                   hb2 = 0.4454859456092568, ha3 = 0.39375928506743524, hb3 = 0.28199561460730244,
                   ha4 = 0.4843220016720129, hb4 = 0.0003161186210583475,
                   qha3 = 0.34100554384439746, qhb3 = 0.24421536600573002;
  // These are the powers of 4 mod 19, which are the nine squares: 1, 4, 16, 64 - 57 = 7, 9, 17,
  // 11, 6, 5. As -1 is not a square mod 19, the values 19 - u[m] are the other nine residues, and
  // the loop below reads the nonzero inputs once.
  constexpr int u[9] = {1, 4, 16, 7, 9, 17, 11, 6, 5};
  Value s[9], e[9];
  for (int m = 0; m < 9; ++m) s[m] = y[u[m]] + y[19 - u[m]], e[m] = y[u[m]] - y[19 - u[m]];
  // The sums s carry the cosine part of the result and the differences e the sine part, so the two
  // correlations never mix. The blocks that follow multiply each by its kernel and run the 3 x 3
  // transform backwards.
  const NinePoints sc = nine_points(s), ec = nine_points(e);
  Nineteen x;
  x.t = y[0] + sc.c[0];
  {
    // Nine cosines, one from each mirrored pair, add up to -1/2; spread over nine points that
    // gives the factor 1/18.
    const Value u0 = y[0] - r18 * sc.c[0];
    const Value x1 = ga1 * sc.c[1] - gb1 * sc.s[1], y1 = gb1 * sc.c[1] + ga1 * sc.s[1];
    const Value x2 = -(ga2 * sc.c[2] + gb2 * sc.s[2]), y2 = gb2 * sc.c[2] - ga2 * sc.s[2];
    // At bin 3 the sine part y3 is formed with the constants that already hold sqrt(3) / 2, since
    // it enters only through the radix-3 step. x3 needs the plain constants, because it is used
    // both whole and halved.
    const Value x3 = ga3 * sc.c[3] + gb3 * sc.s[3], y3 = qga3 * sc.s[3] - qgb3 * sc.c[3];
    const Value x4 = ga4 * sc.c[4] + gb4 * sc.s[4], y4 = gb4 * sc.c[4] - ga4 * sc.s[4];
    const Value x41 = x4 + x1, v = x2 + x41, y14 = y1 - y4, w = y14 - y2;
    const Value u3 = u0 + x3;
    // Results leave in the order of the powers of 4 with indices above 9 folded: 16 goes to 3, 17
    // to 2 and 11 to 8. A cosine sum is unchanged by that fold, so no signs appear in this block.
    x.a[3] = u3 + v;
    const Value f = u3 - h * v, qw = q3 * w;
    x.a[2] = f - qw, x.a[5] = f + qw;
    const Value zb = u0 - h * x3, z = zb + y3, z1 = zb - y3;
    const Value xh = x2 - h * x41, yh = h * y14 + y2, qy = q3 * (y4 + y1), qx = q3 * (x1 - x4);
    const Value r1 = xh + qy, r2 = yh + qx, r3 = xh - qy, r4 = qx - yh;
    const Value m1 = c40 * r1 - s40 * r2, n1 = qs40 * r1 + qc40 * r2;
    x.a[6] = z + m1;
    const Value j1 = z - h * m1;
    x.a[9] = j1 - n1, x.a[4] = j1 + n1;
    const Value m2 = c80 * r3 + s80 * r4, n2 = qc80 * r4 - qs80 * r3;
    x.a[7] = z1 + m2;
    const Value j2 = z1 - h * m2;
    x.a[8] = j2 - n2, x.a[1] = j2 + n2;
  }
  {
    // Here the constant term is a product of the total of the differences; y[0] has no part in a
    // sine sum. The signs in the four products differ from those of the cosine block, so the two
    // blocks cannot share one routine as they stand.
    const Value e0 = r19 * ec.c[0];
    const Value x1 = ha1 * ec.c[1] + hb1 * ec.s[1], y1 = hb1 * ec.c[1] - ha1 * ec.s[1];
    const Value x2 = ha2 * ec.c[2] - hb2 * ec.s[2], y2 = hb2 * ec.c[2] + ha2 * ec.s[2];
    const Value x3 = ha3 * ec.c[3] + hb3 * ec.s[3], y3 = qhb3 * ec.c[3] - qha3 * ec.s[3];
    const Value x4 = ha4 * ec.c[4] + hb4 * ec.s[4], y4 = ha4 * ec.s[4] - hb4 * ec.c[4];
    const Value x42 = x4 + x2, v = x1 + x42, y42 = y4 - y2, w = y42 - y1;
    const Value e3 = e0 - x3;
    // The fold from 16 to 3 reverses a sine sum, which is why b[3] is v - e3 and not e3 - v. For
    // the same reason b[2], folded from 17, and b[8], folded from 11, are negated as a whole.
    x.b[3] = v - e3;
    const Value f = e3 + h * v, qw = q3 * w;
    x.b[5] = f - qw, x.b[2] = -(f + qw);
    const Value zb = e0 + h * x3, z = zb + y3, z1 = zb - y3;
    const Value xh = h * x42 - x1, yh = h * y42 + y1, qy = q3 * (y4 + y2), qx = q3 * (x4 - x2);
    const Value r1 = xh - qy, r2 = yh + qx, r3 = xh + qy, r4 = qx - yh;
    const Value m1 = c20 * r1 - s20 * r2, n1 = qs20 * r1 + qc20 * r2;
    x.b[6] = z - m1;
    const Value j1 = z + h * m1;
    x.b[9] = j1 - n1, x.b[4] = j1 + n1;
    const Value m2 = c40 * r3 + s40 * r4, n2 = qc40 * r4 - qs40 * r3;
    x.b[7] = m2 + z1;
    const Value j2 = z1 - h * m2;
    x.b[1] = j2 - n2, x.b[8] = -(j2 + n2);
  }
  return x;
}

// 57 is split as 3 x 19 by residues. nineteen already returns cosine and sine sums, so the 3-point
// step works on (a, b) with an output being a - i b, and no conversion from (R, I) pairs is needed
// as in 51 and 52.
std::vector<double> fifty_seven_model(const std::vector<double>& in, double scale, bool) {
  const std::vector<Value> x = values_of(in);
  Nineteen group[3];
  for (int n1 = 0; n1 < 3; ++n1) {
    Value y[19];
    for (int n2 = 0; n2 < 19; ++n2) y[n2] = x[(19 * n1 + 3 * n2) % 57];
    group[n1] = nineteen(y);
  }
  std::vector<Bin> bin(57);
  const auto put = [&](int f, Value c, Value s) {
    if (f < 29) {
      bin[f] = {c, s};
    } else {
      bin[57 - f] = {c, -s};
    }
  };
  for (int k2 = 1; k2 <= 9; ++k2) {
    // From (a0 - i b0) and the q3 terms the second output is (ta - ub) - i (tb + ua). The index
    // comes from the remainders: 39 is 1 mod 19 and 0 mod 3, and 19 is the reverse. k2 = 1 gives
    // 39, 1 and 20, the first stored in bin 18 with its sine negated.
    const Value a0 = group[0].a[k2], b0 = group[0].b[k2];
    const Value sa = group[1].a[k2] + group[2].a[k2], da = group[1].a[k2] - group[2].a[k2];
    const Value sb = group[1].b[k2] + group[2].b[k2], db = group[1].b[k2] - group[2].b[k2];
    const Value ta = a0 - 0.5 * sa, tb = b0 - 0.5 * sb, ua = q3 * da, ub = q3 * db;
    const auto f = [k2](int k1) { return (19 * k1 + 39 * k2) % 57; };
    put(f(0), a0 + sa, b0 + sb);
    put(f(1), ta - ub, tb + ua);
    put(f(2), ta + ub, tb - ua);
  }
  // The three totals give bin 0 and bin 19. Together with the 27 writes of the loop this fills
  // bins 0 to 28, all that outputs_of reads.
  const Value st = group[1].t + group[2].t;
  bin[0] = {group[0].t + st, {}};
  bin[19] = {group[0].t - 0.5 * st, q3 * (group[1].t - group[2].t)};
  return outputs_of(bin, scale);
}

// 19 alone by Rader's scheme with generator 2: a_m = x(2^m) as 2 x 9, the pairs a_j, a_(j+9)
// first and each row by 3 x 3 toward its output 2; the products by 2 K_f, the stored pair at
// f = 1 and at f = 3 and 6 the second product by sqrt(3) / 2 K_f as stored, the others from the
// formula in long double; both halves back by 3 x 3 to the positions p of output 2^-p.
struct NineParts {
  Value part[9];  // C_k at k and S_k at 9 - k, k = 1 ... 4
};

NineParts nine_toward_two(const Value* y) {
  // The 160-degree turn is named with its sign here, while nine_points writes it as subtractions
  // of c20 products. The cosine and sine halves use the opposite sign convention too: q1 is s80 *
  // a[1] - c80 * b[1].
  constexpr double c160 = -c20, s160 = s20;
  Value t[3], a[3], b[3];
  for (int r = 0; r < 3; ++r) {
    const Value sum = y[r + 3] + y[r + 6];
    t[r] = y[r] + sum, a[r] = y[r] - 0.5 * sum, b[r] = q3 * (y[r + 3] - y[r + 6]);
  }
  const Value p1 = c80 * a[1] + s80 * b[1], q1 = s80 * a[1] - c80 * b[1];
  const Value p2 = s160 * b[2] + c160 * a[2], q2 = s160 * a[2] - c160 * b[2];
  const Value p = p1 + p2, q = q1 + q2, cosine = a[0] - 0.5 * p, sine = b[0] + 0.5 * q;
  const Value tq = q3 * (q1 - q2), tp = q3 * (p1 - p2), outer = t[1] + t[2];
  NineParts x;
  // The nine results are packed into one array with the sine sum of bin k at 9 - k: part[7] is the
  // sine sum of bin 2 and part[6] that of bin 3. A reader of bins past 4 has to go through the
  // mirrored index and its sign.
  x.part[0] = t[0] + outer, x.part[3] = t[0] - 0.5 * outer, x.part[6] = q3 * (t[1] - t[2]);
  x.part[2] = a[0] + p, x.part[7] = q - b[0];
  x.part[4] = cosine - tq, x.part[5] = sine - tp;
  x.part[1] = cosine + tq, x.part[8] = sine + tp;
  return x;
}

// w + sum over f < 5 of Re(Z_f exp(2 pi j p f / 9)) by 3 x 3 from (a, b, conj c) = (Z_1, Z_4,
// conj Z_2) and (z3re, z3im) = (Re Z_3, sqrt(3) / 2 Im Z_3); `swapped` takes (b, c) = (conj Z_2,
// conj Z_4), which exchanges the second and third 3-point outputs.
std::vector<Value> nine_back(bool swapped, Value w, const Value (&a)[2], const Value (&b)[2],
                             const Value (&c)[2], Value z3re, Value z3im) {
  // g holds the 3-point transform of w and the frequency-3 term. z3im arrives with sqrt(3) / 2
  // folded in, so it is added without a product; passing a plain imaginary part would give a wrong
  // result.
  const Value g[3] = {w + z3re, (w - 0.5 * z3re) - z3im, (w - 0.5 * z3re) + z3im};
  // c is passed unconjugated and conjugated here through the signs: its imaginary part is
  // subtracted in the sum and added in the difference.
  const Value sum_re = b[0] + c[0], sum_im = b[1] - c[1];
  const Value dre = b[0] - c[0], dim = b[1] + c[1];
  const Value m_re = a[0] - 0.5 * sum_re, m_im = a[1] - 0.5 * sum_im;
  const Value e_re = q3 * dre, e_im = q3 * dim;
  Value t1re = m_re - e_im, t1im = m_im + e_re, t2re = m_re + e_im, t2im = m_im - e_re;
  // Swapping the two inputs of a 3-point step is the same as swapping its outputs 1 and 2. Doing
  // it on the outputs keeps the earlier operations identical for both callers.
  if (swapped) std::swap(t1re, t2re), std::swap(t1im, t2im);
  // Output 0 needs no turn, while outputs 1 and 2 are turned by 40 and 80 degrees. The imaginary
  // parts take the constants with sqrt(3) / 2 folded in, because they are used only in the closing
  // radix-3 step.
  const Value y_re[3] = {a[0] + sum_re, c40 * t1re - s40 * t1im, c80 * t2re - s80 * t2im};
  const Value y_im[3] = {q3 * (a[1] + sum_im), qs40 * t1re + qc40 * t1im,
                         qs80 * t2re + qc80 * t2im};
  std::vector<Value> r(9);
  for (int p = 0; p < 3; ++p) {
    // Each group of three yields the positions p, p + 3 and p + 6. The halved term is subtracted
    // first, then y_im is taken away for the second and added for the third.
    const Value rest = g[p] - 0.5 * y_re[p];
    r[p] = g[p] + y_re[p], r[p + 3] = rest - y_im[p], r[p + 6] = rest + y_im[p];
  }
  return r;
}

// The model first builds its kernel, then sends the inputs through two 9-point rows, multiplies at
// the frequencies 1 to 9, and returns through nine_back, once for the cosine sums and once for the
// sine sums. The direction flag is ignored.
std::vector<double> nineteen_model(const std::vector<double>& in, double scale, bool) {
  const std::vector<Value> x = values_of(in);
  // 2 K_f = re + j im of kappa_t = exp(2 pi i 2^-t / 19), cosines at even f and sines at odd,
  // and K_9 of the sines; the stored magnitudes take the formula's signs.
  const long double pi = 3.14159265358979323846264338327950288L;
  double kre[9] = {}, kim[9] = {};
  long double k9 = 0;
  for (int f = 1; f <= 9; ++f) {
    long double re = 0, im = 0;
    // e steps through the powers of 10, which is the inverse of 2 mod 19 as 20 leaves 1. The
    // kernel thus runs opposite to the inputs, as a convolution needs. Reducing t * f mod 18 keeps
    // the angles small, so the long double sums lose little accuracy.
    for (int t = 0, e = 1; t < 18; ++t, e = 10 * e % 19) {
      const long double angle = 2 * pi * e / 19;
      const long double kappa = f % 2 == 0 ? std::cos(angle) : std::sin(angle);
      re += kappa * std::cos(2 * pi * (t * f % 18) / 18);
      im -= kappa * std::sin(2 * pi * (t * f % 18) / 18);
    }
    // Frequency 9 pairs with itself and is used once, so it is divided by 18. The others stand for
    // a frequency and its mirror together and carry the factor 2, which leaves a divisor of 9.
    if (f == 9) {
      k9 = re / 18;
    } else {
      kre[f] = static_cast<double>(re / 9), kim[f] = static_cast<double>(im / 9);
    }
  }
  // Checks a stored magnitude against the formula within 2e-16 and returns the stored one with the
  // formula's sign. The model therefore multiplies by the exact stored bits; the formula supplies
  // the sign and the check.
  const auto stored = [](double magnitude, long double formula) {
    EXPECT_NEAR(magnitude, std::fabs(static_cast<double>(formula)), 2e-16);
    return formula < 0 ? -magnitude : magnitude;
  };
  kre[1] = stored(0.47488792844636335, kre[1]), kim[1] = stored(0.09512810652215008, kim[1]);
  const double root19 = stored(0.24216105241892627, k9);
  // sqrt(3) / 2 times re and im at 3 and 6, as stored.
  double folded_re[9] = {}, folded_im[9] = {};
  folded_re[3] = stored(0.040993939033277936, q3 * kre[3]);
  folded_im[3] = stored(0.41742714680344134, q3 * kim[3]);
  folded_re[6] = stored(0.1282501103672911, q3 * kre[6]);
  folded_im[6] = stored(0.3993467604935634, q3 * kim[6]);

  Value a[18];
  // The inputs are taken in the order of powers of 2 mod 19. As 2^9 is 18, or -1, the entries m
  // and m + 9 are mirrored inputs, and pairing them gives the sums and differences below.
  for (int m = 0, e = 1; m < 18; ++m, e = 2 * e % 19) a[m] = x[e];
  Value sums[9], differences[9];
  for (int g = 0; g < 9; ++g) {
    // The index 2 g + 9 wraps mod 18: for g = 5 the pair is a[10] and a[1]. Taking even places
    // first splits the 18 points as 2 x 9 without turns, and the parity of f later selects the
    // row.
    sums[g] = a[2 * g] + a[(2 * g + 9) % 18], differences[g] = a[2 * g] - a[(2 * g + 9) % 18];
  }
  const NineParts row[2] = {nine_toward_two(sums), nine_toward_two(differences)};
  // A_f = U_f - j V_f of the 18 points at frequency f = 0 ... 9.
  Value u[10], v[10];
  for (int f = 0; f <= 9; ++f) {
    // Frequency 9 reduces to 0 in its row and has no sine part, so v[9] is left alone. At f = 5
    // the cosine part is part[4] and the sine part is -part[5], the mirrored sine of bin 4.
    const int k2 = f % 9;
    const NineParts& r = row[f % 2];
    u[f] = r.part[k2 <= 4 ? k2 : 9 - k2];
    if (k2 != 0) v[f] = k2 <= 4 ? r.part[9 - k2] : -r.part[k2];
  }
  const Value d = x[0] - 0.05555555555555555 * u[0];
  const Value middle = root19 * u[9];
  Value re[9], im[9];
  for (int f = 1; f < 9; ++f) {
    re[f] = kre[f] * u[f] + kim[f] * v[f];
    // A nonzero folded_re marks the frequencies 3 and 6, the only ones filled. Their imaginary
    // part is taken from constants that hold sqrt(3) / 2 already, which matches what nine_back
    // expects in z3im, while their real part keeps the plain constants.
    im[f] = folded_re[f] != 0 ? folded_im[f] * u[f] - folded_re[f] * v[f]
                              : kim[f] * u[f] - kre[f] * v[f];
  }
  // The even frequencies 2, 8, 4 and 6 of the 18 are the frequencies 1, 4, 2 and 3 of nine points
  // and give the cosine sums. The odd ones give the sine sums below, with the second and third
  // arguments in the swapped roles.
  const std::vector<Value> cosines =
      nine_back(false, d, {re[2], im[2]}, {re[8], im[8]}, {re[4], im[4]}, re[6], im[6]);
  const std::vector<Value> sines =
      nine_back(true, middle, {re[1], im[1]}, {re[7], im[7]}, {re[5], im[5]}, re[3], im[3]);

  std::vector<Bin> bin(19);
  bin[0].c = x[0] + u[0];
  // Position p is output 2^-p = 10^p: C there, S below the half and -S past it.
  const auto place = [&](int p, Value c, Value s) {
    // The output index steps by 10 mod 19: 1, 10, 5, 12, 6, 3, 11, 15, 17. Position 1 is output
    // 10, past the middle, so it goes to bin 9 with its sine negated. The nine positions fill the
    // bins 1 to 9 once.
    int k = 1;
    for (int i = 0; i < p; ++i) k = 10 * k % 19;
    if (2 * k < 19) {
      bin[k] = {c, s};
    } else {
      bin[19 - k] = {c, -s};
    }
  };
  // The sine half at p = 2q, past 9 the negated sine sum of p - 9.
  for (int q = 0; q < 9; ++q) {
    // The sine results come in steps of two positions. Since 10^9 is -1 mod 19, position p and
    // position p - 9 are mirrored outputs: q = 5 gives p = 10, which is placed at 1 with the sign
    // reversed.
    const int p = 2 * q;
    if (p < 9) {
      place(p, cosines[p], sines[q]);
    } else {
      place(p - 9, cosines[p - 9], -sines[q]);
    }
  }
  return outputs_of(bin, scale);
}

// 64: 4 x 16 in time, each 16 points in real form by decimation in frequency; the sines of
// 2 pi 2 / 64 and 2 pi 3 / 64 stored a unit low.
std::pair<double, double> turn64(int e) {
  constexpr double c[9] = {1,
                           0.9951847266721969,
                           0.9807852804032304,
                           0.9569403357322088,
                           0.9238795325112867,
                           0.881921264348355,
                           0.8314696123025452,
                           0.773010453362737,
                           0.7071067811865476};
  // Entry e is the sine of e * 5.625 degrees up to 45 degrees. Later angles are found by
  // exchanging the two tables, so that the stored last bits recur wherever the same magnitude
  // does.
  constexpr double s[9] = {0,
                           0.0980171403295606,
                           0.19509032201612825,
                           0.29028467725446233,
                           0.3826834323650898,
                           0.47139673682599764,
                           0.5555702330196022,
                           0.6343932841636455,
                           0.7071067811865476};
  // Into the first octant: e = 16 q + t.
  const int q = e / 16, t = e % 16;
  // Past 45 degrees the entries come from 16 - t with sine and cosine exchanged. For e = 21 the
  // quarter is 1 and t = 5, so the result is (-s[5], c[5]), the cosine and sine of 118.125
  // degrees. The largest product r * k asked for is 21.
  const double ct = t <= 8 ? c[t] : s[16 - t], st = t <= 8 ? s[t] : c[16 - t];
  switch (q) {
    case 0: return {ct, st};
    case 1: return {-st, ct};
    default: return {-ct, -st};
  }
}

struct Sixteen {
  // a[k] and b[k] are the cosine and sine sums at bin k for k up to 8. b[0] and b[8] vanish by
  // symmetry and are not written, so a caller must treat bins 0 and 8 separately.
  Value a[9], b[9];
};

// The first step splits the 16 points into sums u, which feed the even bins, and differences v,
// which feed the odd ones. The sums are split the same way once more. The three constants declared
// inside hide those of the same names above.
Sixteen sixteen(const Value* x) {
  constexpr double c4 = 0.7071067811865476, c8 = 0.9238795325112867, s8 = 0.3826834323650898;
  Value u[8], v[8], a[4], b[4];
  for (int m = 0; m < 8; ++m) u[m] = x[m] + x[m + 8], v[m] = x[m] - x[m + 8];
  for (int m = 0; m < 4; ++m) a[m] = u[m] + u[m + 4], b[m] = u[m] - u[m + 4];
  Sixteen y;
  y.a[0] = (a[0] + a[2]) + (a[1] + a[3]);
  y.a[8] = (a[0] + a[2]) - (a[1] + a[3]);
  y.a[4] = a[0] - a[2];
  y.b[4] = a[1] - a[3];
  // Each value is multiplied by c4 before the sum and the difference are taken. Adding first would
  // need fewer products but would round in other places.
  const Value cb1 = c4 * b[1], cb3 = c4 * b[3];
  y.a[2] = b[0] + (cb1 - cb3);
  y.a[6] = b[0] - (cb1 - cb3);
  y.b[2] = (cb1 + cb3) + b[2];
  y.b[6] = (cb1 + cb3) - b[2];
  const Value cv2 = c4 * v[2], cv6 = c4 * v[6];
  const Value e1 = v[0] + (cv2 - cv6), e3 = v[0] - (cv2 - cv6);
  const Value f = (cv2 + cv6) + v[4], g = (cv2 + cv6) - v[4];
  // The turns of v[1], v[5] and v[3], v[7] are by 22.5 and 67.5 degrees with the quarter turns
  // absorbed in the signs. The four results p, q, p1 and q1 then serve the bins 1, 7, 3 and 5.
  const Value p = c8 * v[1] - s8 * v[5], q = s8 * v[1] + c8 * v[5];
  const Value p1 = s8 * v[3] - c8 * v[7], q1 = c8 * v[3] + s8 * v[7];
  y.a[1] = e1 + (p + p1);
  y.a[7] = e1 - (p + p1);
  y.b[1] = f + (q + q1);
  y.b[7] = (q + q1) - f;
  y.a[3] = e3 - (q1 - q);
  y.a[5] = e3 + (q1 - q);
  y.b[3] = (p - p1) + g;
  y.b[5] = (p - p1) - g;
  return y;
}

// The inputs are dealt into four columns by their index mod 4. Each column passes through sixteen,
// is turned by r * k steps of 5.625 degrees, and 4-point steps across the columns finish the bins.
// The direction flag is ignored.
std::vector<double> sixty_four_model(const std::vector<double>& in, double scale, bool) {
  constexpr double c4 = 0.7071067811865476;
  const std::vector<Value> x = values_of(in);
  Sixteen column[4];
  for (int r = 0; r < 4; ++r) {
    Value z[16];
    for (int m = 0; m < 16; ++m) z[m] = x[4 * m + r];
    column[r] = sixteen(z);
  }
  std::vector<Bin> bin(64);
  const auto put = [&](int f, Value c, Value s) {
    if (f < 32) {
      bin[f] = {c, s};
    } else {
      bin[64 - f] = {c, -s};
    }
  };
  for (int k = 1; k < 8; ++k) {
    Value p[4], q[4];
    for (int r = 0; r < 4; ++r) {
      const Value a = column[r].a[k], b = column[r].b[k];
      // Column 0 is used without a turn, and the product r * k is 8 only for r = 2 and k = 4, a
      // turn by 45 degrees with equal cosine and sine. The other turns are read from the tables
      // through turn64.
      if (r == 0) {
        p[r] = a, q[r] = b;
      } else if (r * k == 8) {
        p[r] = c4 * a - c4 * b, q[r] = c4 * a + c4 * b;
      } else {
        const auto [c, s] = turn64(r * k);
        p[r] = c * a - s * b, q[r] = s * a + c * b;
      }
    }
    // One k yields four outputs. For k = 1 they are 1, 33, 17 and 49, of which 33 and 49 are
    // stored in bins 31 and 15 with the sine negated. Over k = 1 to 7 this fills 28 bins; the five
    // multiples of 8 are done below.
    put(k, (p[0] + p[2]) + (p[1] + p[3]), (q[0] + q[2]) + (q[1] + q[3]));
    put(k + 32, (p[0] + p[2]) - (p[1] + p[3]), (q[0] + q[2]) - (q[1] + q[3]));
    put(k + 16, (p[0] - p[2]) + (q[3] - q[1]), (q[0] - q[2]) + (p[1] - p[3]));
    put(k + 48, (p[0] - p[2]) - (q[3] - q[1]), (q[0] - q[2]) - (p[1] - p[3]));
  }
  // Bins 0, 16 and 32 use the columns' bin 0, which has no sine part, so a plain 4-point step is
  // enough.
  const Value a00 = column[0].a[0], a10 = column[1].a[0], a20 = column[2].a[0],
              a30 = column[3].a[0];
  bin[0] = {(a00 + a20) + (a10 + a30), {}};
  bin[32] = {(a00 + a20) - (a10 + a30), {}};
  bin[16] = {a00 - a20, a10 - a30};
  // Bin 8 of the columns is also purely a cosine sum. Its turns are 0, 45, 90 and 135 degrees, so
  // column 2 goes wholly into the sine sum and columns 1 and 3 are multiplied by c4.
  const Value t1 = c4 * column[1].a[8], t3 = c4 * column[3].a[8];
  bin[8] = {column[0].a[8] + (t1 - t3), column[2].a[8] + (t1 + t3)};
  bin[24] = {column[0].a[8] - (t1 - t3), (t1 + t3) - column[2].a[8]};
  return outputs_of(bin, scale);
}

// 56 = 8 x 7, group n1 the inputs 7 n1 + 8 n2: the 7-point sums, then the 8-point transforms
// on every channel.
std::vector<double> fifty_six_model(const std::vector<double>& in, double scale, bool) {
  // k1 to k3 and l1 to l3 are magnitudes of the cosines and sines of multiples of 360 / 7 degrees.
  // The signs are written as additions and subtractions in the sums, with k2 and k3 belonging to
  // negative cosines.
  constexpr double k1 = 0.6234898018587335, k2 = 0.2225209339563144, k3 = 0.9009688679024191;
  constexpr double l1 = 0.7818314824680298, l2 = 0.9749279121818236, l3 = 0.4338837391175581;
  constexpr double c4 = 0.7071067811865476;
  const std::vector<Value> x = values_of(in);
  Value channel[7][8];
  for (int n1 = 0; n1 < 8; ++n1) {
    Value y[7];
    // The factors 8 and 7 are coprime, so the inputs are picked by steps of 7 between groups and
    // of 8 inside one, mod 56. Group 7 at n2 = 6 reads 49 + 48 = 97, that is x[41].
    for (int n2 = 0; n2 < 7; ++n2) y[n2] = x[(7 * n1 + 8 * n2) % 56];
    Value s[4], d[4];
    for (int j = 1; j <= 3; ++j) s[j] = y[j] + y[7 - j], d[j] = y[j] - y[7 - j];
    // Channel 0 is the total, channel 2 k - 1 the cosine sum and channel 2 k the sine sum at
    // frequency k. The nesting differs between the lines on purpose: floating-point addition is
    // not associative, and each grouping is what the bits are compared with.
    channel[0][n1] = y[0] + (s[1] + (s[2] + s[3]));
    channel[1][n1] = ((y[0] + k1 * s[1]) - k2 * s[2]) - k3 * s[3];
    channel[3][n1] = ((y[0] - k2 * s[1]) - k3 * s[2]) + k1 * s[3];
    channel[5][n1] = ((y[0] - k3 * s[1]) + k1 * s[2]) - k2 * s[3];
    channel[2][n1] = (l1 * d[1] + l2 * d[2]) + l3 * d[3];
    channel[4][n1] = l2 * d[1] - (l3 * d[2] + l1 * d[3]);
    channel[6][n1] = (l3 * d[1] - l1 * d[2]) + l2 * d[3];
  }
  struct Eight {
    // c[m] and s[m] are the cosine and sine sums of 8 points at m. s[0] is not written, and
    // frequency 4 has no sine slot, so callers take c alone at 0 and 4.
    Value c[5], s[4];
  };
  const auto eight = [&](const Value* z) {
    Value u[4], v[4];
    for (int m = 0; m < 4; ++m) u[m] = z[m] + z[m + 4], v[m] = z[m] - z[m + 4];
    const Value a = u[0] + u[2], b = u[1] + u[3], g1 = c4 * v[1], g3 = c4 * v[3];
    Eight e;
    e.c[0] = a + b, e.c[4] = a - b, e.c[2] = u[0] - u[2], e.s[2] = u[1] - u[3];
    e.c[1] = v[0] + (g1 - g3), e.c[3] = v[0] - (g1 - g3);
    e.s[1] = v[2] + (g1 + g3), e.s[3] = (g1 + g3) - v[2];
    return e;
  };
  std::vector<Bin> bin(56);
  const auto put = [&](int f, Value c, Value s) {
    // The index may arrive above 55 and is reduced first. Outputs past 28 are then stored at 56 -
    // f with the sine sum negated.
    f %= 56;
    if (2 * f <= 56) {
      bin[f] = {c, s};
    } else {
      bin[56 - f] = {c, -s};
    }
  };
  const Eight t = eight(channel[0]);
  bin[0] = {t.c[0], {}};
  bin[28] = {t.c[4], {}};
  // 49 is 1 mod 8 and 0 mod 7, so these outputs belong to channel 0. The values 49, 98 - 56 = 42
  // and 147 - 112 = 35 are stored in bins 7, 14 and 21, mirrored.
  for (int m = 1; m <= 3; ++m) put(49 * m, t.c[m], t.s[m]);
  for (int k = 1; k <= 3; ++k) {
    // Channels 2 k - 1 and 2 k go through the same 8-point transform. Products of cosines and
    // sines then combine by the addition formulas: the cosine sum is a.c - b.s and the sine sum
    // b.c + a.s, and with the 7-point frequency reversed the signs of b change.
    const Eight a = eight(channel[2 * k - 1]), b = eight(channel[2 * k]);
    put(8 * k, a.c[0], b.c[0]);
    put(49 * 4 + 8 * k, a.c[4], b.c[4]);
    for (int m = 1; m <= 3; ++m) {
      put(49 * m + 8 * k, a.c[m] - b.s[m], b.c[m] + a.s[m]);
      // The added 56 leaves the output unchanged mod 56, so this is the output 49 m - 8 k, the
      // partner of the line above. For k = 1 and m = 1 the index is 97 - 56 = 41, stored in bin
      // 15.
      put(49 * m + 56 - 8 * k, a.c[m] + b.s[m], a.s[m] - b.c[m]);
    }
  }
  return outputs_of(bin, scale);
}

// 55 = 5 x 11, group n1 the inputs 11 n1 + 5 n2: the 11-point sums with their pairs in the order
// 1, 5, 3, 4, 2, three sine sums associated otherwise backward; then the 5-point transforms by
// cosines on every channel. Backward gives C + i S.
std::vector<double> fifty_five_model(const std::vector<double>& in, double scale, bool backward) {
  // The k and l constants are magnitudes of the cosines and sines of multiples of 360 / 11
  // degrees. Of the cosines k1 and k2 enter positive at frequency 1 and the other three negative.
  constexpr double k1 = 0.8412535328311812, k2 = 0.4154150130018864, k3 = 0.14231483827328514,
                   k4 = 0.6548607339452851, k5 = 0.9594929736144974;
  constexpr double l1 = 0.5406408174555976, l2 = 0.9096319953545184, l3 = 0.9898214418809327,
                   l4 = 0.7557495743542583, l5 = 0.28173255684142967;
  constexpr double c72 = 0.3090169943749474, c36 = 0.8090169943749475, s72 = 0.9510565162951535,
                   s144 = 0.5877852522924731;
  // Adding 1 to the bits of a positive finite double gives the next larger one, and subtracting 1
  // the next smaller. The asserts thus state that k2 and c72 lie one unit below the value on the
  // right and l2 one unit above it.
  static_assert(std::bit_cast<std::uint64_t>(k2) + 1 ==
                std::bit_cast<std::uint64_t>(0.41541501300188644));
  static_assert(std::bit_cast<std::uint64_t>(l2) - 1 ==
                std::bit_cast<std::uint64_t>(0.9096319953545183));
  static_assert(std::bit_cast<std::uint64_t>(c72) + 1 ==
                std::bit_cast<std::uint64_t>(0.30901699437494745));
  const std::vector<Value> x = values_of(in);
  // channel[0] = T, channel[2 k - 1] = A(k), channel[2 k] = B(k), each over the groups.
  Value channel[11][5];
  for (int n1 = 0; n1 < 5; ++n1) {
    Value y[11];
    for (int n2 = 0; n2 < 11; ++n2) y[n2] = x[(11 * n1 + 5 * n2) % 55];
    Value s[6], d[6];
    // The pairs j and 11 - j are folded first: s feeds the cosine channels and d the sine
    // channels. y[0] meets no sine, so it appears in the odd-numbered channels and channel 0 only.
    for (int j = 1; j <= 5; ++j) s[j] = y[j] + y[11 - j], d[j] = y[j] - y[11 - j];
    const Value y0 = y[0];
    channel[0][n1] = y0 + (s[1] + (s[5] + (s[3] + (s[4] + s[2]))));
    channel[1][n1] = ((((y0 + k1 * s[1]) - k5 * s[5]) - k3 * s[3]) - k4 * s[4]) + k2 * s[2];
    channel[3][n1] = (((y0 + (k2 * s[1] + k1 * s[5])) - k5 * s[3]) - k3 * s[4]) - k4 * s[2];
    channel[5][n1] = (((y0 - k3 * s[1]) - k4 * s[5]) + (k2 * s[3] + k1 * s[4])) - k5 * s[2];
    channel[7][n1] = (((y0 - k4 * s[1]) + (k2 * s[5] + k1 * s[3])) - k5 * s[4]) - k3 * s[2];
    channel[9][n1] = (((y0 - k5 * s[1]) - k3 * s[5]) - k4 * s[3]) + (k2 * s[4] + k1 * s[2]);
    // Both branches add the same terms with the same signs; only the grouping of channels 2, 6 and
    // 10 differs, and with it the rounding. Channels 4 and 8 below are common to both directions.
    if (backward) {
      channel[2][n1] = ((l1 * d[1] + l5 * d[5]) + l3 * d[3]) + (l4 * d[4] + l2 * d[2]);
      channel[6][n1] = (((l3 * d[1] + l4 * d[5]) - l2 * d[3]) + l1 * d[4]) - l5 * d[2];
      channel[10][n1] = (l5 * d[1] + l3 * d[5]) + (l4 * d[3] - (l2 * d[4] + l1 * d[2]));
    } else {
      channel[2][n1] = (((l1 * d[1] + l5 * d[5]) + l3 * d[3]) + l4 * d[4]) + l2 * d[2];
      channel[6][n1] = ((l3 * d[1] + l4 * d[5]) - (l2 * d[3] - l1 * d[4])) - l5 * d[2];
      channel[10][n1] = (((l5 * d[1] + l3 * d[5]) + l4 * d[3]) - l2 * d[4]) - l1 * d[2];
    }
    channel[4][n1] = (((l2 * d[1] - l1 * d[5]) - l5 * d[3]) - l3 * d[4]) + l4 * d[2];
    channel[8][n1] = ((l4 * d[1] + (l1 * d[3] - l2 * d[5])) + l5 * d[4]) - l3 * d[2];
  }
  // The 5-point transform of a channel: C(0), C(1), C(2), S(1), S(2).
  struct Five {
    Value c[3], s[3];
  };
  const auto five = [&](const Value* z) {
    // The products are added from left to right, with the u1 term first in both cosine lines. The
    // 5-point step in the 61-point model starts from its s2 term instead, so the two are not
    // interchangeable to the bit.
    const Value u1 = z[1] + z[4], u2 = z[2] + z[3], v1 = z[1] - z[4], v2 = z[2] - z[3];
    Five f;
    f.c[0] = z[0] + (u1 + u2);
    f.c[1] = (z[0] + c72 * u1) - c36 * u2;
    f.c[2] = (z[0] - c36 * u1) + c72 * u2;
    f.s[1] = s72 * v1 + s144 * v2;
    f.s[2] = s144 * v1 - s72 * v2;
    return f;
  };
  std::vector<Bin> bin(55);
  const auto put = [&](int f, Value c, Value s) {
    // The remainder of a negative number is negative in C++, so 55 is added before the second
    // reduction. For m = 1 and k = 5 the index is 11 - 225 = -214, whose remainder -49 becomes 6.
    f = (f % 55 + 55) % 55;
    if (2 * f < 55) {
      bin[f] = {c, s};
    } else {
      bin[55 - f] = {c, -s};
    }
  };
  const Five t = five(channel[0]);
  bin[0] = {t.c[0], {}};
  put(11, t.c[1], t.s[1]);
  put(22, t.c[2], t.s[2]);
  for (int k = 1; k <= 5; ++k) {
    const Five a = five(channel[2 * k - 1]), b = five(channel[2 * k]);
    // 45 is 1 mod 11 and 0 mod 5, and 11 is 1 mod 5, so the two multiples select the two
    // frequencies independently. k = 1 gives output 45, stored in bin 10 with a negated sine sum.
    // The 25 calls here and the three bins above fill 0 to 27.
    put(45 * k, a.c[0], b.c[0]);
    for (int m = 1; m <= 2; ++m) {
      put(11 * m + 45 * k, a.c[m] - b.s[m], b.c[m] + a.s[m]);
      put(11 * m - 45 * k, a.c[m] + b.s[m], a.s[m] - b.c[m]);
    }
  }
  if (backward) {
    // outputs_of forms c - i s at k, so negating the sine sums here makes it give c + i s. A sign
    // change is exact, so the directions differ in rounding only through the groupings above.
    for (Bin& b : bin) b.s = -b.s;
  }
  return outputs_of(bin, scale);
}

// 61 by Rader's scheme with generator 2: a_q = x(2^q), the 60 points as 3 x 4 x 5 with the inputs
// at their residues, bin b the products by the stored kernel (U, V) for U + i V, the even bins
// back as 2 x 3 x 5 to C(2^e), the odd ones by a radix-2 step, turns by 6 b degrees and two
// 15-point inverses as 3 x 5 to S(2^e). Backward gives C + i S and a few sums otherwise.
std::vector<double> sixty_one_model(const std::vector<double>& in, double scale, bool backward) {
  constexpr double h = 0.5, c72 = 0.3090169943749474, c36 = 0.8090169943749475,
                   s72 = 0.9510565162951535, s144 = 0.5877852522924731, q3h = 0.4330127018922193,
                   q3q3 = 0.74999999999999989, inv60 = 0.016666666666666666,
                   rb30 = 0.1301708279317776;
  // q3q3 is the double just below 0.75 and stands for a product of two factors sqrt(3) / 2. The
  // next two asserts place c72 one unit below, and rb30 one unit above, the literals they are
  // compared with.
  static_assert(std::bit_cast<std::uint64_t>(q3q3) == 0x3fe7ffffffffffff);
  static_assert(std::bit_cast<std::uint64_t>(c72) + 1 ==
                std::bit_cast<std::uint64_t>(0.30901699437494745));
  static_assert(std::bit_cast<std::uint64_t>(rb30) - 1 ==
                std::bit_cast<std::uint64_t>(0.13017082793177756));
  constexpr double kr[30] = {0,
                             0.15497780918795065,
                             0.20457446421174472,
                             -0.10340917490170633,
                             -0.03585472323352456,
                             0.10536602976604445,
                             0.16028150430622806,
                             -0.09920884237904219,
                             0.2506161161327427,
                             -0.09068761161102987,
                             0.12042596856560213,
                             -0.09855050326766757,
                             -0.19643012582250527,
                             0.04781057940667188,
                             -0.2579582990715622,
                             0.23576264945389142,
                             0.2503173720628795,
                             -0.15440539602027128,
                             0.12208153447883043,
                             0.221940878201089,
                             -0.005558934851007713,
                             -0.04709103298244699,
                             -0.026123760151677722,
                             0.24362915936079063,
                             0.25149158340331434,
                             -0.11543425495473289,
                             -0.16805949781857868,
                             0.03354606894183915,
                             0.21139251213699253,
                             -0.23142536106401948};
  constexpr double ki[30] = {0,
                             -0.209188088659658,
                             -0.16101883855703128,
                             -0.23892325195327077,
                             -0.2578608473569129,
                             -0.23806675019649173,
                             -0.20515266792101533,
                             0.24069770121791378,
                             -0.07049354660050397,
                             -0.24403592948183833,
                             -0.23081456598926853,
                             -0.24096799804842803,
                             -0.17085954303793677,
                             0.2559139040274602,
                             -0.03514674548068726,
                             0.11042531820311541,
                             -0.07154712447968599,
                             -0.2096109526184187,
                             0.2299432032417395,
                             0.13608829619444568,
                             -0.26028230062972013,
                             -0.256047285458026,
                             -0.25902765669579647,
                             0.09177478132326025,
                             0.06730350106102641,
                             0.2333510457675805,
                             -0.1988310412655552,
                             0.25817133658934166,
                             0.15195717683014895,
                             0.11924797706529858};
  // cos and sin of 2 pi b / 60 at the odd b.
  constexpr double tc[14] = {0, 0.9945218953682733, 0, s72,  0, q3,
                             0, 0.7431448254773942, 0, s144, 0, 0.40673664307580015,
                             0, 0.20791169081775931};
  // Both tables are filled at odd b only, since the loop that reads them steps by two; the zeros
  // between are placeholders. Entries that coincide with a constant above use it by name: b = 5 is
  // 30 degrees, with sine h and cosine q3.
  constexpr double ts[14] = {0, 0.10452846326765346, 0, c72, 0, h,
                             0, 0.6691306063588582,  0, c36, 0, 0.9135454576426009,
                             0, 0.9781476007338057};
  const std::vector<Value> x = values_of(in);
  Value a[60];
  // The inputs are reordered by powers of 2 mod 61, whose cycle has the full length of 60. x[0]
  // stays outside and joins at bin[0] and in t0.
  for (int q = 0, g = 1; q < 60; ++q, g = 2 * g % 61) a[q] = x[g];
  // The 60 points: 3-point halves over q3, 4-point steps over q4, 5-point ones over q5.
  const auto at = [](int q3, int q4, int q5) {
    // Finds the place with the given remainders mod 3, 4 and 5 by counting up. As the three are
    // coprime there is exactly one below 60: (1, 2, 3) gives 58. The arguments must be proper
    // remainders, or the loop would not end.
    int q = 0;
    while (q % 3 != q3 || q % 4 != q4 || q % 5 != q5) ++q;
    return q;
  };
  Value y[4][5], t[4][5], u[4][5];
  for (int q4 = 0; q4 < 4; ++q4) {
    for (int q5 = 0; q5 < 5; ++q5) {
      const Three three = half_three(a[at(0, q4, q5)], a[at(1, q4, q5)], a[at(2, q4, q5)]);
      y[q4][q5] = three.sum, t[q4][q5] = three.middle, u[q4][q5] = three.sine;
    }
  }
  // The groups (b3, b4) over q5, as (cosine, sine) pairs.
  Bin group[2][4][5];
  for (int q5 = 0; q5 < 5; ++q5) {
    const auto col = [&](Value(&v)[4][5], int q4) { return v[q4][q5]; };
    // Group (0, 3) is not filled, because with b3 = 0 it is the mirror of group (0, 1). With b3 =
    // 1 the four groups are distinct, since the mirrored ones would have b3 = 2, which is not
    // computed.
    group[0][0][q5] = {(col(y, 0) + col(y, 2)) + (col(y, 1) + col(y, 3)), {}};
    group[0][2][q5] = {(col(y, 0) + col(y, 2)) - (col(y, 1) + col(y, 3)), {}};
    group[0][1][q5] = {col(y, 0) - col(y, 2), col(y, 1) - col(y, 3)};
    const Value p0 = col(t, 0), p1 = col(t, 1), p2 = col(t, 2), p3 = col(t, 3);
    const Value r0 = col(u, 0), r1 = col(u, 1), r2 = col(u, 2), r3 = col(u, 3);
    group[1][0][q5] = {(p0 + p2) + (p1 + p3), (r0 + r2) + (r1 + r3)};
    group[1][1][q5] = {(p0 - p2) + (r3 - r1), (r0 - r2) + (p1 - p3)};
    group[1][2][q5] = {(p0 + p2) - (p1 + p3), (r0 + r2) - (r1 + r3)};
    group[1][3][q5] = {(p0 - p2) - (r3 - r1), (r0 - r2) - (p1 - p3)};
  }
  struct Five {
    Value y0, c1, c2, u1, u2;
  };
  const auto five = [&](const Value* v) {
    // This step starts each cosine sum with the s2 term and then adds the s1 term, and the
    // parentheses hold it to that order.
    const Value s1 = v[1] + v[4], d1 = v[1] - v[4], s2 = v[2] + v[3], d2 = v[2] - v[3];
    return Five{v[0] + (s1 + s2), (v[0] - c36 * s2) + c72 * s1, (v[0] + c72 * s2) - c36 * s1,
                s72 * d1 + s144 * d2, s144 * d1 - s72 * d2};
  };
  Bin bins[31];
  const auto land = [&](int b, Value c, Value s) {
    // Bins past 30 are stored at 60 - b with the sine sum negated, so bins 0 to 30 are enough. A
    // landing at 68, for example, reduces to 8 first.
    b %= 60;
    if (b <= 30) {
      bins[b] = {c, s};
    } else {
      bins[60 - b] = {c, -s};
    }
  };
  for (int b3 = 0; b3 < 2; ++b3) {
    for (int b4 = 0; b4 < 4; ++b4) {
      if (b3 == 0 && b4 == 3) continue;
      Value p[5], q[5];
      for (int q5 = 0; q5 < 5; ++q5) p[q5] = group[b3][b4][q5].c, q[q5] = group[b3][b4][q5].s;
      const Five f = five(p), g = five(q);
      // The input place 40 has the remainders (1, 0, 0), and 20 * 40 / 60 is 13 whole turns and a
      // third, so a step of 20 in b raises the 3-point frequency by one. Likewise 15 raises the
      // 4-point and 12 the 5-point frequency.
      const int base = 20 * b3 + 15 * b4;
      // In groups (0, 0) and (0, 2) there is no sine part to transform, and two of the five
      // outputs mirror the others, so three are written. From base 30 the landings are 30, 42 and
      // 54, stored in bins 30, 18 and 6.
      if (b3 == 0 && b4 != 1) {
        land(base, f.y0, {});
        land(base + 12, f.c1, f.u1);
        land(base + 24, f.c2, f.u2);
        continue;
      }
      land(base, f.y0, g.y0);
      land(base + 12, f.c1 - g.u1, g.c1 + f.u1);
      land(base + 48, f.c1 + g.u1, g.c1 - f.u1);
      land(base + 24, f.c2 - g.u2, g.c2 + f.u2);
      land(base + 36, f.c2 + g.u2, g.c2 - f.u2);
    }
  }
  // The bin products.
  Value U[30], V[30];
  for (int b = 1; b < 30; ++b) {
    // This is (kr + i ki)(c + i s) in parts. Bins 0 and 30 are left out, because they have real
    // multipliers of their own just below.
    U[b] = kr[b] * bins[b].c - ki[b] * bins[b].s;
    V[b] = ki[b] * bins[b].c + kr[b] * bins[b].s;
  }
  const Value t0 = x[0] - inv60 * bins[0].c, r = rb30 * bins[30].c;
  Value C[30], S[30];
  // The cosine part: W_e2(m) at beta = 2 m as (re, im) for re + i im.
  for (int e2 = 0; e2 < 2; ++e2) {
    Value wr[8], wi[8];
    // Bin 30 alternates in sign along the powers of 2, so it is added for even exponents and
    // subtracted for odd ones. The two passes over e2 produce C at the even and at the odd
    // exponents.
    wr[0] = e2 == 0 ? t0 + r : t0 - r;
    for (int m = 1; m < 8; ++m) {
      // The even bins are folded about 15: m = 1 joins 4 and 26, m = 7 joins 28 and 2. Each even
      // bin from 2 to 28 is used once in a pass.
      const int lo = 4 * m, hi = 30 - 4 * m;
      wr[m] = e2 == 0 ? U[lo] + U[hi] : U[lo] - U[hi];
      wi[m] = e2 == 0 ? V[lo] - V[hi] : V[lo] + V[hi];
    }
    const Value tt = wr[0] - h * wr[5], uu = q3 * wi[5];
    const Value x0[3] = {wr[0] + wr[5], tt - uu, tt + uu};
    // (v0, v1, v2) as (index, conjugated).
    Value xr[3][3], xi[3][3];
    // Only the terms 0 to 7 of 15 are stored, and a term past 7 is the conjugate of its mirror.
    // Row 1 therefore means the terms 3, 8 and 13, with 8 read from 7 and 13 from 2, and row 2
    // means 6, 11 and 1, with 11 read from 4.
    const int members[3][3] = {{0, 0, 0}, {3, 7, 2}, {6, 4, 1}};
    const bool conj[3][3] = {{}, {false, true, true}, {false, true, false}};
    for (int b5 = 1; b5 < 3; ++b5) {
      Value vr[3], vi[3];
      for (int j = 0; j < 3; ++j) {
        vr[j] = wr[members[b5][j]];
        vi[j] = conj[b5][j] ? -wi[members[b5][j]] : wi[members[b5][j]];
      }
      const Value sr = vr[1] + vr[2], si = vi[1] + vi[2], dr = vr[1] - vr[2], di = vi[1] - vi[2];
      const Value tr = vr[0] - h * sr, ti = vi[0] - h * si, ur = q3 * dr, ui = q3 * di;
      xr[b5][0] = vr[0] + sr, xi[b5][0] = vi[0] + si;
      xr[b5][1] = tr - ui, xi[b5][1] = ti + ur;
      xr[b5][2] = tr + ui, xi[b5][2] = ti - ur;
    }
    for (int e3 = 0; e3 < 3; ++e3) {
      const Value X0 = x0[e3], X1r = xr[1][e3], X1i = xi[1][e3], X2r = xr[2][e3], X2i = xi[2][e3];
      const Value c1 = (X0 + c72 * X1r) - c36 * X2r, c2 = (X0 - c36 * X1r) + c72 * X2r;
      const Value u1 = s72 * X1i + s144 * X2i, u2 = s144 * X1i - s72 * X2i;
      // The results are real in the sense of the transform, so the terms 3 and 4 of the 5-point
      // step enter as conjugates of 2 and 1. The outputs e5 and 5 - e5 share their cosine part and
      // differ in the sign of the sine part.
      const Value yy[5] = {X0 + (X1r + X2r), c1 - u1, c2 - u2, c2 + u2, c1 + u1};
      for (int e5 = 0; e5 < 5; ++e5) {
        // The exponent is recovered from its remainders mod 2, 3 and 5, which fix one value below
        // 30. Remainders 1, 2 and 3 give e = 23.
        int e = 0;
        while (e % 2 != e2 || e % 3 != e3 || e % 5 != e5) ++e;
        C[e] = yy[e5];
      }
    }
  }
  // The sine part: Z(8 + (b - 1) / 2) of each half as (re, im), Z(15 - j) the conjugate of Z(j).
  for (int half = 0; half < 2; ++half) {
    Value zr[15], zi[15];
    zr[0] = half == 0 ? U[15] : -V[15];
    Value u5{};
    for (int b = 1; b < 15; b += 2) {
      // The odd bins below 15 go to the terms 8 to 14: b = 1 to 8, b = 13 to 14. Bin 15 is its own
      // mirror under b and 30 - b and supplies term 0 alone.
      const int j = 8 + (b - 1) / 2;
      if (half == 0) {
        zr[j] = U[b] + U[30 - b], zi[j] = V[b] - V[30 - b];
      } else {
        // The second half takes the opposite signs and is turned by 6 b degrees, which shifts its
        // results by one exponent. The first half needs no turn.
        const Value g = U[b] - U[30 - b], k = V[b] + V[30 - b];
        zr[j] = tc[b] * g - ts[b] * k, zi[j] = ts[b] * g + tc[b] * k;
        // u5 is q3 * zi[10] for this half with q3 multiplied into both constants: the turn at b =
        // 5 has the sine h and the cosine q3, so the products are q3h and q3q3. Using zi[10]
        // itself would round once more.
        if (b == 5) u5 = q3h * g + q3q3 * k;
      }
    }
    // The terms 1 to 7 are filled as conjugates of 14 to 8, so this must follow the loop that
    // writes those. Afterwards the radix-3 step can index the 15 terms freely.
    for (int j = 1; j < 8; ++j) zr[j] = zr[15 - j], zi[j] = -zi[15 - j];
    // Radix 3 over j3 for j5 = 0, 1, 2: j = (5 j3 + 3 j5) mod 15.
    const Value G = zr[10], tt = zr[0] - h * G, uu = half == 0 ? q3 * zi[10] : u5;
    const Value x0[3] = {zr[0] + G, tt + uu, tt - uu};
    Value xr[3][3], xi[3][3];
    for (int j5 = 1; j5 < 3; ++j5) {
      Value vr[3], vi[3];
      for (int j3 = 0; j3 < 3; ++j3)
        vr[j3] = zr[(5 * j3 + 3 * j5) % 15], vi[j3] = zi[(5 * j3 + 3 * j5) % 15];
      const Value sr = vr[1] + vr[2], si = vi[1] + vi[2], dr = vr[1] - vr[2], di = vi[1] - vi[2];
      const Value tr = vr[0] - h * sr, ti = vi[0] - h * si, ur = q3 * dr, ui = q3 * di;
      xr[j5][0] = vr[0] + sr, xi[j5][0] = vi[0] + si;
      xr[j5][1] = tr - ui, xi[j5][1] = ti + ur;
      xr[j5][2] = tr + ui, xi[j5][2] = ti - ur;
    }
    for (int e3 = 0; e3 < 3; ++e3) {
      const Value X0 = x0[e3], X1r = xr[1][e3], X1i = xi[1][e3], X2r = xr[2][e3], X2i = xi[2][e3];
      // The directions differ in the grouping of a few sums only. left chooses whether X0 joins
      // X1r before X2r does, and inner whether the two products in c1 are combined before X0 is
      // added; in exact arithmetic the variants agree.
      const bool left =
          backward ? half == 1 && e3 != 0 : (half == 0 && e3 == 1) || (half == 1 && e3 == 2);
      const bool inner = backward && half == 1 && e3 == 2;
      const Value c1 = inner ? X0 + (c72 * X1r - c36 * X2r) : (X0 + c72 * X1r) - c36 * X2r;
      const Value c2 = (X0 - c36 * X1r) + c72 * X2r;
      const Value u1 = s72 * X1i + s144 * X2i, u2 = s144 * X1i - s72 * X2i;
      const Value zero = left ? (X0 + X1r) + X2r : X0 + (X1r + X2r);
      const Value yy[5] = {zero, c1 - u1, c2 - u2, c2 + u2, c1 + u1};
      for (int e5 = 0; e5 < 5; ++e5) {
        int e = 0;
        while (e % 3 != e3 || e % 5 != e5) ++e;
        // The place is twice the exponent found mod 15 plus the half, which covers 0 to 29. The
        // sign alternates with e, since the two 15-point inverses recover the sine sums only up to
        // that alternation.
        S[2 * e + half] = e % 2 == 0 ? yy[e5] : -yy[e5];
      }
    }
  }
  std::vector<Bin> bin(61);
  bin[0] = {x[0] + bins[0].c, {}};
  // 2^30 is -1 mod 61, so thirty exponents meet each of the bins 1 to 30 once. At e = 5 the power
  // is 32, which is stored in bin 29 with the sine sum negated.
  for (int e = 0, k = 1; e < 30; ++e, k = 2 * k % 61) {
    if (2 * k < 61) {
      bin[k] = {C[e], S[e]};
    } else {
      bin[61 - k] = {C[e], -S[e]};
    }
  }
  if (backward) {
    for (Bin& b : bin) b.s = -b.s;
  }
  return outputs_of(bin, scale);
}

// 62 = 2 x 31, half a the inputs 31 a + 2 m, each 31 points by Rader's scheme with generator 3 and
// offset 9: the residues u_r = y(9^r) and their negatives v_r each as a 15-point transform 3 x 5,
// their sums and differences the even and the odd bins, the products by the stored kernel (bins 5
// and 10 with sqrt(3) / 2 folded in), each half back by a 15-point inverse as 3 x 5 to the sums at
// 2 7^e; forward, three sums of the sine half otherwise. Backward gives C + i S.
std::vector<double> sixty_two_model(const std::vector<double>& in, double scale, bool backward) {
  constexpr double h = 0.5, c72 = 0.3090169943749474, c36 = 0.8090169943749475,
                   s72 = 0.9510565162951535, s144 = 0.5877852522924731, third = 1.0 / 30,
                   root = 0.18559214542766739;
  // The tables hold magnitudes only, and entry 0 is a placeholder. The loop after them attaches
  // the signs, so the exact stored bits take part in the arithmetic.
  constexpr double kr[15] = {0,
                             0.15196895108646358,
                             0.29980901846811481,
                             0.37067181273221128,
                             0.36656149916337921,
                             0.26685240283098821,
                             0.2970284107916672,
                             0.24280988331200673,
                             0.35531525594489755,
                             0.37108682864596171,
                             0.3417205692768942,
                             0.065308293409755594,
                             0.35709323166839874,
                             0.16747824020401131,
                             0.24856765991323956};
  constexpr double ki[15] = {0,
                             0.33864910406415938,
                             0.21884316352804672,
                             0.019498333867134419,
                             0.058399016334812572,
                             0.25800692409527648,
                             0.22260256278927776,
                             0.2807510255436077,
                             0.10737246700430114,
                             0.0085054913591442998,
                             0.14493043265944247,
                             0.36539376648991023,
                             0.10130252550848425,
                             0.33125340275376075,
                             0.27566627690567069};
  // The signs of Re K_f and Im K_f from the kernel's definition.
  double re_k[15] = {}, im_k[15] = {};
  for (int f = 1; f < 15; ++f) {
    // The sums run over the thirty powers of 3 in long double. Only their signs are used, so the
    // rounding of these trigonometric values does not reach the model's results.
    long double re = 0, im = 0;
    for (int m = 0, g = 29; m < 30; ++m, g = 3 * g % 31) {  // g = 3^(m + 9)
      const long double angle = 2 * std::numbers::pi_v<long double> * (m * f / 30.0L - g / 31.0L);
      re += std::cos(angle), im += std::sin(angle);
    }
    re_k[f] = re < 0 ? -kr[f] : kr[f];
    im_k[f] = im < 0 ? -ki[f] : ki[f];
  }
  // These four products are formed once from the signed stored doubles. Together with the later
  // product by a bin they replace a multiplication of the finished sum by q3, which would round in
  // another order.
  const double q5r = q3 * re_k[5], q5i = q3 * im_k[5], q10r = q3 * re_k[10], q10i = q3 * im_k[10];
  const std::vector<Value> x = values_of(in);
  Bin bin[62];
  Value zero[2], cs[2][15], ss[2][15];  // C and S of each half at x_e
  for (int a = 0; a < 2; ++a) {
    Value y[31];
    // The inputs of one half share their parity up to the wrap mod 62: the half a = 1 at m = 16
    // reads 31 + 32 = 63, that is x[1]. As 2 and 31 are coprime the halves need no turns between
    // them.
    for (int m = 0; m < 31; ++m) y[m] = x[(31 * a + 2 * m) % 62];
    // The two classes' 15-point transforms: F_0 and the (cosine, sine) pairs of j = 1 ... 7.
    Bin cls[2][8];
    for (int c = 0; c < 2; ++c) {
      Value pos[3][5];  // (n1, n2): u_r with r = 5 n1 + 3 n2
      for (int n1 = 0; n1 < 3; ++n1) {
        for (int n2 = 0; n2 < 5; ++n2) {
          // g becomes 9 to the power (5 n1 + 3 n2) mod 15, reduced mod 31. For n1 = 1 and n2 = 0
          // it is 25, so class 0 takes y[25] and class 1 takes y[6]. The powers of 9 are the
          // squares mod 31 and their negatives the remaining residues.
          int g = 1;
          for (int r = 0; r < (5 * n1 + 3 * n2) % 15; ++r) g = 9 * g % 31;
          pos[n1][n2] = y[c == 0 ? g : 31 - g];
        }
      }
      Value s0[5], s1[5], s2[5];
      for (int n2 = 0; n2 < 5; ++n2) {
        const Three t = half_three(pos[0][n2], pos[1][n2], pos[2][n2]);
        s0[n2] = t.sum, s1[n2] = t.middle, s2[n2] = t.sine;
      }
      struct Five {
        Value a0, a1, a2, b1, b2;
      };
      const auto five = [&](const Value* v) {
        const Value p1 = v[1] + v[4], d1 = v[1] - v[4], p2 = v[2] + v[3], d2 = v[2] - v[3];
        return Five{v[0] + (p1 + p2), (v[0] + c72 * p1) - c36 * p2, (v[0] - c36 * p1) + c72 * p2,
                    s72 * d1 + s144 * d2, s144 * d1 - s72 * d2};
      };
      const Five t = five(s0), p = five(s1), q = five(s2);
      const auto put = [&](int j1, int j2, Value cc, Value sv) {
        // The bin is found from its remainders mod 3 and 5, and those past 7 are stored mirrored.
        // The remainders (1, 0) give j = 10, which is kept as bin 5 with the sine negated.
        int j = 0;
        while (j % 3 != j1 || j % 5 != j2) ++j;
        if (j <= 7) {
          cls[c][j] = {cc, sv};
        } else {
          cls[c][15 - j] = {cc, -sv};
        }
      };
      cls[c][0] = {t.a0, {}};
      put(0, 1, t.a1, t.b1);
      put(0, 2, t.a2, t.b2);
      put(1, 0, p.a0, q.a0);
      // The two halves p and q of the 3-point step are joined by the addition formulas, so that
      // each pair of 5-point sums gives two bins. The bins with j1 = 2 are the mirrors of these
      // and are not computed.
      put(1, 1, p.a1 - q.b1, q.a1 + p.b1);
      put(1, 4, p.a1 + q.b1, q.a1 - p.b1);
      put(1, 2, p.a2 - q.b2, q.a2 + p.b2);
      put(1, 3, p.a2 + q.b2, q.a2 - p.b2);
    }
    // The 30-point bins 0 ... 15 from the sums (even) and differences (odd).
    Bin b30[16];
    // The second class lies half a cycle of 30 away, so it enters even bins with a plus and odd
    // bins with a minus. Bin 0 is the sum of the totals and bin 15 their difference.
    b30[0] = {cls[0][0].c + cls[1][0].c, {}};
    b30[15] = {cls[0][0].c - cls[1][0].c, {}};
    for (int j = 1; j < 8; ++j) {
      const Bin sum{cls[0][j].c + cls[1][j].c, cls[0][j].s + cls[1][j].s};
      const Bin difference{cls[0][j].c - cls[1][j].c, cls[0][j].s - cls[1][j].s};
      // j and 15 - j differ in parity, so one takes the sum and the other the difference. For j =
      // 2 the sum is bin 2 and the mirrored difference is bin 13, whose sine sum therefore changes
      // sign.
      b30[j] = j % 2 == 0 ? sum : difference;
      const Bin& other = j % 2 == 0 ? difference : sum;
      b30[15 - j] = {other.c, -other.s};
    }
    zero[a] = y[0] + b30[0].c;
    // The constant is 1/30, the share of the kernel's constant term for the thirty nonzero
    // residues.
    const Value t0 = y[0] - third * b30[0].c;
    // Products (c_f, s_f) of 2 A_f K_f, bins 5 and 10 with their r3 parts.
    Bin pr[15];
    for (int f = 1; f < 15; ++f) {
      const Value u = b30[f].c, v = b30[f].s;
      // With a bin read as c - i s, this is its product with re_k + i im_k, written again as c - i
      // s. The sine part thus has the im_k term subtracted.
      pr[f] = {re_k[f] * u + im_k[f] * v, re_k[f] * v - im_k[f] * u};
    }
    // These equal q3 * pr[10].s and q3 * pr[5].c in exact arithmetic. They use the folded
    // constants, and only these two products are needed in that form.
    const Value r3s10 = q10r * b30[10].s - q10i * b30[10].c;
    const Value r3c5 = q5r * b30[5].c + q5i * b30[5].s;
    const Value d0 = -(root * b30[15].c);
    for (int part = 0; part < 2; ++part) {
      const bool sine = part == 1;
      // Z_j by j = f mod 15 as (c, s).
      Bin z[15];
      for (int j = 1; j < 15; ++j) {
        // The cosine half uses the even frequencies and the sine half the odd ones. A term j of
        // the wrong parity is read from 15 - j, which has the right one, as a conjugate; the sine
        // half also changes the overall sign, so there c is negated and s kept.
        const bool taken = sine ? j % 2 == 1 : j % 2 == 0;
        if (taken) {
          z[j] = pr[j];
        } else if (sine) {
          z[j] = {-pr[15 - j].c, pr[15 - j].s};
        } else {
          z[j] = {pr[15 - j].c, -pr[15 - j].s};
        }
      }
      const Value z0 = sine ? d0 : t0, first = sine ? pr[5].s : pr[10].c,
                  folded = sine ? r3c5 : r3s10;
      const Value m = z0 - h * first;
      const Value row0[3] = {z0 + first, m + folded, m - folded};
      Bin rows[3][3];  // [class][p1]
      // Each triple steps by 10 mod 15: 6, 16 - 15 = 1, 11, and 12, 22 - 15 = 7, 17 - 15 = 2. Row
      // 0 is left empty, because the class of 0, 5 and 10 was handled in row0 with the folded
      // product.
      const int triples[3][3] = {{}, {6, 1, 11}, {12, 7, 2}};
      for (int cl = 1; cl < 3; ++cl) {
        const Bin& a0 = z[triples[cl][0]];
        const Bin& a1 = z[triples[cl][1]];
        const Bin& a2 = z[triples[cl][2]];
        const Value sc = a1.c + a2.c, dc = a1.c - a2.c, sv = a1.s + a2.s, dv = a1.s - a2.s;
        const Value tc = a0.c - h * sc, tv = a0.s - h * sv, uc = q3 * dc, uv = q3 * dv;
        rows[cl][0] = {a0.c + sc, a0.s + sv};
        rows[cl][1] = {tc + uv, tv - uc};
        rows[cl][2] = {tc - uv, tv + uc};
      }
      for (int p1 = 0; p1 < 3; ++p1) {
        const Value x0 = row0[p1];
        // In the sine half the roles of the parts are exchanged, as if multiplied by i, so s
        // serves as the real part and -c as the imaginary one. The 5-point step below can then be
        // the same for both halves.
        const Value r1 = sine ? rows[1][p1].s : rows[1][p1].c,
                    i1 = sine ? -rows[1][p1].c : rows[1][p1].s;
        const Value r2 = sine ? rows[2][p1].s : rows[2][p1].c,
                    i2 = sine ? -rows[2][p1].c : rows[2][p1].s;
        // The three other groupings apply to the forward sine half: out0 for p1 = 0 and 1, and cb
        // for p1 = 1. The values agree in exact arithmetic and differ in rounding.
        const bool otherwise = sine && !backward;
        const Value out0 = otherwise && p1 != 2 ? (r1 + x0) + r2 : (r1 + r2) + x0;
        const Value ca = (x0 + c72 * r1) - c36 * r2;
        const Value cb =
            otherwise && p1 == 1 ? x0 + (c72 * r2 - c36 * r1) : (x0 - c36 * r1) + c72 * r2;
        const Value sa = s72 * i1 + s144 * i2, sb = s72 * i2 - s144 * i1;
        const Value out[5] = {out0, ca + sa, cb - sb, cb + sb, ca - sa};
        for (int p2 = 0; p2 < 5; ++p2) {
          // The place e is built directly from the two indices mod 15, so the 15 results are
          // stored once each. The sine sums are negated here, after their last rounding.
          const int e = (5 * p1 + 3 * p2) % 15;
          if (sine) {
            ss[a][e] = -out[p2];
          } else {
            cs[a][e] = out[p2];
          }
        }
      }
    }
  }
  bin[0] = {zero[0] + zero[1], {}};
  bin[31] = {zero[0] - zero[1], {}};
  for (int e = 0, xe = 2; e < 15; ++e, xe = 7 * xe % 31) {
    // The two halves are joined by a 2-point step. An even output takes the sum and an odd one the
    // difference, since the second half's inputs lie 31 places further on.
    const Bin plus{cs[0][e] + cs[1][e], ss[0][e] + ss[1][e]};
    const Bin minus{cs[0][e] - cs[1][e], ss[0][e] - ss[1][e]};
    // Outputs xe, 31 - xe (S negated), and 31 more of each, by parity.
    for (const int f : {xe, xe + 31, 31 - xe, 62 - xe}) {
      // For xe = 2 the outputs are 2, 33, 29 and 60. Outputs 33 and 29 both end in bin 29, and 2
      // and 60 both in bin 2, with the same value each time: the mirroring in f and the fold at 62
      // - f cancel or combine to one sign.
      const Bin& b = f % 2 == 0 ? plus : minus;
      const bool mirrored = f % 31 != xe;
      const Bin value{b.c, mirrored ? -b.s : b.s};
      if (2 * f < 62) {
        bin[f] = value;
      } else {
        bin[62 - f] = {value.c, -value.s};
      }
    }
  }
  if (backward) {
    for (Bin& b : bin) b.s = -b.s;
  }
  return outputs_of(std::vector<Bin>(bin, bin + 62), scale);
}

// SSSE3's 56 takes the same 7-point sums and 8-point transforms as SSE4.2's.
TEST(Sse42Codelets, FollowTheirOrderToTheBit) {
  for (const DirectedModelCase& c : {DirectedModelCase{Variant::v4, 19, nineteen_model},
                                     DirectedModelCase{Variant::v4, 54, fifty_four_model},
                                     DirectedModelCase{Variant::v4, 52, fifty_two_model},
                                     DirectedModelCase{Variant::v4, 53, fifty_three_model},
                                     DirectedModelCase{Variant::v4, 51, fifty_one_model},
                                     DirectedModelCase{Variant::v4, 56, fifty_six_model},
                                     DirectedModelCase{Variant::v5, 56, fifty_six_model},
                                     DirectedModelCase{Variant::v4, 57, fifty_seven_model},
                                     DirectedModelCase{Variant::v4, 64, sixty_four_model}}) {
    // The models in this list do not read their direction flag, and they are passed with the extra
    // argument true. The lists whose models do read it leave that argument out.
    expect_each_direction_by_its_model(c, true);
  }
}

// AVX stores the same constants for 51, 52, 54 and 57 and runs the same networks without fused
// products.
TEST(Sse42Codelets, AvxTakesTheSameNetworks) {
  for (const DirectedModelCase& c : {DirectedModelCase{Variant::v3, 54, fifty_four_model},
                                     DirectedModelCase{Variant::v3, 52, fifty_two_model},
                                     DirectedModelCase{Variant::v3, 51, fifty_one_model},
                                     DirectedModelCase{Variant::v3, 57, fifty_seven_model}}) {
    // The models are the very functions used for SSE4.2 above, so a change to one of them alters
    // what is demanded of several variants at once.
    expect_each_direction_by_its_model(c, true);
  }
}

// AVX2 and AVX run SSE4.2's 53 on the same constants, with no fused products (SSE2 forms its
// sine sums otherwise).
TEST(Sse42Codelets, OthersTakeTheSameFiftyThree) {
  for (const Variant v : {Variant::v2, Variant::v3}) {
    expect_each_direction_by_its_model({v, 53, fifty_three_model}, true);
  }
}

// The codelets whose backward sums are associated otherwise: each direction by its own model.
// SSSE3 runs the same 55, 61 and 62 on the same constants (and both run SSSE3's model of 58 in
// small_codelets_test.cpp).
TEST(Sse42Codelets, FollowTheirOrderToTheBitInBothDirections) {
  for (const DirectedModelCase& c : {DirectedModelCase{Variant::v4, 55, fifty_five_model},
                                     DirectedModelCase{Variant::v5, 55, fifty_five_model},
                                     DirectedModelCase{Variant::v4, 61, sixty_one_model},
                                     DirectedModelCase{Variant::v5, 61, sixty_one_model},
                                     DirectedModelCase{Variant::v4, 62, sixty_two_model},
                                     DirectedModelCase{Variant::v5, 62, sixty_two_model}}) {
    // Here the model is given without the extra argument, because these three functions take the
    // direction themselves: they choose their groupings by it and negate the sine sums for
    // backward.
    expect_each_direction_by_its_model(c);
  }
}

}  // namespace
}  // namespace zor::dft::test
