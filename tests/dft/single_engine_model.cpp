/*
 * Runs a built plan of the single complex engine in plain scalar code, so that a test can judge
 * the plan's own strides, counts and factors apart from vector kernels. A top stage is either one
 * direct butterfly or a split: its sub-stage transforms out of place into a scratch buffer from
 * the caller's arena, then its twiddled leaf writes from that buffer back into the data. Deeper
 * splits recurse in the same way, but their leaf works in place on the output. Factors are found
 * through a table of lane orders written for the forward top pass, with the two sections exchanged
 * for some radices of the other readers.
 */
#include "tests/dft/single_engine_model.h"

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace zor::dft::test {
namespace {

using Cd = std::complex<double>;

// The lanes of a column as the forward top pass reads them, legs two to a pair, -1 for a lane
// that no leg uses; two-section radices list their first section, then their second.
struct Lanes {
  std::int32_t radix;
  // Position carries the meaning: entry i is half i % 2 of pair i / 2, so a -1 still takes up its
  // place in the table. An empty second list means that the radix has one section.
  std::vector<int> first;
  std::vector<int> second;
};

std::vector<int> pairs_of_powers_of_two(int r) {
  // Pair p holds legs (e, e + 1); e from the bits of p, lowest first, with the middle pair of
  // each group of bits exchanged.
  std::vector<int> lanes;
  // For 32 points, p = 1 gives e = 16 and p = 5 gives 16 + 2 = 18, so lanes 10 and 11 hold legs 18
  // and 19. Another r would leave e at 0 for each pair.
  for (int p = 0; p < r / 2; ++p) {
    int e = 0;
    const int b0 = p & 1, b1 = (p >> 1) & 1, b2 = (p >> 2) & 1, b3 = (p >> 3) & 1,
              b4 = (p >> 4) & 1, b5 = (p >> 5) & 1;
    if (r == 32) e = 16 * b0 + 8 * b1 + 2 * b2 + 4 * b3;
    if (r == 64) e = 32 * b0 + 16 * b1 + 4 * b2 + 8 * b3 + 2 * b4;
    if (r == 128) e = 64 * b0 + 32 * b1 + 8 * b2 + 16 * b3 + 2 * b4 + 4 * b5;
    lanes.push_back(e);
    lanes.push_back(e + 1);
  }
  return lanes;
}

const std::vector<Lanes>& forward_top_lanes() {
  static const std::vector<Lanes> lanes = {
      {2, {0, 1}, {}},
      {3, {1, 2}, {}},
      {4, {0, 1, 2, 3}, {}},
      {5, {1, 2, 4, 3}, {}},
      {6, {0, 2, 3, 5, 4, -1, 1, -1}, {}},
      {7, {1, 2, 6, 5, 4, -1, 3, -1}, {}},
      {8, {0, 1, 4, 5, 2, 3, 6, 7}, {}},
      {9, {3, 4, 6, 7, 5, -1, 8, -1}, {0, 1, 2, -1}},
      {10, {0, 2, 5, 7, 4, 6, 9, 1, 8, -1, 3, -1}, {}},
      {11, {1, 4, 10, 7, 5, 9, 6, 2, 3, -1, 8, -1}, {}},
      {12, {0, 1, 6, 7}, {4, 5, 8, 9, 10, 11, 2, 3}},
      {13, {3, 6, 9, 5, 10, 7, 4, 8}, {1, 2, 12, 11}},
      {14, {0, 2, 7, 9, 4, 6, 11, 13, 8, 10, 1, 3, 12, -1, 5, -1}, {}},
      {15, {5, 8, 10, 13, 11, 14, 1, 4, 2, -1, 7, -1}, {0, 3, 6, 9, 12, -1}},
      {16, {0, 1, 8, 9, 4, 5, 12, 13, 2, 3, 10, 11, 6, 7, 14, 15}, {}},
      {20, {0, 5, 10, 15}, {4, 9, 16, 1, 8, 13, 12, 17, 14, 19, 6, 11, 18, 3, 2, 7}},
      {25,
       {5, 6, 20, 21, 10, 11, 15, 16, 7, 8, 22, 23, 12, 13, 17, 18, 9, -1, 24, -1, 14, -1, 19, -1},
       {0, 1, 2, 3, 4, -1}},
      {32, pairs_of_powers_of_two(32), {}},
      {64, pairs_of_powers_of_two(64), {}},
      {128, pairs_of_powers_of_two(128), {}},
  };
  return lanes;
}

// The radices whose sections another reader takes the other way round from the forward top pass.
bool swapped(Reader reader, std::int32_t radix) {
  // Written as exceptions to the forward top order; a radix with one section has nothing to
  // exchange, whatever this returns.
  switch (reader) {
    case Reader::forward_top: return false;
    case Reader::backward_top: return radix == 9 || radix == 20;
    case Reader::forward_inner: return radix == 9 || radix == 25;
    case Reader::backward_inner: return radix == 13 || radix == 15;
  }
  return false;
}

// The odd prime radices, whose lane lists leave out leg 0. Radix 2 is not among them, since its
// list does hold leg 0.
bool prime(std::int32_t r) { return r == 3 || r == 5 || r == 7 || r == 11 || r == 13; }

// Rounds up to a multiple of 256: 384 becomes 512, while 512 and 0 stay.
std::int32_t round256(std::int32_t v) { return (v + 255) & ~255; }

Cd load(const DftC& c) { return {c.re, c.im}; }
DftC store(Cd v) { return {static_cast<float>(v.real()), static_cast<float>(v.imag())}; }

// y[q] = sum over j of x[j] exp(sign 2 pi i j q / r).
std::vector<Cd> butterfly(DftCnodeSign sign, const std::vector<Cd>& x) {
  const auto r = static_cast<int>(x.size());
  std::vector<Cd> y(r);
  for (int q = 0; q < r; ++q) {
    for (int j = 0; j < r; ++j) {
      // The product is reduced modulo r first, which keeps the angle within one turn and the
      // cosine and sine accurate for large j and q.
      const double angle = sign * 2 * std::numbers::pi * ((static_cast<long long>(j) * q) % r) / r;
      y[q] += x[j] * Cd(std::cos(angle), std::sin(angle));
    }
  }
  return y;
}

template <class Node>
const Node* first(const DftArenaList* list) {
  // Takes the item in the list's head and trusts the caller for its type; nothing here checks the
  // node's class.
  return reinterpret_cast<const Node*>(list->item);
}

Reader reader_of(DftCnodeSign sign, bool top) {
  if (sign == dft_cnode_forward) return top ? Reader::forward_top : Reader::forward_inner;
  return top ? Reader::backward_top : Reader::backward_inner;
}

struct Model {
  DftCnodeSign sign;
  DftArenaTop* arena;
  std::byte** peak;

  // Column b of a direct length: legs at in + b in_distance + j in_stride.
  void direct(std::int32_t r, DftC* out, const DftC* in, std::int32_t in_at, std::int32_t in_stride,
              std::int32_t out_at, std::int32_t out_stride) const {
    std::vector<Cd> x(r);
    // All legs are copied out before any result is stored, so out and in may be the same array, as
    // they are for a top stage.
    for (int j = 0; j < r; ++j) x[j] = load(in[in_at + j * in_stride]);
    const std::vector<Cd> y = butterfly(sign, x);
    for (int q = 0; q < r; ++q) out[out_at + q * out_stride] = store(y[q]);
  }

  // A twiddled pass over its columns: legs multiplied by their factors, then the butterfly.
  void twiddled(Reader reader, const DftCnodeTwiddle* table, std::int32_t r, std::int32_t columns,
                DftC* out, const DftC* in, std::int32_t in_at, std::int32_t in_leg,
                std::int32_t in_stride, std::int32_t out_at, std::int32_t out_leg,
                std::int32_t out_stride) const {
    for (std::int32_t k = 0; k < columns; ++k) {
      std::vector<Cd> x(r);
      for (int j = 0; j < r; ++j) {
        // The factor belongs to leg j of column k before the butterfly, so it is applied to the
        // input and not to the result.
        const Factor f = model_twiddle(reader, table, r, columns, k, j);
        x[j] = load(in[in_at + k * in_stride + j * in_leg]) * Cd(f.re, f.im);
      }
      const std::vector<Cd> y = butterfly(sign, x);
      for (int q = 0; q < r; ++q) out[out_at + k * out_stride + q * out_leg] = store(y[q]);
    }
  }

  DftStatus recursive(const DftCnodeStageOop* node, DftC* out, const DftC* in, std::int32_t in_at,
                      std::int32_t count, std::int32_t out_at) const {
    const std::int32_t index = node->radix_index;
    // The unsigned cast folds two checks into one: index 0 wraps to a huge value and is refused
    // along with those above 21. Indices 1 to 20 name a radix, 21 a composite stage.
    if (static_cast<std::uint32_t>(index - 1) > 20) return dft_internal_error;
    for (std::int32_t b = 0; b < count; ++b) {
      const std::int32_t from = in_at + b * node->in_distance, to = out_at + b * node->out_distance;
      if (index <= 20) {
        direct(dft_cnode_radices[index - 1], out, in, from, node->in_stride, to, node->out_stride);
        continue;
      }
      const auto* split = first<DftCnodeSplitOop>(node->split);
      if (split->built != 1) return dft_internal_error;
      const auto* sub = first<DftCnodeStageOop>(split->sub);
      const auto* leaf = first<DftCnodeLeafOop>(split->leaf);
      // The sub-stage has to finish all of its split->radix transforms before the leaf starts,
      // because each leaf column takes one element from every one of them.
      if (const DftStatus status = recursive(sub, out, in, from, split->radix, to)) return status;
      if (static_cast<std::uint32_t>(leaf->radix_index - 1) > 19) return dft_internal_error;
      twiddled(reader_of(sign, false), leaf->table, leaf->radix, leaf->columns, out, out, to,
               leaf->leg, leaf->stride, to, leaf->leg, leaf->stride);
    }
    return dft_ok;
  }

  DftStatus node(const DftCnodeStage* stage, DftC* data, std::int32_t offset,
                 std::int32_t count) const {
    const std::int32_t index = stage->radix_index;
    if (static_cast<std::uint32_t>(index - 1) > 20) return dft_internal_error;
    for (std::int32_t b = 0; b < count; ++b) {
      const std::int32_t at = offset + b * stage->distance;
      if (index <= 20) {
        direct(dft_cnode_radices[index - 1], data, data, at, stage->stride, at, stage->stride);
        continue;
      }
      const auto* split = first<DftCnodeSplit>(stage->split);
      if (split->built != 1) return dft_internal_error;
      const auto bytes = static_cast<std::uint32_t>(round256(8 * split->span));
      // One buffer for each transform, 8 bytes an element: a span of 300 takes 2400 bytes, rounded
      // to 2560. It is indexed by the same positions as the data, so at must leave the whole
      // transform within the span.
      auto* buffer = reinterpret_cast<DftC*>(zor_dft_arena_alloc(arena, bytes));
      // Read while the buffer is held; after the release below the top would be back where it
      // started.
      if (peak && *arena > *peak) *peak = *arena;
      const auto* sub = first<DftCnodeStageOop>(split->sub);
      const auto* leaf = first<DftCnodeLeaf>(split->leaf);
      DftStatus status = recursive(sub, buffer, data, at, split->radix, at);
      if (status == dft_ok && static_cast<std::uint32_t>(leaf->radix_index - 1) > 19) {
        status = dft_internal_error;
      }
      if (status == dft_ok) {
        twiddled(reader_of(sign, true), leaf->table, leaf->radix, leaf->columns, data, buffer, at,
                 leaf->in_leg, leaf->in_stride, at, leaf->out_leg, leaf->out_stride);
      }
      // Released on failure too, before the status is returned, so the arena's top is restored and
      // a batch needs one buffer however many transforms it has.
      zor_dft_arena_release(arena, buffer, bytes);
      if (status != dft_ok) return status;
    }
    return dft_ok;
  }
};

}  // namespace

Factor model_twiddle(Reader reader, const DftCnodeTwiddle* table, std::int32_t radix,
                     std::int32_t columns, std::int32_t column, std::int32_t leg) {
  // No lane exists for this leg, so the search below would end in NaN.
  if (leg == 0 && prime(radix)) return {1, 0};
  for (const Lanes& lanes : forward_top_lanes()) {
    if (lanes.radix != radix) continue;
    const bool swap = swapped(reader, radix) && !lanes.second.empty();
    const std::vector<int>& first_section = swap ? lanes.second : lanes.first;
    const std::vector<int>& second_section = swap ? lanes.first : lanes.second;
    const auto* bytes = reinterpret_cast<const std::byte*>(table);
    const auto first_bytes = static_cast<std::int32_t>(16 * first_section.size());
    for (int s = 0; s < 2; ++s) {
      const std::vector<int>& section = s == 0 ? first_section : second_section;
      // The second section starts after the first section of all columns, rounded up. Radix 9 over
      // 3 columns, forward top: 3 * 128 = 384 bytes, so it starts at 512.
      const std::int32_t base = s == 0 ? 0 : round256(columns * first_bytes);
      const auto column_bytes = static_cast<std::int32_t>(16 * section.size());
      for (std::size_t lane = 0; lane < section.size(); ++lane) {
        if (section[lane] != leg) continue;
        // In that radix 9 table, leg 5 of column 1 is lane 4: pair 2 of its column, at byte 128 +
        // 64 = 192.
        const auto* pair = reinterpret_cast<const DftCnodeTwiddle*>(
            bytes + base + column * column_bytes + 32 * static_cast<std::int32_t>(lane / 2));
        const int half = static_cast<int>(lane % 2);
        // The odd sine entries carry the sine with its own sign; the even ones hold it negated.
        return {pair->cosine[2 * half], pair->sine[2 * half + 1]};
      }
    }
  }
  // An unknown radix or a leg without a lane spoils every sum it enters, so a wrong lookup fails
  // the comparison and does not pass as a plausible factor.
  return {std::nan(""), std::nan("")};
}

DftStatus model_node_exec(DftCnodeSign sign, const DftCnodeStage* node, DftC* data,
                          DftArenaTop* arena, std::int32_t offset, std::int32_t count,
                          std::byte** peak) {
  // A null peak turns the record off. Otherwise the caller sets *peak beforehand, since the model
  // raises it and does not reset it.
  return Model{sign, arena, peak}.node(node, data, offset, count);
}

}  // namespace zor::dft::test
