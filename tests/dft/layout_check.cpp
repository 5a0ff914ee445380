/*
 * Runs a descriptor of the transform library over arrays laid out as a LayoutCase says and
 * compares the outcome with a slow long double reference. The case becomes a Geometry, which maps
 * a transform number and a multi-index to an array element; Run handles complex data with it and
 * RealRun real data. Each direction marks its arrays, fills the input, computes behind guard
 * pages, and then checks the values, the elements that should not have changed, and the input
 * where it must survive. Complex cases commit one descriptor for both directions, while real cases
 * commit one per direction because the two sides trade places. The lists at the end supply the
 * cases that check_layout takes one at a time.
 */
#include "tests/dft/layout_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <numeric>
#include <optional>
#include <utility>

#include "tests/support/guarded_array.h"
#include "tests/support/numerics.h"

namespace zor::dft::test {
namespace {

using zor::test::Exact;
using zor::test::Signal;

// The caller's strides and distances, the defaults filled in.
struct Geometry {
  // Logical lengths, outermost first. For a real case these stay the lengths of the real side;
  // RealRun puts the shorter or longer spectrum rows into a copy.
  std::vector<std::int64_t> lengths;
  std::vector<std::int64_t> strides_in, strides_out;  // offset first
  // Distance between the first elements of neighbouring transforms, in the same unit as the
  // strides of that side: complex elements for complex data, reals for the real side.
  std::int64_t distance_in, distance_out;
  std::int64_t points;

  // Strides carry the offset in slot 0, so dimension k is found at slot k + 1. With strides {2,
  // 40, 8, 1}, distance 130, transform 1 and index {2, 3, 4} the element is 2 + 130 + 80 + 24 + 4
  // = 240.
  std::int64_t element(const std::vector<std::int64_t>& strides, std::int64_t distance,
                       std::int64_t transform, const std::vector<std::int64_t>& index) const {
    std::int64_t at = strides[0] + transform * distance;
    for (std::size_t k = 0; k < index.size(); ++k) at += index[k] * strides[k + 1];
    return at;
  }

