/*
 * Carries a real transform through the records of its factor plan, running breadth first over
 * whole arrays or depth first through nested blocks, as the plan decides for each record.
 * RealDriver binds the kernel table to the plan and keeps no changing state; the spectra pass
 * through arrays that the two entry functions carve out of the caller's buffer. The first n
 * elements hold intermediate spectra, and what follows is a second array, work for deeper blocks
 * or kernel scratch. The arrays are chosen by the parity of the stage count, so that a stage does
 * not write what it reads and the result ends in dst.
 */
#include "primitives/real_driver.h"

#include <utility>

#include "primitives/planner.h"

namespace zor::primitives {

namespace {

// Keeps references and pointers into the kernels and the plan, so both must outlive it. A plan of
// 105 as 3, 5, 7 has two records, radix 3 with 35 remaining and radix 5 with 7 remaining: last_ is
// 1, and the 7 appears only as what record 1 leaves.
template <class T>
class RealDriver {
 public:
  RealDriver(const VrxKernels<T>& kernels, const VrxFactorPlan& plan)
      : kernels_(kernels),
        plan_(plan),
        stages_(plan.stages),
        last_(plan.last_stage),
        list_(plan.gather_index) {}

  std::int32_t length() const { return stages_[0].radix * stages_[0].remaining; }
  std::int32_t length_of(int s) const { return stages_[s].radix * stages_[s].remaining; }
  int last() const { return last_; }
  bool recurses(int s) const { return vrx_plan_recurses(plan_, s); }

  // Forward: the untwiddled transforms of the last radix.
  void first(const T* src, T* out, std::int32_t groups, T* scratch) const {
    const VrxFactorStage& stage = stages_[last_];
    // The radix passed is the length the last record leaves, and the column count is that record's
    // radix: for 105 as 3, 5, 7 a group is 5 transforms of length 7, and three groups cover the
    // input.
    kernels_.real_first(src, stage.product, out, stage.radix, groups, list_, stage.remaining,
                        stages_[last_ + 1].generic_table, scratch);
  }

  void forward_stage(int s, const T* in, T* out, std::int32_t groups, T* scratch) const {
    const VrxFactorStage& stage = stages_[s];
    kernels_.real_fwd_twiddled(in, out, stage.radix, stage.remaining, groups, twiddles(stage),
                               stage.generic_table, scratch);
  }

  void inverse_stage(int s, const T* in, T* out, std::int32_t groups, T* scratch) const {
    const VrxFactorStage& stage = stages_[s];
    kernels_.real_inv_twiddled(in, out, stage.radix, stage.remaining, groups, twiddles(stage),
                               stage.generic_table, scratch);
  }

  // Inverse: the half spectra of the last radix into samples at their strided places.
  void last_stage(const T* in, T* dst, std::int32_t groups, T* scratch) const {
    const VrxFactorStage& stage = stages_[last_];
    kernels_.real_last(in, stage.product, dst, stage.radix, groups, list_, stage.remaining,
                       stages_[last_ + 1].generic_table, scratch);
  }

  // Forward breadth first over records K down to `lowest`, through the arrays a and b.
  void forward_run(const T* src, T* a, T* b, int lowest, T* scratch, T* out) const {
    first(src, a, stages_[last_].per_block, scratch);
    // Without `out` the result ends in b after an odd number of stages and in a after an even one.
    for (int s = last_; s >= lowest; --s) {
      forward_stage(s, a, s == lowest && out ? out : b, stages_[s].per_block, scratch);
      std::swap(a, b);
    }
  }

  // Inverse breadth first over records `lowest` to K from src, then the last stage into dst.
  void inverse_run(const T* src, T* a, T* b, int lowest, T* dst, T* scratch) const {
    const T* in = src;
    for (int s = lowest; s <= last_; ++s) {
      // The first stage writes a, so src may be the same array as b: it has been read in full
      // before the second stage writes there. The array read by the last stage must not be dst.
      T* out = (s - lowest) % 2 == 0 ? a : b;
      inverse_stage(s, in, out, stages_[s].per_block, scratch);
      in = out;
    }
    last_stage(in, dst, stages_[last_].per_block, scratch);
  }

  // The forward sub-transform of record s at src (samples P_s apart) into out.
  void forward_block(const T* src, T* out, int s, T* work) const {
    const VrxFactorStage& stage = stages_[s];
    const std::int32_t len = length_of(s);
    T* deeper = work + len;
    if (s < last_ && recurses(s)) {
      for (std::int32_t i = 0; i < stage.radix; ++i) {
        // Child i takes samples i, i + R, i + 2R, ... of this level and fills slice i of work, as
        // the merging stage expects.
        forward_block(src + std::ptrdiff_t{i} * stage.product,
                      work + std::ptrdiff_t{i} * stage.remaining, s + 1, deeper);
      }
      forward_stage(s, work, out, 1, deeper);
    } else if (s == last_) {
      first(src, work, 1, deeper);
      forward_stage(s, work, out, 1, deeper);
    } else {
      // An odd difference means an even number of stages, which end in the run's first array. With
      // last_ = 2 and s = 1 the data go from src to out, to work, to out.
      const bool odd = (last_ - s) % 2 == 1;
      forward_run(src, odd ? out : work, odd ? work : out, s, deeper, nullptr);
    }
  }

