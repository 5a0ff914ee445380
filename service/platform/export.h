// Marks the definition of a function that the library exports.
#pragma once

#ifdef _WIN32
#define ZOR_EXPORT extern "C" __attribute__((dllexport))
#else
#define ZOR_EXPORT extern "C" __attribute__((visibility("default")))
#endif
