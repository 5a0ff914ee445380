// The record behind every transform handle, every per-dimension sub-descriptor and every inner
// descriptor of a backend: one layout for all variants, precisions and domains.
#pragma once

#include <cstddef>
#include <cstdint>

#include "include/zor_dft.h"
#include "primitives/dft.h"
#include "service/teams.h"

namespace zor::dft {

enum DftStatus : std::int32_t {
  dft_ok = 0,
  dft_no_memory = 1,
  dft_invalid_configuration = 2,
  dft_inconsistent_configuration = 3,
  dft_threading_error = 4,
  dft_bad_descriptor = 5,
  dft_unimplemented = 6,
  dft_internal_error = 7,
  dft_user_threads_not_set = 8,
  dft_dimension_too_large = 9,
  // Internal: never returned to the caller.
  dft_declines = 100,
  dft_no_factorisation = 102,
};

// The parameter numbers of ZoreSetValue and ZoreGetValue.
enum DftConfigParam : std::int32_t {
  dft_param_domain = 0,
  dft_param_rank = 1,
  dft_param_lengths = 2,
  dft_param_precision = 3,
  dft_param_scale_forward = 4,
  dft_param_scale_backward = 5,
  dft_param_transform_count = 7,
  dft_param_storage_complex = 8,
  dft_param_storage_real = 9,
  dft_param_storage_conjugate_even = 10,
  dft_param_placement = 11,
  dft_param_strides_in = 12,
  dft_param_strides_out = 13,
  dft_param_distance_in = 14,
  dft_param_distance_out = 15,
  dft_param_workspace = 17,
  dft_param_ordering = 18,
  dft_param_transpose = 19,
  dft_param_name = 20,
  dft_param_packed_format = 21,
  dft_param_commit_status = 22,
  dft_param_version = 23,
  dft_param_user_threads = 26,
  dft_param_thread_limit = 27,
  dft_param_destroy_input = 28,
  dft_param_last = 28,
};

// The values of the parameters.
enum DftConfigValue : std::int32_t {
  dft_committed = 30,
  dft_uncommitted = 31,
  dft_complex = 32,
  dft_real = 33,
  dft_single = 35,
  dft_double = 36,
  dft_interleaved = 39,  // complex storage; also the conjugate-even storage of complex pairs
  dft_complex_real = 40,
  dft_real_complex = 41,
  dft_split = 42,  // separate real and imaginary arrays; the only real storage
  dft_in_place = 43,
  dft_not_in_place = 44,
  dft_ordered = 48,
  dft_backward_scrambled = 49,
  dft_allow = 51,
  dft_avoid = 52,
  dft_no_transpose = 53,
  dft_ccs_format = 54,
  dft_pack_format = 55,
  dft_perm_format = 56,
  dft_cce_format = 57,
};

// One dimension {length, input stride, output stride, 0, 0}, or the batch {transform count, input
// distance, output distance, two further words}. Strides and distances count elements.
struct DftDimRecord {
  std::int32_t n;
  std::int32_t step_in;
  std::int32_t step_out;
  std::int32_t word3;
  std::int32_t word4;
};

// Record 0 is the dimension that varies fastest. The block may hold more records than `count`.
struct DftDimArray {
  std::int32_t count;
  DftDimRecord* records;
};

struct DftDescriptor;

// An arena that a sizing commit lays its buffers out in: each allocation through a context word
// that points here advances the cursor by its bytes raised to a multiple of 64, and returns the old
// cursor when a base is present, null otherwise.
struct DftArena {
  std::uintptr_t cursor;
  std::uint32_t base_present;
};

// The allocator context of a descriptor: the context words (each an arena's address, or 0) of the
// specification, the initialisation buffer and the work buffer of a library size query, then a
// kind word. Kind 1 makes the commits only size their buffers and install no compute entries.
struct DftExtMemContext {
  std::uintptr_t spec_word;
  std::uintptr_t init_word;
  std::uintptr_t work_word;
  std::int32_t kind;
};

inline constexpr std::int32_t dft_ext_mem_sizing = 1;
struct DftMethodTable;

// Computes with the caller's arrays: a1 always, a2 to a4 as many as `array_count` says, the rest
// null; the last argument is always 0.
using DftComputeFn = DftStatus(DftDescriptor* descriptor, void* a1, void* a2, void* a3, void* a4,
                               int zero);

// One transform of one dimension, on contiguous unit-stride data (in may equal out; for split
// storage each points to a {real, imaginary} pair of arrays), scaled by the dimension's scale of
// its direction. `work` is the primitives library's work buffer, or null.
using DftKernel1D = DftStatus(const void* in, void* out, DftDescriptor* dimension, void* work);

// One two-dimensional complex transform of a plane on the calling thread (dft/cores/rank2.h).
struct DftPlane;
using DftRank2Fn = DftStatus(const DftPlane& plane, DftKernel1D* first, DftKernel1D* second,
                             DftDescriptor* d, void* work);
// One two-dimensional real transform of one direction (dft/cores/real_rank2.h).
using DftRealRank2Fn = DftStatus(const DftPlane& plane, DftDescriptor* d, void* work);

// A backend: commit returns dft_declines and leaves the descriptor as it was, or dft_ok after
// taking it (compute entries, owner, plan, committed state), or the status of its failure, after
// which the walk offers the descriptor to the next record unless `options` says otherwise; when no
// record takes it, the walk answers with the last record's failure, else with 1 where a record
// could not have its memory.
// Decommit is null for a backend that owns nothing; otherwise it gives dft_internal_error unless
// the record owns the descriptor, and releases the plan.
struct DftBackendRecord {
  DftStatus (*commit)(const DftBackendRecord* record, DftDescriptor* descriptor);
  DftStatus (*decommit)(const DftBackendRecord* record, DftDescriptor* descriptor);
  std::uintptr_t options;
};

enum DftBackendOption : std::uintptr_t {
  // A failure of this backend is the commit's: no later record computes the shape as it asked.
  dft_backend_failure_ends_walk = 1,
};

// Null-terminated, in the order in which the commit offers the descriptor.
using DftCandidateList = const DftBackendRecord* const*;

inline constexpr std::uint32_t dft_tag = 0x00544644;  // "DFT" and a zero byte

// Bits of `flags`.
enum DftFlag : std::uint32_t {
  dft_flag_single_thread_path = 1u << 0,
  dft_flag_single_2d = 1u << 1,
  dft_flag_serial_four_step = 1u << 2,
  dft_flag_four_step_inner = 1u << 3,
  dft_flag_exceeds_cache = 1u << 4,
};

// Bits of `unaddressable`: default strides of a shape whose running products do not fit the
// 32-bit records. The commit refuses the shape until the caller sets strides of its own.
enum DftUnaddressable : std::uint32_t {
  dft_default_input_strides_overflow = 1u << 0,
  dft_default_output_strides_overflow = 1u << 1,
};

inline constexpr std::uint32_t dft_option_destroy_input = 1u << 4;
inline constexpr int dft_name_bytes = 10;
inline constexpr int dft_version_bytes = 198;
inline constexpr int dft_max_rank = 7;

// "Cached" fields describe record 0 of the working arrays as the last commit left them.
struct alignas(64) DftDescriptor {
  DftComputeFn* compute_forward;
  DftComputeFn* compute_backward;
  const DftBackendRecord* owner;
  void* plan;
  DftExtMemContext* alloc_ctx;  // null for every descriptor of the exported interface
  DftCandidateList candidates;
  std::int32_t array_count;
  std::uint32_t flags;
  std::uint32_t tag;
  std::int32_t commit_state;
  DftDimArray user_dims;
  DftDimArray user_batch;
  std::int32_t rank;
  std::int32_t working_rank;
  DftDimArray working_dims;
  DftDimArray working_batch;
  void (*release_plan)(DftDescriptor*);
  void (*destroy)(DftDescriptor*);
  const DftMethodTable* methods;
  const TtlInterfaceTable* threading;
  char name[dft_name_bytes];

