// What the tests of the multi-dimensional backends share: their candidate lists, the reading of a
// case's shape, and their rules of which lengths a variant takes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "dft/backends/generic.h"
#include "service/dispatch.h"
#include "tests/dft/layout_check.h"

namespace zor::dft::test {

// The backends under test in their order, then the generic multi-dimensional record of their
// domain for what they decline, then the list's end.
template <int Count>
struct BackendList {
  const DftBackendRecord* records[Count + 2];
};

template <class T, bool Real, class... Backends>
BackendList<sizeof...(Backends)> with_generic(Backends... backends) {
  const DftBackendRecord* generic =
      Real ? &generic_real_record<T, DftCreation::multi_dimensional>
           : &generic_complex_record<T, DftCreation::multi_dimensional>;
  return {{backends..., generic, nullptr}};
}

// pick.template operator()<V>() for the running variant V, or null on SSE2, which has no vector
// backends of this kind.
template <class Pick>
const DftBackendRecord* record_above_sse2(Pick pick) {
  return of_running_variant([&]<Variant V>() -> const DftBackendRecord* {
    if constexpr (V == Variant::v6 || V == Variant::v6c) {
      return nullptr;
    } else {
      return pick.template operator()<V>();
    }
  });
}

// Whether a case's strides, given or default, leave its fastest dimension contiguous.
inline bool unit_last(const std::vector<int>& strides) {
  return strides.empty() || strides.back() == 1;
}

// The lengths of a complex case as a backend sees them: unit lengths are dropped.
inline std::vector<int> without_unit_lengths(const std::vector<int>& lengths) {
  std::vector<int> kept;
  for (const int n : lengths) {
    if (n != 1) kept.push_back(n);
  }
  return kept;
}

// A case out of place with the strides given, each side's offset first.
inline LayoutCase strided_apart(std::string name, std::vector<int> lengths,
                                std::vector<int> strides_in, std::vector<int> strides_out) {
  return {.name = std::move(name),
          .lengths = std::move(lengths),
          .in_place = false,
          .strides_in = std::move(strides_in),
          .strides_out = std::move(strides_out)};
}

// A length rule of a backend at one length: whether AVX-512 takes it, and whether the other
// variant under test does.
struct LengthRule {
  std::int64_t n;
  bool wide, others;
};

inline void expect_length_rule(bool (*rule)(std::int64_t, Variant), Variant others,
                               const std::vector<LengthRule>& cases) {
  for (const LengthRule& k : cases) {
    EXPECT_EQ(rule(k.n, Variant::v1), k.wide) << k.n;
    EXPECT_EQ(rule(k.n, others), k.others) << k.n;
  }
}

}  // namespace zor::dft::test