  // The highest element that a side addresses, plus one.
  std::int64_t extent(const std::vector<std::int64_t>& strides, std::int64_t distance,
                      std::int64_t transforms) const {
    // A negative stride or distance adds nothing here, since its highest element is the one at
    // index 0. Length 12 with strides {11, -1} gives 11 + 0 + 1 = 12. Only the upper end is worked
    // out, so a case with a negative stride needs an offset large enough to keep its lowest
    // element at 0 or above.
    std::int64_t last = strides[0] + std::max<std::int64_t>(0, (transforms - 1) * distance);
    for (std::size_t k = 0; k < lengths.size(); ++k) {
      last += std::max<std::int64_t>(0, (lengths[k] - 1) * strides[k + 1]);
    }
    return last + 1;
  }
};

// Fills in what a case leaves out: empty strides become dense row-major ones and a distance of 0
// becomes the number of points. The checks look for results at these places, so the defaults here
// have to agree with those the library uses when set_layout passes no strides.
Geometry geometry_of(const LayoutCase& c) {
  Geometry g;
  for (int n : c.lengths) g.lengths.push_back(n);
  // Complex data in place has one layout for both sides, that of the input, and output strides in
  // the case are ignored here. Lengths {2, 8} with input strides {0, 10, 1} and output strides {0,
  // 5, 1} are therefore checked at {0, 10, 1}. Real data in place keeps both, because its two
  // sides hold different kinds of element.
  const bool shared = c.in_place && !c.real;
  g.points =
      std::accumulate(g.lengths.begin(), g.lengths.end(), std::int64_t{1}, std::multiplies<>());
  const auto strides = [&](const std::vector<int>& given) {
    std::vector<std::int64_t> result(g.lengths.size() + 1);
    if (!given.empty()) {
      std::copy(given.begin(), given.end(), result.begin());
      return result;
    }
    // Builds row-major strides from the last dimension outwards, leaving the offset in slot 0 at
    // zero. Lengths {4, 6, 5} give {0, 30, 5, 1}. The spectrum of real data gets the same strides,
    // and its n / 2 + 1 pairs still fit a row, since that is never more than n for n of at least
    // 1.
    std::int64_t running = 1;
    for (std::size_t k = g.lengths.size(); k-- > 0;) {
      result[k + 1] = running;
      running *= g.lengths[k];
    }
    return result;
  };
  g.strides_in = strides(c.strides_in);
  g.strides_out = shared ? g.strides_in : strides(c.strides_out);
  g.distance_in = c.distance_in ? c.distance_in : g.points;
  g.distance_out = shared ? g.distance_in : c.distance_out ? c.distance_out : g.points;
  return g;
}

// Visits every multi-index of the lengths, the last varying fastest.
template <class Visit>
void for_each_index(const std::vector<std::int64_t>& lengths, Visit visit) {
  // Counts like an odometer: the last index goes up, and one that reaches its length returns to 0
  // and carries to the one before. Lengths {2, 3} are visited as 00, 01, 02, 10, 11, 12. A carry
  // out of the first index ends the walk. Lengths must be at least 1, because the first visit
  // comes before any test.
  std::vector<std::int64_t> index(lengths.size(), 0);
  for (;;) {
    visit(index);
    std::size_t k = lengths.size();
    while (k > 0 && ++index[k - 1] == lengths[k - 1]) index[--k] = 0;
    if (k == 0) return;
  }
}

// The transform of a whole array in long double, one dimension after another.
Signal transform_of(const Signal& values, const std::vector<std::int64_t>& lengths, int sign,
                    long double scale) {
  Signal result = values;
  // `inner` is the product of the lengths already done, which is the step between neighbours along
  // dimension k, and `outer` is the product of the lengths still to come. For lengths {2, 3} the
  // first pass has n = 3, inner = 1, outer = 2, and the second n = 2, inner = 3, outer = 1.
  std::int64_t inner = 1;
  for (std::size_t k = lengths.size(); k-- > 0;) {
    const std::int64_t n = lengths[k];
    const std::int64_t outer = static_cast<std::int64_t>(result.size()) / (n * inner);
    for (std::int64_t o = 0; o < outer; ++o) {
      for (std::int64_t i = 0; i < inner; ++i) {
        Signal line(n);
        for (std::int64_t j = 0; j < n; ++j) line[j] = result[(o * n + j) * inner + i];
        // The scale goes in with dimension 0 alone, the last one processed, so that it is applied
        // once however many dimensions there are.
        line = zor::test::reference_dft(line, sign, k == 0 ? scale : 1);
        for (std::int64_t j = 0; j < n; ++j) result[(o * n + j) * inner + i] = line[j];
      }
    }
    inner *= n;
  }
  return result;
}

// transform_of, kept for the cases that follow: the cases of one shape transform the same signal,
// one layout after another.
Signal reference(const Signal& values, const std::vector<std::int64_t>& lengths, int sign,
                 long double scale) {
  struct Kept {
    Signal values;
    std::vector<std::int64_t> lengths;
    int sign;
    long double scale;
    Signal result;
  };
  // Entries hold whole signals in long double, so the store is kept short. A lookup compares the
  // values themselves, and a hit doesn't move its entry: the one computed longest ago is the one
  // dropped.
  constexpr std::size_t kept_at_most = 8;
  // One store per thread, so no lock is needed.
  thread_local std::deque<Kept> kept;
  for (const Kept& k : kept) {
    if (k.sign == sign && k.scale == scale && k.lengths == lengths && k.values == values) {
      return k.result;
    }
  }
  // The new entry goes in front before the length is cut, so the entry returned below is never the
  // one removed. The result is returned by value, which keeps it valid after a later call drops
  // the entry.
  kept.push_front({values, lengths, sign, scale, transform_of(values, lengths, sign, scale)});
  if (kept.size() > kept_at_most) kept.pop_back();
  return kept.front().result;
}

// Every element of `result` that the transform was not to write still holds what `before` holds.
template <class T>
void expect_untouched(const std::vector<T>& result, const std::vector<T>& before,
                      const std::vector<char>& written, bool forward, int part) {
  for (std::size_t i = 0; i < result.size(); ++i) {
    if (written[i]) continue;
    // Compares bytes rather than values, so that a change from 0.0 to -0.0 counts as a write and
    // an unchanged NaN does not. The assertion leaves this function at the first difference, which
    // keeps a wholly overwritten array from flooding the log; the caller carries on.
    ASSERT_EQ(std::memcmp(&result[i], &before[i], sizeof(T)), 0)
        << (forward ? "forward" : "backward") << " wrote element " << i << " of part " << part;
  }
}

// An array marked with a pattern that no transform writes.
template <class T>
std::vector<T> marked(std::size_t items) {
  std::vector<T> values(items);
  for (std::size_t i = 0; i < items; ++i) {
    // Runs through seven multiples, from -1e30 to -7e30, which float can hold too. Neighbours
    // differ, so copying one gap element over the next shows up. The pattern depends on the index
    // alone, which lets the checks build it again for comparison instead of keeping a copy.
    values[i] = static_cast<T>(-1e30) * static_cast<T>(1 + i % 7);
  }
  return values;
}

// The caller's array as a transform sees it: a copy that ends at an unmapped page, so that a read
// or a write past its last element stops the test there, brought back when the call is over.
template <class T>
class GuardedCopy {
 public:
  // Keeps a reference to the caller's vector, which must outlive this object and keep its size
  // until the destructor has copied back. An empty vector gets no guarded array, and data() then
  // hands out the vector's own pointer, which may be null.
  explicit GuardedCopy(std::vector<T>& values) : values_(values) {
    if (!values.empty()) guarded_.emplace(values);
  }
  ~GuardedCopy() {
    // Results reach the vector only here, so anything that reads it must wait until this object is
    // gone. Both check methods close a block around the compute call for that reason.
    if (guarded_) std::ranges::copy(*guarded_, values_.begin());
  }
  // A second copy would write its own contents back over the same vector, so copying is ruled out.
  // That rules out moving too, and is why Run holds these objects through unique_ptr.
  GuardedCopy(const GuardedCopy&) = delete;
  GuardedCopy& operator=(const GuardedCopy&) = delete;
  T* data() const { return guarded_ ? guarded_->data() : values_.data(); }

 private:
  std::vector<T>& values_;
  std::optional<zor::test::GuardedArray<T>> guarded_;
};

// Arrays of one part each, marked.
template <class T>
struct Arrays {
  std::vector<std::vector<T>> parts;

  Arrays(int count, std::int64_t items)
      : parts(count, marked<T>(static_cast<std::size_t>(items))) {}
};

// One complex case in one direction, used as fill() and then check(). Split storage has two parts
// with one scalar per element; otherwise a single part holds two scalars per element, real before
// imaginary. Strides and extents count complex elements, and scalars_ converts them to array
// items. The case and the geometry are held by reference and must outlive the run.
template <class T>
class Run {
 public:
  Run(const LayoutCase& c, const Geometry& g, bool forward)
      : c_(c),
        g_(g),
        forward_(forward),
        parts_(c.split ? 2 : 1),
        scalars_(c.split ? 1 : 2),
        input_(parts_, scalars_ * g.extent(g.strides_in, g.distance_in, c.transforms)),
        output_(parts_, scalars_ * g.extent(g.strides_out, g.distance_out, c.transforms)) {}

  void fill() {
    // Two scalars per point, drawn in logical order, whatever the strides are. The signal kept for
    // the reference therefore depends on the shape and the batch but not on the layout, which is
    // what allows reference() to reuse a result between cases.
    const auto values =
        zor::test::random_values<T>(2 * g_.points * c_.transforms, forward_ ? 3 : 5);
    std::size_t next = 0;
    for (int t = 0; t < c_.transforms; ++t) {
      Signal signal;
      for_each_index(g_.lengths, [&](const std::vector<std::int64_t>& index) {
        const T re = values[next++], im = values[next++];
        set(input_, g_.element(g_.strides_in, g_.distance_in, t, index), re, im);
        signal.emplace_back(re, im);
      });
      inputs_.push_back(signal);
    }
    // Taken after the fill, so that it holds the input elements together with the marks in the
    // gaps between them. check() needs both.
    input_copy_ = input_.parts;
  }