  std::int32_t domain;
  std::int32_t precision;
  std::int32_t transforms;
  std::int32_t storage_complex;
  std::int32_t storage_real;
  std::int32_t storage_conjugate_even;
  std::int32_t placement;
  std::int32_t packed_format;
  std::int32_t stride_in;
  std::int32_t stride_out;
  std::int32_t workspace;
  std::int32_t ordering;
  std::int32_t transpose;
  std::int32_t dim_index;
  std::int32_t length;
  std::int32_t length_half;
  void* aux_buffer_1;
  void* aux_buffer_2;
  double scale_forward;
  double scale_backward;
  float scale_forward_f;
  float scale_backward_f;
  double user_scale_forward;
  double user_scale_backward;
  std::int32_t log2_length;
  std::int32_t offset_in;
  std::int32_t offset_out;
  std::int32_t distance_in;
  std::int32_t distance_out;
  std::int32_t kernel_flag;
  std::int32_t running_size;
  std::int32_t running_size_half;
  DftDescriptor* parent;
  DftDescriptor* next;

  DftKernel1D* kernel1d_bwd_c;
  DftKernel1D* kernel1d_fwd_c;
  DftKernel1D* kernel1d_bwd_z;
  DftKernel1D* kernel1d_fwd_z;
  DftComputeFn* fourstep_bwd_c;
  DftComputeFn* fourstep_fwd_c;
  DftComputeFn* fourstep_bwd_z;
  DftComputeFn* fourstep_fwd_z;
  DftKernel1D* kernel1d_bwd_s;
  DftKernel1D* kernel1d_fwd_s;
  DftKernel1D* kernel1d_bwd_d;
  DftKernel1D* kernel1d_fwd_d;
  DftRank2Fn* rank2_c;
  DftRank2Fn* rank2_z;
  DftRealRank2Fn* rank2_fwd_s;
  DftRealRank2Fn* rank2_fwd_d;
  DftRealRank2Fn* rank2_bwd_s;
  DftRealRank2Fn* rank2_bwd_d;
  void* real_lib_bwd_s;
  void* real_lib_fwd_s;
  void* real_lib_bwd_d;
  void* real_lib_fwd_d;

