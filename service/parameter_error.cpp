#include "service/parameter_error.h"

#include <algorithm>
#include <atomic>

#include "service/bounded.h"
#include "service/messages.h"

namespace zor {
namespace {

constinit std::atomic<ParameterErrorHandler> installed_handler{nullptr};

void zor_serv_xerbla_default(std::string_view routine, int info) {
  constexpr std::size_t max_name_length = 20;
  char name[max_name_length + 1];
  zor_serv_strncpy_s(name, sizeof name, routine.data(), std::min(routine.size(), max_name_length));

  zor_serv_print_message(Message::empty_line);
  switch (info) {
    case 1000: return zor_serv_print_message(Message::insufficient_workspace, name);
    case 1001: return zor_serv_print_message(Message::incompatible_parameters, name);
    case 1102: return zor_serv_print_message(Message::no_work_memory, name);
    case 1225: return zor_serv_print_message(Message::coprocessor_issue, name);
    default:
      if (info > 0) return zor_serv_print_message(Message::incorrect_parameter, info, name);
      return zor_serv_print_message(Message::internal_condition, -info, name);
  }
}

}  // namespace

void zor_serv_xerbla(std::string_view routine, int info) {
  const ParameterErrorHandler handler = installed_handler.load();
  (handler ? handler : zor_serv_xerbla_default)(routine, info);
}

void zor_serv_cblas_xerbla(const char* routine, int position) {
  zor_serv_xerbla_set_hook(zor_serv_xerbla_hook);
  if (routine) zor_serv_xerbla(routine, position);
}

void zor_serv_xerbla_set_hook(ParameterErrorHandler handler) {
  ParameterErrorHandler none = nullptr;
  if (!installed_handler.load()) installed_handler.compare_exchange_strong(none, handler);
}

void zor_serv_xerbla_hook(std::string_view routine, int info) {
  zor_serv_xerbla_default(routine, info);
}

bool zor_serv_lsame(const char* first, const char* second) {
  return first && second && zor_serv_lower_case(*first) == zor_serv_lower_case(*second);
}

}  // namespace zor