  void check(ZoreDescriptorHandle handle) {
    int status;
    {
      // Scope matters here: leaving this block destroys the guarded copies and so brings the
      // results back into input_ and output_ before they are read.
      std::vector<std::unique_ptr<GuardedCopy<T>>> copies;
      std::vector<void*> arrays;
      const auto guard = [&](std::vector<T>& part) {
        copies.push_back(std::make_unique<GuardedCopy<T>>(part));
        arrays.push_back(copies.back()->data());
      };
      // Input parts come first and then output parts, in the order in which the compute calls take
      // them. Split data out of place fills all four slots, interleaved data out of place fills
      // two, and interleaved data in place one; the rest are passed as null.
      for (auto& part : input_.parts) guard(part);
      if (!c_.in_place) {
        for (auto& part : output_.parts) guard(part);
      }
      arrays.resize(4, nullptr);
      status = forward_ ? ZoreComputeForward(handle, arrays[0], arrays[1], arrays[2], arrays[3])
                        : ZoreComputeBackward(handle, arrays[0], arrays[1], arrays[2], arrays[3]);
    }
    ASSERT_EQ(status, 0) << ZoreErrorMessage(status);

    // In place, the result has replaced the input, so it is read from input_ while output_ still
    // holds nothing but marks.
    Arrays<T>& result = c_.in_place ? input_ : output_;
    // One flag per scalar rather than per complex element, because expect_untouched walks the
    // parts scalar by scalar.
    std::vector<std::vector<char>> written(parts_, std::vector<char>(result.parts[0].size()));
    const long double scale = forward_ ? c_.scale_forward : c_.scale_backward;
    double worst = 0;
    for (int t = 0; t < c_.transforms; ++t) {
      // The forward transform has the negative sign in its exponent. inputs_ is in the order of
      // for_each_index, and so is `actual` below, which makes the two signals comparable item by
      // item whatever the strides.
      const Signal expected = reference(inputs_[t], g_.lengths, forward_ ? -1 : 1, scale);
      Signal actual;
      for_each_index(g_.lengths, [&](const std::vector<std::int64_t>& index) {
        const std::int64_t at = g_.element(g_.strides_out, g_.distance_out, t, index);
        actual.push_back(get(result, at));
        for (int p = 0; p < parts_; ++p) {
          for (int s = 0; s < scalars_; ++s) written[p][at * scalars_ + s] = 1;
        }
      });
      // The error is taken for each transform separately, so that one bad transform in a batch
      // isn't averaged away by the good ones.
      worst = std::max(worst, zor::test::relative_error(actual, expected));
    }
    // The allowance grows with the number of dimensions, since each adds another pass with its own
    // rounding.
    const double tolerance = zor::test::transform_tolerance<T>(16, g_.points) * g_.lengths.size();
    EXPECT_LE(worst, tolerance) << (forward_ ? "forward" : "backward");

    // Nothing between or beyond the output elements; in place that covers the input's too.
    for (int p = 0; p < parts_; ++p) {
      // In place, the gaps must still hold what they held before the call, marks included. Out of
      // place, the output started as nothing but marks, so the pattern is simply made again.
      const std::vector<T> before =
          c_.in_place ? input_copy_[p] : marked<T>(result.parts[p].size());
      expect_untouched(result.parts[p], before, written[p], forward_, p);
    }
    // A case that allows the input to be destroyed makes no promise about its contents, and in
    // place there is no separate input left to compare.
    if (!c_.in_place && !c_.destroy_input) {
      for (int p = 0; p < parts_; ++p) {
        EXPECT_TRUE(zor::test::same_bits(input_.parts[p], input_copy_[p]))
            << (forward_ ? "forward" : "backward") << " changed the input";
      }
    }
  }

 private:
  void set(Arrays<T>& arrays, std::int64_t at, T re, T im) const {
    if (parts_ == 2) {
      arrays.parts[0][at] = re;
      arrays.parts[1][at] = im;
    } else {
      arrays.parts[0][2 * at] = re;
      arrays.parts[0][2 * at + 1] = im;
    }
  }

  Exact get(const Arrays<T>& arrays, std::int64_t at) const {
    if (parts_ == 2) return {arrays.parts[0][at], arrays.parts[1][at]};
    return {arrays.parts[0][2 * at], arrays.parts[0][2 * at + 1]};
  }