  // The inverse sub-transform of the half spectrum at src (which it may overwrite) into samples
  // dst[u P_s].
  void inverse_block(T* src, T* dst, int s, T* work) const {
    const VrxFactorStage& stage = stages_[s];
    const std::int32_t len = length_of(s);
    T* deeper = work + len;
    if (s != last_ && !recurses(s)) {
      // src doubles as the second array, and as dst takes only the final samples, either parity
      // works.
      inverse_run(src, work, src, s, dst, deeper);
      return;
    }
    inverse_stage(s, src, work, 1, deeper);
    if (s == last_) {
      last_stage(work, dst, 1, deeper);
      return;
    }
    for (std::int32_t q = 0; q < stage.radix; ++q) {
      // The slices are disjoint, so a child may overwrite its own, and the children use `deeper`
      // in turn.
      inverse_block(work + std::ptrdiff_t{q} * stage.remaining,
                    dst + std::ptrdiff_t{q} * stage.product, s + 1, deeper);
    }
  }

 private:
  // The plan stores its twiddles untyped, so it must have been built for the same T as the
  // kernels.
  static const T* twiddles(const VrxFactorStage& stage) {
    return static_cast<const T*>(stage.twiddles);
  }

  const VrxKernels<T>& kernels_;
  const VrxFactorPlan& plan_;
  const VrxFactorStage* stages_;
  const int last_;
  const std::uint32_t* list_;
};

}  // namespace

template <class T>
void vrx_dft_factor_fwd_r2c(const VrxKernels<T>& kernels, const VrxDftSpec<T>& spec, const T* src,
                            T* dst, T* buffer) {
  const RealDriver<T> driver(kernels, spec.plan);
  const std::int32_t n = driver.length();
  const VrxFactorStage& record = spec.plan.stages[0];
  const int K = driver.last();
  if (K > 0 && driver.recurses(0)) {
    for (std::int32_t i = 0; i < record.radix; ++i) {
      // The blocks write only to the buffer, so src has been read whole before stage 0 writes dst,
      // even in place.
      driver.forward_block(src + i, buffer + std::ptrdiff_t{i} * record.remaining, 1, buffer + n);
    }
    driver.forward_stage(0, buffer, dst, 1, buffer + n);
  } else if (K == 0) {
    driver.first(src, buffer, 1, buffer + n);
    driver.forward_stage(0, buffer, dst, 1, buffer + n);
  } else if (K % 2 == 0) {
    driver.forward_run(src, buffer, dst, 0, buffer + n, nullptr);
  } else if (src != dst) {
    driver.forward_run(src, dst, buffer, 0, buffer + n, nullptr);
  } else {
    // In place the first stage must not write the input, so stage 0 writes dst in its array's
    // place.
    driver.forward_run(src, buffer + n, buffer, 0, buffer + 2 * n, dst);
  }
}

template <class T>
void vrx_dft_factor_inv_c2r(const VrxKernels<T>& kernels, const VrxDftSpec<T>& spec, const T* src,
                            T* dst, T* buffer) {
  const RealDriver<T> driver(kernels, spec.plan);
  const std::int32_t n = driver.length();
  const VrxFactorStage& record = spec.plan.stages[0];
  const int K = driver.last();
  if (K != 0 && !driver.recurses(0)) {
    if (K % 2 == 0) {
      driver.inverse_run(src, buffer, dst, 0, dst, buffer + n);
    } else if (src != dst) {
      driver.inverse_run(src, dst, buffer, 0, dst, buffer + n);
    } else {
      // In place with K odd, dst cannot be the first array, so that moves to the second n elements
      // and the scratch starts at 2n.
      driver.inverse_run(src, buffer + n, buffer, 0, dst, buffer + 2 * n);
    }
    return;
  }
  driver.inverse_stage(0, src, buffer, 1, buffer + n);
  if (K == 0) {
    driver.last_stage(buffer, dst, 1, buffer + n);
    return;
  }
  for (std::int32_t q = 0; q < record.radix; ++q) {
    driver.inverse_block(buffer + std::ptrdiff_t{q} * record.remaining, dst + q, 1, buffer + n);
  }
}

template void vrx_dft_factor_fwd_r2c(const VrxKernels<float>&, const VrxDftSpec<float>&,
                                     const float*, float*, float*);
template void vrx_dft_factor_fwd_r2c(const VrxKernels<double>&, const VrxDftSpec<double>&,
                                     const double*, double*, double*);
template void vrx_dft_factor_inv_c2r(const VrxKernels<float>&, const VrxDftSpec<float>&,
                                     const float*, float*, float*);
template void vrx_dft_factor_inv_c2r(const VrxKernels<double>&, const VrxDftSpec<double>&,
                                     const double*, double*, double*);

}  // namespace zor::primitives
