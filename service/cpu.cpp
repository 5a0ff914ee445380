#include "service/cpu.h"

#include "service/environment.h"
#include "service/lock.h"
#include "service/messages.h"

namespace zor {
namespace {

using Raw = ServCpuRawCode;

const Processor& processor() {
  static constinit Once<Processor> once;
  const Processor& detected = once.get([] {
    const Setting<30> cap("ZOR_ENABLE_INSTRUCTIONS");
    const Setting<128> branch("ZOR_CBWR");
    return zor_serv_cpu_detect(zor_serv_cpu_facts(), cap.text(), branch.text());
  });
  if (detected.raw_code == Raw::below_minimum) [[unlikely]] {
    zor_serv_print_message(Message::below_minimum_requirements);
    zor_serv_print_message(Message::sse3_required);
    zor_serv_fatal_exit(1);
  }
  return detected;
}

bool has_avx512_level(Raw level) {
  return processor().raw_code >= level && processor().raw_code <= Raw::avx512_e4;
}

ServCacheTable choose_cache_table() {
  if (processor().branch.code == Branch::off) return read_cache_table();
  if (processor().type >= ServCpuType::sse4_2) return {3, 32768, 262144, 4194304, 0};
  return {2, 32768, 262144, 0, 0};
}

}  // namespace

ServCpuType zor_serv_cpu_type() { return processor().type; }

ServCpuRawCode zor_serv_cpu_raw_code() { return processor().raw_code; }

ServCbwrBranch zor_serv_cbwr_get() { return processor().branch; }

Branch zor_serv_cbwr_native() { return processor().native_branch; }

bool zor_serv_cpu_vendor_test() {
  const ServCbwrBranch branch = processor().branch;
  return branch.is_fixed() ? branch.code != Branch::compatible : zor_serv_cpu_is_vendor();
}

bool zor_serv_cpu_has_sse41() {
  const ServCbwrBranch branch = processor().branch;
  return branch.is_fixed() ? branch.code >= Branch::sse4_1 : zor_serv_cpu_has_sse41_native();
}

bool zor_serv_cpu_has_fma4() {
  return !processor().branch.is_fixed() && zor_serv_cpu_facts().amd && zor_serv_cpu_facts().fma4;
}

bool zor_serv_cpu_is_avx512_e1() {
  const ServCbwrBranch branch = processor().branch;
  return has_avx512_level(Raw::avx512_e1) &&
         (!branch.is_fixed() || branch.code == Branch::avx512_e1);
}

bool zor_serv_cpu_has_sse41_native() { return zor_serv_cpu_facts().sse4_1; }

bool zor_serv_cpu_is_avx512_e2() { return has_avx512_level(Raw::avx512_e2); }

bool zor_serv_cpu_is_avx512_e3() { return has_avx512_level(Raw::avx512_e3); }

bool zor_serv_cpu_is_avx512_e4() { return has_avx512_level(Raw::avx512_e4); }

bool zor_serv_cpu_is_avx2_e1() { return processor().raw_code == Raw::avx2_e1; }

bool zor_serv_cpu_has_f16c() {
  const Raw raw = processor().raw_code;
  return raw >= Raw::avx2 || (raw == Raw::avx && zor_serv_cpu_facts().f16c);
}

const ServCacheTable& zor_serv_cache_sizes() {
  static constinit Once<ServCacheTable> table;
  return table.get(choose_cache_table);
}

std::int64_t zor_serv_cache_size(int level) {
  const ServCacheTable& table = zor_serv_cache_sizes();
  const auto levels = static_cast<int>(table[0]);
  if (level < 0 || level > levels) return -1;
  return table[level == 0 ? levels : level];
}

}  // namespace zor