  // The constructor sizes input_ and output_ from parts_ and scalars_. Members are initialised in
  // the order of declaration, so those two have to stay above the arrays.
  const LayoutCase& c_;
  const Geometry& g_;
  bool forward_;
  int parts_;
  int scalars_;
  Arrays<T> input_;
  Arrays<T> output_;
  std::vector<std::vector<T>> input_copy_;
  // The logical input of each transform, free of strides and storage, from which check() computes
  // the expected result.
  std::vector<Signal> inputs_;
};

// Sets only what the case asks for, so that the library's own defaults are exercised elsewhere.
// Returns the first status that isn't 0.
int set_layout(ZoreDescriptorHandle handle, const LayoutCase& c) {
  int status = 0;
  // After one failure the remaining calls do nothing, so the status returned belongs to the
  // setting that was refused first.
  const auto set = [&](auto... arguments) {
    if (status == 0) status = ZoreSetValue(handle, arguments...);
  };
  set(ZORE_PLACEMENT, c.in_place ? ZORE_INPLACE : ZORE_NOT_INPLACE);
  if (c.split) set(ZORE_COMPLEX_STORAGE, ZORE_REAL_REAL);
  if (!c.strides_in.empty()) set(ZORE_INPUT_STRIDES, c.strides_in.data());
  if (!c.strides_out.empty()) set(ZORE_OUTPUT_STRIDES, c.strides_out.data());
  set(ZORE_FORWARD_SCALE, c.scale_forward);
  set(ZORE_BACKWARD_SCALE, c.scale_backward);
  if (c.destroy_input) set(ZORE_DESTROY_INPUT, ZORE_ALLOW);
  if (c.avoid_workspace) set(ZORE_WORKSPACE, ZORE_AVOID);
  if (c.transforms != 1) {
    // The case may leave its distances at 0, so the filled-in ones are passed. Length 16 with 7
    // transforms sends a distance of 16 for both sides.
    const Geometry g = geometry_of(c);
    set(ZORE_NUMBER_OF_TRANSFORMS, c.transforms);
    set(ZORE_INPUT_DISTANCE, static_cast<int>(g.distance_in));
    set(ZORE_OUTPUT_DISTANCE, static_cast<int>(g.distance_out));
  }
  return status;
}

// The case's descriptor, created through the constructor it names, set up by `configure` and
// committed by the record it expects; null after a failure.
template <class Configure>
ZoreDescriptorHandle committed_descriptor(const LayoutCase& c, int domain,
                                          LayoutExpectation expectation, Configure configure) {
  // The caller owns the handle that comes back and must free it. On a failure after creation it is
  // freed here, and the failure has already been reported.
  ZoreDescriptorHandle handle = nullptr;
  const bool single = c.precision != ZORE_DOUBLE;
  const int created =
      c.one_dimensional
          ? (single ? ZoreCreateDescriptor_s_1d : ZoreCreateDescriptor_d_1d)(&handle, domain,
                                                                             c.lengths[0])
          : (single ? ZoreCreateDescriptor_s_md : ZoreCreateDescriptor_d_md)(
                &handle, domain, static_cast<int>(c.lengths.size()), c.lengths.data());
  EXPECT_EQ(created, 0);
  if (created != 0) return nullptr;
  // These two fields are set before the commit, which is the step they are meant to steer. A value
  // that is null or zero in the expectation leaves the descriptor's own choice alone.
  if (expectation.candidates) dft_of(handle)->candidates = expectation.candidates;
  if (expectation.threading) dft_of(handle)->threading = expectation.threading;
  const int configured = configure(handle);
  EXPECT_EQ(configured, 0);
  // A failed configuration skips the commit and counts it as 0, so only the real cause is
  // reported.
  const int committed = configured == 0 ? ZoreCommitDescriptor(handle) : 0;
  EXPECT_EQ(committed, 0) << ZoreErrorMessage(committed);
  if (configured != 0 || committed != 0) {
    ZoreFreeDescriptor(&handle);
    return nullptr;
  }
  // The backend that accepted the descriptor is known only after the commit. A mismatch is
  // reported, but the handle is still returned, so the numbers are checked as well.
  if (expectation.backend) EXPECT_EQ(dft_of(handle)->accepted, expectation.backend);
  return handle;
}

// Both directions share one committed descriptor, which also shows that a forward call leaves it
// fit for a backward one. Each direction gets a fresh Run with newly marked arrays.
template <class T>
void check_precision(const LayoutCase& c, LayoutExpectation expectation) {
  const Geometry g = geometry_of(c);
  ZoreDescriptorHandle handle = committed_descriptor(
      c, ZORE_COMPLEX, expectation, [&](ZoreDescriptorHandle h) { return set_layout(h, c); });
  if (!handle) return;
  for (const bool forward : {true, false}) {
    Run<T> run(c, g, forward);
    run.fill();
    run.check(handle);
  }
  // Reached even when a check fails, since a fatal assertion inside run.check() returns from that
  // method alone.
  ZoreFreeDescriptor(&handle);
}

// One real case in one direction. The real side holds reals; the spectrum side holds complex
// pairs or, for a packed format, the reals of each row.
template <class T>
class RealRun {
 public:
  RealRun(const LayoutCase& c, bool forward) : c_(c), g_(geometry_of(c)), forward_(forward) {
    n0_ = g_.lengths.back();
    pairs_ = c.packed_format == 0;
    // Items in one spectrum row. A last length of 10 gives 6 complex pairs, 12 reals in CCS, or 10
    // reals in the other packed formats; a length of 9 gives 5, 11 and 9.
    row_ = pairs_ ? n0_ / 2 + 1 : c.packed_format == ZORE_CCS_FORMAT ? n0_ + 2 : n0_;
    spectrum_lengths_ = g_.lengths;
    spectrum_lengths_.back() = row_;
    scalars_ = pairs_ ? 2 : 1;
    // extent() reads the lengths from the geometry, so the spectrum needs a copy with its own last
    // length. g_ keeps the real lengths for the real side.
    Geometry spectrum = g_;
    spectrum.lengths = spectrum_lengths_;
    const std::int64_t real_extent = g_.extent(g_.strides_in, g_.distance_in, c.transforms);
    const std::int64_t spectrum_extent =
        scalars_ * spectrum.extent(g_.strides_out, g_.distance_out, c.transforms);
    const std::int64_t in_extent = forward ? real_extent : spectrum_extent;
    const std::int64_t out_extent = forward ? spectrum_extent : real_extent;
    // In place, one array has to hold whichever side reaches farther. Lengths {6, 10} with real
    // strides {0, 12, 1} and spectrum strides {0, 6, 1} need 5 * 12 + 9 + 1 = 70 reals for the
    // real side and 2 * (5 * 6 + 5 + 1) = 72 for the spectrum, so 72 are taken in both directions.
    input_ = marked<T>(c.in_place ? std::max(in_extent, out_extent) : in_extent);
    output_ = marked<T>(c.in_place ? 0 : out_extent);
  }

  // The case describes the real side as its input and the spectrum as its output, whichever way
  // the transform runs. The library wants the input and output of the actual call, so strides and
  // distances are swapped for the backward direction. That is why a real descriptor serves one
  // direction only.
  int configure(ZoreDescriptorHandle handle) const {
    int status = 0;
    const auto set = [&](auto... arguments) {
      if (status == 0) status = ZoreSetValue(handle, arguments...);
    };
    set(ZORE_PLACEMENT, c_.in_place ? ZORE_INPLACE : ZORE_NOT_INPLACE);
    if (!pairs_) {
      set(ZORE_CONJUGATE_EVEN_STORAGE, ZORE_COMPLEX_REAL);
      set(ZORE_PACKED_FORMAT, c_.packed_format);
    }
    std::vector<int> real_strides(g_.strides_in.begin(), g_.strides_in.end());
    std::vector<int> spectrum_strides(g_.strides_out.begin(), g_.strides_out.end());
    set(ZORE_INPUT_STRIDES, (forward_ ? real_strides : spectrum_strides).data());
    set(ZORE_OUTPUT_STRIDES, (forward_ ? spectrum_strides : real_strides).data());
    set(ZORE_FORWARD_SCALE, c_.scale_forward);
    set(ZORE_BACKWARD_SCALE, c_.scale_backward);
    if (c_.destroy_input) set(ZORE_DESTROY_INPUT, ZORE_ALLOW);
    if (c_.transforms != 1) {
      set(ZORE_NUMBER_OF_TRANSFORMS, c_.transforms);
      const auto real = static_cast<int>(g_.distance_in);
      const auto spectrum = static_cast<int>(g_.distance_out);
      set(ZORE_INPUT_DISTANCE, forward_ ? real : spectrum);
      set(ZORE_OUTPUT_DISTANCE, forward_ ? spectrum : real);
    }
    return status;
  }

