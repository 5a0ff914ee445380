/* A tour of Zorlib. Each step prints a result and checks it. */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <zor.h>

static int allocate_aligned(void) {
  double* values = ZOR_malloc(1000 * sizeof *values, 4096);
  const int right = values != NULL && (uintptr_t)values % 4096 == 0;
  printf("1000 doubles on a page boundary: %p\n", (void*)values);
  ZOR_free(values);
  return right;
}

/* C := 2 A B + C for A = [1 2; 3 4] and B = [5 6; 7 8], stored column by column. */
static int multiply(void) {
  const double a[] = {1, 3, 2, 4}, b[] = {5, 7, 6, 8}, alpha = 2, beta = 1;
  double c[] = {1, 1, 1, 1};
  const double expected[] = {39, 87, 45, 101};
  const int two = 2;
  int right = 1;
  DGEMM("N", "N", &two, &two, &two, &alpha, a, &two, b, &two, &beta, c, &two);
  printf("2 A B + C = [%g %g; %g %g]\n", c[0], c[2], c[1], c[3]);
  for (int at = 0; at < 4; ++at) right = right && c[at] == expected[at];
  return right;
}

/* The spectrum of 64 samples of 3 + 2 cos(2 pi 5 t / 64), scaled by 1/64: 3 at frequency 0 and 1
 * at frequencies 5 and -5, which is 59. */
static int spectrum(void) {
  enum { n = 64 };
  const double pi = 3.14159265358979323846;
  double signal[2 * n], spectrum[2 * n];
  ZoreDescriptorHandle fft = NULL;
  int status, right = 1;
  for (int t = 0; t < n; ++t) {
    signal[2 * t] = 3 + 2 * cos(2 * pi * 5 * t / n);
    signal[2 * t + 1] = 0;
  }
  status = ZoreCreateDescriptor(&fft, ZORE_DOUBLE, ZORE_COMPLEX, 1, n);
  if (status == 0) status = ZoreSetValue(fft, ZORE_PLACEMENT, ZORE_NOT_INPLACE);
  if (status == 0) status = ZoreSetValue(fft, ZORE_FORWARD_SCALE, 1.0 / n);
  if (status == 0) status = ZoreCommitDescriptor(fft);
  if (status == 0) status = ZoreComputeForward(fft, signal, spectrum);
  ZoreFreeDescriptor(&fft);
  if (status != 0) {
    printf("spectrum: %s\n", ZoreErrorMessage(status));
    return 0;
  }
  for (int k = 0; k < n; ++k) {
    const double expected = k == 0 ? 3 : k == 5 || k == n - 5 ? 1 : 0;
    right = right && fabs(spectrum[2 * k] - expected) < 1e-12 && fabs(spectrum[2 * k + 1]) < 1e-12;
  }
  printf("Spectrum of 3 + 2 cos(2 pi 5 t / 64): %.3g at 0, %.3g at 5, %.3g at 59\n", spectrum[0],
         spectrum[10], spectrum[2 * (n - 5)]);
  return right;
}

/* Solves A x = b for A = [2 1 1; 4 -6 0; -2 7 2] and b = (5, -2, 9), whose solution is (1, 1, 2):
 * the factors P A = L U, then the interchanges applied to b, then L y = P b and U x = y. */
static int solve(void) {
  enum { n = 3 };
  double a[] = {2, 4, -2, 1, -6, 7, 1, 0, 2}, x[] = {5, -2, 9};
  const double expected[] = {1, 1, 2};
  const int order = n;
  int ipiv[n], info = 0, right = 1;
  DGETRF(&order, &order, a, &order, ipiv, &info);
  if (info != 0) {
    printf("solve: info %d\n", info);
    return 0;
  }
  for (int i = 0; i < n; ++i) {
    const double swapped = x[i];
    x[i] = x[ipiv[i] - 1];
    x[ipiv[i] - 1] = swapped;
  }
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < i; ++j) x[i] -= a[i + j * n] * x[j];
  }
  for (int i = n - 1; i >= 0; --i) {
    for (int j = i + 1; j < n; ++j) x[i] -= a[i + j * n] * x[j];
    x[i] /= a[i + i * n];
  }
  printf("A x = b gives x = (%g, %g, %g)\n", x[0], x[1], x[2]);
  for (int i = 0; i < n; ++i) right = right && fabs(x[i] - expected[i]) < 1e-14;
  return right;
}

int main(void) {
  int right = allocate_aligned();
  right = multiply() && right;
  right = spectrum() && right;
  right = solve() && right;
  puts(right ? "All results are right." : "A result is WRONG.");
  return right ? EXIT_SUCCESS : EXIT_FAILURE;
}
