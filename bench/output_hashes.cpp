// Prints a hash of the output bits of the transforms and of LU on fixed inputs, one line a case, as
// the variant named by --variant detects itself. A change that is meant to keep every bit must
// leave the printout of every variant as it was.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <span>
#include <string_view>
#include <vector>

#include "dft/backends/mixed_radix.h"
#include "dft/codelets/small_codelets.h"
#include "dft/interface/descriptor.h"
#include "lapack/lu.h"
#include "service/dispatch.h"
#include "service/memory.h"
#include "service/threads.h"
#include "tests/support/variants.h"

namespace zor::bench {
namespace {

// FNV-1a over bytes.
class Hash {
 public:
  // The state carries over between calls, so adding two arrays in turn gives the hash of their
  // concatenation. Bytes are hashed, not values, so 0.0 and -0.0 count as different.
  void add(const void* data, std::size_t bytes) {
    const auto* byte = static_cast<const unsigned char*>(data);
    for (std::size_t at = 0; at < bytes; ++at) value_ = (value_ ^ byte[at]) * 0x100000001b3;
  }
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = 0xcbf29ce484222325;
};

// The enumerators index input_names, and print_transforms casts 0 to 4 back to this type, so a new
// kind needs a name at the same position and a larger loop bound there.
enum class Input { random, signed_zeros, impulse, shifted_impulse, constant };
constexpr const char* input_names[] = {"random", "zeros", "impulse", "impulse1", "constant"};

// The generator is seeded afresh in each call, so an input depends on its arguments alone. The
// standard leaves the algorithm of uniform_real_distribution to the library, so printouts compare
// only between builds on the same standard library.
template <class T>
std::vector<T> input(Input kind, std::size_t count, std::uint32_t seed) {
  std::vector<T> values(count);
  std::mt19937 generator(seed);
  std::uniform_real_distribution<double> uniform(-1, 1);
  for (std::size_t at = 0; at < count; ++at) {
    switch (kind) {
      // The draw is a double and then rounded to T, so both precisions start from the same
      // sequence for one seed.
      case Input::random: values[at] = T(uniform(generator)); break;
      case Input::signed_zeros: values[at] = generator() & 1 ? T(-0.0) : T(0.0); break;
      case Input::impulse: values[at] = T(at == 0); break;
      // Index 2 is the real part of the second point of a complex signal, but the third sample of
      // a real one. With a count of 2, as for length 1, the input is all zeros.
      case Input::shifted_impulse: values[at] = T(at == 2); break;
      case Input::constant: values[at] = T(0.75); break;
    }
  }
  return values;
}

template <class T>
constexpr int precision_of = sizeof(T) == sizeof(double) ? ZORE_DOUBLE : ZORE_SINGLE;

// In transform_hash, scaled means in place with scales; in the batch hashes below it means out of
// place with scales.
enum class Placement { in_place, out_of_place, scaled };
constexpr const char* placement_names[] = {"inplace", "outofplace", "scaled"};

// Forward, then backward on the spectrum, of one transform of length n.
template <class T>
std::uint64_t transform_hash(int domain, int n, Input kind, Placement placement) {
  ZoreDescriptorHandle handle = nullptr;
  if (ZoreCreateDescriptor(&handle, precision_of<T>, domain, 1, n) != ZORE_NO_ERROR) return 0;
  if (placement == Placement::out_of_place) ZoreSetValue(handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE);
  if (placement == Placement::scaled) {
    // Forward then backward gives 0.375 times the input, up to rounding. The factor 0.375 is exact
    // in binary, while 1.0 / n is rounded unless n is a power of two.
    ZoreSetValue(handle, ZORE_FORWARD_SCALE, 0.375);
    ZoreSetValue(handle, ZORE_BACKWARD_SCALE, 1.0 / n);
  }
  ZoreCommitDescriptor(handle);
  const bool real = domain == ZORE_REAL;
  const std::size_t signal = real ? n : 2 * std::size_t(n);
  // A real signal of n values has n / 2 + 1 complex items in its spectrum: n = 5 needs 6 values
  // and n = 4 also 6. Both arrays take the larger size, because in place the spectrum overwrites
  // the signal.
  const std::size_t spectrum = real ? 2 * (std::size_t(n) / 2 + 1) : signal;
  std::vector<T> data = input<T>(kind, spectrum, n);
  std::vector<T> other(spectrum);
  Hash hash;
  if (placement == Placement::out_of_place) {
    ZoreComputeForward(handle, data.data(), other.data());
    hash.add(other.data(), spectrum * sizeof(T));
    // The backward transform starts from the computed spectrum, so a changed bit in the forward
    // result can show in both parts of the hash.
    ZoreComputeBackward(handle, other.data(), data.data());
  } else {
    ZoreComputeForward(handle, data.data());
    hash.add(data.data(), spectrum * sizeof(T));
    ZoreComputeBackward(handle, data.data());
  }
  // The backward result is only the signal: for a real transform of n = 4 this hashes 4 of the 6
  // values and leaves out the padding.
  hash.add(data.data(), signal * sizeof(T));
  ZoreFreeDescriptor(&handle);
  return hash.value();
}

// Powers of two and of three (243, 6561) stand beside primes such as 127 and 1009 and products of
// distinct odd primes such as 1155 and 15015, so that different factorisations are exercised.
constexpr int lengths[] = {1,    2,    3,    4,     5,     6,     7,     8,     9,     12,   15,
                           16,   30,   32,   49,    60,    64,    96,    100,   127,   128,  168,
                           243,  256,  360,  512,   1000,  1009,  1024,  1155,  2000,  2048, 4096,
                           4199, 6561, 8192, 10000, 15015, 16384, 30030, 65536, 131072};

template <class T>
void print_transforms(const char* precision) {
  for (const int domain : {ZORE_COMPLEX, ZORE_REAL}) {
    for (const int n : lengths) {
      for (int kind = 0; kind < 5; ++kind) {
        for (int placement = 0; placement < 3; ++placement) {
          // Placements vary on random input alone, which gives seven lines for each length and
          // domain: three random ones and four of the other kinds in place.
          if (placement != 0 && kind != 0) continue;
          const std::uint64_t hash =
              transform_hash<T>(domain, n, Input(kind), Placement(placement));
          std::printf("%s %s %d %s %s %016llx\n", domain == ZORE_REAL ? "real" : "complex",
                      precision, n, input_names[kind], placement_names[placement],
                      static_cast<unsigned long long>(hash));
        }
      }
    }
  }
}

// Forward, then backward on the spectrum, of one transform of two or three dimensions on
// `threads` threads: complex, real with complex values, or real packed in a format (rank 2) whose
// slots lie `spread` apart.
template <class T>
std::uint64_t shape_hash(int domain, int format, const std::vector<int>& sides, int threads,
                         bool in_place, int spread) {
  // The limit is declared before the descriptor is made and lives to the return, so it spans
  // commit and both computations.
  const ThreadLimit limit(threads);
  ZoreDescriptorHandle handle = nullptr;
  const int rank = int(sides.size());
  if (ZoreCreateDescriptor(&handle, precision_of<T>, domain, rank, sides.data()) != 0) return 0;
  if (!in_place) ZoreSetValue(handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE);
  std::size_t points = 1;
  for (const int side : sides) points *= std::size_t(side);
  // Reals and spectrum items of each array; in place the reals fit their spectrum's rows.
  std::size_t values = 2 * points;
  // These outlive the block below because the backward commit needs them with the roles exchanged.
  // For a complex domain they stay empty and unread.
  std::vector<int> real_strides, spectrum_strides;
  if (domain == ZORE_REAL) {
    // The CCS format stores m + 2 reals for an even side and m + 1 for an odd one: 8 gives 10 and
    // 7 gives 8. The other formats take m.
    const auto format_length = [&](int m) { return format == ZORE_CCS_FORMAT ? m + 2 - m % 2 : m; };
    const int last = sides.back();
    // The length of the innermost row in reals: padded to hold the half spectrum when there is no
    // packed format, otherwise the packed slots times their spread. A last side of 8 in CCS with
    // spread 2 gives 20.
    const int row = format == 0 ? 2 * (last / 2 + 1) : spread * format_length(last);
    std::vector<int> real(rank + 1, 0), spectrum(rank + 1, 0);
    // Without a packed format the spectrum step counts complex items; with one it counts reals, so
    // it starts at the spread.
    int real_step = 1, spectrum_step = format == 0 ? 1 : spread;
    // Strides build up from the innermost dimension, and entry 0 stays zero as the offset. For
    // sides 7 and 9 in place without packing, row is 10: the real strides become {0, 10, 1} and
    // the spectrum strides {0, 5, 1}, since ten reals cover five complex items.
    for (int k = rank - 1; k >= 0; --k) {
      // In place with a packed format the reals take the strides of the packed slots, so that each
      // row starts where its packed row does.
      real[k + 1] = in_place ? (format == 0 ? real_step : spectrum_step) : real_step;
      spectrum[k + 1] = spectrum_step;
      real_step *= k == rank - 1 && in_place && format == 0 ? row : sides[k];
      // An outer dimension multiplies by its side, or by its packed length; the innermost by the
      // half spectrum's items, or by the packed slots. Dividing row by spread removes the spread
      // already in the step: sides 6 and 4 in CCS with spread 2 go from 2 to 12 to 96.
      spectrum_step *= k != rank - 1 ? (format == 0 ? sides[k] : format_length(sides[k]))
                       : format == 0 ? last / 2 + 1
                                     : row / spread;
    }
    real_strides = real;
    spectrum_strides = spectrum;
    ZoreSetValue(handle, ZORE_INPUT_STRIDES, real.data());
    ZoreSetValue(handle, ZORE_OUTPUT_STRIDES, spectrum.data());
    if (format != 0) {
      // The packed layout is written straight into the descriptor and must be in place before the
      // commit below.
      dft::dft_of(handle)->storage_conjugate_even = dft::dft_complex_real;
      dft::dft_of(handle)->packed_format = format;
    }
    // After the loop both steps hold the full extent of their array. The larger one sizes both
    // arrays, doubled where the spectrum step counts complex items: 70 and 35 for the 7 by 9 case
    // give 140 values.
    values = std::size_t(std::max(real_step, spectrum_step)) * (format == 0 ? 2 : 1);
  }
  if (ZoreCommitDescriptor(handle) != 0) {
    ZoreFreeDescriptor(&handle);
    return 0;
  }
  std::vector<T> data = input<T>(Input::random, values, std::uint32_t(points));
  // The vector starts as zeros, so gaps between slots that a transform leaves alone still hash the
  // same in each run.
  std::vector<T> other(values);
  Hash hash;
  if (in_place) {
    ZoreComputeForward(handle, data.data());
  } else {
    ZoreComputeForward(handle, data.data(), other.data());
  }
  // The whole array is hashed, gaps and padding included, so a stray write between the slots
  // changes the line too.
  hash.add((in_place ? data : other).data(), values * sizeof(T));
  // The strides are those of each direction's input and output.
  if (domain == ZORE_REAL) {
    // Backward reads the spectrum and writes reals, so the strides change places, and the
    // descriptor is committed again for them to take effect. A complex transform keeps one layout
    // for both directions.
    ZoreSetValue(handle, ZORE_INPUT_STRIDES, spectrum_strides.data());
    ZoreSetValue(handle, ZORE_OUTPUT_STRIDES, real_strides.data());
    if (ZoreCommitDescriptor(handle) != 0) {
      ZoreFreeDescriptor(&handle);
      return 0;
    }
  }
  if (in_place) {
    ZoreComputeBackward(handle, data.data());
  } else {
    ZoreComputeBackward(handle, other.data(), data.data());
  }
  hash.add(data.data(), values * sizeof(T));
  ZoreFreeDescriptor(&handle);
  return hash.value();
}

template <class T>
void print_shapes(const char* precision) {
  // Sides of 1 test degenerate dimensions, and the last two planes have very long columns with
  // rows of only 4 and 2 points.
  const std::vector<std::vector<int>> planes = {{1, 8},     {5, 1},     {6, 4},    {7, 9},
                                                {16, 33},   {64, 64},   {100, 60}, {257, 128},
                                                {65536, 4}, {262144, 2}};
  const std::vector<std::vector<int>> volumes = {{3, 4, 5}, {8, 8, 8}, {6, 10, 17}, {32, 16, 24}};
  struct Kind {
    int domain, format;
    const char* name;
  };
  const Kind kinds[] = {{ZORE_COMPLEX, 0, "complex"},
                        {ZORE_REAL, 0, "real"},
                        {ZORE_REAL, ZORE_CCS_FORMAT, "ccs"},
                        {ZORE_REAL, ZORE_PACK_FORMAT, "pack"},
                        {ZORE_REAL, ZORE_PERM_FORMAT, "perm"}};
  for (const Kind& kind : kinds) {
    // The lists are walked by pointer so that the next line can tell them apart by address: packed
    // formats are restricted to rank 2 and skip the volumes.
    for (const auto* shapes : {&planes, &volumes}) {
      if (kind.format != 0 && shapes == &volumes) continue;
      for (const auto& sides : *shapes) {
        for (const int threads : {1, 4}) {
          for (const bool in_place : {true, false}) {
            for (const int spread : {1, 2}) {
              // Without a packed format shape_hash ignores the spread, so a second pass would only
              // repeat the line.
              if (spread != 1 && kind.format == 0) continue;
              const std::uint64_t hash =
                  shape_hash<T>(kind.domain, kind.format, sides, threads, in_place, spread);
              std::printf("%s %s", kind.name, precision);
              for (const int side : sides) std::printf(" %d", side);
              std::printf(" on %d %s spread %d %016llx\n", threads,
                          in_place ? "inplace" : "outofplace", spread,
                          static_cast<unsigned long long>(hash));
            }
          }
        }
      }
    }
  }
}

// Forward, then backward, of a committed batch of `transforms` transforms of length n on random
// input from `seed`: the hash of both outputs. The descriptor is freed.
template <class T>
std::uint64_t forward_backward_hash(ZoreDescriptorHandle handle, int n, int transforms,
                                    Placement placement, int seed) {
  const std::size_t values = 2 * std::size_t(n) * std::size_t(transforms);
  std::vector<T> data = input<T>(Input::random, values, seed);
  std::vector<T> other(values);
  Hash hash;
  // Scaled takes the other branch, so callers must commit the descriptor as out of place for it,
  // as both callers here do.
  if (placement == Placement::in_place) {
    ZoreComputeForward(handle, data.data());
    hash.add(data.data(), values * sizeof(T));
    ZoreComputeBackward(handle, data.data());
  } else {
    ZoreComputeForward(handle, data.data(), other.data());
    hash.add(other.data(), values * sizeof(T));
    ZoreComputeBackward(handle, other.data(), data.data());
  }
  hash.add(data.data(), values * sizeof(T));
  // The handle is a copy, so the caller's variable still holds the old value after this and must
  // not be used again.
  ZoreFreeDescriptor(&handle);
  return hash.value();
}

// Forward, then backward, of a batch of transforms side by side (distance 1) through the
// mixed-radix backend of the variant alone, which other backends may take a shape from first; 0
// where the variant has none or it declines.
template <class T>
std::uint64_t batch_hash(int n, int transforms, Placement placement, int threads) {
  const dft::DftBackendRecord* record = nullptr;
  // The variant is a template argument of the record, so a value known at run time has to be
  // mapped case by case. The default returns before a descriptor exists to free.
  switch (zor_serv_processor_variant()) {
    case Variant::v1: record = &dft::mixrad_record<Variant::v1, T>; break;
    case Variant::v2: record = &dft::mixrad_record<Variant::v2, T>; break;
    case Variant::v3: record = &dft::mixrad_record<Variant::v3, T>; break;
    default: return 0;
  }
  // The list ends with a null pointer. It lives on this stack frame while the descriptor points to
  // it, so the descriptor has to be freed before this function returns, as both paths after the
  // commit do.
  const dft::DftBackendRecord* const candidates[] = {record, nullptr};
  const ThreadLimit limit(threads);
  ZoreDescriptorHandle handle = nullptr;
  if (ZoreCreateDescriptor(&handle, precision_of<T>, ZORE_COMPLEX, 1, n) != 0) return 0;
  // Point j of transform t lies at t + j * transforms: for 25 x 37, point 2 of transform 3 is item
  // 77.
  const int strides[2] = {0, transforms};
  ZoreSetValue(handle, ZORE_NUMBER_OF_TRANSFORMS, transforms);
  ZoreSetValue(handle, ZORE_INPUT_STRIDES, strides);
  ZoreSetValue(handle, ZORE_OUTPUT_STRIDES, strides);
  ZoreSetValue(handle, ZORE_INPUT_DISTANCE, 1);
  ZoreSetValue(handle, ZORE_OUTPUT_DISTANCE, 1);
  if (placement != Placement::in_place) ZoreSetValue(handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE);
  if (placement == Placement::scaled) {
    ZoreSetValue(handle, ZORE_FORWARD_SCALE, 0.375);
    ZoreSetValue(handle, ZORE_BACKWARD_SCALE, 1.0 / n);
  }
  dft::dft_of(handle)->candidates = candidates;
  // A successful commit is not enough: the owner must be the chosen record, or the hash would
  // describe some other backend.
  if (ZoreCommitDescriptor(handle) != 0 || dft::dft_of(handle)->owner != record) {
    ZoreFreeDescriptor(&handle);
    return 0;
  }
  return forward_backward_hash<T>(handle, n, transforms, placement, n + transforms);
}

// One pass, two and three, whole and partial groups and blocks.
template <class T>
void print_batches(const char* precision) {
  const int shapes[][2] = {{64, 1024}, {25, 37},  {16, 5},  {1000, 9},
                           {280, 4},   {4096, 6}, {360, 64}};
  for (const auto& shape : shapes) {
    for (int placement = 0; placement < 3; ++placement) {
      for (const int threads : {1, 3}) {
        // A case that yields 0 still prints its line, so printouts of different variants keep the
        // same lines in the same order.
        std::printf("batch %s %d x %d %s on %d %016llx\n", precision, shape[0], shape[1],
                    placement_names[placement], threads,
                    static_cast<unsigned long long>(
                        batch_hash<T>(shape[0], shape[1], Placement(placement), threads)));
      }
    }
  }
}

// Forward, then backward, of `transforms` transforms of length n stored one after another (unit
// stride, distance n) and routed as any user's are: the table and fixed-length backends take these.
template <class T>
std::uint64_t routed_batch_hash(int n, int transforms, Placement placement, int threads) {
  const ThreadLimit limit(threads);
  ZoreDescriptorHandle handle = nullptr;
  if (ZoreCreateDescriptor(&handle, precision_of<T>, ZORE_COMPLEX, 1, n) != 0) return 0;
  ZoreSetValue(handle, ZORE_NUMBER_OF_TRANSFORMS, transforms);
  ZoreSetValue(handle, ZORE_INPUT_DISTANCE, n);
  ZoreSetValue(handle, ZORE_OUTPUT_DISTANCE, n);
  if (placement != Placement::in_place) ZoreSetValue(handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE);
  if (placement == Placement::scaled) {
    ZoreSetValue(handle, ZORE_FORWARD_SCALE, 0.375);
    ZoreSetValue(handle, ZORE_BACKWARD_SCALE, 1.0 / n);
  }
  // Unlike batch_hash, this accepts whichever backend the commit settles on, so a change in
  // routing can change the hash as well.
  if (ZoreCommitDescriptor(handle) != 0) {
    ZoreFreeDescriptor(&handle);
    return 0;
  }
  return forward_backward_hash<T>(handle, n, transforms, placement, 3 * n + transforms);
}

template <class T>
void print_routed_batches(const char* precision) {
  const int shapes[][2] = {{128, 3},  {256, 256}, {512, 5}, {1024, 4},
                           {2048, 2}, {96, 2},    {96, 7},  {168, 5}};
  for (const auto& shape : shapes) {
    for (int placement = 0; placement < 3; ++placement) {
      for (const int threads : {1, 3}) {
        std::printf("routed %s %d x %d %s on %d %016llx\n", precision, shape[0], shape[1],
                    placement_names[placement], threads,
                    static_cast<unsigned long long>(
                        routed_batch_hash<T>(shape[0], shape[1], Placement(placement), threads)));
      }
    }
  }
}

// Each codelet of the variant's table, lengths 2 to 64 and the power-of-two slots that no commit
// installs among them, on inputs that reach the corners of its arithmetic: the values that bits
// of its constants, the order of its sums and its scale decide.
enum class CodeletInput { random, real, imaginary, zeros, impulse, impulse1, constant, huge, tiny };
constexpr const char* codelet_input_names[] = {
    "random", "real", "imaginary", "zeros", "impulse", "impulse1", "constant", "huge", "tiny"};

std::vector<double> codelet_input(CodeletInput kind, int n) {
  std::vector<double> values(2 * std::size_t(n));
  std::mt19937 generator(n);
  std::uniform_real_distribution<double> uniform(-1, 1);
  for (std::size_t at = 0; at < values.size(); ++at) {
    // This draw happens for all kinds, used or not, so real and imaginary are the random input
    // with the other parts set to zero, and huge and tiny are the same input rescaled.
    const double u = uniform(generator);
    switch (kind) {
      case CodeletInput::random: values[at] = u; break;
      case CodeletInput::real: values[at] = at % 2 == 0 ? u : 0.0; break;
      case CodeletInput::imaginary: values[at] = at % 2 == 1 ? u : 0.0; break;
      case CodeletInput::zeros: values[at] = generator() & 1 ? -0.0 : 0.0; break;
      case CodeletInput::impulse: values[at] = at == 0; break;
      case CodeletInput::impulse1: values[at] = at == 2; break;
      case CodeletInput::constant: values[at] = at % 2 == 0 ? 0.75 : -0.25; break;
      // Doubles end just below 2^1024, so a sum of 16 or more values near full size can overflow,
      // and the order of the additions decides whether it does.
      case CodeletInput::huge: values[at] = u * 0x1p1020; break;
      // The smallest normal double is 2^-1022, so draws below 1/64 in size already give subnormal
      // values here.
      case CodeletInput::tiny: values[at] = u * 0x1p-1016; break;
    }
  }
  return values;
}

void print_codelets() {
  const dft::DftSmallCodeletTable* table = dft::small_codelet_table.get();
  if (table == nullptr) return;
  struct Scales {
    const char* name;
    double forward, backward;
  };
  for (int n = 2; n <= dft::DftSmallCodeletTable::longest; ++n) {
    if (table->forward(n) == nullptr) continue;
    const Scales scales[] = {{"unscaled", 1, 1}, {"scaled", 0.375, 1.0 / n}};
    for (const bool backward : {false, true}) {
      dft::DftKernel1D* codelet = backward ? table->backward(n) : table->forward(n);
      for (int kind = 0; kind < 9; ++kind) {
        for (const Scales& scale : scales) {
          // The scaled pair runs on random input alone, which makes ten lines for each direction
          // of a length.
          if (kind != 0 && scale.forward != 1) continue;
          // The codelet is called directly, without a commit, on a zeroed descriptor that carries
          // just the two scales.
          dft::DftDescriptor d{};
          d.scale_forward = scale.forward;
          d.scale_backward = scale.backward;
          std::vector<double> data = codelet_input(CodeletInput(kind), n);
          std::vector<double> out(data.size());
          Hash hash;
          // The out-of-place call must come first, because the in-place call overwrites the input.
          // Both results enter one hash, so a line covers both ways of calling.
          codelet(data.data(), out.data(), &d, nullptr);
          hash.add(out.data(), out.size() * sizeof(double));
          codelet(data.data(), data.data(), &d, nullptr);
          hash.add(data.data(), data.size() * sizeof(double));
          std::printf("codelet %d %s %s %s %016llx\n", n, backward ? "backward" : "forward",
                      codelet_input_names[kind], scale.name,
                      static_cast<unsigned long long>(hash.value()));
        }
      }
    }
  }
}

// The kernels may take their first rows apart to align the rest, so the matrix starts on a cache
// line or one value after it: the bits then do not depend on where the heap puts it.
void print_lu(int m, int n, int threads, int offset) {
  const ThreadLimit limit(threads);
  // The seed tells a shape from its transpose: 77 x 129 gives 668 and 129 x 77 gives 980.
  const std::vector<double> values = input<double>(Input::random, std::size_t(m) * n, m * 7 + n);
  // The block is longer by the offset, so the shifted matrix still ends inside it.
  const std::size_t bytes = (values.size() + offset) * sizeof(double);
  const std::unique_ptr<double[], decltype(&zor_serv_free)> memory(
      static_cast<double*>(zor_serv_malloc(bytes, 64)), zor_serv_free);
  // Offset 3 puts the first value 24 bytes past the 64-byte boundary. The smart pointer keeps the
  // unshifted address, which is the one to free.
  double* a = memory.get() + offset;
  std::copy(values.begin(), values.end(), a);
  std::vector<int> pivots(std::min(m, n));
  int info = 0;
  lapack::zor_lapack_dgetrf(&m, &n, a, &m, pivots.data(), &info);
  Hash hash;
  hash.add(a, values.size() * sizeof(double));
  hash.add(pivots.data(), pivots.size() * sizeof(int));
  // The status is hashed with the factors and the pivots, so a changed return code shows even when
  // the matrix is the same.
  hash.add(&info, sizeof info);
  std::printf("dgetrf %d x %d on %d at %d %016llx\n", m, n, threads, offset,
              static_cast<unsigned long long>(hash.value()));
}

}  // namespace
}  // namespace zor::bench

