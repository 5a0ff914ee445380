// Settings are read once in a process, so the tests of a setting's effect run in a process of their
// own. The parsers that can be called again are tested directly.
#include <gtest/gtest.h>
#include <omp.h>

#include <string>

#include "service/cpu.h"
#include "service/dispatch.h"
#include "service/memory.h"
#include "service/memory_backend.h"
#include "service/thread_settings.h"
#include "service/threads.h"
#include "service/verbose.h"
#include "tests/support/fresh_process.h"
#include "tests/support/system.h"

namespace zor::test {
namespace {

// Sets a variable for the length of a scope.
class Variable {
 public:
  // Only the pointer to the name is kept, so the name has to outlive the scope; the tests pass
  // literals. A null value is handed on as it is and leaves the variable unset. The destructor
  // passes null too, so a value from before the scope is not put back.
  Variable(const char* name, const char* value) : name_(name) { set_environment(name, value); }
  ~Variable() { set_environment(name_, nullptr); }
  Variable(const Variable&) = delete;
  Variable& operator=(const Variable&) = delete;

 private:
  const char* name_;
};

// The cases hold only c_str() pointers, so this string must live as long as the tests run. Its 300
// digits are expected to count as no setting at all, giving 0, whereas the 20 digits of another
// case are read and held at 2147483647.
const std::string too_long(300, '4');

enum Domain { all, blas, fft, tarn, kestrel };

struct DomainCase {
  const char* num_threads;     // ZOR_NUM_THREADS, or null
  // Spaces, commas, semicolons and colons separate entries, and a name with no readable number
  // counts as 1. Names are matched by case. A closing quote cuts a name off from its number, so
  // "ZOR_DOMAIN_BLAS"2 gives 1, and a list that begins with =4 yields nothing, not even from the
  // valid entry behind it.
  const char* domain_threads;  // ZOR_DOMAIN_NUM_THREADS
  // Indexed in the order all, blas, fft, tarn, kestrel; 0 means that the domain has no count of
  // its own.
  int counts[thread_domain_count];
};

class DomainCounts : public testing::TestWithParam<DomainCase> {};

// ZOR_NUM_THREADS competes with ZOR_DOMAIN_ALL for the first count: 4 wins over 8, and 0 gives way
// to 8, but "four" and "-4" become 1 and still win. Within the list an entry of 0 does not settle
// a domain, so BLAS=0 followed by BLAS=5 gives 5, while 3 followed by 5 stays 3.
TEST_P(DomainCounts, TakeEachDomainsFirstPositiveEntry) {
  const DomainCase& c = GetParam();
  const Variable num_threads("ZOR_NUM_THREADS", c.num_threads);
  const Variable domain_threads("ZOR_DOMAIN_NUM_THREADS", c.domain_threads);
  const ServThreadSettings settings = zor_serv_read_environment();
  for (int domain = 0; domain < thread_domain_count; ++domain) {
    EXPECT_EQ(settings.domain_threads[domain], c.counts[domain]) << "domain " << domain;
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Lists, DomainCounts, testing::Values(
    DomainCase{"4", "ZOR_DOMAIN_ALL=8, ZOR_DOMAIN_BLAS=2", {4, 2, 0, 0, 0}},
    DomainCase{nullptr, "ZOR_DOMAIN_ALL=8;ZOR_DOMAIN_FFT 3:ZOR_DOMAIN_TARN==5", {8, 0, 3, 5, 0}},
    DomainCase{"0", "ZOR_DOMAIN_ALL=8", {8, 0, 0, 0, 0}},
    DomainCase{"four", "ZOR_DOMAIN_ALL=8", {1, 0, 0, 0, 0}},
    DomainCase{"-4", nullptr, {1, 0, 0, 0, 0}},
    DomainCase{too_long.c_str(), too_long.c_str(), {0, 0, 0, 0, 0}},
    DomainCase{"99999999999999999999", "ZOR_DOMAIN_KESTREL=99999999999999999999", {2147483647, 0, 0, 0, 2147483647}},
    DomainCase{nullptr, "ZOR_DOMAIN_FFT", {0, 0, 1, 0, 0}},
    DomainCase{nullptr, "ZOR_DOMAIN_FFT=", {0, 0, 1, 0, 0}},
    DomainCase{nullptr, "ZOR_DOMAIN_FFT=x2", {0, 0, 1, 0, 0}},
    DomainCase{nullptr, "ZOR_DOMAIN_BLAS=3,ZOR_DOMAIN_BLAS=5", {0, 3, 0, 0, 0}},
    DomainCase{nullptr, "ZOR_DOMAIN_BLAS=0,ZOR_DOMAIN_BLAS=5", {0, 5, 0, 0, 0}},
    DomainCase{nullptr, "zor_domain_blas=3", {0, 0, 0, 0, 0}},
    DomainCase{nullptr, "=4,ZOR_DOMAIN_BLAS=3", {0, 0, 0, 0, 0}},
    DomainCase{nullptr, "\"ZOR_DOMAIN_BLAS\"2 'ZOR_DOMAIN_FFT'=3", {0, 1, 1, 0, 0}},
    DomainCase{nullptr, " ,;:\"' ", {0, 0, 0, 0, 0}},
    DomainCase{nullptr, "ZOR_DOMAIN_BLAS=2,", {0, 2, 0, 0, 0}},
    DomainCase{nullptr, "ZOR_DOMAIN_BLAS=2 =", {0, 2, 0, 0, 0}},
    DomainCase{nullptr, "\x01\xff=\x7f", {0, 0, 0, 0, 0}}));
// clang-format on

struct Field {
  const char* variable;
  const char* value;
  int expected;
};

// These readers bring fields of different meaning to one int signature, so that a single table can
// test them all; a flag reads as 0 or 1.
int dynamic_of(const ServThreadSettings& settings) { return settings.dynamic; }
int stripes_of(const ServThreadSettings& settings) { return settings.stripes; }
int ranks_of(const ServThreadSettings& settings) { return settings.ranks_per_node; }
int level_of(const ServThreadSettings& settings) { return settings.mpi_thread_level; }
int omp_of(const ServThreadSettings& settings) { return settings.omp_num_threads_set; }

// ZOR_DYNAMIC is switched off only by "false" or "FALSE", with spaces and quotes around it
// ignored; "False", "0" and an empty value leave it on. For the stripes 0 is a valid count, so -1
// marks an unset or malformed one. A pin mapping gives the number before its colon, which makes
// "4" alone 0, and a thread level outside 0 to 3 becomes 0.
TEST(ThreadSettings, ReadEveryValueAsItsRuleSays) {
  using Reader = int (*)(const ServThreadSettings&);
  const struct {
    Reader read;
    Field field;
  } cases[] = {
      {dynamic_of, {"ZOR_DYNAMIC", "FALSE", 0}},
      {dynamic_of, {"ZOR_DYNAMIC", " \"false\" ", 0}},
      {dynamic_of, {"ZOR_DYNAMIC", "'false", 0}},
      {dynamic_of, {"ZOR_DYNAMIC", "False", 1}},
      {dynamic_of, {"ZOR_DYNAMIC", "0", 1}},
      {dynamic_of, {"ZOR_DYNAMIC", "", 1}},
      {dynamic_of, {"ZOR_DYNAMIC", nullptr, 1}},
      {stripes_of, {"ZOR_NUM_STRIPES", "0", 0}},
      {stripes_of, {"ZOR_NUM_STRIPES", "12", 12}},
      {stripes_of, {"ZOR_NUM_STRIPES", "1 2", -1}},
      {stripes_of, {"ZOR_NUM_STRIPES", nullptr, -1}},
      {omp_of, {"OMP_NUM_THREADS", "4,2", 1}},
      {omp_of, {"OMP_NUM_THREADS", "0", 0}},
      {omp_of, {"OMP_NUM_THREADS", nullptr, 0}},
      {ranks_of, {"ZOR_MPI_PPN", " +6", 6}},
      {ranks_of, {"ZOR_MPI_PPN", "6x", 0}},
      {ranks_of, {"ZOR_MPI_PPN", "0", 0}},
      {ranks_of, {"X_MPI_PIN_MAPPING", "4:0 0,1 4", 4}},
      {ranks_of, {"X_MPI_PIN_MAPPING", "4", 0}},
      {ranks_of, {"MPI_LOCALNRANKS", "99999999999999999999", 2147483647}},
      {level_of, {"X_MPI_THREAD_LEVEL", "3", 3}},
      {level_of, {"X_MPI_THREAD_LEVEL", "4", 0}},
      {level_of, {"X_MPI_THREAD_LEVEL", "-1", 0}},
  };
  for (const auto& [read, field] : cases) {
    // The variable is cleared at the end of each round. Several rows use different variables that
    // all feed ranks_per_node, and one left over could decide the result of a later row.
    const Variable variable(field.variable, field.value);
    EXPECT_EQ(read(zor_serv_read_environment()), field.expected)
        << field.variable << "=" << (field.value ? field.value : "(unset)");
  }
}

// A malformed or zero value passes the question on to the next variable. Here "2 ranks" and "0"
// are passed over and the mapping gives 3; a result of 2 would mean that trailing text is
// tolerated, and 5 that the order is wrong.
TEST(ThreadSettings, FallThroughTheRankVariablesInOrder) {
  const Variable malformed("ZOR_MPI_PPN", "2 ranks");
  const Variable zero("X_MPI_NUMBER_OF_MPI_PROCESSES_PER_NODE", "0");
  const Variable mapping("X_MPI_PIN_MAPPING", "3:0 0");
  const Variable later("OMPI_COMM_WORLD_LOCAL_SIZE", "5");
  EXPECT_EQ(zor_serv_read_environment().ranks_per_node, 3);
}

TEST(TeamSize, FollowsTheDomainTheDynamicRuleAndTheRanks) {
  ServThreadSettings settings;
  // With 16 cores and 4 ranks the share is 16 / 4 = 4.
  settings.topology = {.packages = 1, .cores = 16};
  settings.ranks_per_node = 4;
  settings.mpi_thread_level = 3;
  // An MPI rank with no count of its own takes its share of the node's cores.
  EXPECT_EQ(max_team_size(settings, ServThreadDomain::all, true, 16), 4);
  // Without dynamic adjustment neither the ranks nor the cores count, and the last argument comes
  // back whole.
  EXPECT_EQ(max_team_size(settings, ServThreadDomain::all, false, 16), 16);
  // At thread level 0 a rank gets a single thread, however many cores its share would hold.
  settings.mpi_thread_level = 0;
  EXPECT_EQ(max_team_size(settings, ServThreadDomain::all, true, 16), 1);
  // Once OMP_NUM_THREADS is set the rank rules no longer apply, even at level 0. Only the cores
  // still bound the team, so 32 is cut to 16.
  settings.omp_num_threads_set = true;
  EXPECT_EQ(max_team_size(settings, ServThreadDomain::all, true, 16), 16);
  EXPECT_EQ(max_team_size(settings, ServThreadDomain::all, true, 32), 16);

  // Starting from fresh settings drops the ranks and the OpenMP flag, which would otherwise affect
  // the dynamic check at the end.
  settings = {};
  settings.topology = {.packages = 2, .cores = 8};
  // blas has its own 2, while fft has none and falls back to the 4 of the first entry.
  settings.domain_threads = {4, 2, 0, 0, 0};
  EXPECT_EQ(max_team_size(settings, ServThreadDomain::blas, false, 12), 2);
  EXPECT_EQ(max_team_size(settings, ServThreadDomain::fft, false, 12), 4);
  // A configured count replaces the last argument, even a smaller one: 12 is returned although 3
  // is passed. Dynamic adjustment then cuts 12 to the 8 in cores, which is not multiplied by the 2
  // packages.
  settings.domain_threads = {12, 0, 0, 0, 0};
  EXPECT_EQ(max_team_size(settings, ServThreadDomain::fft, false, 3), 12);
  EXPECT_EQ(max_team_size(settings, ServThreadDomain::fft, true, 3), 8);
}

TEST(ThreadSettings, TakeEffectOnceInTheirProcess) {
  in_fresh_process({{"ZOR_NUM_THREADS", "3"},
                    {"ZOR_DOMAIN_NUM_THREADS", "ZOR_DOMAIN_BLAS=2"},
                    {"ZOR_DYNAMIC", "false"}},
                   [] {
                     EXPECT_FALSE(zor_serv_get_dynamic());
                     EXPECT_EQ(zor_serv_get_max_threads(), 3);
                     EXPECT_EQ(zor_serv_domain_get_max_threads(ServThreadDomain::blas), 2);
                     EXPECT_EQ(zor_serv_domain_get_max_threads(ServThreadDomain::fft), 3);
                     // A thread's own maximum overrides every domain, and only for that thread.
                     {
                       // The limit ends with this block, after which the configured 2 must show
                       // again.
                       const ThreadLimit limit(5);
                       EXPECT_EQ(zor_serv_domain_get_max_threads(ServThreadDomain::blas), 5);
                     }
                     EXPECT_EQ(zor_serv_domain_get_max_threads(ServThreadDomain::blas), 2);
                     // The settings were already read by the calls above, so a change of the
                     // environment comes too late and the maximum stays 3.
                     set_environment("ZOR_NUM_THREADS", "7");
                     EXPECT_EQ(zor_serv_get_max_threads(), 3);
                   });
}

// OMP_THREAD_LIMIT bounds every team together, the nested ones too; a runtime may warn on standard
// error at a team that it cannot form.
TEST(ThreadSettings, AskNoTeamPastTheThreadLimit) {
  in_fresh_process({{"OMP_THREAD_LIMIT", "6"}, {"ZOR_NUM_THREADS", "8"}, {"ZOR_DYNAMIC", "false"}},
                   [] {
                     EXPECT_EQ(zor_serv_get_max_threads(), 6);
                     {
                       // A thread's own maximum is bounded as well: 8 is cut to 6.
                       const ThreadLimit limit(8);
                       EXPECT_EQ(zor_serv_get_max_threads(), 6);
                     }
                     // Two active levels let a region inside the parallel one have a team of its
                     // own.
                     omp_set_max_active_levels(2);
                     int nested[2] = {};
#pragma omp parallel num_threads(2)
                     // Two outer threads share the limit of 6, so each may ask for 6 / 2 = 3. Each
                     // thread writes only its own element, and one that never ran would leave a 0
                     // that fails the check.
                     nested[omp_get_thread_num()] = zor_serv_get_max_threads();
                     EXPECT_EQ(nested[0], 3);
                     EXPECT_EQ(nested[1], 3);
                   });
}

TEST(ThreadSettings, AreOverriddenByTheCallerBeforeTheirFirstUse) {
  in_fresh_process({{"ZOR_DYNAMIC", "TRUE"}}, [] {
    // This has to come before any call that reads the settings; the later first read must not
    // bring back the TRUE of the environment.
    zor_serv_set_dynamic(false);
    EXPECT_FALSE(zor_serv_get_dynamic());
  });
}

TEST(ProcessorSettings, FixTheTypeAndTheVariant) {
  // Asked outside the fresh processes, where the settings below do not apply, to learn whether the
  // AVX cases can run on this machine.
  const bool has_avx = zor_serv_cpu_type() >= ServCpuType::avx;
  in_fresh_process({{"ZOR_CBWR", "COMPATIBLE"}}, [] {
    EXPECT_EQ(zor_serv_cpu_type(), ServCpuType::sse2);
    EXPECT_EQ(zor_serv_variant(), Variant::v6c);
    EXPECT_EQ(zor_serv_processor_variant(), Variant::v6);
    EXPECT_FALSE(zor_serv_cpu_vendor_test());
    // The sizes that blocking sees are fixed under any branch.
    EXPECT_EQ(zor_serv_cache_size(0), 262144);
    // Index 3 has no size, which is reported as -1 and not as 0.
    EXPECT_EQ(zor_serv_cache_size(3), -1);
  });
  if (!has_avx) return;
  in_fresh_process({{"ZOR_ENABLE_INSTRUCTIONS", "AVX"}}, [] {
    EXPECT_EQ(zor_serv_cpu_type(), ServCpuType::avx);
    EXPECT_EQ(zor_serv_variant(), Variant::v3);
  });
  // The value is read as a branch and a strict flag; the flag does not change the variant, which
  // is v3 as for plain AVX above.
  in_fresh_process({{"ZOR_CBWR", "AVX,STRICT"}}, [] {
    EXPECT_EQ(zor_serv_cbwr_get(), (ServCbwrBranch{Branch::avx, true}));
    EXPECT_EQ(zor_serv_variant(), Variant::v3);
  });
}

TEST(MemorySettings, SwitchTheCacheOffForAnyShortValue) {
  in_fresh_process({{"ZOR_DISABLE_FAST_MM", "no"}}, [] {
    EXPECT_TRUE(zor_serv_fast_mm_disabled());
    // With the cache off, allocation must still hand out a block and take it back.
    void* buffer = zor_serv_allocate(100);
    ASSERT_NE(buffer, nullptr);
    zor_serv_deallocate(buffer);
  });
  // A value of 32 characters is ignored as if unset, so the cache stays on.
  const std::string long_value(32, 'x');
  in_fresh_process({{"ZOR_DISABLE_FAST_MM", long_value.c_str()}},
                   [] { EXPECT_FALSE(zor_serv_fast_mm_disabled()); });
}

TEST(VerboseSetting, AcceptsOnlyTheThreeModes) {
  const struct {
    const char* value;
    int mode;
  } cases[] = {{"1", 1}, {"2", 2}, {"0", 0}, {"3", 0}, {"-1", 0}, {"1x", 0}, {"on", 0}};
  for (const auto& [value, mode] : cases) {
    // The mode is read once in a process, so each value needs a process of its own.
    in_fresh_process({{"ZOR_VERBOSE", value}},
                     [mode] { EXPECT_EQ(zor_serv_verbose_mode(), mode); });
  }
}

// Whatever the variables hold, the library works.
TEST(Settings, SurviveGarbageInEveryVariable) {
  // Control and non-ASCII bytes are mixed with the separators and quotes that the list parsers
  // split on.
  const std::string binary = "\x01\x7f\xff,=;:'\" ";
  // This is too large for any integer type and longer than the 300 digits that the thread settings
  // ignore.
  const std::string huge(4000, '9');
  for (const std::string& garbage : {binary, huge, std::string("-99999999999999999999")}) {
    const char* value = garbage.c_str();
    in_fresh_process({{"ZOR_ENABLE_INSTRUCTIONS", value},
                      {"ZOR_CBWR", value},
                      {"ZOR_NUM_THREADS", value},
                      {"ZOR_DOMAIN_NUM_THREADS", value},
                      {"ZOR_DYNAMIC", value},
                      {"ZOR_NUM_STRIPES", value},
                      {"ZOR_MPI_PPN", value},
                      {"X_MPI_PIN_MAPPING", value},
                      {"X_MPI_THREAD_LEVEL", value},
                      {"ZOR_DISABLE_FAST_MM", value},
                      {"ZOR_FAST_MEMORY_LIMIT", value},
                      {"ZOR_VERBOSE", value},
                      {"ZOR_VERBOSE_OUTPUT_FILE", value}},
                     [] {
                       EXPECT_GE(zor_serv_get_max_threads(), 1);
                       EXPECT_GE(zor_serv_domain_get_max_threads(ServThreadDomain::kestrel), 1);
                       EXPECT_GE(static_cast<int>(zor_serv_cpu_type()), 2);
                       EXPECT_EQ(zor_serv_verbose_mode(), 0);
                       // Each block goes back through the partner of the function that gave it
                       // out.
                       zor_serv_deallocate(zor_serv_allocate(1000));
                       zor_serv_free(zor_serv_malloc(1000));
                     });
  }
}

}  // namespace
}  // namespace zor::test
