// The constructors, the compute entries, copy and free.
#include <cstdarg>

#include "dft/interface/candidates.h"
#include "dft/interface/verbose_text.h"
#include "service/dispatch.h"
#include "service/platform/export.h"
#include "service/timer.h"
#include "service/verbose.h"

namespace zor::dft {
namespace {

bool is_precision(std::int32_t precision) {
  return precision == dft_single || precision == dft_double;
}
bool is_domain(std::int32_t domain) { return domain == dft_complex || domain == dft_real; }

// Lengths arrive slowest first; the records hold them fastest first.
DftStatus create_md(ZoreDescriptorHandle* handle, std::int32_t precision, std::int32_t domain,
                    std::int32_t rank, const std::int32_t* lengths) {
  // Past this check the caller's handle is cleared at once, so each later failure leaves it null.
  if (!handle) return dft_inconsistent_configuration;
  *handle = nullptr;
  if (rank < 1 || rank > dft_max_rank) return dft_invalid_configuration;
  if (!lengths) return dft_inconsistent_configuration;
  std::int32_t reversed[dft_max_rank];
  // Caller lengths {4, 8, 16} become {16, 8, 4}, so the last one lands in record 0. The rank has
  // to be checked first, because it bounds both this loop and the local array.
  for (int k = 0; k < rank; ++k) {
    reversed[k] = lengths[rank - 1 - k];
    if (reversed[k] < 1) return dft_invalid_configuration;
  }
  if (!is_precision(precision) || !is_domain(domain)) return dft_invalid_configuration;
  DftDescriptor* d = nullptr;
  // The new descriptor has no candidate list yet. It gets one before the handle is handed out,
  // since the commit walks that list.
  const DftStatus status = zor_dft_descriptor_create(&d, precision, domain, rank, reversed);
  if (status != dft_ok) return status;
  // The transform engine has no reproducible variant of its own.
  d->candidates = zor_dft_candidates(DftCreation::multi_dimensional, precision, domain,
                                     zor_serv_processor_variant());
  *handle = handle_of(d);
  return dft_ok;
}

// Differs from create_md with rank 1 in the candidates: this path asks for the one-dimensional
// list, while create_md asks for the multi-dimensional one whatever the rank.
DftStatus create_1d(ZoreDescriptorHandle* handle, std::int32_t precision, std::int32_t domain,
                    std::int32_t length) {
  if (!handle) return dft_inconsistent_configuration;
  *handle = nullptr;
  if (length < 1) return dft_invalid_configuration;
  if (!is_precision(precision) || !is_domain(domain)) return dft_invalid_configuration;
  DftDescriptor* d = nullptr;
  const DftStatus status =
      zor_dft_create_1d(&d, zor_serv_processor_variant(), precision, domain, length, nullptr);
  if (status == dft_ok) *handle = handle_of(d);
  return status;
}

// A compute call whose verbose mode may be on, apart from the quiet one so that its text and
// clock readings leave the quiet call's frame small.
[[gnu::noinline]] DftStatus compute_verbosely(DftDescriptor* d, bool forward, DftComputeFn* entry,
                                              void* a1, void* a2, void* a3, void* a4) {
  // The entry runs inside the first callable, so its status comes out through this captured
  // variable. The second callable describes the call from the first two arrays only.
  DftStatus status = dft_ok;
  run_verbosely([&] { status = entry(d, a1, a2, a3, a4, 0); },
                [&](CallText& text) { describe_compute(text, d, forward, a1, a2); });
  return status;
}

// Inlined into both exports. Their quiet calls make no call but the entry's, and keep nothing
// in registers across it. `further` is read only for a descriptor that asks for further arrays.
[[gnu::always_inline]] inline DftStatus compute(DftDescriptor* d, bool forward, void* first,
                                                std::va_list* further) {
  // The handle, the entry and the first array are checked before any variadic argument is read.
  // The entry is null, for example, when a commit only sized its buffers and installed none.
  if (!d) return dft_bad_descriptor;
  DftComputeFn* entry = forward ? d->compute_forward : d->compute_backward;
  if (!entry) return dft_invalid_configuration;
  if (!first) return dft_inconsistent_configuration;
  // The further arrays that the descriptor asks for, each one non-null; the others are null.
  void* further_arrays[3] = {nullptr, nullptr, nullptr};
  const int count = d->array_count;
  // `count` includes the first array, so a count of 2 reads one further pointer and a count of 4
  // reads three. With 0 or 1 the loop body never runs and `further` may be null.
  for (int k = 0; k < 3 && k + 1 < count; ++k) {
    further_arrays[k] = va_arg(*further, void*);
    // Stops at the first null, leaving later arguments unread. The return goes back through the
    // export, which still closes its argument list.
    if (!further_arrays[k]) return dft_inconsistent_configuration;
  }
  void* const a2 = further_arrays[0];
  void* const a3 = further_arrays[1];
  void* const a4 = further_arrays[2];
  // The quiet path hands the entry's status straight back; otherwise the same entry and arrays go
  // through the verbose wrapper.
  if (zor_serv_verbose_known_off()) [[likely]] {
    return entry(d, first, a2, a3, a4, 0);
  }
  return compute_verbosely(d, forward, entry, first, a2, a3, a4);
}

}  // namespace

// Unlike the exported constructors, this one takes the processor variant and the allocator context
// from its caller. `word` must be non-null and is written only on success. The single length is
// passed by address as an array of one.
DftStatus zor_dft_create_1d(DftDescriptor** word, Variant variant, std::int32_t precision,
                            std::int32_t domain, std::int32_t length, DftExtMemContext* alloc_ctx) {
  DftDescriptor* d = nullptr;
  if (const DftStatus status = zor_dft_descriptor_create(&d, precision, domain, 1, &length);
      status != dft_ok) {
    return status;
  }
  // Both the context and the candidates must be in place before a commit: the context decides
  // whether the commit only sizes its buffers, and the candidates are the backends it tries.
  d->alloc_ctx = alloc_ctx;
  d->candidates = zor_dft_candidates(DftCreation::one_dimensional, precision, domain, variant);
  *word = d;
  return dft_ok;
}

}  // namespace zor::dft