  std::int32_t max_length;
  void* spec_c;
  void* spec_z;
  void* spec_split_c;
  void* spec_split_z;
  void* spec_s;
  void* spec_d;
  std::uint32_t dim_work_size;
  std::uint32_t work_size;
  std::int32_t user_threads;
  std::int32_t threads;
  std::int32_t thread_limit;
  std::uint32_t options;
  std::int32_t bwd_input_perm;
  void* fourstep_plan;
  void (*fourstep_release)(DftDescriptor*);
  std::int32_t dynamic;
  std::int32_t batch_word3;
  std::int32_t batch_word4;

  // Words of our own, zero at creation.
  std::uint32_t unaddressable;
  // The hint that a sizing commit hands the library's size queries.
  std::int32_t lib_hint;
  // The primitives' routes of the interleaved record in spec_c or spec_z, with their rows forms,
  // the copy of its last stage's twiddles where they read one and the programs of kernel calls
  // over it, kept when the commit made the record.
  primitives::VrxKeptRoutes spec_routes;
  // The record whose commit took the descriptor, the generic ones included; null when uncommitted.
  const DftBackendRecord* accepted;
};

// The 27 operations of a descriptor, in this order. `record 0 of the batch` is the user batch.
struct DftMethodTable {
  DftStatus (*commit)(DftDescriptor*);
  DftStatus (*recommit)(DftDescriptor*);
  DftStatus (*get_input_strides)(const DftDescriptor*, std::int32_t* strides);
  DftStatus (*get_output_strides)(const DftDescriptor*, std::int32_t* strides);
  DftStatus (*set_input_strides)(DftDescriptor*, const std::int32_t* strides);
  DftStatus (*set_output_strides)(DftDescriptor*, const std::int32_t* strides);
  DftStatus (*get_lengths)(const DftDescriptor*, std::int32_t* lengths);
  DftStatus (*get_name)(const DftDescriptor*, char* buffer, std::size_t size);
  DftStatus (*set_name)(DftDescriptor*, const char* text, std::size_t length, char fill);
  DftStatus (*get_scale)(const DftDescriptor*, double* scale, std::int32_t parameter);
  DftStatus (*set_scale)(DftDescriptor*, double scale, std::int32_t parameter);
  DftStatus (*copy)(const DftDescriptor*, DftDescriptor** copy);
  DftStatus (*get_input_distance)(const DftDescriptor*, std::int32_t*);
  DftStatus (*get_output_distance)(const DftDescriptor*, std::int32_t*);
  DftStatus (*get_transform_count)(const DftDescriptor*, std::int32_t*);
  DftStatus (*set_input_distance)(DftDescriptor*, std::int32_t);
  DftStatus (*set_output_distance)(DftDescriptor*, std::int32_t);
  DftStatus (*set_transform_count)(DftDescriptor*, std::int32_t);
  DftStatus (*get_thread_limit)(const DftDescriptor*, std::int32_t*);
  DftStatus (*set_thread_limit)(DftDescriptor*, std::int32_t);
  DftStatus (*get_rank)(const DftDescriptor*, std::int32_t*);
  DftStatus (*set_batch_word3)(DftDescriptor*, std::int32_t);
  DftStatus (*set_batch_word4)(DftDescriptor*, std::int32_t);
  void (*destroy)(DftDescriptor*);
  int (*no_operation)();
  DftStatus (*get_batch_word3)(const DftDescriptor*, std::int32_t*);
  DftStatus (*get_batch_word4)(const DftDescriptor*, std::int32_t*);
};

extern const DftMethodTable dft_methods;

// The record behind a caller's handle.
inline DftDescriptor* dft_of(ZoreDescriptorHandle handle) {
  return reinterpret_cast<DftDescriptor*>(handle);
}
inline ZoreDescriptorHandle handle_of(DftDescriptor* descriptor) {
  return reinterpret_cast<ZoreDescriptorHandle>(descriptor);
}

inline bool has_tag(const DftDescriptor* descriptor) {
  return descriptor && descriptor->tag == dft_tag;
}

// The batch record as the compute entries read it: the count, the distances and the two words.
inline void take_batch(DftDescriptor* d, const DftDimRecord& batch) {
  d->transforms = batch.n;
  d->distance_in = batch.step_in;
  d->distance_out = batch.step_out;
  d->batch_word3 = batch.word3;
  d->batch_word4 = batch.word4;
}

// The caller's scales of `from`, in both precisions, as the scales that `d` applies.
inline void take_user_scales(DftDescriptor* d, const DftDescriptor* from) {
  d->scale_forward = from->user_scale_forward;
  d->scale_backward = from->user_scale_backward;
  d->scale_forward_f = static_cast<float>(from->user_scale_forward);
  d->scale_backward_f = static_cast<float>(from->user_scale_backward);
}

// Creates a descriptor with its defaults and no candidate list: lengths in record order.
DftStatus zor_dft_descriptor_create(DftDescriptor** handle, std::int32_t precision,
                                    std::int32_t domain, std::int32_t rank,
                                    const std::int32_t* lengths);

void zor_dft_descriptor_release_plan(DftDescriptor* descriptor);
void zor_dft_descriptor_destroy(DftDescriptor* descriptor);

// The walk over the candidate list, and the two commits that lead to it.
DftStatus zor_dft_descriptor_commit(DftDescriptor* descriptor);
DftStatus zor_dft_descriptor_recommit(DftDescriptor* descriptor);

// Sets the flag of the descriptor's scale pair, when it has one.
bool zor_dft_scale_to_vrx_flag(const DftDescriptor* descriptor, int* flag);

DftStatus zor_dft_status_from_vrx(int vrx_status);

// Whether the descriptor's commit only sizes its buffers in its allocator context's arenas.
inline bool zor_dft_sizing_only(const DftDescriptor* descriptor) {
  return descriptor->alloc_ctx && descriptor->alloc_ctx->kind == dft_ext_mem_sizing;
}

// The descriptor's scale of one direction, in the precision T.
template <class T>
T zor_dft_scale_of(const DftDescriptor* descriptor, bool forward) {
  if constexpr (sizeof(T) == 8) {
    return forward ? descriptor->scale_forward : descriptor->scale_backward;
  } else {
    return forward ? descriptor->scale_forward_f : descriptor->scale_backward_f;
  }
}

}  // namespace zor::dft
