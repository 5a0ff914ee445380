#include "dft/backends/factor_table.h"

#include <algorithm>
#include <cstddef>

#include "dft/backends/four_step.h"
#include "dft/backends/protocol.h"
#include "dft/interface/allocation.h"

namespace zor::dft {

constinit const DftTabradFactorRecord tabrad_mcol_factor_table[] = {
    {5, 5, 0, 0},        {6, 6, 0, 0},        {7, 7, 0, 0},        {8, 8, 0, 0},
    {9, 9, 0, 0},        {10, 10, 0, 0},      {12, 12, 0, 0},      {14, 14, 0, 0},
    {15, 15, 0, 0},      {16, 16, 0, 0},      {18, 18, 0, 0},      {20, 20, 0, 0},
    {21, 21, 0, 0},      {24, 24, 0, 0},      {25, 25, 0, 0},      {27, 27, 0, 0},
    {32, 32, 0, 0},      {40, 5, 8, 0},       {48, 6, 8, 0},       {49, 49, 0, 0},
    {3920, 49, 10, 8},   {4704, 49, 12, 8},   {5488, 49, 14, 8},   {5880, 49, 15, 8},
    {7056, 49, 18, 8},   {7840, 49, 20, 8},   {8232, 49, 21, 8},   {9408, 49, 24, 8},
    {9800, 49, 25, 8},   {10584, 49, 27, 8},  {14112, 49, 18, 16}, {15680, 49, 20, 16},
    {18816, 49, 24, 16}, {19600, 49, 25, 16}, {21168, 49, 27, 16}, {25088, 49, 32, 16},
    {50176, 49, 32, 32}, {0, 0, 0, 0},
};

namespace {

// Side by side: no more transforms than this.
constexpr std::int32_t most_columns = 79;

const DftTabradFactorRecord* row_of(const DftTabradFactorRecord* table, std::int32_t n) {
  for (; table->n != 0; ++table) {
    if (table->n == n) return table;
  }
  return nullptr;
}

// exp(-2 pi i j k / n) for k = 1 ... rows, j = 0 ... columns - 1, as the cosine and sine of pi x,
// x = -2 (j k) / n with the product taken in integers.
void fill_twiddles(double* table, std::int32_t rows, std::int32_t columns, std::int32_t n) {
  for (std::int32_t k = 1; k <= rows; ++k) {
    for (std::int32_t j = 0; j < columns; ++j) {
      const double x = -2.0 * static_cast<double>(std::int64_t{j} * k) / n;
      zor_dft_sincospi(x, &table[1], &table[0]);
      table += 2;
    }
  }
}

double* twiddle_table(std::int32_t rows, std::int32_t columns, std::int32_t n) {
  const std::size_t bytes = 16 * static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
  auto* table = static_cast<double*>(zor_dft_alloc(bytes, 4096));
  if (table) fill_twiddles(table, rows, columns, n);
  return table;
}

// A pass's codelet of length n in a set; every factor of the table has one.
const DftMcolRecord& record_of(const DftMcolRecord* set, std::int32_t n) {
  return *zor_dft_batch_record(set, n);
}

// Columns first ... first + count - 1, in groups of four, through the passes of the plan.
DftStatus run(const DftFactorTablePlan& plan, const double* in, double* out, bool forward,
              double scale, std::ptrdiff_t first, std::int32_t count) {
  DftMcolCodelet* pass1 = forward ? plan.pass1_fwd : plan.pass1_bwd;
  DftMcolCodelet* pass2 = forward ? plan.pass2_fwd : plan.pass2_bwd;
  DftMcolCodelet* pass3 = forward ? plan.pass3_fwd : plan.pass3_bwd;
  const std::int32_t f1 = plan.factor1, f2 = plan.factor2, f3 = plan.factor3;
  const std::int32_t is = plan.istride, os = plan.ostride;
  in += 2 * first;
  out += 2 * first;
  if (!f2) {
    pass1(&scale, in, out, static_cast<std::uint32_t>(count), is, os, 1, 0, 0);
    return dft_ok;
  }
  DftFrameWork work(static_cast<std::int32_t>(plan.scratch_bytes));
  if (work.failed()) return dft_no_memory;
  auto* scratch = static_cast<double*>(work.get());
  for (std::int32_t c = 0; c < count; c += 4) {
    const std::int32_t q = std::min(4, count - c);
    const double* from = in + 2 * std::ptrdiff_t{c};
    double* to = out + 2 * std::ptrdiff_t{c};
    const auto columns = static_cast<std::uint32_t>(q);
    if (!f3) {
      // Not in place the output holds the intermediate, and the second pass runs over it.
      double* between = scratch ? scratch : to;
      const std::int32_t e = scratch ? 4 : os;
      pass1(&scale, from, between, columns, f2 * is, e, f2, is, f1 * e);
      pass2(plan.twiddles2, between, to, columns, f1 * e, f1 * os, f1, e, os);
      continue;
    }
    for (std::int32_t j3 = 0; j3 < f3; ++j3) {
      pass1(&scale, from + 2 * std::ptrdiff_t{j3} * is, scratch + 2 * j3 * q, columns, f2 * f3 * is,
            f3 * q, f2, f3 * is, f1 * f3 * q);
    }
    pass2(plan.twiddles2, scratch, scratch, static_cast<std::uint32_t>(f3 * q), f1 * f3 * q,
          f1 * f3 * q, f1, f3 * q, f3 * q);
    pass3(plan.twiddles3, scratch, to, columns, q, f1 * f2 * os, f1 * f2, f3 * q, os);
  }
  return dft_ok;
}

// Member `member` of a team of `size`: whole groups of four columns, as even as they go.
DftSlice share_of(std::int32_t columns, int size, int member) {
  const std::int32_t groups = (columns + 3) / 4;
  if (size <= 1) return {0, columns};
  const std::int32_t most = (groups + size - 1) / size;
  const std::int32_t fuller = groups - size * (most - 1);
  const std::int32_t first =
      member <= fuller ? member * most : fuller * most + (member - fuller) * (most - 1);
  const std::int32_t taken = member < fuller ? most : most - 1;
  const std::int32_t end = std::min(columns, 4 * (first + taken));
  return {4 * std::ptrdiff_t{first}, std::max(0, end - 4 * first)};
}

template <bool Forward>
DftStatus compute(DftDescriptor* d, void* a1, void* a2, void*, void*, int) {
  const auto& plan = *static_cast<const DftFactorTablePlan*>(d->plan);
  const double scale = zor_dft_scale_of<double>(d, Forward);
  const double* in = static_cast<const double*>(a1) + 2 * std::ptrdiff_t{d->offset_in};
  double* out = zor_dft_same_array(a1, a2)
                    ? static_cast<double*>(a1) + 2 * std::ptrdiff_t{d->offset_in}
                    : static_cast<double*>(a2) + 2 * std::ptrdiff_t{d->offset_out};
  if (d->threads == 1) return run(plan, in, out, Forward, scale, 0, plan.howmany);
  const auto worker = [&](int thread, int team_size) {
    const DftSlice share = share_of(plan.howmany, team_size, thread);
    if (share.count <= 0) return 0;
    return static_cast<int>(
        run(plan, in, out, Forward, scale, share.first, static_cast<std::int32_t>(share.count)));
  };
  return static_cast<DftStatus>(d->threading->parallel_dynamic_team(d->threads, worker));
}

void release(DftDescriptor* d) {
  if (auto* plan = static_cast<DftFactorTablePlan*>(d->plan)) {
    if (plan->twiddles2) zor_dft_free(plan->twiddles2);
    if (plan->twiddles3) zor_dft_free(plan->twiddles3);
    zor_dft_free(plan);
  }
  d->plan = nullptr;
}

// The scaled codelet where the direction's scale is not exactly 1, a NaN included.
DftMcolCodelet* first_pass(const DftMcolCodeletSets& sets, std::int32_t n, double scale,
                           bool forward) {
  const DftMcolRecord& r = record_of(scale == 1.0 ? sets.unscaled : sets.scaled, n);
  return forward ? r.forward : r.backward;
}

DftStatus build(DftDescriptor* d, const DftTabradFactorRecord& row, const DftDimRecord& dim,
                std::int32_t howmany) {
  auto* plan = static_cast<DftFactorTablePlan*>(zor_dft_calloc(1, sizeof(DftFactorTablePlan)));
  if (!plan) return dft_no_memory;
  d->plan = plan;
  plan->factor1 = row.factor1;
  plan->factor2 = row.factor2;
  plan->factor3 = row.factor3;
  plan->istride = dim.step_in;
  plan->ostride = d->placement == dft_in_place ? dim.step_in : dim.step_out;
  plan->howmany = howmany;
  plan->placement = d->placement;
  if (row.factor2) {
    plan->twiddles2 = twiddle_table(row.factor1 - 1, row.factor2, row.factor1 * row.factor2);
    if (!plan->twiddles2) return dft_no_memory;
  }
  if (row.factor3) {
    plan->twiddles3 = twiddle_table(row.factor1 * row.factor2 - 1, row.factor3, row.n);
    if (!plan->twiddles3) return dft_no_memory;
  }
  const DftMcolCodeletSets& sets = v1::mcol_codelet_sets;
  plan->pass1_fwd = first_pass(sets, row.factor1, d->user_scale_forward, true);
  plan->pass1_bwd = first_pass(sets, row.factor1, d->user_scale_backward, false);
  if (row.factor2) {
    plan->pass2_fwd = record_of(sets.twiddled, row.factor2).forward;
    plan->pass2_bwd = record_of(sets.twiddled, row.factor2).backward;
  }
  if (row.factor3) {
    plan->pass3_fwd = record_of(sets.twiddled, row.factor3).forward;
    plan->pass3_bwd = record_of(sets.twiddled, row.factor3).backward;
  }
  const bool in_place = d->placement == dft_in_place;
  plan->scratch_bytes = row.factor2 && (in_place || row.factor3) ? 64 * std::int64_t{row.n} : 0;
  // One member per group of four columns, and one alone where the data fit the first cache.
  const std::int64_t bytes = 16 * std::int64_t{row.n} * howmany * (in_place ? 1 : 2);
  const std::int64_t cache = d->threading->cache_size(1);
  const int cap = bytes <= cache ? 1 : (howmany + 3) / 4;
  d->threads = std::max(1, std::min(d->threads, cap));
  return dft_ok;
}

}  // namespace

DftStatus DftFactorTableBackend::commit(const DftBackendRecord* record, DftDescriptor* d) {
  // A sizing commit lays its buffers out in the context's arenas, which the generic backend does.
  if (zor_dft_sizing_only(d) || d->precision != dft_double || d->domain != dft_complex ||
      d->storage_complex != dft_interleaved || d->working_dims.count != 1 ||
      d->working_batch.count != 1) {
    return dft_declines;
  }
  const DftDimRecord& dim = d->working_dims.records[0];
  const DftDimRecord& batch = d->working_batch.records[0];
  const std::int32_t out_stride = d->placement == dft_in_place ? dim.step_in : dim.step_out;
  // Transforms one element apart; those of unit strides take the contiguous member, still to
  // come, and go to the later backends until then.
  if (batch.n < 1 || batch.n > most_columns || (dim.step_in == 1 && out_stride == 1) ||
      batch.step_in != 1 || (d->placement != dft_in_place && batch.step_out != 1)) {
    return dft_declines;
  }
  const DftTabradFactorRecord* row = row_of(tabrad_mcol_factor_table, dim.n);
  if (!row) return dft_declines;
  zor_dft_backend_take(record, d);
  if (const DftStatus status = build(d, *row, dim, batch.n); status != dft_ok) {
    release(d);
    return status;
  }
  zor_dft_backend_install(d, compute<true>, compute<false>);
  zor_dft_backend_serve_as_kernel(d);
  return dft_ok;
}

DftStatus DftFactorTableBackend::decommit(const DftBackendRecord* record, DftDescriptor* d) {
  return zor_dft_backend_decommit(record, d, release);
}

}  // namespace zor::dft
