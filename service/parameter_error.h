// How the BLAS and LAPACK routines report a bad argument. The routine then returns.
#pragma once

#include <string_view>

namespace zor {

// `info` is the argument's position, from 1; a value below 1 reports an internal condition. Fortran
// names are padded with blanks to six characters: "DGEMM ".
void zor_serv_xerbla(std::string_view routine, int info);
void zor_serv_cblas_xerbla(const char* routine, int position);

// Reports pass through the first handler that is installed. The exported entries install
// zor_serv_xerbla_hook, which prints as if there were none.
using ParameterErrorHandler = void (*)(std::string_view routine, int info);
void zor_serv_xerbla_set_hook(ParameterErrorHandler handler);
void zor_serv_xerbla_hook(std::string_view routine, int info);

// An option letter in lower case; any other character as it is.
constexpr char zor_serv_lower_case(char letter) {
  return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
}

// Whether two option letters are the same in either case; false when one is missing.
bool zor_serv_lsame(const char* first, const char* second);

// Whether a request for a work buffer has failed.
inline bool zor_serv_check_alloc(const void* buffer) { return buffer == nullptr; }

}  // namespace zor
