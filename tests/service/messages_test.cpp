#include "service/messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "service/bounded.h"
#include "service/parameter_error.h"
#include "service/version.h"
#include "tests/support/fresh_process.h"

namespace zor::test {
namespace {

TEST(Messages, PrintTheirTextWithArgumentsAndALineEnd) {
  EXPECT_EQ(output_of([] { zor_serv_print_message(Message::empty_line); }), "\n");
  EXPECT_EQ(output_of([] { zor_serv_print_message(Message::incorrect_parameter, 3, "DGEMM"); }),
            "Brask ZOR ERROR: Parameter 3 was incorrect on entry to DGEMM.\n");
  EXPECT_STREQ(zor_serv_message_text(Message::empty_line), "");
  EXPECT_STREQ(zor_serv_message_text(Message::dft_incorrect_status),
               "Brask ZOR ZORE ERROR: Incorrect status");
  const std::string long_text(600, 'x');
  EXPECT_EQ(output_of([&] { zor_serv_print("%s", long_text.c_str()); }), long_text.substr(0, 511));
}

// A translation replaces a text only where it takes the same arguments in the same order.
TEST(Messages, TakeOnlyTranslationsWithTheOriginalsConversions) {
  const char* original = "Parameter %d was incorrect on entry to %s.";
  EXPECT_TRUE(has_same_conversions("Le paramètre %d de %s est faux.", original));
  EXPECT_TRUE(has_same_conversions("100%% sure: %d, %s", original));
  EXPECT_FALSE(has_same_conversions("Routine %s, parameter %d", original));
  EXPECT_FALSE(has_same_conversions("Parameter %d of %s%n", original));
  EXPECT_FALSE(has_same_conversions("Parameter %d", original));
  EXPECT_FALSE(has_same_conversions("Parameter %-99d of %s", original));
  EXPECT_FALSE(has_same_conversions("%", original));
  EXPECT_TRUE(has_same_conversions("", ""));
}

// Lines printed from several threads at once stay whole.
TEST(Messages, KeepConcurrentLinesApart) {
  const std::string output = output_of([] {
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 8; ++thread) {
      threads.emplace_back([thread] {
        for (int line = 0; line < 50; ++line) {
          zor_serv_print_message(Message::incorrect_parameter, thread, "ROUTINE");
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
  });
  std::size_t lines = 0;
  for (std::size_t start = 0; start < output.size(); ++lines) {
    const std::size_t end = output.find('\n', start);
    const std::string line = output.substr(start, end - start);
    EXPECT_EQ(line.rfind("Brask ZOR ERROR: Parameter ", 0), 0u) << line;
    EXPECT_TRUE(line.ends_with(" was incorrect on entry to ROUTINE.")) << line;
    start = end + 1;
  }
  EXPECT_EQ(lines, 400u);
}

TEST(ParameterErrors, PrintAnEmptyLineAndTheMessageForTheirValue) {
  const struct {
    int info;
    const char* text;
  } cases[] = {
      {3, "Brask ZOR ERROR: Parameter 3 was incorrect on entry to DGEMM ."},
      {1000, "Brask ZOR INTERNAL ERROR: Insufficient workspace available in function DGEMM ."},
      {1001, "Brask ZOR ERROR: Incompatible optional parameters on entry to DGEMM ."},
      {1102, "Brask ZOR INTERNAL ERROR: Not enough work memory in function DGEMM "},
      {1225, "Brask ZOR INTERNAL ERROR: Issue accessing coprocessor DGEMM ."},
      {0, "Brask ZOR INTERNAL ERROR: Condition 0 detected in function DGEMM ."},
      {-5, "Brask ZOR INTERNAL ERROR: Condition 5 detected in function DGEMM ."},
  };
  for (const auto& [info, text] : cases) {
    EXPECT_EQ(output_of([info] { zor_serv_xerbla("DGEMM ", info); }),
              "\n" + std::string(text) + "\n");
  }
  // Names are cut at 20 characters.
  EXPECT_EQ(output_of([] { zor_serv_xerbla("ABCDEFGHIJKLMNOPQRSTUVWXY", 1); }),
            "\nBrask ZOR ERROR: Parameter 1 was incorrect on entry to ABCDEFGHIJKLMNOPQRST.\n");
  EXPECT_EQ(output_of([] { zor_serv_cblas_xerbla("cblas_dgemm", 2); }),
            "\nBrask ZOR ERROR: Parameter 2 was incorrect on entry to cblas_dgemm.\n");
  EXPECT_EQ(output_of([] { zor_serv_cblas_xerbla(nullptr, 2); }), "");
}

void silent(std::string_view, int) {}

TEST(ParameterErrors, PassThroughTheFirstHandlerInstalled) {
  in_fresh_process({}, [] {
    zor_serv_xerbla_set_hook(silent);
    zor_serv_xerbla_set_hook(zor_serv_xerbla_hook);
    EXPECT_EQ(output_of([] { zor_serv_xerbla("DGEMM ", 3); }), "");
  });
}

TEST(ParameterErrors, CompareOptionLettersInEitherCase) {
  EXPECT_TRUE(zor_serv_lsame("n", "N"));
  EXPECT_TRUE(zor_serv_lsame("Transposed", "t"));
  EXPECT_FALSE(zor_serv_lsame("N", "T"));
  EXPECT_FALSE(zor_serv_lsame(nullptr, "N"));
  EXPECT_FALSE(zor_serv_lsame("[", "{"));
  EXPECT_TRUE(zor_serv_check_alloc(nullptr));
  EXPECT_FALSE(zor_serv_check_alloc(""));
}

using Status = BoundsStatus;

TEST(BoundedCopies, CheckTheirSizesAndLeaveTheDestinationDefined) {
  char to[8] = "abcdefg";
  const char from[] = "12345678";
  EXPECT_EQ(zor_serv_memcpy_s(to, 4, from, 8), Status::too_long);
  EXPECT_STREQ(to, "abcdefg");
  EXPECT_EQ(zor_serv_memcpy_s_env(to, 4, from, 8), Status::too_long);
  EXPECT_EQ(std::memcmp(to, "\0\0\0\0efg", 8), 0);
  EXPECT_EQ(zor_serv_memcpy_s(to, 8, to, 8), Status::ok);

  char overlapping[12] = "0123456789";
  EXPECT_EQ(zor_serv_memcpy_s(overlapping + 2, 8, overlapping, 8), Status::overlap);
  EXPECT_EQ(zor_serv_memmove_s(overlapping + 2, 8, overlapping, 8), Status::ok);
  EXPECT_STREQ(overlapping, "0101234567");
  EXPECT_EQ(zor_serv_memmove_s(to, 0x10000001, from, 1), Status::too_long);
  EXPECT_EQ(zor_serv_memcpy_s(nullptr, 4, from, 1), Status::null_pointer);
}

TEST(BoundedStrings, CopyAppendAndMeasureWithinTheirRoom) {
  char to[8] = "zzzzzzz";
  EXPECT_EQ(zor_serv_strncpy_s(to, 4, "abcdef", 10), Status::no_space);
  EXPECT_EQ(to[0], '\0');
  EXPECT_EQ(zor_serv_strncpy_s(to, 7, "abcdef", 10), Status::ok);
  EXPECT_STREQ(to, "abcdef");
  EXPECT_EQ(zor_serv_strncpy_s(to, 4, "abcdef", 3), Status::ok);
  EXPECT_STREQ(to, "abc");
  EXPECT_EQ(zor_serv_strncpy_s(to, 4097, "abcdef", 3), Status::too_long);
  EXPECT_STREQ(to, "abc");
  EXPECT_EQ(zor_serv_strncpy_s(to, 4, "abcdef", 0), Status::zero_length);
  EXPECT_EQ(to[0], '\0');

  char joined[8] = "abc";
  EXPECT_EQ(zor_serv_strncat_s(joined, 6, "de", 10), Status::ok);
  EXPECT_STREQ(joined, "abcde");
  std::strcpy(joined, "abc");
  EXPECT_EQ(zor_serv_strncat_s(joined, 5, "de", 10), Status::no_space);
  EXPECT_EQ(joined[0], '\0');
  char unterminated[4] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(zor_serv_strncat_s(unterminated, 4, "x", 1), Status::unterminated);

  const std::string long_text(600, 'x');
  EXPECT_EQ(zor_serv_strnlen_s(nullptr, 10), 0u);
  EXPECT_EQ(zor_serv_strnlen_s(long_text.c_str(), 512), 512u);
  EXPECT_EQ(zor_serv_strnlen_s(long_text.c_str(), 5000), 0u);
}

TEST(Formatting, CutsItsTextAndSaysSo) {
  char text[8];
  EXPECT_EQ(zor_serv_snprintf(text, sizeof text, "%s", "0123456789"), -1);
  EXPECT_STREQ(text, "0123456");
  EXPECT_EQ(zor_serv_snprintf(text, sizeof text, "%d", 42), 2);

  TextBuilder<6> builder;
  builder.append("%s", "abcdefg");
  builder.append("%s", "more");
  EXPECT_STREQ(builder.c_str(), "abcde");
}

TEST(Version, NamesTheLibraryAndTheWordSize) {
  char text[200];
  zor_serv_version_string(text, sizeof text);
  EXPECT_EQ(std::string(text).rfind(
                "Brask(R) Tessel Zorlib Version 2023.2-Product Build 20230613 for ", 0),
            0u);
  EXPECT_TRUE(std::string(text).ends_with(sizeof(void*) == 4 ? "32-bit applications"
                                                             : "64-bit applications"));
  char cut[10] = "unchanged";
  zor_serv_version_string(cut, 0);
  EXPECT_STREQ(cut, "unchanged");
  zor_serv_version_string(cut, sizeof cut);
  EXPECT_STREQ(cut, "Brask(R) ");
}

}  // namespace
}  // namespace zor::test
