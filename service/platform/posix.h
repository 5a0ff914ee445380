// Between the POSIX services and the entry routines of the shared library.
#pragma once

namespace zor::platform {

// True once exit() has begun. A library's destructors run then as well as at dlclose().
bool process_is_exiting();

}  // namespace zor::platform
