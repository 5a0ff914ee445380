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

int main(void) {
  int right = allocate_aligned();
  puts(right ? "All results are right." : "A result is WRONG.");
  return right ? EXIT_SUCCESS : EXIT_FAILURE;
}
