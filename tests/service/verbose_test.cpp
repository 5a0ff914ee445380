/*
 * Checks the text that verbose mode writes: a banner once, then a line for each call with its
 * time, settings and thread counts. Each test prints in a fresh process, as the mode and the
 * output file come from the environment. The text is then read back from the file or captured by
 * output_of.
 */
#include "service/verbose.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/fresh_process.h"

namespace zor::test {
namespace {

// A file that cannot be opened gives an empty string.
std::string contents_of(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The search resumes one character on, so overlapping matches count too.
int count_of(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

TEST(Verbose, PrintsTheBannerOnceAndThenALineForEachCall) {
  const std::string path = testing::TempDir() + "zor_verbose_lines.txt";
  // Removes what an earlier run may have left, which would upset the counts.
  std::remove(path.c_str());
  in_fresh_process({{"ZOR_VERBOSE", "1"},
                    {"ZOR_VERBOSE_OUTPUT_FILE", path.c_str()},
                    {"ZOR_DYNAMIC", "FALSE"},
                    {"ZOR_NUM_THREADS", "4"},
                    {"ZOR_DOMAIN_NUM_THREADS", "ZOR_DOMAIN_BLAS=2"}},
                   [&] {
                     std::vector<std::thread> threads;
                     for (int thread = 0; thread < 8; ++thread) {
                       threads.emplace_back([] { zor_serv_verbose_print("CALL(1)", 0.5); });
                     }
                     // All eight threads must be done before the next call, or LAST might not be
                     // the final line.
                     for (std::thread& thread : threads) thread.join();
                     zor_serv_verbose_print("LAST(2)", 2.5);
                   });
  const std::string text = contents_of(path);
  std::remove(path.c_str());
  // Searching backwards from position 0 matches only at the very start.
  EXPECT_EQ(text.rfind("ZOR_VERBOSE ZORcore 2023.0 Update 2 Product build 20230613 for ", 0), 0u)
      << text;
  EXPECT_EQ(count_of(text, "ZORcore"), 1);
  EXPECT_EQ(count_of(text, " brask_thread\n"), 1);
  // The whole line is matched with its end, so lines mixed up by concurrent threads would not
  // count.
  EXPECT_EQ(
      count_of(text, "ZOR_VERBOSE CALL(1) 500.00ms CNR:OFF Dyn:0 FastMM:1 TID:0  NThr:4,BLAS:2\n"),
      8);
  EXPECT_TRUE(
      text.ends_with("ZOR_VERBOSE LAST(2) 2.50s CNR:OFF Dyn:0 FastMM:1 TID:0  NThr:4,BLAS:2\n"));
}

TEST(Verbose, WritesTimesInTheirUnits) {
  in_fresh_process({{"ZOR_VERBOSE", "1"}, {"ZOR_CBWR", "COMPATIBLE,STRICT"}}, [] {
    // This call takes the banner with it, so each capture below holds just its own line.
    zor_serv_verbose_print("FIRST", 0);
    const struct {
      double seconds;
      const char* text;
    } cases[] = {{1.0, " 1000.00ms CNR:COMPATIBLE,STRICT "},
                 {0.0005, " 500.00us CNR"},
                 {5e-7, " 500ns CNR"},
                 {-1.0, " 0.00s CNR"}};
    for (const auto& [seconds, text] : cases) {
      const std::string line = output_of([&] { zor_serv_verbose_print("CALL", seconds); });
      EXPECT_NE(line.find(text), std::string::npos) << line;
    }
  });
}

TEST(Verbose, FallsBackToStandardOutputWithAWarning) {
  in_fresh_process(
      {{"ZOR_VERBOSE", "1"}, {"ZOR_VERBOSE_OUTPUT_FILE", "/nonexistent/folder/file"}}, [] {
        const std::string output = output_of([] { zor_serv_verbose_print("CALL", 0.5); });
        EXPECT_EQ(output.rfind("ZOR_VERBOSE WARNING: Unable to open verbose output "
                               "file.\nZOR_VERBOSE ZORcore",
                               0),
                  0u)
            << output;
        EXPECT_NE(output.find("ZOR_VERBOSE CALL 500.00ms"), std::string::npos);
      });
}

}  // namespace
}  // namespace zor::test
