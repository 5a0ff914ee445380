// The slots of the routines that run on the threads of the threaded drivers: each processor type
// takes its variant's routine, and a type that no variant serves ends the process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

#include "dft/compute/dispatch.h"
#include "service/processor_variant.h"
#include "transpose/omatcopy.h"

namespace zor::test {
namespace {

using namespace dft;
using transpose::zor_trans_omatcopy2_front_dispatch;

using Targets = std::array<const void*, 6>;

// What a slot holds for v1 to v6, and what it selects on this processor.
struct Slot {
  std::string name;
  // Entry i belongs to the variant whose enumerator has the value i, so v1 is entry 0 and v6 is
  // entry 5.
  Targets targets;
  const void* selected;
};

// Reads a slot both ways: of() for each of the six variants, whatever processor runs the test, and
// get() for the choice on this one. The function pointers are cast to const void* so that slots of
// different signatures fit one vector and compare by address alone.
template <class Target>
Slot slot_of(std::string name, const ServDispatchSlot<Target>& slot) {
  Targets targets;
  // The cast relies on v1 to v6 having the values 0 to 5 in that order, the order in which
  // ZOR_ROUTINES lists its routines. A new or reordered variant needs the bound here, the size of
  // Targets and the macro changed together.
  for (int v = 0; v < 6; ++v) {
    targets[v] = reinterpret_cast<const void*>(slot.of(static_cast<Variant>(v)));
  }
  return {std::move(name), targets, reinterpret_cast<const void*>(slot.get())};
}

// The routine comes in as variadic arguments because its template argument list has commas, at
// which the preprocessor splits: zor_dft_core<T, true, false> arrives as three pieces, and
// __VA_ARGS__ joins them again. The folder is the namespace that holds v1 to v6.
#define ZOR_ROUTINES(folder, ...)                                \
  Targets {                                                      \
    reinterpret_cast<const void*>(&folder::v1::__VA_ARGS__),     \
        reinterpret_cast<const void*>(&folder::v2::__VA_ARGS__), \
        reinterpret_cast<const void*>(&folder::v3::__VA_ARGS__), \
        reinterpret_cast<const void*>(&folder::v4::__VA_ARGS__), \
        reinterpret_cast<const void*>(&folder::v5::__VA_ARGS__), \
        reinterpret_cast<const void*>(&folder::v6::__VA_ARGS__)  \
  }

// Each slot and the routines of its family, v1 to v6, of one precision.
template <class T>
std::vector<std::pair<Slot, Targets>> slots() {
  // The order matters: the test compares entries 4 and 5, the out-of-place and in-place Dd slices,
  // by index. An entry added ahead of them shifts that comparison to another pair.
  return {
      {slot_of("core forward out", zor_dft_core_dispatch<T, true, false>),
       ZOR_ROUTINES(dft, zor_dft_core<T, true, false>)},
      {slot_of("core backward out", zor_dft_core_dispatch<T, false, false>),
       ZOR_ROUTINES(dft, zor_dft_core<T, false, false>)},
      {slot_of("core forward", zor_dft_core_dispatch<T, true, true>),
       ZOR_ROUTINES(dft, zor_dft_core<T, true, true>)},
      {slot_of("core backward", zor_dft_core_dispatch<T, false, true>),
       ZOR_ROUTINES(dft, zor_dft_core<T, false, true>)},
      {slot_of("Dd out slice", zor_dft_Dd_slice_dispatch<T, false>),
       ZOR_ROUTINES(dft, zor_dft_volume_slice<T, false>)},
      {slot_of("Dd slice", zor_dft_Dd_slice_dispatch<T, true>),
       ZOR_ROUTINES(dft, zor_dft_volume_slice<T, true>)},
      {slot_of("Dd out pass3", zor_dft_Dd_pass3_dispatch<T, false>),
       ZOR_ROUTINES(dft, zor_dft_last_slice<T, false>)},
      {slot_of("Dd pass3", zor_dft_Dd_pass3_dispatch<T, true>),
       ZOR_ROUTINES(dft, zor_dft_last_slice<T, true>)},
      {slot_of("2d pass1", zor_dft_2d_pass1_dispatch<T>), ZOR_ROUTINES(dft, zor_dft_row_pass<T>)},
      {slot_of("2d out pass2", zor_dft_2d_pass2_dispatch<T, false>),
       ZOR_ROUTINES(dft, zor_dft_column_slice<T, false>)},
      {slot_of("2d pass2", zor_dft_2d_pass2_dispatch<T, true>),
       ZOR_ROUTINES(dft, zor_dft_column_slice<T, true>)},
      {slot_of("omatcopy2 front", zor_trans_omatcopy2_front_dispatch<T>),
       ZOR_ROUTINES(transpose, zor_trans_omatcopy2_front<T>)},
  };
}

// One supported processor type, as the number cast to ServCpuType, and the variant it has to
// select.
struct Served {
  int type;
  Variant variant;
};
// Types 1 and 2 share v6. The numbers 3 and 8 are left out because no variant serves them; the
// death test covers both.
constexpr Served served[] = {{1, Variant::v6}, {2, Variant::v6}, {4, Variant::v5}, {5, Variant::v4},
                             {6, Variant::v3}, {7, Variant::v2}, {9, Variant::v1}};

// The real cores and the rows of a real plane, of one precision.
template <class T>
std::vector<std::pair<Slot, Targets>> real_slots() {
  std::vector<std::pair<Slot, Targets>> slots = {
      {slot_of("real rows", zor_dft_dz_2d_pass_dispatch<T>),
       ZOR_ROUTINES(dft, zor_dft_real_rows<T>)}};
  // The three flags are template arguments that no function argument could deduce, so each call
  // spells out operator(). The word template is needed there because the type of add depends on T.
  // One instantiation names both the slot and its expected family, so the two cannot get different
  // flags.
  const auto add = [&]<bool Forward, bool InPlace, bool Packed>() {
    slots.push_back({slot_of("real core", zor_dft_real_core_dispatch<T, Forward, InPlace, Packed>),
                     ZOR_ROUTINES(dft, zor_dft_real_core<T, Forward, InPlace, Packed>)});
  };
  // The eight calls run through each combination of the three flags, with Packed changing fastest.
  add.template operator()<true, false, false>();
  add.template operator()<true, false, true>();
  add.template operator()<true, true, false>();
  add.template operator()<true, true, true>();
  add.template operator()<false, false, false>();
  add.template operator()<false, false, true>();
  add.template operator()<false, true, false>();
  add.template operator()<false, true, true>();
  slots.push_back({slot_of("3d slice forward", zor_dft_3d_slice_dispatch<T, true>),
                   ZOR_ROUTINES(dft, zor_dft_3d_slice<T, true>)});
  slots.push_back({slot_of("3d slice backward", zor_dft_3d_slice_dispatch<T, false>),
                   ZOR_ROUTINES(dft, zor_dft_3d_slice<T, false>)});
  slots.push_back({slot_of("md planes forward", zor_dft_md_planes_dispatch<T, true>),
                   ZOR_ROUTINES(dft, zor_dft_md_planes<T, true>)});
  slots.push_back({slot_of("md planes backward", zor_dft_md_planes_dispatch<T, false>),
                   ZOR_ROUTINES(dft, zor_dft_md_planes<T, false>)});
  // The forward and the in-place backward take one family, each through its own slot.
  slots.push_back({slot_of("real columns forward", zor_dft_real_columns_slice_fwd_dispatch<T>),
                   ZOR_ROUTINES(dft, zor_dft_real_columns_slice<T, false>)});
  slots.push_back({slot_of("real columns backward", zor_dft_real_columns_slice_bwd_dispatch<T>),
                   ZOR_ROUTINES(dft, zor_dft_real_columns_slice<T, false>)});
  slots.push_back({slot_of("real columns out", zor_dft_real_columns_slice_out_dispatch<T>),
                   ZOR_ROUTINES(dft, zor_dft_real_columns_slice<T, true>)});
  // The flag of zor_dft_fmt_pass tells the two passes apart: true for the forward pass b, false
  // for the backward pass a.
  slots.push_back({slot_of("fmt pass b", zor_dft_fwd_fmt_pass_b_dispatch<T>),
                   ZOR_ROUTINES(dft, zor_dft_fmt_pass<T, true>)});
  slots.push_back({slot_of("fmt pass a", zor_dft_bwd_fmt_pass_a_dispatch<T>),
                   ZOR_ROUTINES(dft, zor_dft_fmt_pass<T, false>)});
  slots.push_back({slot_of("zd 2d pass1", zor_dft_zd_2d_pass1_dispatch<T>),
                   ZOR_ROUTINES(dft, zor_dft_inner_columns<T>)});
  slots.push_back({slot_of("real columns blocked", zor_dft_real_columns_blocked_slice_dispatch<T>),
                   ZOR_ROUTINES(dft, zor_dft_backward_rows<T>)});
  return slots;
}

// The strided copies, by what their items hold: single complex values take the double reals' copy
// below AVX.
std::vector<std::pair<Slot, Targets>> copy_slots() {
  // Turns a kind known only at run time into a template argument, one instantiation per case. The
  // kind z leaves the switch and takes the last return, so that each path returns a value.
  const auto copy = [](DftCopyKind kind) {
    switch (kind) {
      case DftCopyKind::s: return ZOR_ROUTINES(dft, zor_dft_copy_strided<DftCopyKind::s>);
      case DftCopyKind::d: return ZOR_ROUTINES(dft, zor_dft_copy_strided<DftCopyKind::d>);
      case DftCopyKind::c: return ZOR_ROUTINES(dft, zor_dft_copy_strided<DftCopyKind::c>);
      case DftCopyKind::z: break;
    }
    return ZOR_ROUTINES(dft, zor_dft_copy_strided<DftCopyKind::z>);
  };
  Targets c = copy(DftCopyKind::c);
  // Entries 3 to 5 are v4 to v6. After the loop c holds its own copies for v1 to v3 and the double
  // reals' copies for the rest; c[3], for one, is the v4 copy of kind d.
  for (int v = 3; v < 6; ++v) c[v] = copy(DftCopyKind::d)[v];
  return {{slot_of("copy s", zor_dft_copy_s_strided_dispatch), copy(DftCopyKind::s)},
          {slot_of("copy d", zor_dft_copy_d_strided_dispatch), copy(DftCopyKind::d)},
          {slot_of("copy c", zor_dft_copy_c_strided_dispatch), c},
          {slot_of("copy z", zor_dft_copy_z_strided_dispatch), copy(DftCopyKind::z)}};
}

#undef ZOR_ROUTINES

// Checks three things in turn: the variant of each served type, the routine each slot holds for
// that variant, and the routine each slot selects on the processor that runs the test.
TEST(ComputeSlots, TakeTheRoutineOfEachProcessorTypesVariant) {
  for (const auto& [type, variant] : served) {
    EXPECT_EQ(zor_serv_variant_of_type(static_cast<ServCpuType>(type)), variant) << type;
  }
  // The double slots go in first and keep their indices, which the comparison of entries 4 and 5
  // at the end relies on.
  std::vector<std::pair<Slot, Targets>> all = slots<double>();
  for (auto& slot : slots<float>()) all.push_back(slot);
  for (auto& slot : real_slots<double>()) all.push_back(slot);
  for (auto& slot : real_slots<float>()) all.push_back(slot);
  for (auto& slot : copy_slots()) all.push_back(slot);
  const int own = static_cast<int>(zor_serv_processor_variant());
  for (const auto& [slot, routines] : all) {
    for (const auto& [type, variant] : served) {
      // The slot is indexed by the variant the service reports, the expected routines by the one
      // in the table. A wrong mapping therefore shows here too, under the name of the slot.
      const int chosen = static_cast<int>(zor_serv_variant_of_type(static_cast<ServCpuType>(type)));
      EXPECT_EQ(slot.targets[chosen], routines[static_cast<int>(variant)])
          << slot.name << ", type " << type;
    }
    EXPECT_EQ(slot.selected, routines[own]) << slot.name;
  }
  // The two placements of one pass are distinct routines in distinct slots.
  EXPECT_NE(all[4].first.selected, all[5].first.selected);
}

TEST(ComputeSlotsDeathTest, EndTheProcessForATypeThatNoVariantServes) {
  // 0 and 10 lie just outside the served numbers, 3 and 8 are the gaps between them.
  for (const int type : {0, 3, 8, 10}) {
    // The death test takes this text as a regular expression, so its full stop matches any
    // character. The type's number is part of it, so the message has to name the very type that
    // was asked for.
    const std::string message =
        "Brask ZOR ERROR: CPU " + std::to_string(type) + " is not supported.";
    // The message goes to standard output, which the child sends where the death test reads.
    EXPECT_EXIT((dup2(STDERR_FILENO, STDOUT_FILENO),
                 zor_serv_variant_of_type(static_cast<ServCpuType>(type))),
                testing::ExitedWithCode(1), message);
  }
}

}  // namespace
}  // namespace zor::test
