// The descriptor interface: creation, configuration, commit statuses, copy, free and texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "dft/interface/descriptor.h"
#include "dft/interface/dims.h"
#include "dft/interface/verbose_text.h"
#include "tests/support/failing_allocator.h"
#include "tests/support/fresh_process.h"

namespace zor::dft {
namespace {

using Records = std::vector<std::vector<std::int32_t>>;

// Copies all five words of each record in stored order, so that a comparison also catches records
// in the wrong order.
Records records_of(const DftDimArray& array) {
  Records records;
  for (int k = 0; k < array.count; ++k) {
    const DftDimRecord& r = array.records[k];
    records.push_back({r.n, r.step_in, r.step_out, r.word3, r.word4});
  }
  return records;
}

// A descriptor that frees itself.
class Descriptor {
 public:
  Descriptor() = default;
  // A null handle is skipped, so a test may free its descriptor itself or stop at a failed
  // creation. ZoreFreeDescriptor sets the handle it frees to null, which keeps this from freeing
  // twice.
  ~Descriptor() {
    if (handle) ZoreFreeDescriptor(&handle);
  }
  // Reaches the internal record, past the checks of ZoreSetValue and ZoreGetValue, so tests can
  // plant states such as a commit that never ran. The handle must have been created first.
  DftDescriptor* operator->() const { return dft_of(handle); }
  ZoreDescriptorHandle handle = nullptr;
};

TEST(DftInterface, CreatesTheRecordWithItsDefaults) {
  Descriptor d;
  const int lengths[] = {8, 4};
  ASSERT_EQ(ZoreCreateDescriptor(&d.handle, ZORE_DOUBLE, ZORE_COMPLEX, 2, lengths), 0);
  // The caller's lengths come slowest first and the records are kept fastest first: {8, 4} becomes
  // 4 with stride 1, then 8 with stride 4 * 1 = 4. Both sides get the same strides.
  EXPECT_EQ(records_of(d->user_dims), (Records{{4, 1, 1, 0, 0}, {8, 4, 4, 0, 0}}));
  // The batch is one record, its count in n and its two distances in the steps: one transform,
  // distances 0.
  EXPECT_EQ(records_of(d->user_batch), (Records{{1, 0, 0, 0, 0}}));
  EXPECT_EQ(records_of(d->working_dims), records_of(d->user_dims));
  EXPECT_EQ(d->commit_state, dft_uncommitted);
  EXPECT_EQ(d->tag, dft_tag);
  for (auto [parameter, expected] :
       std::vector<std::pair<int, int>>{{ZORE_FORWARD_DOMAIN, ZORE_COMPLEX},
                                        {ZORE_DIMENSION, 2},
                                        {ZORE_PRECISION, ZORE_DOUBLE},
                                        {ZORE_PLACEMENT, ZORE_INPLACE},
                                        {ZORE_COMPLEX_STORAGE, ZORE_COMPLEX_COMPLEX},
                                        {ZORE_REAL_STORAGE, ZORE_REAL_REAL},
                                        {ZORE_CONJUGATE_EVEN_STORAGE, ZORE_COMPLEX_COMPLEX},
                                        {ZORE_PACKED_FORMAT, ZORE_CCE_FORMAT},
                                        {ZORE_ORDERING, ZORE_ORDERED},
                                        {ZORE_TRANSPOSE, ZORE_NONE},
                                        {ZORE_WORKSPACE, ZORE_ALLOW},
                                        {ZORE_NUMBER_OF_USER_THREADS, 1},
                                        {ZORE_THREAD_LIMIT, 0},
                                        {ZORE_NUMBER_OF_TRANSFORMS, 1},
                                        {ZORE_COMMIT_STATUS, ZORE_UNCOMMITTED},
                                        {ZORE_DESTROY_INPUT, ZORE_AVOID}}) {
    // Starts at a value no default of 0, 1 or 2 equals, so a getter that returned 0 without
    // writing would be noticed.
    int value = -1;
    EXPECT_EQ(ZoreGetValue(d.handle, parameter, &value), 0) << parameter;
    EXPECT_EQ(value, expected) << parameter;
  }
  // Scales are read back in the descriptor's precision, hence a double here, where a
  // single-precision descriptor needs a float.
  double scale = 0;
  ASSERT_EQ(ZoreGetValue(d.handle, ZORE_BACKWARD_SCALE, &scale), 0);
  EXPECT_EQ(scale, 1.0);
  int read[2] = {};
  ASSERT_EQ(ZoreGetValue(d.handle, ZORE_LENGTHS, read), 0);
  EXPECT_EQ(std::vector<int>(read, read + 2), (std::vector<int>{8, 4}));
}

TEST(DftInterface, ConstructorsCheckTheirArguments) {
  // The handle starts as a non-null pointer to itself, so the null found after the second call
  // shows that a refused creation clears it.
  ZoreDescriptorHandle handle = reinterpret_cast<ZoreDescriptorHandle>(&handle);
  const int lengths[] = {4, 0};
  // Two statuses are told apart below: a null pointer, be it the handle's address or the lengths,
  // gives 3, while a bad rank, precision, domain or length gives 2.
  EXPECT_EQ(ZoreCreateDescriptor(nullptr, ZORE_DOUBLE, ZORE_COMPLEX, 1, 8), 3);
  EXPECT_EQ(ZoreCreateDescriptor(&handle, ZORE_DOUBLE, ZORE_COMPLEX, 0, 8), 2);
  EXPECT_EQ(handle, nullptr);
  // The rank is refused here. The array holds just two lengths, so a check that went on to read
  // eight of them would run past its end.
  EXPECT_EQ(ZoreCreateDescriptor(&handle, ZORE_DOUBLE, ZORE_COMPLEX, 8, lengths), 2);
  EXPECT_EQ(ZoreCreateDescriptor(&handle, 34, ZORE_COMPLEX, 1, 8), 2);
  EXPECT_EQ(ZoreCreateDescriptor(&handle, ZORE_DOUBLE, 31, 1, 8), 2);
  EXPECT_EQ(ZoreCreateDescriptor(&handle, ZORE_DOUBLE, ZORE_COMPLEX, 1, 0), 2);
  // Each length has to be positive: the 4 passes and the 0 after it is what refuses the call.
  EXPECT_EQ(ZoreCreateDescriptor(&handle, ZORE_DOUBLE, ZORE_COMPLEX, 2, lengths), 2);
  EXPECT_EQ(ZoreCreateDescriptor(&handle, ZORE_DOUBLE, ZORE_COMPLEX, 2, nullptr), 3);
  EXPECT_EQ(ZoreCreateDescriptor_d_md(&handle, ZORE_REAL, 1, nullptr), 3);
  EXPECT_EQ(ZoreCreateDescriptor_s_1d(&handle, ZORE_COMPLEX, -5), 2);
  EXPECT_EQ(ZoreCreateDescriptor_d_1d(&handle, 34, 16), 2);
  EXPECT_EQ(handle, nullptr);

  // Rank 1 reads the length itself, the _md forms a pointer.
  Descriptor md, one;
  const int length = 1024;
  ASSERT_EQ(ZoreCreateDescriptor_s_md(&md.handle, ZORE_REAL, 1, &length), 0);
  ASSERT_EQ(ZoreCreateDescriptor_s_1d(&one.handle, ZORE_REAL, 1024), 0);
  EXPECT_EQ(records_of(md->user_dims), records_of(one->user_dims));
  EXPECT_EQ(md->precision, dft_single);
}

TEST(DftInterface, SetsAndReadsBackEveryKindOfParameter) {
  Descriptor d;
  const int lengths[] = {8, 4};
  ASSERT_EQ(ZoreCreateDescriptor(&d.handle, ZORE_SINGLE, ZORE_REAL, 2, lengths), 0);

  // Strides come slowest first after the offset, and are kept fastest first.
  const int strides[] = {0, 8, 1};
  ASSERT_EQ(ZoreSetValue(d.handle, ZORE_INPUT_STRIDES, strides), 0);
  // Of {0, 8, 1}, the leading 0 is the offset, the 8 belongs to the slow dimension of length 8 in
  // record 1, and the 1 to the fast dimension of length 4 in record 0.
  EXPECT_EQ(d->user_dims.records[0].step_in, 1);
  EXPECT_EQ(d->user_dims.records[1].step_in, 8);
  int read[3] = {};
  ASSERT_EQ(ZoreGetValue(d.handle, ZORE_INPUT_STRIDES, read), 0);
  EXPECT_EQ(std::vector<int>(read, read + 3), (std::vector<int>{0, 8, 1}));

  // Each side keeps its own strides, and the batch record its count and distances, which the
  // method table reads back one by one.
  const int strides_out[] = {2, 5, 1};
  // A nonzero offset and strides unlike the input's make a mix-up of the two sides visible, as
  // does reading the input strides again afterwards.
  ASSERT_EQ(ZoreSetValue(d.handle, ZORE_OUTPUT_STRIDES, strides_out), 0);
  ASSERT_EQ(ZoreGetValue(d.handle, ZORE_OUTPUT_STRIDES, read), 0);
  EXPECT_EQ(std::vector<int>(read, read + 3), (std::vector<int>{2, 5, 1}));
  ASSERT_EQ(ZoreGetValue(d.handle, ZORE_INPUT_STRIDES, read), 0);
  EXPECT_EQ(std::vector<int>(read, read + 3), (std::vector<int>{0, 8, 1}));
  ASSERT_EQ(ZoreSetValue(d.handle, ZORE_NUMBER_OF_TRANSFORMS, 3), 0);
  ASSERT_EQ(ZoreSetValue(d.handle, ZORE_INPUT_DISTANCE, 40), 0);
  ASSERT_EQ(ZoreSetValue(d.handle, ZORE_OUTPUT_DISTANCE, 24), 0);
  // The table's getters take the internal descriptor and a typed pointer, unlike the variadic
  // ZoreGetValue, and report dft_ok.
  const DftMethodTable& methods = *d->methods;
  int count = 0, distance_in = 0, distance_out = 0;
  ASSERT_EQ(methods.get_transform_count(dft_of(d.handle), &count), dft_ok);
  ASSERT_EQ(methods.get_input_distance(dft_of(d.handle), &distance_in), dft_ok);
  ASSERT_EQ(methods.get_output_distance(dft_of(d.handle), &distance_out), dft_ok);
  EXPECT_EQ(std::vector<int>({count, distance_in, distance_out}), (std::vector<int>{3, 40, 24}));

  // A float scale arrives as a double and is read back as a float.
  ASSERT_EQ(ZoreSetValue(d.handle, ZORE_FORWARD_SCALE, 0.25f), 0);
  float scale = 0;
  ASSERT_EQ(ZoreGetValue(d.handle, ZORE_FORWARD_SCALE, &scale), 0);
  EXPECT_EQ(scale, 0.25f);

  ASSERT_EQ(ZoreSetValue(d.handle, ZORE_DESCRIPTOR_NAME, "twelve chars"), 0);
  // The field keeps the first ten characters without a terminator among them. Reading back gives
  // nine and a terminator, so "twelve chars" is stored as "twelve cha" and returned as "twelve
  // ch".
  EXPECT_EQ(std::memcmp(d->name, "twelve cha", 10), 0);
  char name[16];
  // Filled with x so that EXPECT_STREQ matches only if the getter writes the terminator itself.
  std::memset(name, 'x', sizeof name);
  ASSERT_EQ(ZoreGetValue(d.handle, ZORE_DESCRIPTOR_NAME, name), 0);
  EXPECT_STREQ(name, "twelve ch");

  ASSERT_EQ(ZoreSetValue(d.handle, ZORE_CONJUGATE_EVEN_STORAGE, ZORE_COMPLEX_COMPLEX), 0);
  // The format is changed behind the setter's back. Setting the storage to the value it already
  // has must still bring the packed format back to CCE, so the setter may not return early on an
  // unchanged value.
  d->packed_format = dft_pack_format;
  ASSERT_EQ(ZoreSetValue(d.handle, ZORE_CONJUGATE_EVEN_STORAGE, ZORE_COMPLEX_COMPLEX), 0);
  EXPECT_EQ(d->packed_format, dft_cce_format);

  ASSERT_EQ(ZoreSetValue(d.handle, ZORE_DESTROY_INPUT, ZORE_ALLOW), 0);
  int destroy = 0;
  ASSERT_EQ(ZoreGetValue(d.handle, ZORE_DESTROY_INPUT, &destroy), 0);
  EXPECT_EQ(destroy, ZORE_ALLOW);
}

TEST(DftInterface, RefusesWhatItCannotTake) {
  Descriptor d;
  // The temporary vector lives until the end of this statement, which is enough because the
  // descriptor keeps its own records of the lengths.
  ASSERT_EQ(ZoreCreateDescriptor_d_md(&d.handle, ZORE_REAL, 2, std::vector{4, 4}.data()), 0);
  struct Case {
    int parameter, value, status;
  };
  // The status depends on the value as well as on the parameter: for the complex storage
  // ZORE_COMPLEX_REAL gives 6 but 38 gives 3, while both refused orderings give 6. Read-only
  // parameters such as the precision give 3 even when set to the value they hold.
  for (const Case c : std::vector<Case>{{ZORE_PLACEMENT, 45, 3},
                                        {ZORE_COMPLEX_STORAGE, ZORE_COMPLEX_REAL, 6},
                                        {ZORE_COMPLEX_STORAGE, 38, 3},
                                        {ZORE_REAL_STORAGE, ZORE_REAL_COMPLEX, 6},
                                        {ZORE_REAL_STORAGE, ZORE_COMPLEX_COMPLEX, 3},
                                        {ZORE_CONJUGATE_EVEN_STORAGE, ZORE_REAL_REAL, 6},
                                        {ZORE_CONJUGATE_EVEN_STORAGE, ZORE_COMPLEX_REAL, 3},
                                        {ZORE_ORDERING, ZORE_BACKWARD_SCRAMBLED, 6},
                                        {ZORE_ORDERING, 50, 6},
                                        {ZORE_PACKED_FORMAT, ZORE_PACK_FORMAT, 3},
                                        {ZORE_NUMBER_OF_TRANSFORMS, 0, 3},
                                        {ZORE_THREAD_LIMIT, -1, 3},
                                        {ZORE_DESTROY_INPUT, 53, 3},
                                        {ZORE_TRANSPOSE, ZORE_NONE, 3},
                                        {ZORE_PRECISION, ZORE_DOUBLE, 3},
                                        {ZORE_COMMIT_STATUS, ZORE_COMMITTED, 3},
                                        {ZORE_DIMENSION, 2, 3},
                                        {16, 0, 3},
                                        {29, 0, 3},
                                        {-1, 0, 3}}) {
    // Planted anew for each case, without a real commit, so that a fall back to uncommitted can be
    // seen and no case inherits the state from the one before.
    d->commit_state = dft_committed;
    EXPECT_EQ(ZoreSetValue(d.handle, c.parameter, c.value), c.status) << c.parameter;
    // Even a refused value uncommits the descriptor when the parameter is one that gets this far.
    // The cases -1, 16, 29 and ZORE_DIMENSION are left out, and the test says nothing about their
    // state.
    if (c.parameter >= 0 && c.parameter != ZORE_DIMENSION && c.parameter <= 28 &&
        c.parameter != 16) {
      EXPECT_EQ(d->commit_state, dft_uncommitted) << c.parameter;
    }
  }
  int value = 0;
  EXPECT_EQ(ZoreGetValue(d.handle, 6, &value), 3);
  EXPECT_EQ(ZoreGetValue(d.handle, 29, &value), 3);
  // A null destination or a null strides array gives 3, whereas a null handle gives 5 in the set,
  // get, commit and compute calls below.
  EXPECT_EQ(ZoreGetValue(d.handle, ZORE_PLACEMENT, nullptr), 3);
  EXPECT_EQ(ZoreSetValue(d.handle, ZORE_INPUT_STRIDES, nullptr), 3);
  EXPECT_EQ(ZoreSetValue(nullptr, ZORE_PLACEMENT, ZORE_INPLACE), 5);
  EXPECT_EQ(ZoreGetValue(nullptr, ZORE_PLACEMENT, &value), 5);
  EXPECT_EQ(ZoreCommitDescriptor(nullptr), 5);
  EXPECT_EQ(ZoreComputeForward(nullptr, &value), 5);
  // Uncommitted.
  EXPECT_EQ(ZoreComputeBackward(d.handle, &value), 2);

  char version[198];
  // The version is the one value read here without a descriptor. Its text and terminator have to
  // fit in 198 characters.
  ASSERT_EQ(ZoreGetValue(nullptr, ZORE_VERSION, version), 0);
  EXPECT_NE(std::strlen(version), 0u);
  EXPECT_LT(std::strlen(version), 198u);
}

TEST(DftInterface, ReleasesThePlanOnlyWhenTheScaleChanges) {
  Descriptor d;
  ASSERT_EQ(ZoreCreateDescriptor_d_1d(&d.handle, ZORE_COMPLEX, 16), 0);
  d->commit_state = dft_committed;
  // The forward scale is already 1.0, so setting it again changes nothing and the commit, planted
  // directly in the field, stays.
  ASSERT_EQ(ZoreSetValue(d.handle, ZORE_FORWARD_SCALE, 1.0), 0);
  EXPECT_EQ(d->commit_state, dft_committed);
  // NAN compares unequal to any number, so it counts as a change. It is also accepted as a value:
  // the call returns 0.
  ASSERT_EQ(ZoreSetValue(d.handle, ZORE_FORWARD_SCALE, NAN), 0);
  EXPECT_EQ(d->commit_state, dft_uncommitted);
}

TEST(DftInterface, CopiesTheConfigurationAndNotTheName) {
  Descriptor d, copy;
  ASSERT_EQ(ZoreCreateDescriptor(&d.handle, ZORE_SINGLE, ZORE_COMPLEX, 1, 64), 0);
  ASSERT_EQ(ZoreSetValue(d.handle, ZORE_DESCRIPTOR_NAME, "source"), 0);
  ASSERT_EQ(ZoreSetValue(d.handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE), 0);
  ASSERT_EQ(ZoreSetValue(d.handle, ZORE_BACKWARD_SCALE, 0.5), 0);
  // A null destination gives 3 and a null source 5, matching the statuses of null pointers and
  // null handles elsewhere.
  EXPECT_EQ(ZoreCopyDescriptor(d.handle, nullptr), 3);
  EXPECT_EQ(ZoreCopyDescriptor(nullptr, &copy.handle), 5);
  ASSERT_EQ(ZoreCopyDescriptor(d.handle, &copy.handle), 0);
  EXPECT_EQ(copy->placement, dft_not_in_place);
  EXPECT_EQ(copy->user_scale_backward, 0.5);
  // The candidate list is shared by pointer, while the dimension records further down are equal in
  // content but stored apart, so freeing the copy leaves the source's records in place.
  EXPECT_EQ(copy->candidates, d->candidates);
  EXPECT_EQ(copy->name[0], 0);
  EXPECT_EQ(records_of(copy->user_dims), records_of(d->user_dims));
  EXPECT_NE(copy->user_dims.records, d->user_dims.records);

  ZoreDescriptorHandle freed = copy.handle;
  ASSERT_EQ(ZoreFreeDescriptor(&copy.handle), 0);
  EXPECT_EQ(copy.handle, nullptr);
  // The first free set the handle to null, so a second one meets a null handle and gives 5 instead
  // of reaching released memory. A null address of a handle gives 3.
  EXPECT_EQ(ZoreFreeDescriptor(&copy.handle), 5);
  EXPECT_EQ(ZoreFreeDescriptor(nullptr), 3);
  (void)freed;
}

TEST(DftInterface, LeaksNothingWhenAnAllocationFails) {
  // Each round refuses a later allocation of the same create and copy sequence. The loop has no
  // bound of its own: it ends with the first round that runs through without any refusal.
  for (int refused = 0;; ++refused) {
    test::FailingAllocator allocator(refused);
    ZoreDescriptorHandle handle = nullptr, copy = nullptr;
    const int lengths[] = {3, 5, 7};
    int status = ZoreCreateDescriptor(&handle, ZORE_DOUBLE, ZORE_COMPLEX, 3, lengths);
    if (status == 0) {
      status = ZoreCopyDescriptor(handle, &copy);
      // Runs even when the copy failed. The handle is then expected to be null, for which freeing
      // merely returns a status, and the source is released in either case.
      ZoreFreeDescriptor(&copy);
      ZoreFreeDescriptor(&handle);
    }
    // A refused allocation may surface as status 1 or be got over with status 0; other statuses
    // fail. The handle ends up null both ways, cleared by the refused creation or by the free.
    EXPECT_TRUE(status == 0 || status == 1) << refused;
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(allocator.outstanding(), 0) << refused;
    if (!allocator.has_refused()) break;
  }
}

// Strides and running sizes live in 32-bit fields: default strides that outgrow them, and a
// product of lengths that does with strides of the caller's own, are refused.
TEST(DftInterface, RefusesSizesThatDoNotFitTheirRecords) {
  // The default strides from the fastest dimension up are 1, 65536 and 65536 * 65536 = 2^32, the
  // last beyond 32 bits. With the unit strides below, no stride is too large, but the product of
  // the lengths, 2^34, still is.
  const int lengths[] = {4, 65536, 65536};
  const int strides[] = {0, 1, 1, 1};
  for (const bool own_strides : {false, true}) {
    Descriptor d;
    // Creation accepts these lengths with status 0; the refusal is expected from the commit, after
    // the caller has had the chance to set other strides.
    ASSERT_EQ(ZoreCreateDescriptor(&d.handle, ZORE_SINGLE, ZORE_COMPLEX, 3, lengths), 0);
    if (own_strides) {
      ASSERT_EQ(ZoreSetValue(d.handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE), 0);
      ASSERT_EQ(ZoreSetValue(d.handle, ZORE_INPUT_STRIDES, strides), 0);
      ASSERT_EQ(ZoreSetValue(d.handle, ZORE_OUTPUT_STRIDES, strides), 0);
    }
    EXPECT_EQ(ZoreCommitDescriptor(d.handle), ZORE_DIMENSION_TOO_LARGE) << own_strides;
  }
}

TEST(DftInterface, NamesEveryStatus) {
  EXPECT_STREQ(ZoreErrorMessage(0), "Brask ZOR ZORE SUCCESS: No error");
  EXPECT_STREQ(ZoreErrorMessage(3), "Brask ZOR ZORE ERROR: Inconsistent configuration parameters");
  // The space after "set" is part of the text, and the comparison fails without it.
  EXPECT_STREQ(ZoreErrorMessage(8),
               "Brask ZOR ZORE ERROR: Configuration parameter ZORE_NUMBER_OF_USER_THREADS is not "
               "set ");
  // Status 4 lies between named ones yet has no text of its own, so it shares the fallback with
  // negative and too large numbers.
  for (int status : {4, -1, 10, 100}) {
    EXPECT_STREQ(ZoreErrorMessage(status), "Brask ZOR ZORE ERROR: Incorrect status") << status;
  }
  EXPECT_EQ(ZoreErrorClass(3, 3), 1);
  EXPECT_EQ(ZoreErrorClass(3, 0), 0);
  // Negative codes of the layer below are translated to the descriptor's own statuses, not passed
  // through.
  EXPECT_EQ(zor_dft_status_from_vrx(-13), dft_internal_error);
  EXPECT_EQ(zor_dft_status_from_vrx(-9), dft_no_memory);
  EXPECT_EQ(zor_dft_status_from_vrx(-8), dft_inconsistent_configuration);
}

TEST(DftInterface, FindsTheScaleFlagOfAPairOfScales) {
  struct Case {
    int n;
    double forward, backward;
    int flag;  // 0 for none
  };
  // A flag exists for three pairs: 1 and 1/n give 2, 1/n and 1 give 1, and 1/sqrt(n) on both sides
  // gives 4, as 0.5 does for n = 4. One matching side is not enough: 1.0 with 0.5 at n = 4 has
  // none. At n = 1 the three pairs coincide, and the answer is 8.
  for (const Case c : std::vector<Case>{{1024, 1.0, 1.0 / 1024, 2},
                                        {1024, 1.0 / 1024, 1.0, 1},
                                        {4, 0.5, 0.5, 4},
                                        {4, 1.0, 0.5, 0},
                                        {3, 1 / std::sqrt(3.0), 1 / std::sqrt(3.0), 4},
                                        {3, 1 / std::sqrt(3.0), 1.0, 0},
                                        {1, 1.0, 1.0, 8}}) {
    Descriptor d;
    ASSERT_EQ(ZoreCreateDescriptor_d_1d(&d.handle, ZORE_COMPLEX, c.n), 0);
    // The scales are written straight into the fields, since the function reads them from the
    // descriptor and needs no commit.
    d->user_scale_forward = c.forward;
    d->user_scale_backward = c.backward;
    int flag = 0;
    EXPECT_EQ(zor_dft_scale_to_vrx_flag(d.operator->(), &flag), c.flag != 0) << c.n;
    if (c.flag) EXPECT_EQ(flag, c.flag) << c.n;
  }
}

// The text before the thread limit, of a call on 64-byte aligned arrays.
std::string described(ZoreDescriptorHandle handle, bool forward) {
  alignas(64) static double data[2];
  CallText text;
  describe_compute(text, dft_of(handle), forward, data, nullptr);
  const std::string line = text.c_str();
  // Cuts the line off before the thread limit, so the expected texts don't depend on it. If the
  // marker were missing, find would give npos and the whole line would be returned, failing the
  // comparisons.
  return line.substr(0, line.find("tLim:"));
}

TEST(DftInterface, WordsTheLayoutOfAComputeCall) {
  Descriptor two;
  ASSERT_EQ(ZoreCreateDescriptor_d_md(&two.handle, ZORE_COMPLEX, 2, std::vector{8, 4}.data()), 0);
  // The letters stand for double, complex, forward and in place; the cases below show s, r, b and
  // o for their opposites. Lengths are printed slowest first, as the caller gave them.
  EXPECT_EQ(described(two.handle, true), "FFT(dcfi8x4,");
  ASSERT_EQ(ZoreSetValue(two.handle, ZORE_NUMBER_OF_TRANSFORMS, 3), 0);
  // Distances are printed when they are not those of tightly packed transforms. Here both are
  // still 0; once the input distance is 8 * 4 = 32, the next text drops them, although the output
  // distance stays 0 in this in-place call.
  EXPECT_EQ(described(two.handle, true), "FFT(dcfi8x4*3:0:0,");
  ASSERT_EQ(ZoreSetValue(two.handle, ZORE_INPUT_DISTANCE, 32), 0);
  EXPECT_EQ(described(two.handle, true), "FFT(dcfi8x4*3,");
  const int strides[] = {0, 1, 8};
  ASSERT_EQ(ZoreSetValue(two.handle, ZORE_INPUT_STRIDES, strides), 0);
  ASSERT_EQ(ZoreSetValue(two.handle, ZORE_BACKWARD_SCALE, 0.125), 0);
  // With strides that differ from the defaults, each length is followed by its input and output
  // stride: 8 has 1 and the default 4, and 4 has 8 and the default 1. The distances, 32 and 0, are
  // then written out as well.
  EXPECT_EQ(described(two.handle, false), "FFT(dcbi8:1:4x4:8:1*3:32:0,bScale:0.125,");

  Descriptor vector;
  ASSERT_EQ(ZoreCreateDescriptor_s_1d(&vector.handle, ZORE_COMPLEX, 16), 0);
  ASSERT_EQ(ZoreSetValue(vector.handle, ZORE_NUMBER_OF_TRANSFORMS, 3), 0);
  ASSERT_EQ(ZoreSetValue(vector.handle, ZORE_INPUT_STRIDES, std::vector{0, 3}.data()), 0);
  ASSERT_EQ(ZoreSetValue(vector.handle, ZORE_INPUT_DISTANCE, 1), 0);
  ASSERT_EQ(ZoreSetValue(vector.handle, ZORE_COMPLEX_STORAGE, ZORE_REAL_REAL), 0);
  // Three transforms at distance 1 with stride 3 lie interleaved, which is shortened to v3 in
  // place of a stride and a batch. The slash appears in the one case with split storage.
  EXPECT_EQ(described(vector.handle, true), "FFT(scfi/16v3,");

  Descriptor real;
  ASSERT_EQ(ZoreCreateDescriptor_s_1d(&real.handle, ZORE_REAL, 10), 0);
  ASSERT_EQ(ZoreSetValue(real.handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE), 0);
  EXPECT_EQ(described(real.handle, false), "FFT(srbo10,");
  ASSERT_EQ(ZoreSetValue(real.handle, ZORE_NUMBER_OF_TRANSFORMS, 2), 0);
  ASSERT_EQ(ZoreSetValue(real.handle, ZORE_INPUT_DISTANCE, 6), 0);
  ASSERT_EQ(ZoreSetValue(real.handle, ZORE_OUTPUT_DISTANCE, 10), 0);
  // A real length of 10 has 10 / 2 + 1 = 6 complex values. Backward reads 6 and writes 10 reals,
  // so these distances are tight and left out. Forward reads and writes the other way round, where
  // 6 and 10 do not fit, so they are printed.
  EXPECT_EQ(described(real.handle, false), "FFT(srbo10*2,");
  EXPECT_EQ(described(real.handle, true), "FFT(srfo10*2:6:10,");
}

// Arrays of records {n, step_in, step_out}.
DftDimArray array_of(std::vector<DftDimRecord>& records) {
  return {static_cast<std::int32_t>(records.size()), records.data()};
}

Records lengths_and_strides(const DftDimArray& array) {
  Records records;
  for (int k = 0; k < array.count; ++k) {
    const DftDimRecord& r = array.records[k];
    records.push_back({r.n, r.step_in, r.step_out});
  }
  return records;
}

TEST(DftDimensions, SortDropAndMergeAsTheCommitNeeds) {
  std::vector<DftDimRecord> strides = {{2, 8, 0}, {3, 1, 0}, {4, 64, 0}};
  DftDimArray sorted = array_of(strides);
  zor_dft_dims_sort(sorted);
  EXPECT_EQ(lengths_and_strides(sorted), (Records{{3, 1, 0}, {2, 8, 0}, {4, 64, 0}}));

  // Records of equal stride exchange their order when the smaller one passes between them.
  std::vector<DftDimRecord> ties = {{10, 4, 0}, {11, 4, 0}, {12, 1, 0}};
  DftDimArray tied = array_of(ties);
  zor_dft_dims_sort(tied);
  // The sort is not stable: exchanging the first record with the smallest gives 12, 11, 10, where
  // a stable sort would give 12, 10, 11. Replacing the algorithm would change this order.
  EXPECT_EQ(lengths_and_strides(tied), (Records{{12, 1, 0}, {11, 4, 0}, {10, 4, 0}}));

  std::vector<DftDimRecord> units = {{1, 1, 1}, {5, 1, 1}, {1, 5, 5}, {3, 5, 5}};
  DftDimArray dropped = array_of(units);
  zor_dft_dims_drop_unit(dropped);
  // Records of length 1 go whatever their strides, and the others keep their order. If all have
  // length 1, one record stays, so the array never becomes empty.
  EXPECT_EQ(lengths_and_strides(dropped), (Records{{5, 1, 1}, {3, 5, 5}}));
  std::vector<DftDimRecord> all_units = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
  DftDimArray single = array_of(all_units);
  zor_dft_dims_drop_unit(single);
  EXPECT_EQ(single.count, 1);

  std::vector<DftDimRecord> runs = {{4, 1, 1}, {3, 4, 4}};
  DftDimArray merged = array_of(runs);
  zor_dft_dims_merge(merged);
  // Two records merge when the second continues the first on both sides: 4 * 1 = 4 is its input
  // and its output stride, giving one run of 4 * 3 = 12.
  EXPECT_EQ(lengths_and_strides(merged), (Records{{12, 1, 1}}));
  std::vector<DftDimRecord> apart = {{4, 1, 1}, {3, 4, 8}};
  DftDimArray kept = array_of(apart);
  zor_dft_dims_merge(kept);
  // On the input side 4 * 1 = 4 fits, but the output stride is 8, so the records stay apart.
  EXPECT_EQ(kept.count, 2);
}

TEST(DftDimensions, CopyAndConcatenate) {
  Descriptor d;  // installs the allocator
  ASSERT_EQ(ZoreCreateDescriptor_d_1d(&d.handle, ZORE_COMPLEX, 8), 0);
  std::vector<DftDimRecord> source = {{8, 2, 5, 0, 0}};
  DftDimArray copy{0, nullptr};
  ASSERT_EQ(zor_dft_dims_copy(copy, array_of(source), true), dft_ok);
  // With true as the last argument the copy takes its output strides from the input side: the 5
  // becomes 2.
  EXPECT_EQ(records_of(copy), (Records{{8, 2, 2, 0, 0}}));

  std::vector<DftDimRecord> first = {{2, 1, 1}, {3, 2, 2}}, second = {{5, 6, 6}};
  DftDimArray joined{0, nullptr};
  ASSERT_EQ(zor_dft_dims_concat(joined, array_of(first), array_of(second)), dft_ok);
  EXPECT_EQ(lengths_and_strides(joined), (Records{{2, 1, 1}, {3, 2, 2}, {5, 6, 6}}));
  // The copy and the joined array own allocated records and are released here, unlike the arrays
  // that merely view a vector.
  zor_dft_dims_free(copy);
  zor_dft_dims_free(joined);
}

}  // namespace
}  // namespace zor::dft
