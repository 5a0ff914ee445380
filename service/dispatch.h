// Reaching the running processor's variant of a function, or of a record of functions.
//
// A family declares the entry once, in its header:
//
//   namespace zor::blas {
//   using ScaleKernel = void(int n, double alpha, double* x);
//   ZOR_DISPATCH(ScaleKernel, scale);
//   }
//
// Its kernel source defines `scale` in namespace zor::blas::ZOR_VARIANT, and everybody else calls
// scale(n, alpha, x). With a record, ZOR_DISPATCH(const Kernels, kernels), the source defines
// `constinit const Kernels kernels = {...}` and the callers write kernels->member.
#pragma once

#include <array>
#include <atomic>

#include "service/variant.h"

namespace zor {

// The variant for the detected processor and the reproducibility branch.
Variant zor_serv_variant();

// The same for the families that have no reproducible variant: never v6c.
Variant zor_serv_processor_variant();

// A slot's first choice: zor_serv_variant() where the slot has a v6c target, else
// zor_serv_processor_variant(). It saves every general register that it uses, so that the slots'
// callers need no register saves of their own for a path that only their first call takes.
#if defined(__clang__)
[[clang::preserve_most]]
#endif
Variant zor_serv_slot_variant(bool reproducible_target);

template <class Target>
class ServDispatchSlot {
 public:
  // A null v6c leaves the oldest processors their own variants under every branch.
  constexpr ServDispatchSlot(Target* v1, Target* v2, Target* v3, Target* v4, Target* v5, Target* v6,
                             Target* v6c = nullptr)
      : targets_{v1, v2, v3, v4, v5, v6, v6c} {}

  // Always inlined: an outlined copy from a variant's object could end up serving all callers.
  [[gnu::always_inline]] Target* get() const {
    // Racing first callers all store the same target.
    Target* target = chosen_.load(std::memory_order_relaxed);
    if (!target) [[unlikely]] {
      target = of(zor_serv_slot_variant(of(Variant::v6c) != nullptr));
      chosen_.store(target, std::memory_order_relaxed);
    }
    return target;
  }

  [[gnu::always_inline]] Target* operator->() const { return get(); }

  // The slot of a function is called like the function.
  [[gnu::always_inline]] operator Target*() const { return get(); }

  // A given variant's target, whether or not this processor can run it.
  [[gnu::always_inline]] Target* of(Variant variant) const {
    return targets_[static_cast<int>(variant)];
  }

 private:
  mutable std::atomic<Target*> chosen_{nullptr};
  std::array<Target*, variant_count> targets_;
};

}  // namespace zor

// clang-format off

// Makes a declaration in every variant's namespace. Use it alone, with a slot written by hand,
// where variants share a target or have none.
#define ZOR_IN_EACH_VARIANT(...)                                                            \
  namespace v1 { __VA_ARGS__; } namespace v2 { __VA_ARGS__; } namespace v3 { __VA_ARGS__; } \
  namespace v4 { __VA_ARGS__; } namespace v5 { __VA_ARGS__; } namespace v6 { __VA_ARGS__; } \
  namespace v6c { __VA_ARGS__; }

#define ZOR_SIX_TARGETS(name) &v1::name, &v2::name, &v3::name, &v4::name, &v5::name, &v6::name

// The slot `name` over v1::name to v6::name, and the same with v6c::name as well.
#define ZOR_DISPATCH(Target, name)        \
  ZOR_IN_EACH_VARIANT(extern Target name) \
  inline constinit ::zor::ServDispatchSlot<Target> name{ZOR_SIX_TARGETS(name)}

#define ZOR_DISPATCH_REPRODUCIBLE(Target, name) \
  ZOR_IN_EACH_VARIANT(extern Target name)       \
  inline constinit ::zor::ServDispatchSlot<Target> name{ZOR_SIX_TARGETS(name), &v6c::name}

// A constant record of each precision, name<float> and name<double>, in read-only data. GCC can
// neither instantiate a variable template that was declared extern nor give a constant
// specialisation of one external linkage; the constant static member of a class template it links
// as it should. So the records are the members of name_by_precision<T>, and name<T> refers to
// them. The kernel source defines each precision's:
//   template <class T> constexpr Record<T> name_of = {...};  // In an unnamed namespace.
//   template <> constinit const Record<float> name_by_precision<float>::value = name_of<float>;
//   template <> constinit const Record<double> name_by_precision<double>::value = name_of<double>;
#define ZOR_CONSTANT_BY_PRECISION(Record, name) \
  template <class T>                          \
  struct name##_by_precision {                \
    static const Record<T> value;             \
  };                                          \
  template <class T>                          \
  inline constexpr const Record<T>& name = name##_by_precision<T>::value

// The slots name<float> and name<double> over such records of every variant.
#define ZOR_DISPATCH_BY_PRECISION(Record, name)                \
  ZOR_IN_EACH_VARIANT(ZOR_CONSTANT_BY_PRECISION(Record, name)) \
  template <class T>                                           \
  inline constinit ::zor::ServDispatchSlot<const Record<T>> name{ZOR_SIX_TARGETS(name<T>)}

// clang-format on
