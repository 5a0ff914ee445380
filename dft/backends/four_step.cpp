#include "dft/backends/four_step.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>

#include "dft/backends/inner.h"
#include "dft/backends/tabrad.h"
#include "dft/compute/splits.h"
#include "dft/copy/movers.h"
#include "dft/interface/allocation.h"
#include "dft/interface/candidates.h"
#include "service/teams.h"
#include "transpose/imatcopy.h"
#include "transpose/scale.h"

namespace zor::dft {
namespace {

template <class T>
struct Cx {
  T re;
  T im;
};

// The chirp of n1 + n2 entries, each from its own exactly reduced argument.
template <class T>
void* build_twiddles(std::uint32_t n1, std::uint32_t n2) {
  constexpr int pad = twiddle_pad<T>;
  const std::int64_t entries = std::int64_t{n1} + n2;
  auto* table = static_cast<Cx<T>*>(zor_dft_alloc((entries + pad) * sizeof(Cx<T>), 64));
  if (!table) return nullptr;
  const std::uint64_t four_n = 4 * std::uint64_t{n1} * n2;
  const double q = -2.0 / static_cast<double>(four_n);
  for (std::int64_t m = 0; m < entries; ++m) {
    const std::uint64_t r = static_cast<std::uint64_t>(m) * static_cast<std::uint64_t>(m) % four_n;
    const double x = q * static_cast<double>(r);
    double s;
    double c;
    if constexpr (sizeof(T) == 8) {
      zor_dft_sincospi(x, &s, &c);
    } else {
      zor_dft_sincospi(static_cast<float>(x), &s, &c);
    }
    table[pad + m] = {static_cast<T>(c), static_cast<T>(s)};
    if (m <= pad) table[pad - m] = table[pad + m];
  }
  return table;
}

// Creates and commits one inner descriptor for a single thread. Its kernels are all the plan
// calls: whichever backend takes it must run it on the calling thread and fill its kernel slots.
template <class T>
DftStatus make_inner(std::int32_t length, DftDescriptor** inner) {
  constexpr std::int32_t precision = sizeof(T) == 8 ? dft_double : dft_single;
  DftInnerShape shape;
  shape.length = length;
  shape.flags = dft_flag_four_step_inner;
  if (const DftStatus status =
          zor_dft_inner_build(inner, zor_serv_processor_variant(), precision, dft_complex, shape);
      status != dft_ok) {
    return status;
  }
  return zor_dft_fourstep_inner_serves(*inner, sizeof(T)) ? dft_ok : dft_internal_error;
}

}  // namespace

bool zor_dft_fourstep_inner_serves(const DftDescriptor* d, std::size_t part_bytes) {
  const bool kernels = part_bytes == 8 ? d->kernel1d_fwd_z && d->kernel1d_bwd_z
                                       : d->kernel1d_fwd_c && d->kernel1d_bwd_c;
  return kernels && d->threads == 1;
}

std::int32_t zor_dft_fourstep_isqrt(std::int32_t n) {
  std::int64_t r = static_cast<std::int64_t>(std::sqrt(static_cast<double>(n)));
  std::int64_t square = r * r;
  while (r < 65535 && square < n) {
    square += 2 * r + 1;
    ++r;
  }
  return static_cast<std::int32_t>(r);
}

std::int32_t zor_dft_fourstep_factor(std::int32_t n) {
  const std::int32_t bound = zor_dft_fourstep_isqrt(n);
  std::int32_t factors[32];
  int count = 0;
  std::int32_t rest = n;
  for (const std::int32_t p : {2, 3}) {
    while (rest % p == 0 && count < 32) {
      factors[count++] = p;
      rest /= p;
    }
  }
  std::int32_t b = zor_dft_fourstep_isqrt(rest);
  for (std::int32_t p = 5; p <= b; p += 6) {
    for (const std::int32_t f : {p, p + 2}) {
      while (rest % f == 0 && count < 32) {
        factors[count++] = f;
        rest /= f;
        b = zor_dft_fourstep_isqrt(rest);
      }
    }
  }
  if (rest > 1 && count < 32) factors[count++] = rest;
  if (count == 0) return 1;
  std::int64_t a = 1;
  std::int64_t c = 1;
  for (int k = count - 1; k >= 0; --k) {
    if (c >= a && a * factors[k] <= bound) {
      a *= factors[k];
    } else {
      c *= factors[k];
    }
  }
  return static_cast<std::int32_t>(std::min(a, c));
}

void zor_dft_sincospi(double x, double* sine, double* cosine) {
  // x = k / 2 + t with |t| <= 1/4, both exact; then pi t is the only rounded step.
  const double k = std::nearbyint(2 * x);
  const long double t = x - k / 2;
  constexpr long double pi = 3.14159265358979323846264338327950288L;
  const long double s = std::sin(pi * t);
  const long double c = std::cos(pi * t);
  const double st = t == 0 ? static_cast<double>(t) : static_cast<double>(s);
  const double ct = t == 0 ? 1.0 : static_cast<double>(c);
  switch (static_cast<std::int64_t>(k) & 3) {
    case 0: *sine = st, *cosine = ct; break;
    case 1: *sine = ct, *cosine = -st; break;
    case 2: *sine = -st, *cosine = -ct; break;
    default: *sine = -ct, *cosine = st; break;
  }
  // As sin and cos of pi x have them: a zero sine takes the sign of x, so that E(0) is (1, -0),
  // and a zero cosine is +0.
  if (*cosine == 0) *cosine = 0.0;
  if (*sine == 0) *sine = std::copysign(0.0, x);
}

void zor_dft_fourstep_release(DftDescriptor* d) {
  auto* plan = static_cast<DftFourStepPlan*>(d->fourstep_plan);
  if (!plan) return;
  if (plan->inner1) plan->inner1->destroy(plan->inner1);
  if (plan->inner2 && plan->inner2 != plan->inner1) plan->inner2->destroy(plan->inner2);
  if (plan->twiddles) zor_dft_free(plan->twiddles);
  if (plan->work) zor_dft_free(plan->work);
  plan->~DftFourStepPlan();
  zor_dft_free(plan);
  d->fourstep_plan = nullptr;
  d->fourstep_release = nullptr;
}

template <class T>
DftStatus zor_dft_fourstep_commit(DftDescriptor* d) {
  if (d->fourstep_plan && d->fourstep_release) d->fourstep_release(d);
  d->fourstep_plan = nullptr;
  const auto n = static_cast<std::uint32_t>(d->length);
  std::uint32_t split;
  if (std::has_single_bit(n)) {
    split = 1u << (std::bit_width(n) - 1) / 2;
  } else {
    split = static_cast<std::uint32_t>(zor_dft_fourstep_factor(d->length));
    if (split == 1) return dft_no_factorisation;
  }
  const std::uint32_t other = n / split;
  void* record = zor_dft_alloc(sizeof(DftFourStepPlan), 64);
  if (!record) return dft_no_memory;
  auto* plan = new (record) DftFourStepPlan{};
  plan->n1 = std::min(split, other);
  plan->n2 = std::max(split, other);
  plan->ld1 = four_step_ld<T>(plan->n1);
  plan->ld2 = four_step_ld<T>(plan->n2);
  plan->avoid_workspace = d->workspace == dft_avoid ? 1 : 0;
  // A missing work area fails the compute calls that need it, not the commit.
  plan->work = zor_dft_alloc(std::size_t{plan->n1} * plan->ld2 * 2 * sizeof(T), 4096);
  d->fourstep_plan = plan;
  d->fourstep_release = zor_dft_fourstep_release;

  // A plan that could not be made whole leaves the descriptor as it found it.
  const auto fail = [d](DftStatus status) {
    zor_dft_fourstep_release(d);
    return status;
  };
  plan->twiddles = build_twiddles<T>(plan->n1, plan->n2);
  if (!plan->twiddles) return fail(dft_no_memory);
  if (const DftStatus status = make_inner<T>(plan->n1, &plan->inner1); status != dft_ok) {
    return fail(status);
  }
  if (plan->n1 == plan->n2) {
    plan->inner2 = plan->inner1;
  } else if (const DftStatus status = make_inner<T>(plan->n2, &plan->inner2); status != dft_ok) {
    return fail(status);
  }
  for (DftDescriptor* inner : {plan->inner1, plan->inner2}) {
    if (auto* own = static_cast<DftFourStepPlan*>(inner->fourstep_plan)) own->avoid_workspace = 0;
  }
  return dft_ok;
}

template DftStatus zor_dft_fourstep_commit<float>(DftDescriptor*);
template DftStatus zor_dft_fourstep_commit<double>(DftDescriptor*);

DftFourStepWorkArea::DftFourStepWorkArea(DftFourStepPlan* plan, std::size_t element_bytes)
    : plan_(plan) {
  bool mine = false;
  {
    const LockGuard guard(plan->work_lock);
    if (plan->work_busy == 0 && plan->work) {
      plan->work_busy = 1;
      mine = true;
    }
  }
  if (mine) {
    area_ = plan->work;
    return;
  }
  area_ =
      dft_allocator().scratch_allocate(std::size_t{plan->n1} * plan->ld2 * element_bytes, 64, 0);
  owned_ = area_ != nullptr;
}

DftFourStepWorkArea::~DftFourStepWorkArea() {
  if (owned_) {
    dft_allocator().scratch_release(area_);
  } else if (area_) {
    const LockGuard guard(plan_->work_lock);
    plan_->work_busy = 0;
  }
}

DftShare zor_dft_fourstep_share(std::ptrdiff_t items, int team_size, int thread, int group) {
  if (team_size <= 1 || items == 0) return {0, items};
  const std::ptrdiff_t blocks = (items + group - 1) / group;
  const std::ptrdiff_t q = (blocks + team_size - 1) / team_size;
  const std::ptrdiff_t r = blocks - team_size * (q - 1);
  const std::ptrdiff_t first_block = thread < r ? q * thread : q * r + (q - 1) * (thread - r);
  const std::ptrdiff_t own_blocks = thread < r ? q : q - 1;
  std::ptrdiff_t first = group * first_block;
  std::ptrdiff_t count = group * own_blocks;
  if (items % group != 0 && first + count > items) count -= group - items % group;
  return {first, std::max<std::ptrdiff_t>(count, 0)};
}

namespace {

template <class T>
DftKernel1D* kernel_of(const DftDescriptor* inner, int direction) {
  if constexpr (sizeof(T) == 8) {
    return direction == 1 ? inner->kernel1d_fwd_z : inner->kernel1d_bwd_z;
  } else {
    return direction == 1 ? inner->kernel1d_fwd_c : inner->kernel1d_bwd_c;
  }
}

// Reads one byte of each 64-byte line of `bytes` in address order. In a team, a row of the work
// area was written in pieces by every member; the power-of-two table backend's first pass reads
// down the columns of its split and would take those lines from the other members' caches a stride
// apart, out of step with the prefetchers, where an ascending sweep lets them fetch ahead. A team
// of one, and inners that read their input in order, are left as they are.
void draw_in(const void* row, std::size_t bytes) {
  const auto* line = static_cast<const volatile unsigned char*>(row);
  for (std::size_t at = 0; at < bytes; at += 64) static_cast<void>(line[at]);
}

// The columns of a thread, one barrier, then its rows: the intermediate array is complete before
// any row is read, and in place every read of the input comes before the first write.
template <class T>
DftStatus four_step_team(DftDescriptor* d, DftFourStepPlan* plan, int direction, T* x, T* y,
                         T* work) {
  const DftFourStepKernels<T>& kernels = *four_step_kernels<T>;
  constexpr int group = sizeof(T) == 8 ? 8 : 16;
  const std::ptrdiff_t n1 = plan->n1;
  const std::ptrdiff_t n2 = plan->n2;
  const std::ptrdiff_t ld2 = plan->ld2;
  const bool avoid = plan->avoid_workspace != 0;
  const bool in_place = d->placement == dft_in_place;
  DftFirstStatus status;
  const auto worker = [&](int thread, int team_size) {
    DftStatus own = dft_ok;
    const DftShare columns = zor_dft_fourstep_share(n2, team_size, thread, group);
    if (columns.count > 0) {
      DftScratch scratch(plan->inner1->work_size);
      if (scratch.failed()) {
        own = dft_no_memory;
      } else {
        const std::ptrdiff_t c0 = columns.first;
        const T* source = !avoid ? x + 2 * c0 : in_place ? x + 2 * n1 * c0 : x + 2 * c0;
        T* destination = !avoid ? work + 2 * c0 : in_place ? nullptr : work + 2 * n1 * c0;
        own = kernels.step1(d, plan, source, destination, kernel_of<T>(plan->inner1, direction),
                            columns.count, scratch.get(), c0, direction);
      }
    }
    // A team of one runs on the caller's thread, outside any region of ours.
    if (team_size > 1) d->threading->barrier(0);
    if (own != dft_ok) {
      status.note(own);
      return 0;
    }
    const DftShare rows = zor_dft_fourstep_share(n1, team_size, thread, group);
    if (rows.count <= 0) return 0;
    DftScratch scratch(plan->inner2->work_size);
    if (scratch.failed()) {
      status.note(dft_no_memory);
      return 0;
    }
    DftKernel1D* kernel = kernel_of<T>(plan->inner2, direction);
    const bool sweep = team_size > 1 && plan->inner2->owner == &tabrad_record<T>;
    const T scale = zor_dft_scale_of<T>(d, direction == 1);
    if (avoid) {
      status.note(kernels.step4(y + 2 * rows.first, n1, n2, ld2, kernel, rows.count, plan->inner2,
                                scratch.get(), scale));
      return 0;
    }
    // Rows of the work area: transformed where they stand, scaled, then scattered a block at a
    // time to output elements r + n1 * k.
    const std::ptrdiff_t block = std::min<std::ptrdiff_t>(rows.count, group);
    DftMover* const move = sizeof(T) == 8 ? dft_movers->items_16 : dft_movers->items_8;
    for (std::ptrdiff_t k = rows.first, left = rows.count; left > 0;) {
      const std::ptrdiff_t b = std::min(block, left);
      T* first_row = work + 2 * k * ld2;
      for (std::ptrdiff_t j = 0; j < b; ++j) {
        T* row = first_row + 2 * j * ld2;
        if (sweep) draw_in(row, 2 * sizeof(T) * n2);
        status.note(kernel(row, row, plan->inner2, scratch.get()));
        if (scale != T(1)) transpose::scaling<T>->scale_complex(n2, scale, row, 1);
      }
      move(first_row, y + 2 * k, {n2, b, 1, ld2, n1, 1});
      k += b;
      left -= b;
    }
    return 0;
  };
  d->threading->parallel_team(d->threads, worker);
  return status.get();
}

template <class T, int Direction>
DftStatus compute(DftDescriptor* d, void* a1, void* a2, void*, void*, int) {
  auto* plan = static_cast<DftFourStepPlan*>(d->fourstep_plan);
  if (!plan) return dft_internal_error;
  T* x = static_cast<T*>(a1);
  T* y = d->placement == dft_in_place ? x : static_cast<T*>(a2);
  if (plan->avoid_workspace) {
    T* work = y;
    if (d->placement == dft_in_place) {
      transpose::zor_trans_imatcopy<T>('C', 'T', plan->n2, plan->n1, {1, 0},
                                       reinterpret_cast<transpose::Complex<T>*>(x), plan->n2,
                                       plan->n1);
      work = x;
    }
    return four_step_team<T>(d, plan, Direction, x, y, work);
  }
  const DftFourStepWorkArea area(plan, 2 * sizeof(T));
  if (!area.get()) return dft_no_memory;
  return four_step_team<T>(d, plan, Direction, x, y, static_cast<T*>(area.get()));
}

}  // namespace

template <class T>
DftStatus zor_dft_fourstep_compute_forward(DftDescriptor* d, void* a1, void* a2, void* a3, void* a4,
                                           int zero) {
  return compute<T, 1>(d, a1, a2, a3, a4, zero);
}

template <class T>
DftStatus zor_dft_fourstep_compute_backward(DftDescriptor* d, void* a1, void* a2, void* a3,
                                            void* a4, int zero) {
  return compute<T, -1>(d, a1, a2, a3, a4, zero);
}

template DftComputeFn zor_dft_fourstep_compute_forward<float>;
template DftComputeFn zor_dft_fourstep_compute_forward<double>;
template DftComputeFn zor_dft_fourstep_compute_backward<float>;
template DftComputeFn zor_dft_fourstep_compute_backward<double>;

}  // namespace zor::dft
