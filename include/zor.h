/* Zorlib: matrix products, LU factorisation and Fourier transforms. Link with -lzor. */
#ifndef ZOR_H
#define ZOR_H

#include "zor_blas.h"
#include "zor_dft.h"
#include "zor_lapack.h"
#include "zor_memory.h"

#endif
