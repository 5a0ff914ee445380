#include "service/thread_settings.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "service/environment.h"

namespace zor {
namespace {

using Text = std::string_view;
using ThreadSetting = Setting<256>;

constexpr Text domain_names[thread_domain_count] = {
    "ZOR_DOMAIN_ALL", "ZOR_DOMAIN_BLAS", "ZOR_DOMAIN_FFT", "ZOR_DOMAIN_TARN", "ZOR_DOMAIN_KESTREL"};

int saturated(long long number) {
  return static_cast<int>(std::clamp<long long>(number, 0, INT_MAX));
}

// The value of a text of decimal digits and nothing else.
std::optional<int> number_in(Text text) {
  if (text.empty() || text.find_first_not_of("0123456789") != Text::npos) return std::nullopt;
  int number = 0;
  for (const char digit : text) number = saturated(number * 10LL + (digit - '0'));
  return number;
}

// A malformed count asks for one thread; a count of 0, like an unset one, asks for nothing.
int thread_count_in(const char* variable) {
  const ThreadSetting setting(variable);
  return setting.is_set() ? number_in(setting.text()).value_or(1) : 0;
}

void skip(Text& text, Text characters) {
  text.remove_prefix(std::min(text.find_first_not_of(characters), text.size()));
}

Text take_until(Text& text, Text characters) {
  const Text word(text.data(), std::min(text.find_first_of(characters), text.size()));
  text.remove_prefix(word.size());
  return word;
}

// A list such as "ZOR_DOMAIN_BLAS=4, ZOR_DOMAIN_FFT 2". A domain's first positive count holds.
void read_domain_counts(Text list, std::array<int, thread_domain_count>& counts) {
  constexpr Text separators = " ,;:\"'";
  for (;;) {
    skip(list, separators);
    const Text name = take_until(list, "=\"' ");
    if (name.empty()) return;
    skip(list, " =");
    const int count = number_in(take_until(list, separators)).value_or(1);
    for (int domain = 0; domain < thread_domain_count; ++domain) {
      if (name == domain_names[domain] && counts[domain] == 0) counts[domain] = count;
    }
  }
}

bool read_dynamic() {
  constexpr Text padding = " \"'";
  const ThreadSetting setting("ZOR_DYNAMIC");
  Text text = setting.text();
  skip(text, padding);
  const Text word = take_until(text, padding);
  return word != "FALSE" && word != "false";
}

int read_ranks_per_node() {
  struct Source {
    const char* variable;
    char after_count;
  };
  constexpr Source sources[] = {{"ZOR_MPI_PPN", '\0'},
                                {"X_MPI_NUMBER_OF_MPI_PROCESSES_PER_NODE", '\0'},
                                {"X_MPI_PIN_MAPPING", ':'},
                                {"OMPI_COMM_WORLD_LOCAL_SIZE", '\0'},
                                {"MPI_LOCALNRANKS", '\0'}};
  for (const Source& source : sources) {
    const ThreadSetting setting(source.variable);
    char* end;
    const int ranks = saturated(std::strtoll(setting.c_str(), &end, 10));
    if (ranks >= 1 && *end == source.after_count) return ranks;
  }
  return 0;
}

}  // namespace

ServThreadSettings zor_serv_read_environment() {
  constexpr int highest_mpi_thread_level = 3;
  ServThreadSettings settings;
  settings.domain_threads[0] = thread_count_in("ZOR_NUM_THREADS");
  settings.stripes = number_in(ThreadSetting("ZOR_NUM_STRIPES").text()).value_or(-1);
  read_domain_counts(ThreadSetting("ZOR_DOMAIN_NUM_THREADS").text(), settings.domain_threads);
  settings.dynamic = read_dynamic();
  settings.omp_num_threads_set = thread_count_in("OMP_NUM_THREADS") > 0;
  settings.ranks_per_node = read_ranks_per_node();
  const int level = number_in(ThreadSetting("X_MPI_THREAD_LEVEL").text()).value_or(0);
  settings.mpi_thread_level = level <= highest_mpi_thread_level ? level : 0;
  return settings;
}

int max_team_size(const ServThreadSettings& settings, ServThreadDomain domain, bool dynamic,
                  int omp_threads) {
  int requested = settings.domain_threads[static_cast<int>(domain)];
  if (requested == 0) requested = settings.domain_threads[0];
  const int threads = requested > 0 ? requested : omp_threads;
  if (!dynamic) return threads;

  const int cores = settings.topology.cores;
  if (settings.ranks_per_node == 0 || requested > 0 || settings.omp_num_threads_set) {
    return std::min(threads, cores);
  }
  // An MPI rank that was given no count takes its share of the node, if it may use threads at all.
  if (settings.mpi_thread_level == 0) return 1;
  return std::max(1, std::min(threads, cores / settings.ranks_per_node));
}

}  // namespace zor