int main(int argument_count, char** arguments) {
  // This comes before the first print so that the whole printout belongs to one variant. A
  // processor without it gets a single message and exit status 0.
  if (!zor::test::pose_as_requested_variant(argument_count, arguments)) {
    std::puts("This processor lacks the variant.");
    return 0;
  }
  // --codelets prints only the small codelets' lines, the quick check of a change to them.
  for (const std::string_view argument : std::span(arguments, argument_count)) {
    // The comparison is of text, since both sides are string views. These lines also open the full
    // printout, so a quick run can be compared with its beginning.
    if (argument == "--codelets") {
      zor::bench::print_codelets();
      return 0;
    }
  }
  zor::bench::print_codelets();
  zor::bench::print_transforms<double>("double");
  zor::bench::print_transforms<float>("single");
  zor::bench::print_shapes<double>("double");
  zor::bench::print_shapes<float>("single");
  zor::bench::print_batches<double>("double");
  zor::bench::print_batches<float>("single");
  zor::bench::print_routed_batches<double>("double");
  zor::bench::print_routed_batches<float>("single");
  // Square, tall and wide matrices from a single value upwards; 513 lies just past a power of two,
  // and 300 x 24 is a narrow panel.
  const int shapes[][2] = {{1, 1},     {5, 5},     {7, 7},    {17, 17},     {64, 64},
                           {100, 100}, {129, 77},  {77, 129}, {257, 257},   {300, 300},
                           {500, 500}, {513, 513}, {300, 24}, {1000, 1000}, {2000, 2000}};
  for (const auto& shape : shapes) {
    for (const int threads : {1, 8}) {
      for (const int offset : {0, 1, 3}) zor::bench::print_lu(shape[0], shape[1], threads, offset);
    }
  }
}
