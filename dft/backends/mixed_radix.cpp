#include "dft/backends/mixed_radix.h"

#include <limits>

#include "dft/backends/four_step.h"
#include "dft/backends/protocol.h"
#include "dft/interface/allocation.h"
#include "service/lock.h"
#include "service/teams.h"

namespace zor::dft {
namespace {

// The preset factorisations; the search below would choose otherwise for many of them.
constexpr DftLengthFactorRecord factor_table[] = {
    {8, 1, 8, 1, 1},       {16, 1, 16, 1, 1},     {32, 1, 32, 1, 1},     {64, 1, 64, 1, 1},
    {128, 2, 8, 16, 1},    {256, 2, 16, 16, 1},   {512, 2, 32, 16, 1},   {1024, 2, 32, 32, 1},
    {2048, 2, 64, 32, 1},  {25, 1, 25, 1, 1},     {36, 2, 6, 6, 1},      {40, 2, 8, 5, 1},
    {48, 2, 8, 6, 1},      {49, 2, 7, 7, 1},      {50, 2, 10, 5, 1},     {54, 2, 6, 9, 1},
    {60, 2, 10, 6, 1},     {63, 2, 7, 9, 1},      {70, 2, 10, 7, 1},     {72, 2, 12, 6, 1},
    {75, 2, 15, 5, 1},     {80, 2, 10, 8, 1},     {88, 2, 8, 11, 1},     {84, 2, 14, 6, 1},
    {96, 2, 12, 8, 1},     {100, 2, 10, 10, 1},   {105, 2, 7, 15, 1},    {108, 2, 12, 9, 1},
    {112, 2, 14, 8, 1},    {120, 2, 8, 15, 1},    {140, 2, 14, 10, 1},   {144, 2, 12, 12, 1},
    {150, 2, 15, 10, 1},   {160, 2, 16, 10, 1},   {162, 2, 18, 9, 1},    {180, 2, 12, 15, 1},
    {192, 2, 16, 12, 1},   {196, 2, 14, 14, 1},   {200, 2, 25, 8, 1},    {210, 2, 14, 15, 1},
    {240, 2, 16, 15, 1},   {250, 2, 25, 10, 1},   {252, 2, 18, 14, 1},   {270, 2, 15, 18, 1},
    {280, 3, 8, 7, 5},     {360, 3, 8, 9, 5},     {375, 2, 25, 15, 1},   {441, 3, 7, 9, 7},
    {500, 3, 10, 10, 5},   {504, 3, 12, 7, 6},    {520, 3, 10, 13, 4},   {528, 3, 11, 8, 6},
    {540, 3, 10, 9, 6},    {546, 3, 7, 13, 6},    {550, 3, 10, 11, 5},   {560, 3, 7, 10, 8},
    {572, 3, 11, 13, 4},   {576, 2, 32, 18, 1},   {588, 3, 7, 14, 6},    {594, 3, 11, 9, 6},
    {600, 3, 10, 10, 6},   {616, 3, 7, 11, 8},    {624, 3, 13, 8, 6},    {630, 3, 15, 7, 6},
    {640, 2, 64, 10, 1},   {648, 3, 12, 9, 6},    {650, 3, 10, 13, 5},   {660, 3, 10, 11, 6},
    {672, 3, 7, 12, 8},    {676, 3, 13, 13, 4},   {686, 3, 7, 7, 14},    {700, 3, 10, 14, 5},
    {702, 3, 13, 9, 6},    {704, 2, 64, 11, 1},   {720, 3, 8, 15, 6},    {726, 3, 11, 11, 6},
    {728, 3, 7, 13, 8},    {750, 3, 10, 15, 5},   {756, 3, 14, 9, 6},    {768, 2, 64, 12, 1},
    {770, 3, 11, 14, 5},   {780, 3, 10, 13, 6},   {784, 3, 7, 14, 8},    {792, 3, 11, 12, 6},
    {800, 2, 25, 32, 1},   {810, 3, 15, 9, 6},    {832, 2, 64, 13, 1},   {840, 3, 10, 14, 6},
    {858, 3, 11, 13, 6},   {864, 3, 12, 12, 6},   {880, 3, 10, 11, 8},   {882, 3, 7, 14, 9},
    {896, 2, 64, 14, 1},   {900, 3, 15, 12, 5},   {910, 3, 14, 13, 5},   {924, 3, 11, 14, 6},
    {936, 3, 13, 12, 6},   {960, 2, 64, 15, 1},   {968, 3, 11, 11, 8},   {972, 3, 18, 9, 6},
    {980, 3, 10, 7, 14},   {990, 3, 11, 15, 6},   {1000, 3, 10, 10, 10}, {1008, 3, 14, 9, 8},
    {1014, 3, 13, 13, 6},  {1040, 3, 10, 13, 8},  {1050, 3, 15, 10, 7},  {1056, 3, 12, 11, 8},
    {1078, 3, 7, 11, 14},  {1080, 3, 15, 9, 8},   {1092, 3, 14, 13, 6},  {1100, 3, 10, 10, 11},
    {1250, 3, 10, 25, 5},  {1440, 3, 15, 12, 8},  {1458, 3, 18, 9, 9},   {1600, 2, 64, 25, 1},
    {1792, 3, 8, 16, 14},  {1960, 3, 14, 14, 10}, {2000, 3, 8, 10, 25},  {2025, 3, 15, 15, 9},
    {2400, 3, 15, 16, 10}, {2500, 3, 10, 10, 25}, {2560, 3, 8, 32, 10},  {2880, 3, 16, 12, 15},
    {2916, 3, 18, 18, 9},  {3125, 3, 25, 25, 5},  {3200, 3, 16, 25, 8},  {4000, 3, 10, 25, 16},
    {4050, 3, 15, 18, 15}, {5000, 3, 25, 8, 25},  {5760, 3, 12, 32, 15}, {6000, 3, 25, 15, 16},
    {6250, 3, 25, 25, 10}, {6400, 3, 25, 32, 8},  {7500, 3, 25, 25, 12}, {8000, 3, 25, 32, 10},
    {8100, 3, 18, 25, 18}, {0, 0, 0, 0, 0}};

std::int32_t cost(const DftLengthFactorRecord& r) {
  return r.f1 * r.f1 + r.f2 * r.f2 + r.f3 * r.f3;
}

// Whether the caller's rows of a transform, `stride` bytes apart, lie within `direct_bytes`: they
// then stay in the cache without conflicts, and the kernels read or write them where they are.
constexpr std::int64_t direct_bytes = 16384;
bool compact(std::int64_t stride, std::int64_t length) {
  return (stride < 0 ? -stride : stride) * length <= direct_bytes;
}

// Whether `count` rows of `lines` lines of 64 bytes, `stride` bytes apart, spread over the sets of
// the first level, which repeat every 4 KiB: no set holds more of their lines than the eight ways
// of the smaller first-level caches, each row counted with one line more than it fills, the one
// that it ends in where it does not start one. The kernels then read or write the rows where they
// are, each line staying in the cache between the calls of the row's vectors, rather than through
// copies that cost as much as the reads.
bool spread(std::int64_t stride, std::int64_t count, std::int64_t lines) {
  constexpr std::int64_t line = 64, sets = 64, most_in_set = 8;
  std::uint8_t in_set[sets] = {};
  for (std::int64_t j = 0; j < count; ++j) {
    // The line within the 4 KiB, also for a negative stride.
    const std::int64_t set = (j * stride & (line * sets - 1)) / line;
    for (std::int64_t l = 0; l <= lines; ++l) {
      if (++in_set[(set + l) % sets] > most_in_set) return false;
    }
  }
  return true;
}

// The blocks of 2^b groups, b = 0 to 3, that read or write where they lie the `count` rows of each
// transform, length / count elements apart at `stride` complex elements an element: bit b for each.
template <class T>
std::uint8_t direct_blocks(std::int64_t stride, std::int64_t count, std::int64_t length) {
  const std::int64_t bytes = stride * 2 * std::int64_t{sizeof(T)};
  std::uint8_t blocks = 0;
  for (int b = 0; 1 << b <= mixrad_most_groups; ++b) {
    if (compact(bytes, length) || spread(bytes * (length / count), count, 1 << b)) {
      blocks |= std::uint8_t(1 << b);
    }
  }
  return blocks;
}

}  // namespace

std::optional<DftLengthFactorRecord> zor_dft_mixrad_factorize(std::int32_t n) {
  for (const DftLengthFactorRecord* r = factor_table; r->n != 0; ++r) {
    if (r->n == n) return *r;
  }
  for (const std::int32_t r1 : zor_dft_batch_single_pass_sizes) {
    if (r1 == n) return DftLengthFactorRecord{n, 1, n, 1, 1};
  }
  DftLengthFactorRecord candidates[36];
  int found = 0;
  for (const std::int32_t r1 : zor_dft_batch_single_pass_sizes) {
    for (const std::int32_t r2 : zor_dft_batch_twid_pass_sizes) {
      if (std::int64_t{r1} * r2 == n) candidates[found++] = {n, 2, r1, r2, 1};
    }
  }
  if (found == 0) {
    for (const std::int32_t r1 : zor_dft_batch_single_pass_sizes) {
      for (const std::int32_t r2 : zor_dft_batch_twid_pass_sizes) {
        for (const std::int32_t r3 : zor_dft_batch_twid_pass_sizes) {
          if (std::int64_t{r1} * r2 * r3 == n) candidates[found++] = {n, 3, r1, r2, r3};
        }
      }
    }
  }
  if (found == 0) return std::nullopt;
  // The first candidate stands until one costs strictly less than the best so far, starting from
  // the largest cost there is (64 x 32 x 32).
  int chosen = 0;
  std::int32_t best = 6144;
  for (int c = 0; c < found; ++c) {
    if (cost(candidates[c]) < best) {
      best = cost(candidates[c]);
      chosen = c;
    }
  }
  return candidates[chosen];
}

DftPartition zor_dft_mixrad_partition(std::int32_t n, std::int32_t grain, std::int32_t parts,
                                      std::int32_t part) {
  if (parts <= 1 || n == 0) return {0, n};
  const auto ceil_div = [](std::int32_t a, std::int32_t b) { return (a + b - 1) / b; };
  if (grain == 1) {
    const std::int32_t share = ceil_div(n, parts);
    const std::int32_t full = n / share;
    const std::int32_t count = part < full ? share : part == full ? n - full * share : 0;
    return {part * share, count};
  }
  const std::int32_t rest = n % grain;
  const std::int32_t units = ceil_div(n, grain);
  const std::int32_t share = ceil_div(units, parts);
  const std::int32_t full = share == 0 ? -1 : units / share;
  const std::int32_t first = part * grain * share;
  const std::int32_t own = part < full ? share : part == full ? units - full * share : 0;
  std::int32_t count = own * grain;
  if (rest != 0 && first + count > n) count += rest - grain;
  return {first, count < 0 ? 0 : count};
}

template <class T>
DftStatus zor_dft_mixrad_build_plan(DftDescriptor* d, Variant variant) {
  auto* plan = static_cast<DftMixradPlan<T>*>(zor_dft_calloc(1, sizeof(DftMixradPlan<T>), 64));
  if (!plan) return dft_no_memory;
  d->plan = plan;
  const DftDimRecord& dim = d->working_dims.records[0];
  plan->istride = dim.step_in;
  plan->ostride = dim.step_out;
  plan->length = dim.n;
  plan->howmany = d->working_batch.records[0].n;
  plan->ngroups = static_cast<std::int32_t>(
      (static_cast<std::uint32_t>(plan->howmany) + mixrad_group<T> - 1) / mixrad_group<T>);
  plan->fwd_scale = static_cast<T>(d->user_scale_forward);
  plan->bwd_scale = static_cast<T>(d->user_scale_backward);
  plan->placement = d->placement;
  const DftLengthFactorRecord f = *zor_dft_mixrad_factorize(plan->length);
  plan->radix1 = f.f1;
  plan->radix2 = f.f2;
  plan->radix3 = f.f3;
  plan->npasses = f.k;
  // The first pass reads f1 rows of each transform, the last writes as many rows as its radix.
  const std::int32_t last = f.k == 3 ? f.f3 : f.k == 2 ? f.f2 : f.f1;
  plan->direct_in = direct_blocks<T>(dim.step_in, f.f1, f.n);
  plan->direct_out = direct_blocks<T>(dim.step_out, last, f.n);
  const DftBatchTables<T> tables = zor_dft_batch_tables<T>(variant);
  const auto* first = zor_dft_batch_record(tables.first, f.f1);
  const auto* first_columns = zor_dft_batch_record(tables.first_columns, f.f1);
  plan->pass1_fwd = first->forward;
  plan->pass1_bwd = first->backward;
  plan->columns1[0] = first_columns->forward;
  plan->columns1[1] = first_columns->backward;
  if (f.f2 > 1) {
    const auto* second = zor_dft_batch_record(tables.twiddled, f.f2);
    const auto* second_columns = zor_dft_batch_record(tables.twiddled_columns, f.f2);
    plan->pass2_fwd = second->forward;
    plan->pass2_bwd = second->backward;
    plan->columns2[0] = second_columns->forward;
    plan->columns2[1] = second_columns->backward;
  }
  if (f.f3 > 1) {
    const auto* third = zor_dft_batch_record(tables.twiddled, f.f3);
    const auto* third_columns = zor_dft_batch_record(tables.twiddled_columns, f.f3);
    plan->pass3_fwd = third->forward;
    plan->pass3_bwd = third->backward;
    plan->columns3[0] = third_columns->forward;
    plan->columns3[1] = third_columns->backward;
  }
  // Row i of a pass of radix R over the P points up to it: w^(i j) = exp(-2 pi i j / P); the
  // product is exact and the division the only rounding before the sine and cosine.
  const auto fill = [](std::int32_t rows, std::int32_t radix, std::int32_t points) -> T* {
    const std::size_t entries = std::size_t(rows) * std::size_t(radix - 1);
    auto* table = static_cast<T*>(zor_dft_alloc(2 * sizeof(T) * entries, 4096));
    if (!table) return nullptr;
    T* entry = table;
    for (std::int32_t i = 0; i < rows; ++i) {
      std::int32_t product = 0;
      for (std::int32_t j = 1; j < radix; ++j) {
        product += i;
        // Single precision takes its angle in single precision.
        const T x = static_cast<T>(static_cast<double>(product) * -2.0 / points);
        double sine = 0;
        double cosine = 0;
        zor_dft_sincospi(static_cast<double>(x), &sine, &cosine);
        *entry++ = static_cast<T>(cosine);
        *entry++ = static_cast<T>(sine);
      }
    }
    return table;
  };
  if (f.k >= 2) {
    plan->twiddles2 = fill(f.f1, f.f2, f.f1 * f.f2);
    if (!plan->twiddles2) return dft_no_memory;
  }
  if (f.k == 3) {
    plan->twiddles3 = fill(f.f1 * f.f2, f.f3, f.n);
    if (!plan->twiddles3) return dft_no_memory;
  }
  return dft_ok;
}

template <class T>
void zor_dft_mixrad_free_plan(DftDescriptor* d) {
  auto* plan = static_cast<DftMixradPlan<T>*>(d->plan);
  if (!plan) return;
  plan->pass1_fwd = plan->pass1_bwd = nullptr;
  plan->pass2_fwd = plan->pass2_bwd = plan->pass3_fwd = plan->pass3_bwd = nullptr;
  for (T** table : {&plan->twiddles2, &plan->twiddles3}) {
    if (*table) zor_dft_free(*table);
    *table = nullptr;
  }
  zor_dft_free(plan);
  d->plan = nullptr;
}

namespace {

// The compute entries of a variant's passes.
template <Variant V, class T, int Direction>
DftComputeFn* compute_of() {
  if constexpr (V == Variant::v1) return v1::mixrad_compute<T, Direction>;
  if constexpr (V == Variant::v2) return v2::mixrad_compute<T, Direction>;
  if constexpr (V == Variant::v3) return v3::mixrad_compute<T, Direction>;
}

// Whether every stride that a kernel is given fits its 32-bit argument.
template <class T>
bool addressable(const DftLengthFactorRecord& f, std::int64_t istride, std::int64_t ostride) {
  const std::int64_t last = f.k == 3 ? f.f3 : f.k == 2 ? f.f2 : f.n;
  const std::int64_t in = 2 * (istride < 0 ? -istride : istride) * (f.n / f.f1);
  const std::int64_t out = 2 * (ostride < 0 ? -ostride : ostride) * (f.n / last);
  constexpr std::int64_t most = std::numeric_limits<std::int32_t>::max();
  return in <= most && out <= most;
}

}  // namespace

template <Variant V, class T>
DftStatus DftMixradBackend<V, T>::commit(const DftBackendRecord* record, DftDescriptor* d) {
  if (d->domain != dft_complex || d->storage_complex != dft_interleaved ||
      d->working_dims.count > 1) {
    return dft_declines;
  }
  const DftDimRecord& batch = d->working_batch.records[0];
  if (d->working_batch.count < 1 || batch.step_in != 1 || batch.step_out != 1) return dft_declines;
  const DftDimRecord& dim = d->working_dims.records[0];
  const std::optional<DftLengthFactorRecord> f = zor_dft_mixrad_factorize(dim.n);
  if (!f) return dft_declines;
  // Every pass needs its kernel in this variant's tables; nothing stands in for a missing one.
  const DftBatchTables<T> tables = zor_dft_batch_tables<T>(V);
  const auto has = [](const auto* table, const auto* columns, std::int32_t radix) {
    return radix == 1 ||
           (zor_dft_batch_record(table, radix) && zor_dft_batch_record(columns, radix));
  };
  if (!has(tables.first, tables.first_columns, f->f1) ||
      !has(tables.twiddled, tables.twiddled_columns, f->f2) ||
      !has(tables.twiddled, tables.twiddled_columns, f->f3)) {
    return dft_declines;
  }
  // A sizing commit lays its buffers out in the context's arenas, which the generic backend does.
  if (zor_dft_sizing_only(d) || !addressable<T>(*f, dim.step_in, dim.step_out)) {
    return dft_declines;
  }
  if (d->owner != record || d->plan) d->release_plan(d);
  d->owner = record;
  if (const DftStatus status = zor_dft_mixrad_build_plan<T>(d, V); status != dft_ok) {
    zor_dft_mixrad_free_plan<T>(d);
    return status;
  }
  const auto& plan = *static_cast<const DftMixradPlan<T>*>(d->plan);
  // Small data stays on one package's cores; fewer than two threads a group get no more threads
  // than groups.
  const std::int64_t threads = d->threads;
  const std::int64_t per_group = plan.ngroups == 0 ? 0 : threads / plan.ngroups;
  const std::int64_t bytes = std::int64_t{plan.howmany} * plan.length * 2 *
                             std::int64_t{sizeof(T)} * (d->placement == dft_in_place ? 1 : 2);
  const std::int64_t cores = d->threading->get_cores_per_package();
  std::int64_t granted = threads;
  if (bytes <= cores * 16384 && cores < granted) granted = cores;
  if (per_group < 2 && plan.ngroups < granted) granted = plan.ngroups;
  d->threads = static_cast<std::int32_t>(granted);
  zor_dft_backend_install(d, compute_of<V, T, 0>(), compute_of<V, T, 1>());
  zor_dft_backend_serve_as_kernel(d);
  return dft_ok;
}

template <Variant V, class T>
DftStatus DftMixradBackend<V, T>::decommit(const DftBackendRecord* record, DftDescriptor* d) {
  return zor_dft_backend_decommit(record, d, zor_dft_mixrad_free_plan<T>);
}

template DftStatus zor_dft_mixrad_build_plan<double>(DftDescriptor*, Variant);
template DftStatus zor_dft_mixrad_build_plan<float>(DftDescriptor*, Variant);
template void zor_dft_mixrad_free_plan<double>(DftDescriptor*);
template void zor_dft_mixrad_free_plan<float>(DftDescriptor*);
template struct DftMixradBackend<Variant::v1, double>;
template struct DftMixradBackend<Variant::v1, float>;
template struct DftMixradBackend<Variant::v2, double>;
template struct DftMixradBackend<Variant::v2, float>;
template struct DftMixradBackend<Variant::v3, double>;
template struct DftMixradBackend<Variant::v3, float>;

}  // namespace zor::dft
