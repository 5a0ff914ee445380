// The executors of the single complex plan-node engine, of both signs: the node executor runs a
// stage in place, a composite length column by column (adjacent columns two at a time) through
// one scratch buffer; the recursive stage executor splits a length level by level straight into
// its output; the two twiddled stage executors run one radix pass each. The radices themselves
// are the kernels of single_frame.h.
#include "dft/engine/single_executors.h"

#include <array>
#include <tuple>
#include <utility>

#include "dft/engine/single_kernels.h"

namespace zor::dft::ZOR_VARIANT {
namespace {

// Runs transforms in place by walking a tree of stage nodes that it only reads. A direct length
// goes straight to a plain kernel over all its columns. For a composite one, pass_rec carries the
// data into scratch, recursing into shorter lengths and closing each inner split with pass_b, and
// pass_a then makes the top radix pass back into the data. At each split the sub stage must finish
// before the leaf, which combines its results. The arena is the one state that changes besides the
// data, and a status other than dft_ok ends the walk at once.
constexpr bool index_within(std::int32_t index, std::uint32_t last) {
  // The subtraction is unsigned, so index 0 wraps to 4294967295 and fails along with negative
  // values. One comparison thus tests both ends: with last = 20, index 20 gives 19 and passes,
  // while 21 gives 20 and fails.
  return static_cast<std::uint32_t>(index) - 1u < last;
}

// The sign is a template argument, so the form is settled at compile time and only the radix index
// is looked up at run time. Plain kernels take no twiddle table, and their callers pass null for
// it.
template <DftCnodeSign S>
constexpr DftCnodeForm plain_form =
    S == dft_cnode_forward ? dft_cnode_plain_forward : dft_cnode_plain_backward;
template <DftCnodeSign S>
constexpr DftCnodeForm stage_a_form =
    S == dft_cnode_forward ? dft_cnode_stage_a_forward : dft_cnode_stage_a_backward;
template <DftCnodeSign S>
constexpr DftCnodeForm stage_b_form =
    S == dft_cnode_forward ? dft_cnode_stage_b_forward : dft_cnode_stage_b_backward;

// A complex element is viewed as two floats, so offsets counted in elements have to be added
// before the cast, as the callers do.
const float* floats(const DftC* at) { return reinterpret_cast<const float*>(at); }
float* floats(DftC* at) { return reinterpret_cast<float*>(at); }

// Checks nothing itself: callers have to range-check the index and divert the composite mark
// first.
void run(DftCnodeForm form, std::int32_t index, const DftCnodeColumns& columns) {
  zor_dft_cnode_kernel(form, index)(columns);
}

// The buffer of a composite column, given back on every way out.
class Scratch {
 public:
  // An element takes 8 bytes, so a span of 100 asks for 800 bytes before rounding.
  Scratch(DftArenaTop* arena, std::int32_t span)
      : arena_(arena),
        bytes_(zor_dft_cnode_round256(8 * span)),
        piece_(zor_dft_arena_alloc(arena, bytes_)) {}
  // A copy would release the same piece a second time.
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  // Hands back the same byte count that was taken, hence the stored bytes_.
  ~Scratch() { zor_dft_arena_release(arena_, piece_, bytes_); }
  DftC* data() const { return reinterpret_cast<DftC*>(piece_); }