  void fill() {
    const auto values = zor::test::random_values<T>(g_.points * c_.transforms, forward_ ? 7 : 9);
    std::size_t next = 0;
    for (int t = 0; t < c_.transforms; ++t) {
      Signal signal;
      for_each_index(g_.lengths, [&](const std::vector<std::int64_t>& index) {
        const T x = values[next++];
        signal.emplace_back(x, 0);
        if (forward_) input_[g_.element(g_.strides_in, g_.distance_in, t, index)] = x;
      });
      // A backward input can't be random numbers: it has to be the spectrum of real data, or the
      // result would not be real. It is therefore made by transforming a real signal without a
      // scale.
      const Signal spectrum = reference(signal, g_.lengths, -1, 1);
      if (forward_) {
        expected_.push_back(spectrum_values(reference(signal, g_.lengths, -1, c_.scale_forward)));
      } else {
        // The spectrum of real data, rounded to T, and what the backward makes of it.
        Signal rounded = spectrum;
        // The library receives the spectrum in T, so the expected result starts from the same
        // rounded values. Otherwise the error of this rounding would be charged to the transform.
        for (Exact& v : rounded) v = {static_cast<T>(v.real()), static_cast<T>(v.imag())};
        const Signal stored = spectrum_values(rounded);
        std::size_t k = 0;
        for_each_index(spectrum_lengths_, [&](const std::vector<std::int64_t>& index) {
          const std::int64_t at = spectrum_at(t, index);
          // spectrum_values() lists its items in the order in which for_each_index walks
          // spectrum_lengths_, so a running counter pairs them. A packed item has its real in the
          // real part and nothing in the imaginary one.
          const Exact v = stored[k++];
          input_[at] = static_cast<T>(v.real());
          if (pairs_) input_[at + 1] = static_cast<T>(v.imag());
        });
        Signal result = reference(rounded, g_.lengths, 1, c_.scale_backward);
        expected_.push_back(result);
      }
    }
    input_copy_ = input_;
  }

  void check(ZoreDescriptorHandle handle) {
    std::vector<T>& result = c_.in_place ? input_ : output_;
    int status;
    {
      // In place, output_ is empty and gets no guard. Both copies end with this block, which
      // brings the results back before `result` is read.
      GuardedCopy<T> in(input_), out(output_);
      status = forward_ ? ZoreComputeForward(handle, in.data(), out.data())
                        : ZoreComputeBackward(handle, in.data(), out.data());
    }
    ASSERT_EQ(status, 0) << ZoreErrorMessage(status);
    std::vector<char> written(result.size());
    double worst = 0;
    for (int t = 0; t < c_.transforms; ++t) {
      Signal actual, expected;
      if (forward_) {
        std::size_t k = 0;
        for_each_index(spectrum_lengths_, [&](const std::vector<std::int64_t>& index) {
          const std::int64_t at = spectrum_at(t, index);
          const Exact want = expected_[t][k++];
          // Flagged before the early return below, so the filler real may be written or left
          // alone. The counter has moved on by then too, which keeps the later items in step.
          written[at] = 1;
          if (pairs_) written[at + 1] = 1;
          // The last real of a CCS row of odd length carries nothing.
          if (!pairs_ && c_.packed_format == ZORE_CCS_FORMAT && n0_ % 2 == 1 &&
              index.back() == row_ - 1) {
            return;
          }
          actual.emplace_back(result[at], pairs_ ? result[at + 1] : 0);
          expected.push_back(want);
        });
      } else {
        std::size_t k = 0;
        for_each_index(g_.lengths, [&](const std::vector<std::int64_t>& index) {
          const std::int64_t at = g_.element(g_.strides_in, g_.distance_in, t, index);
          written[at] = 1;
          actual.emplace_back(result[at], 0);
          // Only real parts are compared. The reference works in complex numbers and leaves small
          // imaginary remainders that the real side has no place for.
          expected.emplace_back(expected_[t][k++].real(), 0);
        });
      }
      worst = std::max(worst, zor::test::relative_error(actual, expected));
    }
    const double tolerance = zor::test::transform_tolerance<T>(16, g_.points) * g_.lengths.size();
    EXPECT_LE(worst, tolerance) << (forward_ ? "forward" : "backward");

    if (c_.in_place) {
      // The input's own elements are the transform's to use.
      if (forward_) {
        // Real data in place has two layouts over one array, so an input element may lie where no
        // output goes and still be used as working room. Strided reals of length 14 at 0, 2, up to
        // 26 reach past the 8 pairs of their spectrum, which end at 15.
        for (int t = 0; t < c_.transforms; ++t) {
          for_each_index(g_.lengths, [&](const std::vector<std::int64_t>& index) {
            written[g_.element(g_.strides_in, g_.distance_in, t, index)] = 1;
          });
        }
      } else {
        // Backward, a row of 10 reals is written over 6 pairs, or 12 reals. The last two belong to
        // the input spectrum and may change, although no result lands there.
        for (int t = 0; t < c_.transforms; ++t) {
          for_each_index(spectrum_lengths_, [&](const std::vector<std::int64_t>& index) {
            written[spectrum_at(t, index)] = 1;
            if (pairs_) written[spectrum_at(t, index) + 1] = 1;
          });
        }
      }
    }
    expect_untouched(result, c_.in_place ? input_copy_ : marked<T>(result.size()), written,
                     forward_, 0);
    if (!c_.in_place && !c_.destroy_input) {
      EXPECT_TRUE(zor::test::same_bits(input_, input_copy_))
          << (forward_ ? "forward" : "backward") << " changed the input";
    }
  }

