/* Discrete Fourier transforms of any rank, length, precision and layout, through descriptors.
 *
 * A descriptor is created for a precision, a domain and the lengths of the dimensions, configured
 * with ZoreSetValue, committed, and then computes any number of times, from any thread that has it
 * to itself. Lengths and strides are given slowest dimension first. docs/transforms.md shows the
 * layouts with examples. Every function returns one of the statuses below. */
#ifndef ZOR_DFT_H
#define ZOR_DFT_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ZoreDescriptor* ZoreDescriptorHandle;

/* The statuses. */
enum {
  ZORE_NO_ERROR = 0,
  ZORE_MEMORY_ERROR = 1,
  ZORE_INVALID_CONFIGURATION = 2, /* also: computing with an uncommitted descriptor */
  ZORE_INCONSISTENT_CONFIGURATION = 3,
  ZORE_MULTIPLE_THREADS_ERROR = 4,
  ZORE_BAD_DESCRIPTOR = 5,
  ZORE_UNIMPLEMENTED = 6,
  ZORE_INTERNAL_ERROR = 7,
  ZORE_NUMBER_OF_THREADS_ERROR = 8,
  ZORE_DIMENSION_TOO_LARGE = 9
};

/* The parameters of ZoreSetValue and ZoreGetValue, with the type that ZoreSetValue takes. */
enum {
  ZORE_FORWARD_DOMAIN = 0,          /* read only */
  ZORE_DIMENSION = 1,               /* read only: the rank */
  ZORE_LENGTHS = 2,                 /* read only */
  ZORE_PRECISION = 3,               /* read only */
  ZORE_FORWARD_SCALE = 4,           /* double; a float argument arrives as one */
  ZORE_BACKWARD_SCALE = 5,          /* double */
  ZORE_NUMBER_OF_TRANSFORMS = 7,    /* int */
  ZORE_COMPLEX_STORAGE = 8,         /* ZORE_COMPLEX_COMPLEX or ZORE_REAL_REAL */
  ZORE_REAL_STORAGE = 9,            /* ZORE_REAL_REAL */
  ZORE_CONJUGATE_EVEN_STORAGE = 10, /* ZORE_COMPLEX_COMPLEX or ZORE_COMPLEX_REAL */
  ZORE_PLACEMENT = 11,              /* ZORE_INPLACE or ZORE_NOT_INPLACE */
  ZORE_INPUT_STRIDES = 12,          /* const int[rank + 1]: the offset, then one per dimension */
  ZORE_OUTPUT_STRIDES = 13,         /* const int[rank + 1] */
  ZORE_INPUT_DISTANCE = 14,         /* int: elements between transforms */
  ZORE_OUTPUT_DISTANCE = 15,        /* int */
  ZORE_WORKSPACE = 17,              /* ZORE_ALLOW or ZORE_AVOID */
  ZORE_ORDERING = 18,               /* ZORE_ORDERED or ZORE_BACKWARD_SCRAMBLED */
  ZORE_TRANSPOSE = 19,              /* read only: ZORE_NONE */
  ZORE_DESCRIPTOR_NAME = 20,        /* const char*: 10 bytes are kept, 9 read back */
  ZORE_PACKED_FORMAT = 21,          /* ZORE_CCE_FORMAT, or for rank 1 CCS, PACK or PERM */
  ZORE_COMMIT_STATUS = 22,          /* read only */
  ZORE_VERSION = 23,                /* read only, into 198 bytes; needs no descriptor */
  ZORE_NUMBER_OF_USER_THREADS = 26, /* int */
  ZORE_THREAD_LIMIT = 27,           /* int: 0 for none */
  ZORE_DESTROY_INPUT = 28 /* ZORE_ALLOW lets an out-of-place transform overwrite its input */
};

/* The values of the parameters. */
enum {
  ZORE_COMMITTED = 30,
  ZORE_UNCOMMITTED = 31,
  ZORE_COMPLEX = 32,
  ZORE_REAL = 33,
  ZORE_SINGLE = 35,
  ZORE_DOUBLE = 36,
  ZORE_COMPLEX_COMPLEX = 39, /* complex values, real and imaginary parts side by side */
  ZORE_COMPLEX_REAL = 40,
  ZORE_REAL_COMPLEX = 41,
  ZORE_REAL_REAL = 42, /* real parts in one array, imaginary parts in another */
  ZORE_INPLACE = 43,
  ZORE_NOT_INPLACE = 44,
  ZORE_ORDERED = 48,
  ZORE_BACKWARD_SCRAMBLED = 49,
  ZORE_ALLOW = 51,
  ZORE_AVOID = 52,
  ZORE_NONE = 53,
  ZORE_CCS_FORMAT = 54,
  ZORE_PACK_FORMAT = 55,
  ZORE_PERM_FORMAT = 56,
  ZORE_CCE_FORMAT = 57
};

/* Creates an uncommitted descriptor with unit scales, in place, default strides and one transform.
 *
 *   handle     receives the descriptor, or NULL on failure
 *   precision  ZORE_SINGLE or ZORE_DOUBLE
 *   domain     ZORE_COMPLEX or ZORE_REAL: the domain of the forward transform's input
 *   rank       1 to 7, followed by the length itself (an int) for rank 1, or by a pointer to rank
 *              ints for rank 2 to 7 */
int ZoreCreateDescriptor(ZoreDescriptorHandle* handle, int precision, int domain, int rank, ...);

/* The same in double or single precision, with the lengths always through a pointer. */
int ZoreCreateDescriptor_d_md(ZoreDescriptorHandle* handle, int domain, int rank,
                              const int* lengths);
int ZoreCreateDescriptor_s_md(ZoreDescriptorHandle* handle, int domain, int rank,
                              const int* lengths);

/* One dimension, whose length (an int) follows the domain. */
int ZoreCreateDescriptor_d_1d(ZoreDescriptorHandle* handle, int domain, ...);
int ZoreCreateDescriptor_s_1d(ZoreDescriptorHandle* handle, int domain, ...);

/* Changes a parameter, with a value of the type listed above. Any change but the name leaves the
 * descriptor uncommitted. */
int ZoreSetValue(ZoreDescriptorHandle descriptor, int parameter, ...);

/* Reads a parameter through a pointer to its type; scales are floats in single precision. */
int ZoreGetValue(ZoreDescriptorHandle descriptor, int parameter, ...);

/* Chooses the method and builds what the transform needs. */
int ZoreCommitDescriptor(ZoreDescriptorHandle descriptor);

/* Transforms the data: one array in place, input and output arrays otherwise; with
 * ZORE_REAL_REAL complex storage, a real and an imaginary array for each. The forward transform
 * takes the exponent -2 pi i jk/n, the backward one +2 pi i jk/n; each multiplies by its scale. */
int ZoreComputeForward(ZoreDescriptorHandle descriptor, void* data, ...);
int ZoreComputeBackward(ZoreDescriptorHandle descriptor, void* data, ...);

/* A copy of the configuration, committed when the source is, without its name. */
int ZoreCopyDescriptor(ZoreDescriptorHandle source, ZoreDescriptorHandle* copy);

/* Releases the descriptor and sets the handle to NULL. */
int ZoreFreeDescriptor(ZoreDescriptorHandle* descriptor);

/* 1 when status belongs to error_class, which is one of the statuses; 0 otherwise. */
int ZoreErrorClass(int status, int error_class);

/* The status's text, static: the caller must not free it. */
const char* ZoreErrorMessage(int status);

#ifdef __cplusplus
}
#endif

#endif