 private:
  // Members are initialised in this order, and piece_ is allocated with bytes_, so bytes_ has to
  // stay ahead of it.
  DftArenaTop* arena_;
  std::size_t bytes_;
  std::byte* piece_;
};

// The cast is unchecked: the caller has to know which node type the list holds, and the list must
// not be null.
template <class Node>
const Node* first_item(const DftArenaList* list) {
  return reinterpret_cast<const Node*>(list->item);
}

// The passes, each of which may take every column's right neighbour in the data along as its
// twin (DftCnodeColumns), for the node executor's adjacent columns.
template <DftCnodeSign S>
DftStatus pass_a(const DftCnodeLeaf* leaf, DftC* out, const DftC* in, std::int32_t in_offset,
                 std::int32_t out_offset, bool twins) {
  const std::int32_t index = leaf->radix_index;
  // The bound is 20, not 21, because a leaf is one radix pass and cannot itself be composite.
  if (!index_within(index, 20)) return dft_internal_error;
  run(stage_a_form<S>, index,
      {floats(in + in_offset), floats(out + out_offset), leaf->in_leg, leaf->in_stride,
       leaf->out_leg, leaf->out_stride, leaf->columns, reinterpret_cast<const float*>(leaf->table),
       twins});
  return dft_ok;
}

template <DftCnodeSign S>
DftStatus pass_b(const DftCnodeLeafOop* leaf, DftC* data, std::int32_t offset, bool twins) {
  const std::int32_t index = leaf->radix_index;
  if (!index_within(index, 20)) return dft_internal_error;
  float* at = floats(data + offset);
  // Input and output are the same address. This works because a kernel loads all legs of a column,
  // or pair of columns, before it stores any.
  run(stage_b_form<S>, index,
      {at, at, leaf->leg, leaf->stride, leaf->leg, leaf->stride, leaf->columns,
       reinterpret_cast<const float*>(leaf->table), twins});
  return dft_ok;
}

// Reads only in and writes only out, which must not overlap, since results land in an order unlike
// that of the reads. For length 343 = 7 * 7 * 7, the node under the top split has length 49 and
// count 7; each of those 7 rounds runs 7 transforms of length 7, then one radix 7 pass_b over 7
// columns.
template <DftCnodeSign S>
DftStatus pass_rec(const DftCnodeStageOop* node, DftC* out, const DftC* in, std::int32_t in_offset,
                   std::int32_t count, std::int32_t out_offset, bool twins) {
  const std::int32_t index = node->radix_index;
  // The bound is 21 here because the composite mark is valid too; it is sorted out before any
  // kernel lookup.
  if (!index_within(index, 21)) return dft_internal_error;
  if (index != dft_cnode_composite) {
    run(plain_form<S>, index,
        {floats(in + in_offset), floats(out + out_offset), node->in_stride, node->in_distance,
         node->out_stride, node->out_distance, count, nullptr, twins});
    return dft_ok;
  }
  for (std::int32_t b = 0; b < count; ++b) {
    const auto* split = first_item<DftCnodeSplitOop>(node->split);
    // Checked before sub and leaf are followed. With count below 1 the loop never gets here and
    // the result is dft_ok.
    if (split->built != 1) return dft_internal_error;
    const std::int32_t in_b = in_offset + b * node->in_distance;
    const std::int32_t out_b = out_offset + b * node->out_distance;
    // The sub stage runs split->radix transforms, one for each leg of the pass that follows.
    // Deeper levels write to the same out, so recursion needs no further buffer.
    DftStatus status = pass_rec<S>(first_item<DftCnodeStageOop>(split->sub), out, in, in_b,
                                   split->radix, out_b, twins);
    if (status != dft_ok) return status;
    // Works on what the sub stage has just left at out_b, so the two calls cannot change places.
    status = pass_b<S>(first_item<DftCnodeLeafOop>(split->leaf), out, out_b, twins);
    if (status != dft_ok) return status;
  }
  return dft_ok;
}

}  // namespace

// With twins false, the pass covers just the columns that the leaf counts. The arena goes unused,
// as a single pass needs no scratch.
template <DftCnodeSign S>
DftStatus zor_dft_cnode_stage_exec_a(const DftCnodeLeaf* leaf, DftC* out, const DftC* in,
                                     DftArenaTop* /*arena*/, std::int32_t in_offset,
                                     std::int32_t out_offset) {
  return pass_a<S>(leaf, out, in, in_offset, out_offset, false);
}

template <DftCnodeSign S>
DftStatus zor_dft_cnode_stage_exec_b(const DftCnodeLeafOop* leaf, DftC* data,
                                     DftArenaTop* /*arena*/, std::int32_t offset) {
  return pass_b<S>(leaf, data, offset, false);
}

template <DftCnodeSign S>
DftStatus zor_dft_cnode_stage_exec_rec(const DftCnodeStageOop* node, DftC* out, const DftC* in,
                                       DftArenaTop* /*arena*/, std::int32_t in_offset,
                                       std::int32_t count, std::int32_t out_offset) {
  return pass_rec<S>(node, out, in, in_offset, count, out_offset, false);
}

template <DftCnodeSign S>
DftStatus zor_dft_cnode_node_exec(const DftCnodeStage* node, DftC* data, DftArenaTop* arena,
                                  std::int32_t offset, std::int32_t count) {
  const std::int32_t index = node->radix_index;
  if (!index_within(index, 21)) return dft_internal_error;
  if (index != dft_cnode_composite) {
    float* at = floats(data + offset);
    // The whole batch goes to the kernel in one call, and the kernel does its own pairing of
    // columns.
    run(plain_form<S>, index,
        {at, at, node->stride, node->distance, node->stride, node->distance, count, nullptr});
    return dft_ok;
  }
  // Adjacent columns go two at a time, each in its own lanes of every pass, as each alone.
  for (std::int32_t b = 0; b < count;) {
    const auto* split = first_item<DftCnodeSplit>(node->split);
    if (split->built != 1) return dft_internal_error;
    // A twin is the very next element in memory, hence distance 1, and it must still belong to the
    // batch. With count 5 the rounds take columns 0 and 1, then 2 and 3, then 4 alone.
    const bool twins = node->distance == 1 && b + 1 < count;
    const std::int32_t column = offset + b * node->distance;
    // Both passes address the buffer by the data's own offsets, so it covers the whole span.
    const Scratch scratch(arena, split->span);
    // Data is only read here, so a failure in this step leaves the current column unchanged,
    // though earlier ones are already transformed.
    DftStatus status = pass_rec<S>(first_item<DftCnodeStageOop>(split->sub), scratch.data(), data,
                                   column, split->radix, column, twins);
    if (status != dft_ok) return status;
    // For length 48, split by 6, the step before left 6 transforms of length 8 in scratch; this
    // one combines them by radix 6 over 8 columns.
    status = pass_a<S>(first_item<DftCnodeLeaf>(split->leaf), data, scratch.data(), column, column,
                       twins);
    if (status != dft_ok) return status;
    // The buffer is released as each round ends, so however large the batch, one buffer at a time
    // is held.
    b += twins ? 2 : 1;
  }
  return dft_ok;
}

// The radix is fixed by R and the node's own index is not read, so the caller must pass a node of
// that radix.
template <DftCnodeSign S, int R>
DftStatus zor_dft_cnode_node_exec_radix(const DftCnodeStage* node, DftC* data,
                                        DftArenaTop* /*arena*/, std::int32_t offset,
                                        std::int32_t count) {
  float* at = floats(data + offset);
  zor_dft_cnode_columns<S, R, DftCnodeTable::none>(
      {at, at, node->stride, node->distance, node->stride, node->distance, count, nullptr});
  return dft_ok;
}

template <DftCnodeSign S, int R>
DftStatus zor_dft_cnode_stage_exec_rec_radix(const DftCnodeStageOop* node, DftC* out,
                                             const DftC* in, DftArenaTop* /*arena*/,
                                             std::int32_t in_offset, std::int32_t count,
                                             std::int32_t out_offset) {
  zor_dft_cnode_columns<S, R, DftCnodeTable::none>(
      {floats(in + in_offset), floats(out + out_offset), node->in_stride, node->in_distance,
       node->out_stride, node->out_distance, count, nullptr});
  return dft_ok;
}

template <DftCnodeSign S, int R>
DftStatus zor_dft_cnode_stage_exec_a_radix(const DftCnodeLeaf* leaf, DftC* out, const DftC* in,
                                           DftArenaTop* /*arena*/, std::int32_t in_offset,
                                           std::int32_t out_offset) {
  // The kernel finds each leg's factor through this layout at compile time, so leaf->table must
  // have been filled in the matching order for the same sign and radix.
  constexpr DftCnodeTable table =
      S == dft_cnode_forward ? DftCnodeTable::stage_a_forward : DftCnodeTable::stage_a_backward;
  zor_dft_cnode_columns<S, R, table>({floats(in + in_offset), floats(out + out_offset),
                                      leaf->in_leg, leaf->in_stride, leaf->out_leg,
                                      leaf->out_stride, leaf->columns,
                                      reinterpret_cast<const float*>(leaf->table)});
  return dft_ok;
}

template <DftCnodeSign S, int R>
DftStatus zor_dft_cnode_stage_exec_b_radix(const DftCnodeLeafOop* leaf, DftC* data,
                                           DftArenaTop* /*arena*/, std::int32_t offset) {
  constexpr DftCnodeTable table =
      S == dft_cnode_forward ? DftCnodeTable::stage_b_forward : DftCnodeTable::stage_b_backward;
  float* at = floats(data + offset);
  zor_dft_cnode_columns<S, R, table>({at, at, leaf->leg, leaf->stride, leaf->leg, leaf->stride,
                                      leaf->columns, reinterpret_cast<const float*>(leaf->table)});
  return dft_ok;
}

namespace {

// Every executor and named kernel of both signs, from the list of radices.
template <DftCnodeSign S, int... R>
constexpr auto named_kernels(std::integer_sequence<int, R...>) {
  // Taking an address forces the template to be instantiated. With 20 radices this names 4 general
  // executors and 4 * 20 fixed ones, 84 for a sign.
  return std::tuple{&zor_dft_cnode_node_exec<S>,
                    &zor_dft_cnode_stage_exec_rec<S>,
                    &zor_dft_cnode_stage_exec_a<S>,
                    &zor_dft_cnode_stage_exec_b<S>,
                    std::array{&zor_dft_cnode_node_exec_radix<S, R>...},
                    std::array{&zor_dft_cnode_stage_exec_rec_radix<S, R>...},
                    std::array{&zor_dft_cnode_stage_exec_a_radix<S, R>...},
                    std::array{&zor_dft_cnode_stage_exec_b_radix<S, R>...}};
}

using Radices = std::integer_sequence<int, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 20,
                                      25, 32, 64, 128>;

}  // namespace

// Instances of every executor and named kernel, for the callers outside this file.
extern const auto zor_dft_cnode_named_forward = named_kernels<dft_cnode_forward>(Radices{});
// A namespace-scope const has internal linkage by default; extern makes it visible outside, so it
// and the instances it points to are kept even though nothing here uses them.
extern const auto zor_dft_cnode_named_backward = named_kernels<dft_cnode_backward>(Radices{});

}  // namespace zor::dft::ZOR_VARIANT