 private:
  // The real index of spectrum item `index` of transform t.
  std::int64_t spectrum_at(int t, const std::vector<std::int64_t>& index) const {
    // With pairs, the spectrum strides count complex elements, so the index is doubled and names
    // the real part, with the imaginary part right after it. Packed formats count single reals and
    // use the index as it is.
    return scalars_ * g_.element(g_.strides_out, g_.distance_out, t, index);
  }

  // The stored items of a full spectrum in the order of the spectrum lengths: the first half of
  // every row as pairs, or the reals of each packed row.
  Signal spectrum_values(const Signal& full) const {
    Signal values;
    const std::int64_t h = n0_ / 2;
    const bool even = n0_ % 2 == 0;
    for (std::size_t r = 0; r < full.size() / n0_; ++r) {
      const Exact* x = &full[r * n0_];
      if (pairs_) {
        for (std::int64_t k = 0; k <= h; ++k) values.push_back(x[k]);
        continue;
      }
      std::vector<long double> row;
      // Items 1 to m have both parts stored. With an even length, item h is its own mirror image
      // and purely real, so it is left out of this range and stored as one real: length 6 has h =
      // 3 and m = 2, length 5 has h = 2 and m = 2.
      const std::int64_t m = even ? h - 1 : h;
      if (c_.packed_format == ZORE_CCS_FORMAT) {
        for (std::int64_t k = 0; k <= h; ++k) {
          row.push_back(x[k].real());
          row.push_back(x[k].imag());
        }
        // With an odd length the h + 1 pairs come to n + 1 reals, one short of the row of n + 2.
        // Length 9 gives 10 reals and this filler, which check() does not compare.
        if (!even) row.push_back(0);
      } else {
        row.push_back(x[0].real());
        if (c_.packed_format == ZORE_PERM_FORMAT && even) row.push_back(x[h].real());
        for (std::int64_t k = 1; k <= m; ++k) {
          row.push_back(x[k].real());
          row.push_back(x[k].imag());
        }
        if (c_.packed_format == ZORE_PACK_FORMAT && even) row.push_back(x[h].real());
      }
      for (const long double v : row) values.emplace_back(v, 0);
    }
    return values;
  }

  const LayoutCase& c_;
  // Held by value, because the constructor makes it from the case; the case itself is only
  // referred to and must outlive the run.
  Geometry g_;
  bool forward_;
  std::int64_t n0_ = 0, row_ = 0;
  bool pairs_ = true;
  int scalars_ = 2;
  std::vector<std::int64_t> spectrum_lengths_;
  std::vector<T> input_, output_, input_copy_;
  // Forward, the stored spectrum items of each transform; backward, the full result in logical
  // order, of which only the real parts are used.
  std::vector<Signal> expected_;
};

template <class T>
void check_real(const LayoutCase& c, LayoutExpectation expectation) {
  for (const bool forward : {true, false}) {
    SCOPED_TRACE(forward ? "forward" : "backward");
    RealRun<T> run(c, forward);
    // The run has to exist first, since it decides which side's strides are the input's. A
    // direction whose descriptor fails is skipped and the other one is still tried.
    ZoreDescriptorHandle handle = committed_descriptor(
        c, ZORE_REAL, expectation, [&](ZoreDescriptorHandle h) { return run.configure(h); });
    if (!handle) continue;
    run.fill();
    run.check(handle);
    ZoreFreeDescriptor(&handle);
  }
}

}  // namespace

// Picks the element type from the precision of the case; anything other than ZORE_DOUBLE runs as
// float, the same rule that committed_descriptor follows when it chooses a constructor. The trace
// adds the case's name to failures from the helpers below.
void check_layout(const LayoutCase& c, LayoutExpectation expectation) {
  SCOPED_TRACE(c.name);
  if (c.real) {
    if (c.precision == ZORE_DOUBLE) {
      check_real<double>(c, expectation);
    } else {
      check_real<float>(c, expectation);
    }
    return;
  }
  if (c.precision == ZORE_DOUBLE) {
    check_precision<double>(c, expectation);
  } else {
    check_precision<float>(c, expectation);
  }
}

namespace {

// Adds the cases that complex and real data share, marks them all complex or real, and repeats each
// in single precision.
std::vector<LayoutCase> with_shared_cases(std::vector<LayoutCase> cases, bool real) {
  // These layouts have to work for both kinds of data. In the one padded in place, lengths {2, 8}
  // with input rows 10 apart, a real row has room for its 5 pairs, and the output stride of 5
  // pairs is the same step. Complex data ignores that output stride.
  const std::vector<LayoutCase> shared = {
      {.name = "input may be overwritten",
       .lengths = {40},
       .in_place = false,
       .strides_out = {0, 3},
       .destroy_input = true},
      {.name = "powers of two in two dimensions",
       .lengths = {4, 16},
       .in_place = false,
       .scale_backward = 0.25},
      {.name = "powers of two padded in place",
       .lengths = {2, 8},
       .strides_in = {0, 10, 1},
       .strides_out = {0, 5, 1}},
      {.name = "long powers of two in two dimensions", .lengths = {3, 64}, .in_place = false},
      {.name = "two dimensions, a unit length", .lengths = {1, 16}, .in_place = false},
      {.name = "seven dimensions", .lengths = {2, 3, 2, 1, 3, 2, 2}, .in_place = false},
  };
  cases.insert(cases.end(), shared.begin(), shared.end());
  for (LayoutCase& c : cases) c.real = real;
  // Counted before the loop, because the loop appends to the vector it reads; without a fixed end
  // it would go on copying its own copies.
  const std::size_t doubles = cases.size();
  for (std::size_t k = 0; k < doubles; ++k) {
    // A copy rather than a reference, since push_back may move the vector's elements.
    LayoutCase single = cases[k];
    single.name += " (single)";
    single.precision = ZORE_SINGLE;
    cases.push_back(single);
  }
  return cases;
}

}  // namespace

// Fields that a case leaves out take the defaults of LayoutCase. When adding one, keep the output
// elements of a batch distinct, or a later transform overwrites what the check expects of an
// earlier one. The interleaved case shows how tight that can be: 3 transforms of length 24 with
// stride 3 and distance 1 share 72 elements without a gap.
std::vector<LayoutCase> complex_layout_cases() {
  std::vector<LayoutCase> cases = {
      {.name = "one power of two", .lengths = {64}},
      {.name = "one prime length", .lengths = {31}},
      {.name = "a length of many factors", .lengths = {360}, .one_dimensional = true},
      {.name = "one point", .lengths = {1}},
      {.name = "out of place with an offset",
       .lengths = {48},
       .in_place = false,
       .strides_in = {3, 1},
       .strides_out = {5, 1}},
      {.name = "strided both sides",
       .lengths = {20},
       .in_place = false,
       .strides_in = {0, 3},
       .strides_out = {1, 2}},
      {.name = "negative stride",
       .lengths = {12},
       .in_place = false,
       .strides_in = {11, -1},
       .strides_out = {0, 1}},
      {.name = "strided in place", .lengths = {30}, .strides_in = {2, 2}},
      {.name = "a batch", .lengths = {16}, .transforms = 7, .in_place = false},
      {.name = "a batch with gaps",
       .lengths = {10},
       .transforms = 5,
       .in_place = false,
       .distance_in = 13,
       .distance_out = 11},
      {.name = "interleaved transforms",
       .lengths = {24},
       .transforms = 3,
       .strides_in = {0, 3},
       .distance_in = 1},
      {.name = "scaled", .lengths = {9}, .scale_forward = 1.0 / 9, .scale_backward = 0.25},
      // One direction scaled, where the other may go straight to its route or its kernel.
      {.name = "scaled forward alone", .lengths = {24}, .scale_forward = 1.0 / 24},
      {.name = "scaled backward alone",
       .lengths = {96},
       .in_place = false,
       .scale_backward = 1.0 / 96},
      {.name = "two dimensions", .lengths = {12, 10}},
      {.name = "two dimensions out of place", .lengths = {8, 6}, .in_place = false},
      {.name = "two dimensions transposed",
       .lengths = {5, 7},
       .in_place = false,
       .strides_in = {0, 7, 1},
       .strides_out = {0, 1, 5}},
      {.name = "three dimensions", .lengths = {4, 6, 5}, .scale_forward = 0.5},
      {.name = "three dimensions with padding",
       .lengths = {3, 4, 5},
       .transforms = 2,
       .in_place = false,
       .strides_in = {2, 40, 8, 1},
       .strides_out = {0, 1, 3, 12},
       .distance_in = 130,
       .distance_out = 60},
      {.name = "batch of planes", .lengths = {6, 8}, .transforms = 4},
      {.name = "split storage", .lengths = {33}, .split = true},
      {.name = "split storage out of place",
       .lengths = {16},
       .transforms = 3,
       .in_place = false,
       .split = true},
      {.name = "split storage in two dimensions",
       .lengths = {6, 10},
       .in_place = false,
       .split = true,
       .strides_out = {0, 1, 6}},
      {.name = "split storage in three dimensions",
       .lengths = {4, 3, 5},
       .split = true,
       .scale_backward = 1.0 / 60},
  };
  return with_shared_cases(std::move(cases), false);
}

}  // namespace zor::dft::test

