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
// at one place in one of the directions only.
struct Offsets {
  int real, spectrum;
};

std::vector<Offsets> offsets_of(const Storage& storage, bool in_place) {
  if (!in_place || !storage.real) return {{3, 3}};
  if (storage.packed_format == 0) return {{6, 3}, {3, 6}};
  return {{3, 3}, {3, 0}};
}

std::vector<LayoutCase> cases(int precision, const std::vector<int>& lengths) {
  std::vector<LayoutCase> cases;
  for (const int n : lengths) {
    for (const Storage& storage : storages) {
      for (const bool in_place : {false, true}) {
        for (const Offsets offsets : offsets_of(storage, in_place)) {
          for (const bool one_dimensional : {true, false}) {
            cases.push_back({.name = std::to_string(n) + " " + storage.name +
                                     (in_place ? " in place" : "") + ", offsets " +
                                     std::to_string(offsets.real) + " and " +
                                     std::to_string(offsets.spectrum) +
                                     (one_dimensional ? ", created for one dimension" : ""),
                             .lengths = {n},
                             .precision = precision,
                             .in_place = in_place,
                             .one_dimensional = one_dimensional,
                             .strides_in = {offsets.real, 1},
                             .strides_out = {offsets.spectrum, 1},
                             .scale_backward = 1.0 / n,
                             .real = storage.real,
                             .packed_format = storage.packed_format});
          }
        }
      }
    }
  }
  return cases;
}

// Short lengths for the codelets and the tables; 4096 to 16384, where the four-step and the
// half-length backends begin in each precision; long ones of several factors.
const std::vector<int> lengths = {16,   96,   168,   360,   1000,  4096,  6006,
                                  8190, 8192, 10000, 16384, 23296, 65536, 100000};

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
