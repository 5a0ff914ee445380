/*
 * Exposes one variant's pair-list bit reversals to the tests as a constant table of function
 * pointers, each a wrapper that casts untyped memory to elements of a fixed byte size.
 */
#include "tests/primitives/pair_list_probe.h"

#include <array>

#include "primitives/pow2/pair_list.h"

namespace zor::test::ZOR_VARIANT {
namespace {

// Only the size matters here: 8 bytes can stand for a double or for a complex float.
template <int Bytes>
using Element = std::array<unsigned char, Bytes>;

template <int Bytes>
void in_place(void* data, std::int32_t count, const std::uint32_t* list) {
  primitives::ZOR_VARIANT::reverse_block(static_cast<Element<Bytes>*>(data), count, list);
}

template <int Bytes>
void copy(const void* src, void* dst, std::int32_t count, const std::uint32_t* list) {
  primitives::ZOR_VARIANT::reverse_block(static_cast<const Element<Bytes>*>(src),
                                         static_cast<Element<Bytes>*>(dst), count, list);
}

}  // namespace

constinit const PairListProbe pair_list_probe = {{in_place<4>, in_place<8>, in_place<16>},
                                                 {copy<4>, copy<8>}};

}  // namespace zor::test::ZOR_VARIANT
