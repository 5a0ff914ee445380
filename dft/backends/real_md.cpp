/*
 * Splits columns among team members in whole blocks and copies complex values between a buffer and
 * rows of reals. Both copy directions share one routine, which turns the strides into the units of
 * a mover chosen by element size. The movers are reached through dft_movers, which must be set
 * before a copy.
 */
#include "dft/backends/real_md.h"

#include <algorithm>

#include "dft/backends/md_team.h"
#include "dft/copy/movers.h"

namespace zor::dft {

DftSlice zor_dft_balanced_block_slice(std::ptrdiff_t items, int team, int member, int block) {
  if (team < 2) return {0, items};
  const DftSlice groups = zor_dft_balanced_slice((items + block - 1) / block, team, member);
  const std::ptrdiff_t first = groups.first * block;
  std::ptrdiff_t count = groups.count * block;
  // Blocks were counted rounded up, so the share reaching the end is trimmed: 10 items in blocks
  // of 4 leave 2 in the block at 8. An empty share starting at 12 would become -2, hence the clamp
  // to 0.
  if (items % block != 0 && first + count > items) count -= block - items % block;
  return {first, std::max<std::ptrdiff_t>(count, 0)};
}

namespace {

template <class T, bool ToRows>
void move_pairs(const T* from, T* to, const DftPairsMove& m) {
  // Both steps must be even, or some pair would start halfway through a complex element.
  const bool whole = m.row_stride % 2 == 0 && m.row_distance % 2 == 0;
  if (whole) {
    // The source's steps come first, then the destination's. Row steps count reals, so they are
    // halved here: 6 reals are 3 complex values.
    const DftBlockMove complex = ToRows ? DftBlockMove{m.n,
                                                       m.count,
                                                       m.buffer_stride,
                                                       m.buffer_distance,
                                                       m.row_stride / 2,
                                                       m.row_distance / 2}
                                        : DftBlockMove{m.n,
                                                       m.count,
                                                       m.row_stride / 2,
                                                       m.row_distance / 2,
                                                       m.buffer_stride,
                                                       m.buffer_distance};
    return dft_movers->of(2 * sizeof(T))(from, to, complex);
  }
  // Here the unit is one real, so the buffer's complex steps double instead: a buffer stride of 4
  // becomes 8, while an odd row stride of 3 stays.
  const DftBlockMove parts =
      ToRows ? DftBlockMove{m.n,          m.count,       2 * m.buffer_stride, 2 * m.buffer_distance,
                            m.row_stride, m.row_distance}
             : DftBlockMove{m.n,
                            m.count,
                            m.row_stride,
                            m.row_distance,
                            2 * m.buffer_stride,
                            2 * m.buffer_distance};
  // Part 1 starts one real later on both sides. It is read after part 0 is written, so a
  // destination overlapping unread imaginary parts would corrupt them.
  for (int part = 0; part < 2; ++part) dft_movers->of(sizeof(T))(from + part, to + part, parts);
}

}  // namespace

template <class T>
void zor_dft_pairs_to_rows(const T* buffer, T* rows, const DftPairsMove& move) {
  move_pairs<T, true>(buffer, rows, move);
}

template <class T>
void zor_dft_pairs_from_rows(const T* rows, T* buffer, const DftPairsMove& move) {
  move_pairs<T, false>(rows, buffer, move);
}

template void zor_dft_pairs_to_rows(const float*, float*, const DftPairsMove&);
template void zor_dft_pairs_to_rows(const double*, double*, const DftPairsMove&);
template void zor_dft_pairs_from_rows(const float*, float*, const DftPairsMove&);
template void zor_dft_pairs_from_rows(const double*, double*, const DftPairsMove&);

}  // namespace zor::dft