using namespace zor::dft;

ZOR_EXPORT int ZoreCreateDescriptor(ZoreDescriptorHandle* handle, int precision, int domain,
                                    int rank, ...) {
  if (!handle) return dft_inconsistent_configuration;
  *handle = nullptr;
  // The rank is checked before the argument list is opened because it decides the type of the
  // argument read: an integer length for rank 1, a pointer to the lengths otherwise. Reading the
  // wrong type would be undefined behaviour.
  if (rank < 1 || rank > dft_max_rank) return dft_invalid_configuration;
  std::va_list arguments;
  va_start(arguments, rank);
  std::int32_t length = 0;
  // For rank 1 this points at the local length, so create_md sees an array in both cases. The
  // local may go out of scope afterwards, because create_md copies the lengths into an array of
  // its own.
  const std::int32_t* lengths = &length;
  if (rank == 1) {
    length = va_arg(arguments, std::int32_t);
  } else {
    lengths = va_arg(arguments, const std::int32_t*);
  }
  va_end(arguments);
  return create_md(handle, precision, domain, rank, lengths);
}

// The lengths are an array here even for rank 1, and create_md checks the handle, the rank and
// each length.
ZOR_EXPORT int ZoreCreateDescriptor_d_md(ZoreDescriptorHandle* handle, int domain, int rank,
                                         const int* lengths) {
  return create_md(handle, dft_double, domain, rank, lengths);
}

ZOR_EXPORT int ZoreCreateDescriptor_s_md(ZoreDescriptorHandle* handle, int domain, int rank,
                                         const int* lengths) {
  return create_md(handle, dft_single, domain, rank, lengths);
}

// The length is variadic, so the compiler does not convert it to the type read below: the caller
// must pass a 32-bit integer, not a 64-bit one.
ZOR_EXPORT int ZoreCreateDescriptor_d_1d(ZoreDescriptorHandle* handle, int domain, ...) {
  std::va_list arguments;
  va_start(arguments, domain);
  const std::int32_t length = va_arg(arguments, std::int32_t);
  va_end(arguments);
  return create_1d(handle, dft_double, domain, length);
}

ZOR_EXPORT int ZoreCreateDescriptor_s_1d(ZoreDescriptorHandle* handle, int domain, ...) {
  std::va_list arguments;
  va_start(arguments, domain);
  const std::int32_t length = va_arg(arguments, std::int32_t);
  va_end(arguments);
  return create_1d(handle, dft_single, domain, length);
}

ZOR_EXPORT int ZoreComputeForward(ZoreDescriptorHandle handle, void* data, ...) {
  // The argument list is opened only for a descriptor that asks for further arrays.
  DftDescriptor* const d = dft_of(handle);
  // This is the same condition under which compute reads the list, so the null passed in the other
  // case is never dereferenced. The test of `d` only guards the read of the count; compute itself
  // answers for a null handle.
  if (d && d->array_count > 1) {
    std::va_list further;
    va_start(further, data);
    const DftStatus status = compute(d, true, data, &further);
    va_end(further);
    return status;
  }
  return compute(d, true, data, nullptr);
}

// The array arguments follow the same rule as in the forward call; only the compute entry chosen
// differs.
ZOR_EXPORT int ZoreComputeBackward(ZoreDescriptorHandle handle, void* data, ...) {
  // The argument list is opened only for a descriptor that asks for further arrays.
  DftDescriptor* const d = dft_of(handle);
  if (d && d->array_count > 1) {
    std::va_list further;
    va_start(further, data);
    const DftStatus status = compute(d, false, data, &further);
    va_end(further);
    return status;
  }
  return compute(d, false, data, nullptr);
}

ZOR_EXPORT int ZoreCopyDescriptor(ZoreDescriptorHandle source_handle,
                                  ZoreDescriptorHandle* copy_handle) {
  const DftDescriptor* source = dft_of(source_handle);
  if (!has_tag(source)) return dft_bad_descriptor;
  if (!copy_handle) return dft_inconsistent_configuration;
  DftDescriptor* copy = nullptr;
  // The copy stays in a local until everything has succeeded, so a failure leaves the caller's
  // `copy_handle` unwritten.
  if (const DftStatus status = source->methods->copy(source, &copy); status != dft_ok) {
    return status;
  }
  // A committed source gives a committed copy, by running a commit on the copy itself. This can
  // fail although the source's commit succeeded, for instance for want of memory, and the copy is
  // then destroyed, as no one else holds it.
  if (source->commit_state == dft_committed) {
    if (const DftStatus status = copy->methods->commit(copy); status != dft_ok) {
      copy->methods->destroy(copy);
      return status;
    }
  }
  *copy_handle = handle_of(copy);
  return dft_ok;
}

ZOR_EXPORT int ZoreFreeDescriptor(ZoreDescriptorHandle* handle) {
  if (!handle) return dft_inconsistent_configuration;
  DftDescriptor* d = dft_of(*handle);
  if (!has_tag(d)) return dft_bad_descriptor;
  // The field only decides whether to destroy; the call itself goes through the method table. The
  // handle is cleared either way, so freeing through the same variable again finds null and gives
  // dft_bad_descriptor.
  if (d->destroy) d->methods->destroy(d);
  *handle = nullptr;
  return dft_ok;
}
