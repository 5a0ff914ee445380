// The lengths of the small complex codelets, with what the tests hold each to, and the operations
// that each network makes, counted by a lane type of its own.
#pragma once

#include <span>

namespace zor::dft::test {

struct SmallCodeletCase {
  int n;
  // Packed multiplications (the n of the scale among them) and packed additions and subtractions
  // of the SSE2 codelet, 0 where no budget is fixed.
  int sse2_multiplications;
  int sse2_additions;
};

std::span<const SmallCodeletCase> small_codelet_cases();

struct OperationCount {
  int multiplications;
  int additions;
};

// The operations of the networks of length n of the Rader codelets in halves and of the Rader
// primes and their composites on AVX, SSE4.2 and SSSE3, in either direction, the scale left out.
namespace v3 {
OperationCount operations_in_halves(int n, bool backward);
}
namespace v4 {
OperationCount operations_in_halves(int n, bool backward);
}
namespace v5 {
OperationCount operations_in_halves(int n, bool backward);
}

// The operations of the network and output pairs of length n on SSE2, the scale left out; and
// those of the 13, 26, 39, 51, 52 and 57 that SSE4.2 and AVX run and of the 61 and 62 that SSE4.2
// and SSSE3 run, by Rader's correlations.
namespace v6 {
OperationCount small_network_operations(int n);
OperationCount correlation_operations(int n);
// The same count of the 58- and 59-point networks that other variants run: 58 by the 29-point
// correlations (AVX's turned), 59 by its classes with each variant's 29-point steps.
enum class TwentyNineSteps { by_sevens, by_correlations, turned_correlations };
OperationCount fifty_eight_operations(bool turned);
OperationCount fifty_nine_operations(TwentyNineSteps steps);

// The kernel that AVX's 13-point transforms of length n (13, 26 or 39) read: its offset and
// kappa(u) = real + i imaginary at u = 1 ... 6.
struct ThirteenKernel {
  int offset;
  double real[7], imaginary[7];
};
ThirteenKernel avx_thirteen_kernel(int n);
}  // namespace v6

}  // namespace zor::dft::test
