// Transforms of any length n >= 1 through a specification record (spec.h), in float or double.
//
// Forward is X[k] = sum x[j] exp(-2 pi i jk / n), inverse the same with +; neither is scaled unless
// the record's flag for its direction is set. Each kind (interleaved complex, split complex, real)
// has its size query, create and free; only the interleaved kind has an init in caller memory.
// Every compute entry takes the same array as source and destination, and a work buffer of the
// size query's work bytes (used from its first 64-byte boundary) or null, when it takes its own.
//
// Checks run in a fixed order and stop at the first failure, with nothing written: the pointers
// (-8), the length (-6), the flag (-18), then the limits of the length's route; at compute time the
// record (-8), its kind (-13), then the data (-8).
#pragma once

#include <cstddef>
#include <cstdint>

#include "primitives/fft_routines.h"
#include "primitives/memory.h"
#include "primitives/spec.h"
#include "primitives/vector.h"

namespace zor::primitives {

template <class T>
VrxStatus vrx_dft_get_size_c2c(std::int32_t n, std::int32_t flag, std::int32_t hint,
                               std::int32_t* spec_bytes, std::int32_t* init_bytes,
                               std::int32_t* work_bytes);
template <class T>
VrxStatus vrx_dft_get_size_split(std::int32_t n, std::int32_t flag, std::int32_t hint,
                                 std::int32_t* spec_bytes, std::int32_t* init_bytes,
                                 std::int32_t* work_bytes);
template <class T>
VrxStatus vrx_dft_get_size_r2c(std::int32_t n, std::int32_t flag, std::int32_t hint,
                               std::int32_t* spec_bytes, std::int32_t* init_bytes,
                               std::int32_t* work_bytes);

// Builds a complex record at `spec` (any alignment), with an init buffer of the size query's init
// bytes, which may be released afterwards; for n <= 16 it may be null.
template <class T>
VrxStatus vrx_dft_init_c2c(std::int32_t n, std::int32_t flag, std::int32_t hint, void* spec,
                           void* init_buffer);

// A record in a block of its own, which the free releases. A failed create leaves nothing.
template <class T>
VrxStatus vrx_dft_create_c2c(VrxDftSpec<T>** spec, std::int32_t n, std::int32_t flag,
                             std::int32_t hint);
template <class T>
VrxStatus vrx_dft_create_split(VrxDftSpec<T>** spec, std::int32_t n, std::int32_t flag,
                               std::int32_t hint);
template <class T>
VrxStatus vrx_dft_create_r2c(VrxDftSpec<T>** spec, std::int32_t n, std::int32_t flag,
                             std::int32_t hint);

// The work bytes that a compute call needs, 0 when it needs none.
template <class T>
VrxStatus vrx_dft_get_buffer_size_c2c(const VrxDftSpec<T>* spec, std::int32_t* bytes);
template <class T>
VrxStatus vrx_dft_get_buffer_size_split(const VrxDftSpec<T>* spec, std::int32_t* bytes);
template <class T>
VrxStatus vrx_dft_get_buffer_size_r2c(const VrxDftSpec<T>* spec, std::int32_t* bytes);

// Marks the record released, and releases the block of a created one.
template <class T>
VrxStatus vrx_dft_free_c2c(VrxDftSpec<T>* spec);
template <class T>
VrxStatus vrx_dft_free_split(VrxDftSpec<T>* spec);
template <class T>
VrxStatus vrx_dft_free_r2c(VrxDftSpec<T>* spec);

template <class T>
VrxStatus vrx_dft_fwd_c2c(const T* src, T* dst, const VrxDftSpec<T>* spec, void* buffer);
template <class T>
VrxStatus vrx_dft_inv_c2c(const T* src, T* dst, const VrxDftSpec<T>* spec, void* buffer);
// The inverse with each of its 2n output parts then one rounded product with `factor`, 1 for none.
template <class T>
VrxStatus vrx_dft_inv_c2c_scaled(const T* src, T* dst, const VrxDftSpec<T>* spec, void* buffer,
                                 T factor);
// The transform that the complex entries of one direction run for a record past their checks,
// for a caller that keeps the record and computes with it often: it takes the entries' arguments
// and gives their statuses, but checks neither the record nor the pointers. Null for a record that
// the entries refuse.
template <class T>
using VrxComplexRoute = VrxStatus(const T* src, T* dst, const VrxDftSpec<T>* spec, void* buffer);
template <class T>
VrxComplexRoute<T>* vrx_dft_route_c2c(const VrxDftSpec<T>* spec, bool forward);
// Where that route is one kernel call without work or scaling, the call; else an empty kernel.
template <class T>
VrxKernelCall<T> vrx_dft_kernel_call_c2c(const VrxDftSpec<T>* spec, bool forward);
// A caller that keeps the record may also keep a copy of its last stage's twiddles laid out for
// the kernels, where they would otherwise join each root from two places of the record's table.
// The scalars of that copy (0 where neither route reads one), the copy itself, made from the
// record, and the routes of vrx_dft_route_c2c that read it: the same bits. The copy lives as long
// as the caller keeps the record; both routes are null exactly where the size is 0.
template <class T>
std::ptrdiff_t vrx_last_twiddles_in_quads_size(const VrxDftSpec<T>* spec);
template <class T>
void vrx_last_twiddles_in_quads(const VrxDftSpec<T>* spec, T* table);
template <class T>
using VrxQuadsRoute = VrxStatus(const T* src, T* dst, const VrxDftSpec<T>* spec, void* buffer,
                                const T* last_twiddles);
template <class T>
VrxQuadsRoute<T>* vrx_dft_route_c2c_quads(const VrxDftSpec<T>* spec, bool forward);

// Where the route of vrx_dft_route_c2c runs several rows at once, that form of it, for a caller
// that keeps the record; null elsewhere. It takes the arguments of the rows entries below, and
// the copy of vrx_last_twiddles_in_quads where the caller keeps one, else null: the same bits as
// the route a row, the record's scale included.
template <class T>
using VrxComplexRowsRoute = VrxStatus(const T* src, std::ptrdiff_t src_step, T* dst,
                                      std::ptrdiff_t dst_step, std::ptrdiff_t count,
                                      const VrxDftSpec<T>* spec, void* buffer,
                                      const T* last_twiddles);
template <class T>
VrxComplexRowsRoute<T>* vrx_dft_route_c2c_rows(const VrxDftSpec<T>* spec, bool forward);

// The routes of a kept record, backward then forward, in one holder that fits either precision:
// those of vrx_dft_route_c2c (null for a record that the entries refuse) and their rows forms of
// vrx_dft_route_c2c_rows; where the record has a copy of its last stage's twiddles, the copy,
// which the holder owns, and the routes of vrx_dft_route_c2c_quads; and where such a route is
// three kernel calls, those calls over the copy (else empty programs). vrx_dft_keep_routes_c2c
// fills it; where the copy's block is refused it gives no_memory and keeps nothing.
// vrx_dft_release_routes frees the copy and empties the holder.
struct VrxKeptRoutes {
  void (*routes[2])();
  void (*quads_routes[2])();
  void (*rows[2])();
  void* last_twiddles;
  union Programs {
    VrxKernelProgram<float> single[2];
    VrxKernelProgram<double> twice[2];
  } programs;
};
template <class T>
VrxStatus vrx_dft_keep_routes_c2c(const VrxDftSpec<T>* spec, VrxKeptRoutes* kept);
void vrx_dft_release_routes(VrxKeptRoutes* kept);

// The program of one direction in the holder of a record of precision T.
template <class T, class Holder>
inline auto& vrx_kept_program(Holder& kept, bool forward) {
  if constexpr (sizeof(T) == 8) {
    return kept.programs.twice[forward];
  } else {
    return kept.programs.single[forward];
  }
}

// The kernel calls of the program, with the bits and the status (ok) of its route without the
// record's scale, on a buffer from a 64-byte boundary.
template <class T>
inline void vrx_run_kernel_program(const VrxKernelProgram<T>& program, const T* src, T* dst,
                                   void* buffer) {
  T* const work = src == dst ? static_cast<T*>(buffer) : dst;
  program.first(src, program.stride, work, program.columns, program.count, program.gather);
  const auto& middle = program.stages[0];
  middle.kernel(work, work, middle.m, middle.count, middle.twiddles);
  const auto& last = program.stages[1];
  last.kernel(work, dst, last.m, last.count, last.twiddles);
}

// Where a direction's kept route is its program alone, the record not scaling that way, the
// program, for a caller that makes its calls itself; else null.
template <class T>
inline const VrxKernelProgram<T>* vrx_kept_program_alone(const VrxKeptRoutes& kept,
                                                         const VrxDftSpec<T>* spec, bool forward) {
  const VrxKernelProgram<T>& program = vrx_kept_program<T>(kept, forward);
  if (!program.first || (forward ? spec->fwd_scaled : spec->inv_scaled)) return nullptr;
  return &program;
}

// A direction's kept route: where there is a copy, its program, then the record's scale where the
// record scales that way, or else the route over the copy; else the plain route. The program runs
// on the caller's buffer from its first 64-byte boundary, and in place without one the route over
// the copy takes its own. A caller that chose at its commit a call for a direction without a
// program may set `Programs` false, and the call then tests for none.
template <class T, bool Programs = true>
inline VrxStatus vrx_dft_kept_route(const VrxKeptRoutes& kept, bool forward, const T* src, T* dst,
                                    const VrxDftSpec<T>* spec, void* buffer) {
  if (const auto* last = static_cast<const T*>(kept.last_twiddles)) {
    if constexpr (Programs) {
      const VrxKernelProgram<T>& program = vrx_kept_program<T>(kept, forward);
      if (program.first && (buffer || src != dst)) {
        vrx_run_kernel_program(program, src, dst, align64(static_cast<std::byte*>(buffer)));
        if (forward ? spec->fwd_scaled : spec->inv_scaled) {
          vrx_scale_inplace(spec->scale, dst, 2 * spec->length);
        }
        return VrxStatus::ok;
      }
    }
    auto* const route = reinterpret_cast<VrxQuadsRoute<T>*>(kept.quads_routes[forward]);
    return route(src, dst, spec, buffer, last);
  }
  return reinterpret_cast<VrxComplexRoute<T>*>(kept.routes[forward])(src, dst, spec, buffer);
}

// The forward transform of `data` in place, with `behind`'s pass over pairs 1 ... n / 2 run behind
// the last stage, while their lines are in the cache, where the record's route allows it; *ran
// tells whether it did, else the output is vrx_dft_fwd_c2c's and the pass is the caller's.
template <class T>
VrxStatus vrx_dft_fwd_c2c_behind(T* data, const VrxDftSpec<T>* spec, void* buffer,
                                 const VrxPairsBehind<T>& behind, bool* ran);
// `count` complex rows, `src_step` and `dst_step` reals apart, in one call: the record is checked
// and its route taken once. A failing row's status stops the later rows.
template <class T>
VrxStatus vrx_dft_fwd_c2c_rows(const T* src, std::ptrdiff_t src_step, T* dst,
                               std::ptrdiff_t dst_step, std::ptrdiff_t count,
                               const VrxDftSpec<T>* spec, void* buffer);
template <class T>
VrxStatus vrx_dft_inv_c2c_rows(const T* src, std::ptrdiff_t src_step, T* dst,
                               std::ptrdiff_t dst_step, std::ptrdiff_t count,
                               const VrxDftSpec<T>* spec, void* buffer);

// `count` transforms side by side, one complex element apart: element i of transform t at
// src + 2 t + i src_stride reals, and so in dst. Where the record's codelet has a form across the
// lanes of a register, the transforms of its whole groups of lanes, from the first, run it with
// the bits of vrx_dft_fwd_c2c or vrx_dft_inv_c2c; *taken tells how many, and the rest are the
// caller's. Each group is read whole before it is written, so dst may be src with the same stride.
template <class T>
VrxStatus vrx_dft_c2c_lanes(const T* src, std::ptrdiff_t src_stride, T* dst,
                            std::ptrdiff_t dst_stride, std::ptrdiff_t count,
                            const VrxDftSpec<T>* spec, bool forward, std::ptrdiff_t* taken);

template <class T>
VrxStatus vrx_dft_fwd_split(const T* src_re, const T* src_im, T* dst_re, T* dst_im,
                            const VrxDftSpec<T>* spec, void* buffer);
template <class T>
VrxStatus vrx_dft_inv_split(const T* src_re, const T* src_im, T* dst_re, T* dst_im,
                            const VrxDftSpec<T>* spec, void* buffer);

// Real spectra hold X[0] ... X[n/2] in one of three layouts; h = n/2, m = (n - 1)/2:
//   perm   n even: re 0, re h, re 1, im 1, ..., re h-1, im h-1; n odd: re 0, re 1, im 1, ..., im m
//   pack   n even: re 0, re 1, im 1, ..., re h-1, im h-1, re h; n odd: as perm
//   pairs  the values X[0] ... X[n/2] as complex pairs, with +0.0 for the imaginary parts of X[0]
//          and of X[h]: n + 2 values for even n, n + 1 for odd n
// The inverse pairs entry reads X[0] and X[h] as real, whatever their imaginary slots hold.
template <class T>
VrxStatus vrx_dft_fwd_r2c_perm(const T* src, T* dst, const VrxDftSpec<T>* spec, void* buffer);
template <class T>
VrxStatus vrx_dft_fwd_r2c_pack(const T* src, T* dst, const VrxDftSpec<T>* spec, void* buffer);
template <class T>
VrxStatus vrx_dft_fwd_r2c_pairs(const T* src, T* dst, const VrxDftSpec<T>* spec, void* buffer);
// One of the three forward entries with the finished spectrum then scaled by `factor`, 1 for none:
// each value of the layout becomes one rounded product, the pairs' imaginary part of X[0] too,
// while that of X[h] stays +0.0.
enum class VrxRealLayout { perm, pack, pairs };
template <class T>
VrxStatus vrx_dft_fwd_r2c_scaled(const T* src, T* dst, const VrxDftSpec<T>* spec, void* buffer,
                                 VrxRealLayout layout, T factor);
// The pairs forward of `count` rows, `src_step` and `dst_step` reals apart, in one call: the
// record is checked and its route taken once. A failing row's status stops the later rows.
template <class T>
VrxStatus vrx_dft_fwd_r2c_pairs_rows(const T* src, std::ptrdiff_t src_step, T* dst,
                                     std::ptrdiff_t dst_step, std::ptrdiff_t count,
                                     const VrxDftSpec<T>* spec, void* buffer);
template <class T>
VrxStatus vrx_dft_inv_c2r_perm(const T* src, T* dst, const VrxDftSpec<T>* spec, void* buffer);
template <class T>
VrxStatus vrx_dft_inv_c2r_pairs(const T* src, T* dst, const VrxDftSpec<T>* spec, void* buffer);
// The inverse from the perm layout, or from the pairs one where `pairs` is set, with each of the
// n outputs then one rounded product with `factor`, 1 for none.
template <class T>
VrxStatus vrx_dft_inv_c2r_scaled(const T* src, T* dst, const VrxDftSpec<T>* spec, void* buffer,
                                 bool pairs, T factor);
// The inverses of `count` rows in one call, as the pairs forward's rows entry.
template <class T>
VrxStatus vrx_dft_inv_c2r_perm_rows(const T* src, std::ptrdiff_t src_step, T* dst,
                                    std::ptrdiff_t dst_step, std::ptrdiff_t count,
                                    const VrxDftSpec<T>* spec, void* buffer);
template <class T>
VrxStatus vrx_dft_inv_c2r_pairs_rows(const T* src, std::ptrdiff_t src_step, T* dst,
                                     std::ptrdiff_t dst_step, std::ptrdiff_t count,
                                     const VrxDftSpec<T>* spec, void* buffer);

}  // namespace zor::primitives
