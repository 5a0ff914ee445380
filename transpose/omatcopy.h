// Out-of-place copy and transposition of complex matrices with a complex scale factor.
//
// The source is seen as `rows` rows of `cols` elements: element j of row i at
// a[i * lda + j * stride_a]. Trans 'N' writes b[i * ldb + j * stride_b] = alpha a(i, j), 'T' writes
// b[j * ldb + i * stride_b] = alpha a(i, j), and 'R' and 'C' do the same with conj(a(i, j)). Where
// alpha equals 1 + 0i the transposes move bits and the copy of a contiguous matrix is one block
// copy; every other path multiplies, one also. A and B do not overlap.
#pragma once

#include <cstddef>

#include "service/dispatch.h"
#include "transpose/complex.h"

namespace zor::transpose {

// A kernel: rows and cols as the kernel sees them, with every stride in elements.
template <class T>
using OmatcopyKernel = void(std::size_t rows, std::size_t cols, Complex<T> alpha,
                            const Complex<T>* a, std::size_t lda, std::size_t stride_a,
                            Complex<T>* b, std::size_t ldb, std::size_t stride_b);

// The caller's form: ordering 'R' (rows contiguous) or 'C' (columns contiguous), trans 'N', 'T',
// 'R' or 'C', either case; rows and cols of the source. Any other letter writes nothing.
template <class T>
using OmatcopyFront = void(char ordering, char trans, std::size_t rows, std::size_t cols,
                           Complex<T> alpha, const Complex<T>* a, std::size_t lda,
                           std::size_t stride_a, Complex<T>* b, std::size_t ldb,
                           std::size_t stride_b);

// The variant's front and its four kernels by trans letter.
template <class T>
struct OmatcopyKernels {
  OmatcopyFront<T>* front;
  OmatcopyKernel<T>* copy;                 // 'N'
  OmatcopyKernel<T>* transpose;            // 'T'
  OmatcopyKernel<T>* conjugate;            // 'R'
  OmatcopyKernel<T>* conjugate_transpose;  // 'C'
};

ZOR_DISPATCH_BY_PRECISION(OmatcopyKernels, omatcopy_kernels);

// The front by itself, which every thread of the threaded transposition calls through a slot of
// its own precision's.
ZOR_IN_EACH_VARIANT(template <class T> OmatcopyFront<T> zor_trans_omatcopy2_front)
template <class T>
inline constinit ServDispatchSlot<OmatcopyFront<T>> zor_trans_omatcopy2_front_dispatch{
    ZOR_SIX_TARGETS(zor_trans_omatcopy2_front<T>)};

// Unit strides. Spread over a team when both sides exceed 16 and the matrix holds more than
// 32 KiB; on the calling thread otherwise.
template <class T>
void zor_trans_omatcopy2(char ordering, char trans, std::size_t rows, std::size_t cols,
                         Complex<T> alpha, const Complex<T>* a, std::size_t lda, Complex<T>* b,
                         std::size_t ldb);

// One parallel region in which each thread hands the front a disjoint block of the output.
template <class T>
OmatcopyFront<T> zor_trans_zor_omatcopy2_par;

// The rows and columns of one thread's part.
struct OmatcopyPart {
  std::size_t row;
  std::size_t col;
  std::size_t rows;
  std::size_t cols;
};
// Thread `thread` of `team` threads; false for a letter that is not understood.
bool zor_trans_omatcopy2_part(char ordering, char trans, std::size_t rows, std::size_t cols,
                              int team, int thread, OmatcopyPart* part);

// The entries, timed and described in verbose mode.
void ZOR_ZOMATCOPY(char ordering, char trans, std::size_t rows, std::size_t cols,
                   Complex<double> alpha, const Complex<double>* a, std::size_t lda,
                   Complex<double>* b, std::size_t ldb);
void ZOR_COMATCOPY(char ordering, char trans, std::size_t rows, std::size_t cols,
                   Complex<float> alpha, const Complex<float>* a, std::size_t lda,
                   Complex<float>* b, std::size_t ldb);

}  // namespace zor::transpose