namespace zor::dft::test {

// Input strides and distances describe the real side and count reals; output ones describe the
// spectrum and count pairs, or reals in a packed format. This holds for both directions. In place
// the two must agree on where a row or a transform starts, unless the overlap is the point of the
// case: the padded batch of length 10 steps 12 reals on one side and 6 pairs on the other.
std::vector<LayoutCase> real_layout_cases() {
  std::vector<LayoutCase> cases = {
      {.name = "even length", .lengths = {64}, .in_place = false},
      {.name = "odd length", .lengths = {45}, .in_place = false},
      {.name = "one point", .lengths = {1}, .in_place = false},
      {.name = "two points", .lengths = {2}},
      {.name = "even length in place", .lengths = {32}},
      {.name = "odd length in place", .lengths = {15}, .one_dimensional = true},
      {.name = "strided both sides",
       .lengths = {20},
       .in_place = false,
       .strides_in = {2, 3},
       .strides_out = {1, 2}},
      {.name = "negative stride",
       .lengths = {12},
       .in_place = false,
       .strides_in = {11, -1},
       .strides_out = {0, 1}},
      {.name = "strided in place", .lengths = {14}, .strides_in = {0, 2}, .strides_out = {0, 1}},
      {.name = "a batch", .lengths = {12}, .transforms = 5, .in_place = false},
      {.name = "a padded batch in place",
       .lengths = {10},
       .transforms = 3,
       .strides_in = {0, 1},
       .strides_out = {0, 1},
       .distance_in = 12,
       .distance_out = 6},
      {.name = "interleaved transforms",
       .lengths = {8},
       .transforms = 4,
       .in_place = false,
       .strides_in = {0, 4},
       .strides_out = {0, 4},
       .distance_in = 1,
       .distance_out = 1},
      {.name = "scaled",
       .lengths = {9},
       .in_place = false,
       .scale_forward = 1.0 / 9,
       .scale_backward = 0.25},
      {.name = "two dimensions", .lengths = {8, 6}, .in_place = false},
      {.name = "two odd dimensions", .lengths = {5, 7}, .in_place = false, .scale_backward = 0.5},
      {.name = "two dimensions padded in place",
       .lengths = {6, 10},
       .strides_in = {0, 12, 1},
       .strides_out = {0, 6, 1}},
      {.name = "two odd dimensions padded in place",
       .lengths = {5, 9},
       .strides_in = {0, 10, 1},
       .strides_out = {0, 5, 1},
       .scale_forward = 0.5},
      {.name = "two dimensions in place by columns",
       .lengths = {3, 6},
       .strides_in = {0, 1, 3},
       .strides_out = {0, 1, 3}},
      // Each spectrum row covers later real rows, which the rows must all be read before.
      {.name = "two dimensions in place, spectrum rows twice as far apart",
       .lengths = {5, 6},
       .strides_in = {0, 6, 1},
       .strides_out = {0, 12, 1}},
      {.name = "two dimensions, a unit first length", .lengths = {16, 1}, .in_place = false},
      {.name = "a unit length of stride 0",
       .lengths = {1, 8},
       .in_place = false,
       .strides_in = {0, 0, 1},
       .strides_out = {0, 0, 1}},
      {.name = "a batch of planes",
       .lengths = {4, 6},
       .transforms = 3,
       .in_place = false,
       .strides_in = {1, 7, 1},
       .strides_out = {0, 1, 5},
       .distance_in = 30,
       .distance_out = 21},
      // Columns of 4 KiB, which the column batches gather into rows a line longer.
      {.name = "single columns of 4 KiB",
       .lengths = {512, 18},
       .precision = ZORE_SINGLE,
       .in_place = false},
      {.name = "double columns of 4 KiB", .lengths = {256, 34}, .in_place = false},
      {.name = "three dimensions", .lengths = {4, 6, 5}, .in_place = false},
      {.name = "three dimensions padded in place",
       .lengths = {3, 4, 6},
       .transforms = 2,
       .strides_in = {0, 32, 8, 1},
       .strides_out = {0, 16, 4, 1},
       .distance_in = 96,
       .distance_out = 48},
      {.name = "four dimensions padded in place",
       .lengths = {2, 3, 2, 5},
       .strides_in = {0, 36, 12, 6, 1},
       .strides_out = {0, 18, 6, 3, 1}},
      // Forward, each output reaches the next transform's input: every input is read first.
      {.name = "a batch of three dimensions in place, spectra farther apart",
       .lengths = {2, 3, 5},
       .transforms = 2,
       .strides_in = {0, 15, 5, 1},
       .strides_out = {0, 18, 6, 2},
       .distance_in = 30,
       .distance_out = 36},
      // Forward, each output covers input of its own later planes.
      {.name = "a batch of three dimensions in place, spectra farther apart within",
       .lengths = {2, 3, 5},
       .transforms = 2,
       .strides_in = {0, 15, 5, 1},
       .strides_out = {0, 18, 6, 2},
       .distance_in = 72,
       .distance_out = 36},
      // Backward, each output reaches the next transform's spectrum.
      {.name = "a batch of three dimensions in place, spectra closer together",
       .lengths = {2, 3, 5},
       .transforms = 2,
       .strides_in = {0, 30, 10, 2},
       .strides_out = {0, 9, 3, 1},
       .distance_in = 60,
       .distance_out = 20},
      // Whole groups of lanes and a shorter last one, in double and in single.
      {.name = "many interleaved transforms of odd length",
       .lengths = {9},
       .transforms = 19,
       .in_place = false,
       .strides_in = {0, 19},
       .strides_out = {0, 19},
       .distance_in = 1,
       .distance_out = 1},
      {.name = "interleaved transforms in place",
       .lengths = {8},
       .transforms = 4,
       .strides_in = {0, 4},
       .strides_out = {0, 4},
       .distance_in = 1,
       .distance_out = 1},
      {.name = "four dimensions in place unpadded",
       .lengths = {2, 3, 2, 4},
       .strides_in = {0, 1, 2, 6, 12},
       .strides_out = {0, 1, 2, 6, 12}},
  };
  // The lengths cover an even row, an odd one, and the two shortest, where no item has both parts
  // to store: length 2 has two reals and length 1 a single one. In place, the CCS row is two reals
  // longer than the data it comes from, and RealRun enlarges the array for it.
  for (const int format : {ZORE_CCS_FORMAT, ZORE_PACK_FORMAT, ZORE_PERM_FORMAT}) {
    for (const int n : {16, 9, 2, 1}) {
      for (const bool in_place : {false, true}) {
        cases.push_back({.name = "format " + std::to_string(format) + ", length " +
                                 std::to_string(n) + (in_place ? " in place" : ""),
                         .lengths = {n},
                         .in_place = in_place,
                         .scale_forward = 0.5,
                         .packed_format = format});
      }
      // Every other real, a few transforms apart: nothing between the elements is written.
      for (const bool in_place : {false, true}) {
        // The distance leaves room for the longest row, that of CCS. Its n + 2 reals at stride 2
        // end at 2n + 2, so the next transform can start at 2n + 4; for length 16 that is an end
        // at 34 and a start at 36.
        cases.push_back({.name = "format " + std::to_string(format) + ", length " +
                                 std::to_string(n) + ", strided batch" +
                                 (in_place ? " in place" : ""),
                         .lengths = {n},
                         .transforms = 3,
                         .in_place = in_place,
                         .strides_in = {0, 2},
                         .strides_out = {0, 2},
                         .distance_in = 2 * n + 4,
                         .distance_out = 2 * n + 4,
                         .packed_format = format});
      }
    }
    // The real side starts three elements after the spectrum, so forward and backward shift the
    // data within one array: the 16 reals lie at 3 to 18, while a CCS row takes 0 to 17.
    cases.push_back({.name = "format " + std::to_string(format) + ", in place, offsets apart",
                     .lengths = {16},
                     .strides_in = {3, 1},
                     .strides_out = {0, 1},
                     .packed_format = format});
    cases.push_back({.name = "format " + std::to_string(format) + ", interleaved in place",
                     .lengths = {10},
                     .transforms = 19,
                     .strides_in = {0, 19},
                     .strides_out = {0, 19},
                     .distance_in = 1,
                     .distance_out = 1,
                     .packed_format = format});
    // Here the two sides differ in offset, stride and distance. The reals of the first transform
    // lie at 1 to 19 and the second starts at 22; a CCS row of 12 reals at stride 3 ends at 33,
    // before the next one at 37.
    cases.push_back({.name = "format " + std::to_string(format) + ", strided batch",
                     .lengths = {10},
                     .transforms = 3,
                     .in_place = false,
                     .strides_in = {1, 2},
                     .strides_out = {0, 3},
                     .distance_in = 21,
                     .distance_out = 37,
                     .packed_format = format});
  }
  return with_shared_cases(std::move(cases), true);
}

}  // namespace zor::dft::test
