/*
 * Runs the work of thread teams on multi-dimensional complex transforms: a slab's rows go from
 * input to output, the group meets a counter barrier, and the columns are then transformed in
 * place on the output. Columns, and the lines of slower dimensions, can pass through a private
 * buffer that gathers them, transforms them there and scatters them back. The one-dimensional work
 * is done by inner descriptors, whose shapes are laid out here to match the memory order that the
 * passes use. The descriptors are shared by the group, while each call has its own buffer, so the
 * barrier's two words and the output are what members coordinate on.
 */
#include "dft/backends/md_team.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <limits>

#include "service/memory.h"

namespace zor::dft {
namespace {

// A factorisation has to start with one of these. 5 and 4 are step factors only, so 20 = 5 * 4 has
// no product form, while 24 = 6 * 4 has one.
constexpr std::array<std::int64_t, 17> lead_factors = {64, 32, 27, 25, 22, 18, 16, 15, 14,
                                                       13, 12, 11, 10, 9,  8,  7,  6};
// The smallest product of three factors is 6 * 4 * 4 = 96; below that only a lead factor alone or
// a lead times one step can match.
constexpr std::array<std::int64_t, 16> step_factors = {32, 25, 18, 16, 15, 14, 13, 12,
                                                       11, 10, 9,  8,  7,  6,  5,  4};
// The names of the slab's inner descriptors, by rank from 2, in their order of building, then the
// gathered columns'; each passes ten bytes, a shorter name its zero byte.
constexpr const char* slab_names[3][6] = {
    {"2D_C2C|1db", "2D_C2C|1d", "2D_C2C|2db", "2D_C2C|2d", "2D_C2C|2dt", "2D_C2C|2dg"},
    {"3D_C2C|1db", "3D_C2C|1d", "3D_C2C|2db", "3D_C2C|2d", "3D_C2C|2dt", "3D_C2C|2dg"},
    {"4D_C2C|1db", "4D_C2C|1d", "4D_C2C|2db", "4D_C2C|2d", "4D_C2C|2dt", "4D_C2C|2dg"}};

// Matched by equality, not used as factors. Some entries also have a product form, such as 40 = 10
// * 4, which does no harm; others, such as 5, 20 and 21, pass only through this list.
constexpr std::array<std::int64_t, 37> further_lengths = {
    5,    6,    7,    8,     9,     10,    12,    14,    15,    16,    18,   20,   21,
    24,   25,   27,   32,    40,    48,    49,    3920,  4704,  5488,  5880, 7056, 7840,
    8232, 9408, 9800, 10584, 14112, 15680, 18816, 19600, 21168, 25088, 50176};

// The view holds no state of its own: the counter lives in the block, so members that make
// separate views of one offset share one value. The address must be aligned as atomic_ref requires
// for 64 bits, which offsets 0 and 64 keep if the block itself is so aligned.
std::atomic_ref<std::int64_t> word_at(TtlGroupBlock* block, int byte) {
  return std::atomic_ref<std::int64_t>(*reinterpret_cast<std::int64_t*>(block->bytes + byte));
}

// Callers pass null as `second` for a transform that overwrites `first`, as for columns on the
// output and lines in the buffer; only the row calls give two places.
DftStatus run(DftDescriptor* inner, bool forward, void* first, void* second) {
  return (forward ? inner->compute_forward : inner->compute_backward)(inner, first, second, nullptr,
                                                                      nullptr, 0);
}

}  // namespace

// Tries the products exhaustively, at most 17 * 16 * 16 triples, so the order of the factors does
// not change the answer. Zero and negative lengths match nothing, as all factors are positive.
bool zor_dft_md_factorable(std::int64_t n, Variant variant) {
  if (variant == Variant::v1 &&
      std::find(further_lengths.begin(), further_lengths.end(), n) != further_lengths.end()) {
    return true;
  }
  for (const std::int64_t a : lead_factors) {
    if (n == a) return true;
    for (const std::int64_t m : step_factors) {
      if (n == a * m) return true;
      for (const std::int64_t b : step_factors) {
        if (n == a * b * m) return true;
      }
    }
  }
  return false;
}

// Both words keep growing instead of being reset: with four members the first barrier has target
// 3, the second 6. Every member of the group has to make the same sequence of calls on the block,
// and exactly one must be member 0, or the others wait forever.
void zor_dft_md_barrier(TtlGroupBlock* block, int members, int member, ServSpinLock& lock) {
  const std::atomic_ref<std::int64_t> arrivals = word_at(block, 0);
  const std::atomic_ref<std::int64_t> mark = word_at(block, 64);
  // Read before this member counts itself in. Member 0 cannot move the mark until that arrival, so
  // all members compute the same target; read afterwards, the mark could already be the released
  // one and the target one barrier too far.
  const std::int64_t target = mark.load(std::memory_order_acquire) + (members - 1);
  if (member == 0) {
    spin_until([&] { return arrivals.load(std::memory_order_acquire) >= target; });
    // The release store pairs with the waiters' acquire loads. Together with the arrivals that
    // member 0 has acquired, it makes what each member wrote before the barrier visible to all
    // after it, which the column pass needs to read other members' rows.
    mark.store(target, std::memory_order_release);
    return;
  }
  {
    const LockGuard guard(lock);
    arrivals.fetch_add(1, std::memory_order_acq_rel);
  }
  spin_until([&] { return mark.load(std::memory_order_acquire) >= target; });
}

// `each` is the rounded-up share and `longer` the number of parts that get it. Ten items in four
// parts give each = 3 and longer = 10 - 4 * 2 = 2: the parts start at 0, 3, 6 and 8 with 3, 3, 2
// and 2 items. With two items in four parts, the last two parts are empty.
DftSlice zor_dft_balanced_slice(std::ptrdiff_t items, int parts, int part) {
  if (parts <= 1 || items == 0) return {0, items};
  const std::ptrdiff_t each = (items + parts - 1) / parts;
  const std::ptrdiff_t longer = items - parts * (each - 1);
  if (part < longer) return {part * each, each};
  return {longer * each + (part - longer) * (each - 1), each - 1};
}

// Offsets into `in` and `out` are doubled throughout because strides and column numbers count
// complex elements, while the pointers count reals.
template <class T>
DftStatus zor_dft_md_two_phase_step(const DftMd2dInnerSet& set, const DftMdSlab& slab, int block,
                                    TtlGroupBlock* sync, int members, int member, bool forward,
                                    ServSpinLock& lock, T* in, T* out) {
  // Columns first to end - 1: whole gathered blocks where the set has them, then blocks of
  // `block` adjacent ones in place, then the tail, which only a share that ends the row has.
  const auto columns = [&](std::ptrdiff_t first, std::ptrdiff_t end) {
    std::ptrdiff_t j = first;
    if (set.gathered_columns) {
      constexpr std::ptrdiff_t width = md_gather_block<T>;
      const std::ptrdiff_t full = (end - first) / width * width;
      // The single-line descriptor may be null here: the range handed over is a multiple of the
      // gathered block, so the pass has no lines left over. The lines are the slab's columns,
      // `rows` long and one output row stride apart.
      const DftMdLines lines = {nullptr, set.gathered_columns, 1};
      if (const DftStatus s = zor_dft_md_gathered_pass(lines, slab.rows, slab.row_stride_out,
                                                       forward, j, j + full, out, *dft_movers);
          s != dft_ok) {
        return s;
      }
      j += full;
    }
    // For double with blocks of 4, a lone thread's row of 22 columns goes as 16 gathered, one
    // block of 4 at column 16, and the tail of 2 at column 20. Without gathered columns the blocks
    // start at `first`.
    for (; j + block <= end; j += block) {
      if (const DftStatus s = run(set.columns, forward, out + 2 * j, nullptr); s != dft_ok) {
        return s;
      }
    }
    return j < end ? run(set.tail_columns, forward, out + 2 * j, nullptr) : dft_ok;
  };
  // A lone thread may leave as soon as its rows fail, since nobody waits for it; `sync` is not
  // touched on this path.
  if (members <= 1) {
    if (const DftStatus status = run(set.rows_all, forward, in, out); status != dft_ok) {
      return status;
    }
    return set.gathered_columns && set.gathered_alone ? columns(0, slab.row_length)
                                                      : run(set.columns_all, forward, out, nullptr);
  }
  const DftSlice rows = zor_dft_thread_slice(slab.rows, members, member, 1);
  DftStatus status = dft_ok;
  for (std::ptrdiff_t i = rows.first; i < rows.first + rows.count && status == dft_ok; ++i) {
    status =
        run(set.row, forward, in + 2 * i * slab.row_stride_in, out + 2 * i * slab.row_stride_out);
  }
  // The columns cross the rows of all members, so none may start before every row is done. A
  // failed member must still arrive here. Statuses are not exchanged: a member whose own rows
  // succeeded goes on to its columns even if another's failed.
  zor_dft_md_barrier(sync, members, member, lock);
  if (status != dft_ok) return status;
  // Shares are cut in units of `block` because the tail descriptor has a fixed count, row_length %
  // block; a share that ended inside a block elsewhere would leave a remainder that no descriptor
  // fits.
  const DftSlice share = zor_dft_thread_slice(slab.row_length, members, member, block);
  return columns(share.first, share.first + share.count);
}

// `batched` picks between two buffer layouts: interleaved blocks for the block descriptor, or
// contiguous lines for the single-line one. The second also serves the lines left over by the
// first, so the buffer must hold either.
template <class T>
DftStatus zor_dft_md_gathered_pass(const DftMdLines& lines, std::ptrdiff_t length,
                                   std::ptrdiff_t stride, bool forward, std::ptrdiff_t start,
                                   std::ptrdiff_t end, T* base, const DftMovers& movers) {
  if (start >= end) return dft_ok;
  constexpr std::ptrdiff_t block = md_gather_block<T>;
  constexpr std::int64_t element = 2 * sizeof(T);
  const std::ptrdiff_t ld = length + 64 / element;
  // A sweep over the rows gathers up to four blocks of short lines, as long as their buffers
  // together take at most 32 KiB: each row then gives one run of up to 512 bytes rather than 128,
  // where rows far apart meet in the same cache sets and every run is a miss.
  constexpr std::int64_t sweep_bytes = 32768;
  const std::int64_t block_bytes = std::max<std::int64_t>(length, 1) * block * element;
  // A block of lines takes 128 bytes per element of length, so this is 256 / length held to 1 to
  // 4: length 64 gives 4 blocks, 100 gives 2, and 200 or more gives 1.
  const std::ptrdiff_t sweep =
      lines.batched ? std::clamp<std::int64_t>(sweep_bytes / block_bytes, 1, 4) : 1;
  const std::int64_t one_block = std::int64_t{ld} * block * element;
  // The swept areas are not padded but the single lines are, so either can be larger. For double,
  // length 100 needs max(13312, 2 * 12800) = 25600 bytes, while length 200 needs the padded 26112
  // rather than 25600.
  const std::int64_t bytes = std::max(one_block, sweep * block_bytes);
  // Lines whose one block takes less than 16 KiB go through the frame, their sweep's buffer of up
  // to 32 KiB too: a committed transform of them asks for no memory.
  alignas(4096) std::byte frame[sweep_bytes];
  const bool in_frame = one_block < 16384 && bytes <= sweep_bytes;
  const DftScratch scratch(in_frame ? 0 : size_product(bytes));
  T* const buffer = reinterpret_cast<T*>(in_frame ? frame : scratch.get());
  if (!buffer) return dft_no_memory;
  if (lines.batched && !lines.block) return dft_internal_error;
  DftMover* const move = movers.of(element);
  // Lines first to first + count - 1 one by one, each a row of the buffer.
  const auto one_by_one = [&](std::ptrdiff_t first, std::ptrdiff_t count) {
    T* const from = base + 2 * first;
    // Turns the strided lines into contiguous ones: element i of line c, at first + c + i *
    // stride, lands at c * ld + i. The move after the transforms reverses this.
    move(from, buffer, {length, count, stride, 1, 1, ld, true});
    DftStatus status = dft_ok;
    for (std::ptrdiff_t i = 0; i < count && status == dft_ok; ++i) {
      status = run(lines.line, forward, buffer + 2 * i * ld, nullptr);
    }
    move(buffer, from, {length, count, 1, ld, stride, 1});
    return status;
  };
  DftStatus status = dft_ok;
  std::ptrdiff_t k = start;
  // Blocks first to first + count - 1 of a sweep, block b in area b of the buffer: each element of
  // the strided dimension is one run of 128 bytes a block, copied whole.
  const auto gathered = [&](std::ptrdiff_t first, std::ptrdiff_t count) {
    constexpr std::size_t run_bytes = block * element;
    const std::ptrdiff_t area = 2 * block * length;
    T* const from = base + 2 * first;
    for (std::ptrdiff_t j = 0; j < length; ++j) {
      for (std::ptrdiff_t b = 0; b < count; ++b) {
        std::memcpy(buffer + area * b + 2 * block * j, from + 2 * (block * b + j * stride),
                    run_bytes);
      }
    }
    DftStatus status = dft_ok;
    for (std::ptrdiff_t b = 0; b < count && status == dft_ok; ++b) {
      status = run(lines.block, forward, buffer + area * b, nullptr);
    }
    for (std::ptrdiff_t j = 0; j < length; ++j) {
      for (std::ptrdiff_t b = 0; b < count; ++b) {
        std::memcpy(from + 2 * (block * b + j * stride), buffer + area * b + 2 * block * j,
                    run_bytes);
      }
    }
    return status;
  };
  for (; k + block <= end;) {
    const std::ptrdiff_t count = std::min<std::ptrdiff_t>(sweep, (end - k) / block);
    status = lines.batched ? gathered(k, count) : one_by_one(k, block);
    if (status != dft_ok) return status;
    k += lines.batched ? count * block : block;
  }
  return k < end ? one_by_one(k, end - k) : dft_ok;
}

// `rank` must be 2 to 4, as it indexes the table of names. The rows carry no scales at any rank,
// so a two-dimensional transform is scaled once, in its column pass.
template <class T>
std::array<DftPlannedInner, 5> zor_dft_md_slab_inners(DftMd2dInnerSet& set, const DftDescriptor* d,
                                                      int rank) {
  const DftDimRecord& first = d->working_dims.records[0];
  const DftDimRecord& second = d->working_dims.records[1];
  constexpr int block = md_column_block<T>;
  const char* const* names = slab_names[rank - 2];
  const DftDescriptor* scales = rank == 2 ? d : nullptr;
  // Both strides are the output's, since the rows have already moved the data there; neighbouring
  // columns are one element apart.
  const auto columns = [&](const char* name, std::int32_t transforms) {
    return DftInnerShape{.name = name,
                         .length = second.n,
                         .stride_in = second.step_out,
                         .stride_out = second.step_out,
                         .transforms = transforms,
                         .distance_in = 1,
                         .distance_out = 1,
                         .scales_of = scales};
  };
  return {{{&set.rows_all,
            {.name = names[0],
             .length = first.n,
             .transforms = second.n,
             .distance_in = second.step_in,
             .distance_out = second.step_out,
             .placement = d->placement}},
           {&set.row, {.name = names[1], .length = first.n, .placement = d->placement}},
           {&set.columns_all, columns(names[2], first.n)},
           {&set.columns, columns(names[3], block)},
           {&set.tail_columns, columns(names[4], first.n % block)}}};
}

// Reads the owner of the set's all-columns descriptor, so that one must have been built before
// this is called.
template <class T>
DftStatus zor_dft_md_build_gathered_columns(DftMd2dInnerSet& set, const DftDescriptor* d,
                                            Variant variant, int rank) {
  const DftDimRecord& first = d->working_dims.records[0];
  const DftDimRecord& second = d->working_dims.records[1];
  constexpr std::int32_t width = md_gather_block<T>;
  constexpr std::int64_t element = 2 * sizeof(T);
  const std::int64_t row_bytes = std::int64_t{second.step_out} * element;
  // Declining is not a failure: the set is left as it was and the step uses the plain column
  // descriptors. For double a row step of 64 elements is 1024 bytes and qualifies, 63 does not,
  // and the row must have at least 8 elements.
  if (first.n < width || row_bytes < 1024 || row_bytes > std::numeric_limits<std::int32_t>::max()) {
    return dft_ok;
  }
  const DftInnerShape shape = {.name = slab_names[rank - 2][5],
                               .length = second.n,
                               .stride_in = width,
                               .stride_out = width,
                               .transforms = width,
                               .distance_in = 1,
                               .distance_out = 1,
                               .scales_of = rank == 2 ? d : nullptr};
  const DftStatus status = zor_dft_inner_build(
      &set.gathered_columns, variant, sizeof(T) == 8 ? dft_double : dft_single, dft_complex, shape);
  if (status == dft_ok && set.gathered_columns->owner != set.columns_all->owner) {
    zor_dft_inner_release(&set.gathered_columns);
  }
  // Set even if the descriptor was just given back; the step reads it only together with a
  // non-null `gathered_columns`.
  set.gathered_alone = second.n <= 64;
  return status;
}

// The template bodies are in this source file, so other sources can link only to the types
// instantiated here, float and double; another real type would need its own lines.
template std::array<DftPlannedInner, 5> zor_dft_md_slab_inners<float>(DftMd2dInnerSet&,
                                                                      const DftDescriptor*, int);
template std::array<DftPlannedInner, 5> zor_dft_md_slab_inners<double>(DftMd2dInnerSet&,
                                                                       const DftDescriptor*, int);
template DftStatus zor_dft_md_build_gathered_columns<float>(DftMd2dInnerSet&, const DftDescriptor*,
                                                            Variant, int);
template DftStatus zor_dft_md_build_gathered_columns<double>(DftMd2dInnerSet&, const DftDescriptor*,
                                                             Variant, int);
template DftStatus zor_dft_md_two_phase_step(const DftMd2dInnerSet&, const DftMdSlab&, int,
                                             TtlGroupBlock*, int, int, bool, ServSpinLock&, float*,
                                             float*);
template DftStatus zor_dft_md_gathered_pass(const DftMdLines&, std::ptrdiff_t, std::ptrdiff_t, bool,
                                            std::ptrdiff_t, std::ptrdiff_t, float*,
                                            const DftMovers&);
template DftStatus zor_dft_md_gathered_pass(const DftMdLines&, std::ptrdiff_t, std::ptrdiff_t, bool,
                                            std::ptrdiff_t, std::ptrdiff_t, double*,
                                            const DftMovers&);
template DftStatus zor_dft_md_two_phase_step(const DftMd2dInnerSet&, const DftMdSlab&, int,
                                             TtlGroupBlock*, int, int, bool, ServSpinLock&, double*,
                                             double*);

}  // namespace zor::dft
