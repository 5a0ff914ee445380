/*
 * Sets environment variables and maps guarded memory, through the Windows API or POSIX calls.
 * GuardedPages reserves two pages more than it needs without access and then opens the middle, so
 * the destructor must step back one page from `begin_` to release the whole range.
 */
#include "tests/support/system.h"

#include <cstdlib>

#include "service/alignment.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#endif

namespace zor::test {

// Protection changes by whole system pages, so the guards need a system page no larger than this.
constexpr std::size_t page = 4096;

#ifdef _WIN32

// On Windows, an empty value removes the variable.
void set_environment(const char* name, const char* value) { _putenv_s(name, value ? value : ""); }

GuardedPages::GuardedPages(std::size_t bytes) : bytes_(round_up(bytes, page)) {
  void* range = VirtualAlloc(nullptr, bytes_ + 2 * page, MEM_RESERVE, PAGE_NOACCESS);
  if (!range) std::abort();
  begin_ = static_cast<std::byte*>(range) + page;
  if (bytes_ > 0) VirtualAlloc(begin_, bytes_, MEM_COMMIT, PAGE_READWRITE);
}

GuardedPages::~GuardedPages() { VirtualFree(begin_ - page, 0, MEM_RELEASE); }

#else

void set_environment(const char* name, const char* value) {
  value ? setenv(name, value, 1) : unsetenv(name);
}

GuardedPages::GuardedPages(std::size_t bytes) : bytes_(round_up(bytes, page)) {
  void* range = mmap(nullptr, bytes_ + 2 * page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (range == MAP_FAILED) std::abort();
  begin_ = static_cast<std::byte*>(range) + page;
  mprotect(begin_, bytes_, PROT_READ | PROT_WRITE);
}

GuardedPages::~GuardedPages() { munmap(begin_ - page, bytes_ + 2 * page); }

#endif

}  // namespace zor::test
