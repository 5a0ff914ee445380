/* A tour of Zorlib. Each step prints a result and checks it. */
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

int main(void) {
  int right = allocate_aligned();
  right = multiply() && right;
  puts(right ? "All results are right." : "A result is WRONG.");
  return right ? EXIT_SUCCESS : EXIT_FAILURE;
}
