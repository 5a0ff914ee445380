/*
 * Builds the text of one compute call from the descriptor. The layout is first read through the
 * descriptor's own getters into a plain record, then compared with the strides and distances a
 * contiguous layout would have, by one rule for complex transforms and another for real ones. The
 * resulting flags decide which numbers are printed, so a default layout shows just its lengths and
 * batch count.
 */
#include "dft/interface/verbose_text.h"

#include <cstdint>

namespace zor::dft {
namespace {

// Stride entry k + 1 belongs to dimension k; entry 0 takes no part in the checks or the text.
struct UserLayout {
  int rank;
  std::int32_t lengths[dft_max_rank];
  std::int32_t strides_in[dft_max_rank + 1];
  std::int32_t strides_out[dft_max_rank + 1];
  std::int32_t count;
  std::int32_t distance_in;
  std::int32_t distance_out;
};

// Starting from zeros keeps the entries beyond the rank defined, as the getters are handed the
// arrays without a size.
UserLayout user_layout(const DftDescriptor* d) {
  UserLayout u{};
  const DftMethodTable& m = *d->methods;
  m.get_rank(d, &u.rank);
  m.get_lengths(d, u.lengths);
  m.get_input_strides(d, u.strides_in);
  m.get_output_strides(d, u.strides_out);
  m.get_transform_count(d, &u.count);
  m.get_input_distance(d, &u.distance_in);
  m.get_output_distance(d, &u.distance_out);
  return u;
}

// A value-initialized record means that everything is at its default and nothing extra is printed.
struct Defaults {
  bool strides;    // the strides are not the defaults
  bool distances;  // the distances are not the defaults
  bool vector;     // the transforms lie interleaved, one element apart
};

// Products in 32 bits, as the records hold them.
std::int32_t times(std::int32_t a, std::int32_t b) {
  // Unsigned arithmetic wraps modulo 2^32 where a signed overflow would be undefined: 65536 times
  // 65536 gives 0.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

// Dimension 0 is the densest: lengths 4 and 3 expect strides 1 and 4, and a distance of 12 between
// transforms. In place, the output side is ignored.
Defaults complex_defaults(const UserLayout& u, bool in_place) {
  std::int32_t expected = 1;
  for (int k = 0; k < u.rank; ++k) {
    if (u.strides_in[k + 1] != expected || (!in_place && u.strides_out[k + 1] != expected)) {
      // Interleaving is tried only when the first stride is off: 8 transforms with stride 8 and
      // distance 1 qualify.
      const bool vector = k == 0 && u.count == u.strides_in[1] && u.distance_in == 1 &&
                          (in_place || (u.count == u.strides_out[1] && u.distance_out == 1));
      return vector ? Defaults{false, false, true} : Defaults{true, true, false};
    }
    expected = times(expected, u.lengths[k]);
  }
  // With a single transform the distance has no effect, so it is not compared.
  if (static_cast<std::uint32_t>(u.count) <= 1) return {};
  return {false, u.distance_in != expected || (!in_place && u.distance_out != expected), false};
}

// One side holds real values, the other the conjugate-even half spectrum.
Defaults real_defaults(const UserLayout& u, bool in_place, bool input_is_real) {
  // A real row of 8 has 5 complex outputs, so in place it is padded to 10 reals.
  const std::int32_t half = u.lengths[0] / 2 + 1;
  const std::int32_t* real_side = input_is_real ? u.strides_in : u.strides_out;
  const std::int32_t* spectrum_side = input_is_real ? u.strides_out : u.strides_in;
  const std::int32_t real_distance = input_is_real ? u.distance_in : u.distance_out;
  const std::int32_t spectrum_distance = input_is_real ? u.distance_out : u.distance_in;
  const bool many = static_cast<std::uint32_t>(u.count) > 1;

  Defaults result{};
  // Checks one side, counting in that side's own elements. For lengths 8 and 3 in place, the real
  // side expects strides 1 and 10 and distance 30, the spectrum 1 and 5 and distance 15. A stride
  // mismatch sets both flags; a distance mismatch found on one side stays set for the other.
  const auto side = [&](const std::int32_t* strides, std::int32_t second, std::int32_t first_extent,
                        std::int32_t distance) {
    std::int32_t expected = 1;
    for (int k = 0; k < u.rank; ++k) {
      if (k == 1) expected = second;
      if (k >= 2) expected = times(expected, u.lengths[k - 1]);
      if (strides[k + 1] != expected) {
        result = {true, true, false};
        return;
      }
    }
    if (!result.distances && many) {
      const std::int32_t extent =
          u.rank == 1 ? first_extent : times(expected, u.lengths[u.rank - 1]);
      if (distance != extent) result.distances = true;
    }
  };
  side(real_side, in_place ? 2 * half : u.lengths[0], in_place ? 2 * half : u.lengths[0],
       real_distance);
  if (!result.strides) side(spectrum_side, half, half, spectrum_distance);
  return result;
}

const char* packed_format_name(std::int32_t format) {
  return format == dft_ccs_format ? "ccs" : format == dft_pack_format ? "pack" : "perm";
}

}  // namespace

void describe_compute(CallText& text, const DftDescriptor* d, bool forward, const void* first,
                      const void* second) {
  const UserLayout u = user_layout(d);
  const bool in_place = d->placement == dft_in_place;
  const bool complex = d->domain == dft_complex;
  const Defaults defaults =
      complex ? complex_defaults(u, in_place) : real_defaults(u, in_place, forward);

  text.append("FFT(%s%s%s%s%s", d->precision == dft_single ? "s" : "d", complex ? "c" : "r",
              forward ? "f" : "b", in_place ? "i" : "o",
              complex && d->storage_complex == dft_split ? "/" : "");
  // The dimensions go out last to first, so lengths 4 and 3 print as 3x4.
  for (int k = u.rank - 1; k >= 0; --k) {
    const char* separator = k == u.rank - 1 ? "" : "x";
    if (defaults.strides) {
      text.append("%s%lu:%ti:%ti", separator, static_cast<unsigned long>(u.lengths[k]),
                  static_cast<std::ptrdiff_t>(u.strides_in[k + 1]),
                  static_cast<std::ptrdiff_t>(u.strides_out[k + 1]));
    } else {
      text.append("%s%lu", separator, static_cast<unsigned long>(u.lengths[k]));
    }
  }
  // Five transforms append *5, interleaved ones v5; distances follow only the starred form.
  if (static_cast<std::uint32_t>(u.count) > 1) {
    const auto count = static_cast<unsigned long>(u.count);
    if (defaults.vector) {
      text.append("v%lu", count);
    } else {
      text.append("*%lu", count);
      if (defaults.distances) {
        text.append(":%ti:%ti", static_cast<std::ptrdiff_t>(u.distance_in),
                    static_cast<std::ptrdiff_t>(u.distance_out));
      }
    }
  }
  // Each optional field brings its own trailing comma, so any subset can be left out before the
  // closing desc field.
  text.append(",");
  if (!(d->user_scale_forward == 1.0)) text.append("fScale:%g,", d->user_scale_forward);
  if (!(d->user_scale_backward == 1.0)) text.append("bScale:%g,", d->user_scale_backward);
  if (!complex && d->storage_conjugate_even == dft_complex_real) {
    text.append("pack:%s,", packed_format_name(d->packed_format));
  }
  if (d->workspace != dft_allow) {
    text.append("wSpace:%s,", d->workspace == dft_avoid ? "avoid" : "none");
  }
  if (d->options & dft_option_destroy_input) text.append("destruct:allow,");
  std::int32_t limit = 0;
  d->methods->get_thread_limit(d, &limit);
  // The cast matches the ptrdiff_t that %ti reads from the variable arguments.
  text.append("tLim:%ti,", static_cast<std::ptrdiff_t>(limit));
  // Alignment is judged against 64 bytes; a null second array is skipped.
  if (reinterpret_cast<std::uintptr_t>(first) % 64) text.append("unaligned_input,");
  if (second && reinterpret_cast<std::uintptr_t>(second) % 64) text.append("unaligned_output,");
  text.append("desc:%p)", static_cast<const void*>(d));
}

}  // namespace zor::dft
