/* Aligned memory. Any thread may allocate, and any thread may release. */
#ifndef ZOR_MEMORY_H
#define ZOR_MEMORY_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Allocates an uninitialised block.
 *
 *   size       the number of bytes
 *   alignment  a power of two of at least 64; any other value stands for 64
 *
 * Returns NULL when size is 0 or the memory cannot be had. */
void* ZOR_malloc(size_t size, int alignment);

/* Releases a block.
 *
 *   block  a result of ZOR_malloc, or NULL for nothing */
void ZOR_free(void* block);

#ifdef __cplusplus
}
#endif

#endif
