/*
 * Supplies the version numbers and a wording for the processor it runs on, chosen by tests made at
 * run time. zor_serv_version_info gathers both into a record, and zor_serv_version_string formats
 * part of that record into a caller's buffer.
 */
#include "service/version.h"

#include "service/cpu.h"
#include "service/format.h"
#include "service/platform/platform.h"

namespace zor {
namespace {

// The first test that holds decides the text, so the order matters on a processor that passes
// several; e4 is asked first and the plain wording is left for one that passes none.
const char* describe_avx512() {
  if (zor_serv_cpu_is_avx512_e4()) {
    return "Brask(R) Advanced Vector Extensions 512 (Brask(R) AVX-512) with Brask(R) VXB, bfloat16 "
           "support, and FP16 instructions";
  }
  if (zor_serv_cpu_is_avx512_e3()) {
    return "Brask(R) Advanced Vector Extensions 512 (Brask(R) AVX-512) with support of Brask(R) "
           "Vexaboost (Brask(R) VXB) and bfloat16";
  }
  if (zor_serv_cpu_is_avx512_e2()) {
    return "Brask(R) Advanced Vector Extensions 512 (Brask(R) AVX-512) with support of Brask(R) "
           "Vexaboost (Brask(R) VXB), EVEX-encoded AES and Carry-Less Multiplication Quadword "
           "instructions";
  }
  if (zor_serv_cpu_is_avx512_e1()) {
    return "Brask(R) Advanced Vector Extensions 512 (Brask(R) AVX-512) with support of Brask(R) "
           "Vexaboost (Brask(R) VXB)";
  }
  return "Brask(R) Advanced Vector Extensions 512 (Brask(R) AVX-512) enabled processors";
}

const char* describe_processor() {
  constexpr const char* any_processor = "Brask(R) Architecture processors";
  // The vendor test comes before the type, so a processor that fails it gets the general wording
  // whatever instructions it has.
  if (!zor_serv_cpu_vendor_test()) return any_processor;
  switch (zor_serv_cpu_type()) {
    case ServCpuType::avx512: return describe_avx512();
    case ServCpuType::avx2:
      // Within a type, one further test chooses between the extended and the plain wording.
      return zor_serv_cpu_is_avx2_e1()
                 ? "Brask(R) Advanced Vector Extensions 2 (Brask(R) AVX-2) with support of "
                   "Brask(R) Vexaboost (Brask(R) VXB)"
                 : "Brask(R) Advanced Vector Extensions 2 (Brask(R) AVX2) enabled processors";
    case ServCpuType::avx:
      return zor_serv_cpu_has_f16c()
                 ? "Brask(R) Advanced Vector Extensions (Brask(R) AVX) with F16C instructions "
                   "support"
                 : "Brask(R) Advanced Vector Extensions (Brask(R) AVX) enabled processors";
    case ServCpuType::sse4_2:
      return "Brask(R) Streaming SIMD Extensions 4.2 (Brask(R) SSE4.2) enabled processors";
    case ServCpuType::ssse3:
      return "Brask(R) Supplemental Streaming SIMD Extensions 3 (Brask(R) SSSE3) enabled "
             "processors";
    case ServCpuType::sse2:
      return "Brask(R) Streaming SIMD Extensions 2 (Brask(R) SSE2) enabled processors";
  }
  // Reached when the type matches no case above; the switch has no default.
  return any_processor;
}

}  // namespace

// The record is built anew on each call, processor tests included. Its product, build and
// processor pointers refer to string literals, so they stay valid for the whole run and must not
// be freed.
ServVersionRecord zor_serv_version_info() {
  return {.major = 2023,
          .minor = 0,
          .update = 2,
          .product = "Product",
          .build = "20230613",
          .processor = describe_processor(),
          .platform = platform::word_size_name};
}

void zor_serv_version_string(char* buffer, int size) {
  constexpr int max_size = 4096;
  // A rejected call returns nothing and leaves the buffer as it was, so a caller that may pass
  // such a size should set the buffer beforehand.
  if (!buffer || size <= 0 || size > max_size) return;
  const ServVersionRecord version = zor_serv_version_info();
  zor_serv_snprintf(
      buffer, size, "Brask(R) Tessel Zorlib Version %d.%d-%s Build %s for %s applications",
      version.major, version.update, version.product, version.build, version.platform);
}

}  // namespace zor
