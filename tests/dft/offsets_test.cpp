// One descriptor means one layout whichever backend takes it: transforms of one dimension with an
// offset on each side, created for one dimension (whose lists hold the specialised backends) and
// for any rank (whose lists do not), in every storage of the spectrum and both placements, at
// lengths that reach each backend of the one-dimensional lists. Each is held to the layout test's
// table and its reference, in arrays that end at an unmapped page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "service/threads.h"
#include "tests/dft/layout_check.h"

namespace zor::dft::test {
namespace {

// 0 for complex data; else the spectrum of real data, in complex pairs (also 0) or packed.
struct Storage {
  bool real;
  int packed_format;
  const char* name;
};

constexpr Storage storages[] = {{false, 0, "complex"},
                                {true, 0, "pairs"},
                                {true, ZORE_CCS_FORMAT, "CCS"},
                                {true, ZORE_PACK_FORMAT, "PACK"},
                                {true, ZORE_PERM_FORMAT, "PERM"}};

// Offsets {3} on both sides, and in place the layouts whose two sides start apart. In place with
// spectrum pairs, the real offset must be twice the spectrum's or half of it; the two sides start
// at one place in one of the directions only. Complex data also in batches of three, interleaved
// and one after another with a gap, which the backends that take batches serve.
enum class Batch { none, interleaved, apart };

struct Offsets {
  int real, spectrum;
  Batch batch = Batch::none;
};

std::vector<Offsets> offsets_of(const Storage& storage, bool in_place) {
  if (!storage.real) return {{3, 3}, {3, 3, Batch::interleaved}, {3, 3, Batch::apart}};
  if (!in_place) return {{3, 3}};
  if (storage.packed_format == 0) return {{6, 3}, {3, 6}};
  return {{3, 3}, {3, 0}};
}

// In place unscaled, for the backends that take no scale; out of place scaled backward.
std::vector<LayoutCase> cases(int precision, const std::vector<int>& lengths) {
  std::vector<LayoutCase> cases;
  for (const int n : lengths) {
    for (const Storage& storage : storages) {
      for (const bool in_place : {false, true}) {
        for (const Offsets offsets : offsets_of(storage, in_place)) {
          for (const bool one_dimensional : {true, false}) {
            const bool interleaved = offsets.batch == Batch::interleaved;
            const int transforms = offsets.batch == Batch::none ? 1 : 3;
            const int step = interleaved ? transforms : 1;
            const int distance = offsets.batch == Batch::none ? 0 : interleaved ? 1 : n + 1;
            cases.push_back({.name = std::to_string(n) + " " + storage.name +
                                     (in_place ? " in place" : "") + ", offsets " +
                                     std::to_string(offsets.real) + " and " +
                                     std::to_string(offsets.spectrum) +
                                     (interleaved                     ? ", interleaved batch"
                                      : offsets.batch == Batch::apart ? ", batch"
                                                                      : "") +
                                     (one_dimensional ? ", created for one dimension" : ""),
                             .lengths = {n},
                             .precision = precision,
                             .transforms = transforms,
                             .in_place = in_place,
                             .one_dimensional = one_dimensional,
                             .strides_in = {offsets.real, step},
                             .strides_out = {offsets.spectrum, step},
                             .distance_in = distance,
                             .distance_out = distance,
                             .scale_backward = in_place ? 1.0 : 1.0 / n,
                             .real = storage.real,
                             .packed_format = storage.packed_format});
          }
        }
      }
    }
  }
  return cases;
}

// Short lengths for the codelets and the tables (2048 the longest of the power-of-two table's);
// 4096 to 16384, where the four-step and the half-length backends begin in each precision; a long
// one of several factors.
const std::vector<int> lengths = {16,   96,   168,  360,   1000,  2048,  4096,
                                  6006, 8190, 8192, 10000, 16384, 100000};

// A team of one, on which the four-step backend declines its shortest lengths, and of four.
TEST(DftOffsets, EveryBackendCountsTheOffsetsOfTheDescriptorLayer) {
  for (const int threads : {1, 4}) {
    const ThreadLimit limit(threads);
    for (const int precision : {ZORE_DOUBLE, ZORE_SINGLE}) {
      for (const LayoutCase& c : cases(precision, lengths)) check_layout(c);
    }
  }
}

}  // namespace
}  // namespace zor::dft::test
