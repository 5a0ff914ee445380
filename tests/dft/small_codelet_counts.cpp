// The operations that the networks make, counted on the lane that only counts.
#include "butterflies/fifty_nine_by_classes.h"
#include "butterflies/sixty_one_by_correlation.h"
#include "butterflies/sixty_two_by_correlation.h"
#include "dft/codelets/lengths.h"
#include "dft/codelets/networks.h"
#include "dft/codelets/small_codelets.h"
#include "tests/dft/counting_lane.h"
#include "tests/dft/small_codelet_cases.h"

namespace zor::dft::test {

// The roots are the nearest doubles of their formulas, but where SSE2 stores another value: then
// every angle with that constant as its cosine or sine takes it, with the angle's sign.
using Roots = dft::v6::CodeletRoots;
static_assert(butterflies::root_of_unity(1, 8).cosine == 0.7071067811865476);
static_assert(butterflies::root_of_unity(1, 5).cosine == 0.30901699437494745);
// The plain formula rounds the cosine of 72 degrees to the double that ends in 45, while the roots
// of the counted networks take the double just below it. The build stops if the tables come to
// agree on the nearest value.
static_assert(Roots::cosine(1, 5) == 0.3090169943749474);
static_assert(Roots::sine(1, 20) == 0.3090169943749474);                        // sin 18 degrees
static_assert(Roots::cosine(3, 10) == -0.3090169943749474);                     // cos 108 degrees
// 6/20 of a turn is 108 degrees, and its sine is the cosine of 18 degrees. No replaced constant
// takes part, so this root must equal the plain one to the bit.
static_assert(Roots::sine(6, 20) == butterflies::root_of_unity(1, 20).cosine);  // sin 108 = cos 18
static_assert(Roots::Prime<5>::cosine[1] == 0.3090169943749474);

namespace counting {

// Runs the network once on the lane that tallies its own operators, so the result follows the code
// that is run and not a formula kept beside it. The sums of the output pairs, made by
// finish_parts, are part of the count.
template <int N, class Network = dft::v6::SmallNetwork<N>>
OperationCount operations() {
  counted = {};
  butterflies::Rows<Lane, N> x{};
  butterflies::finish_parts<butterflies::forward>(Network::template parts<Lane>(x));
  return counted;
}

// The same for a network of parts given as a function of the rows.
template <int N, class Network>
OperationCount operations_of(Network network) {
  // The tally is shared by both counting functions; without this reset the operations of an
  // earlier count would be added to this one.
  counted = {};
  butterflies::Rows<Lane, N> x{};
  butterflies::finish_parts<butterflies::forward>(network(x));
  return counted;
}

}  // namespace counting

namespace v6 {

OperationCount small_network_operations(int n) {
  OperationCount count{};
  // The length is known only at run time but is a template argument of the networks, so each
  // length from 2 to the longest is tried and the matching one counted. The constexpr test keeps a
  // length without a codelet from being instantiated. An n that matches none gives two zeros.
  unrolled<DftSmallCodeletTable::longest - 1>([&](auto at) {
    constexpr int length = at + 2;
    if constexpr (has_small_codelet(length)) {
      if (length == n) count = counting::operations<length>();
    }
  });
  return count;
}

OperationCount fifty_eight_operations(bool turned) {
  using Lane = counting::Lane;
  const auto twenty_nine = [&](const butterflies::Rows<Lane, 29>& y) {
    return turned ? butterflies::twenty_nine_by_correlations<Roots, true>(y)
                  : butterflies::twenty_nine_by_correlations<Roots, false>(y);
  };
  return counting::operations_of<58>([&](const butterflies::Rows<Lane, 58>& x) {
    butterflies::Rows<Lane, 29> even, odd;
    // `even` takes x_0, x_2 ... x_56 and `odd` takes x_29, x_31 ... x_57, x_1 ... x_27. As 2 and
    // 29 are coprime, this order leaves no twiddle products between the two 29-point transforms
    // and the sums that join them.
    for (int j = 0; j < 29; ++j) even[j] = x[2 * j], odd[j] = x[(29 + 2 * j) % 58];
    const butterflies::Parts<Lane, 29> e = twenty_nine(even), o = twenty_nine(odd);
    butterflies::Parts<Lane, 58> parts;
    // These are 29 sums and 29 differences, 58 in all; the 28 output pairs that follow take two
    // more each, 56. Together they are the 114 additions beyond those of the two 29-point
    // transforms.
    for (int k = 0; k < 29; ++k) parts[k] = e[k] + o[k], parts[29 + k] = e[k] - o[k];
    return parts;
  });
}

OperationCount fifty_nine_operations(TwentyNineSteps steps) {
  using Lane = counting::Lane;
  return counting::operations_of<59>([&](const butterflies::Rows<Lane, 59>& x) {
    switch (steps) {
      case TwentyNineSteps::by_sevens:
        return butterflies::fifty_nine_by_classes<butterflies::TwentyNineBySevensSteps<Roots>,
                                                  butterflies::forward>(x);
      case TwentyNineSteps::by_correlations:
        return butterflies::fifty_nine_by_classes<butterflies::TwentyNineByCorrelationsSteps<Roots>,
                                                  butterflies::forward>(x);
      // The turned correlations are counted here, and the default label gives the lambda a result
      // on every path.
      default:
        return butterflies::fifty_nine_by_classes<butterflies::TurnedCorrelationsSteps<Roots>,
                                                  butterflies::forward>(x);
    }
  });
}

OperationCount correlation_operations(int n) {
  using counting::Lane;
  namespace networks = dft::v6::networks;
  if (n == 13) {
    return counting::operations_of<13>([](const butterflies::Rows<Lane, 13>& x) {
      return butterflies::thirteen_by_correlation<Roots, stored_constants::Sse42ThirteenOf13>(x);
    });
  }
  if (n == 26) {
    return counting::operations<
        26, networks::CoprimePair<
                13, 2, networks::ThirteenByCorrelation<stored_constants::Sse42ThirteenOf26>,
                networks::TwoParts>>();
  }
  if (n == 39) {
    return counting::operations<
        39, networks::CoprimePair<
                13, 3, networks::ThirteenByCorrelation<stored_constants::Sse42ThirteenOf39>,
                networks::PairParts<3>>>();
  }
  if (n == 51) return counting::operations<51, networks::FiftyOneByCorrelations>();
  if (n == 52) return counting::operations<52, networks::FiftyTwoByCorrelations>();
  if (n == 57) return counting::operations<57, networks::FiftySevenBySquares>();
  if (n == 61) {
    return counting::operations_of<61>([](const butterflies::Rows<Lane, 61>& x) {
      return butterflies::sixty_one_by_correlation<stored_constants::SixtyOne,
                                                   butterflies::forward>(x);
    });
  }
  // An n that no test above has matched is counted as 62, so a caller must pass one of the listed
  // lengths.
  return counting::operations_of<62>([](const butterflies::Rows<Lane, 62>& x) {
    return butterflies::sixty_two_by_correlations<stored_constants::SixtyTwo, butterflies::forward>(
        x);
  });
}

template <class Set>
ThirteenKernel thirteen_kernel() {
  ThirteenKernel k{Set::offset, {}, {}};
  // Index 0 keeps its zero: the kernel is stated for u = 1 ... 6.
  for (int u = 1; u < 7; ++u)
    k.real[u] = Set::kappa_real[u], k.imaginary[u] = Set::kappa_imaginary[u];
  return k;
}

ThirteenKernel avx_thirteen_kernel(int n) {
  if (n == 13) return thirteen_kernel<stored_constants::AvxThirteenOf13>();
  if (n == 26) return thirteen_kernel<stored_constants::AvxThirteenOf26>();
  return thirteen_kernel<stored_constants::AvxThirteenOf39>();
}

}  // namespace v6
}  // namespace zor::dft::test
