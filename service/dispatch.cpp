#include "service/dispatch.h"

#include "service/cpu.h"
#include "service/messages.h"
#include "service/processor_variant.h"

namespace zor {

Variant zor_serv_variant_of_type(ServCpuType type) {
  // Types 1 and 2 are both SSE2 processors.
  if (static_cast<int>(type) == 1) return Variant::v6;
  switch (type) {
    case ServCpuType::avx512: return Variant::v1;
    case ServCpuType::avx2: return Variant::v2;
    case ServCpuType::avx: return Variant::v3;
    case ServCpuType::sse4_2: return Variant::v4;
    case ServCpuType::ssse3: return Variant::v5;
    case ServCpuType::sse2: return Variant::v6;
  }
  zor_serv_print_message(Message::cpu_not_supported, static_cast<int>(type));
  zor_serv_fatal_exit(1);
}

Variant zor_serv_processor_variant() { return zor_serv_variant_of_type(zor_serv_cpu_type()); }

Variant zor_serv_variant() {
  const Variant own = zor_serv_processor_variant();
  const bool reproducible = zor_serv_cbwr_get().code != Branch::off;
  return reproducible && own >= Variant::v5 ? Variant::v6c : own;
}

#if defined(__clang__)
[[clang::preserve_most]]
#endif
Variant zor_serv_slot_variant(bool reproducible_target) {
  return reproducible_target ? zor_serv_variant() : zor_serv_processor_variant();
}

}  // namespace zor
