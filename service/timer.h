// Time and frequency for the verbose output.
#pragma once

#include <cstdint>
#include <string_view>

namespace zor {

// Only differences mean anything. The first call calibrates the clock, which takes 100 ms.
double zor_serv_seconds();

// In GHz: as the processor's brand string has it, else as measured.
double zor_serv_cpu_frequency();

// The frequency in GHz that the last 16 characters of a brand string name, or 0.
double frequency_in_brand(std::string_view tail);

// Whether the application wants a long factorisation stopped. It has no way to say so.
constexpr bool zor_serv_progress() { return false; }

}  // namespace zor
