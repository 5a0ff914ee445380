// Loading and unloading of the DLL, and the ending of threads.
#include <windows.h>

#include "service/memory_backend.h"
#include "service/thread_registry.h"

namespace zor {
namespace {

void zor_serv_dll_entry(DWORD reason, bool process_is_exiting) {
  switch (reason) {
    case DLL_PROCESS_ATTACH: zor_serv_probe_allocator_hooks(); break;
    case DLL_THREAD_DETACH: zor_serv_mem_thread_release(); break;
    case DLL_PROCESS_DETACH:
      if (!process_is_exiting) zor_serv_mem_teardown();
      break;
    default: break;
  }
}

}  // namespace
}  // namespace zor

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  zor::zor_serv_dll_entry(reason, reserved != nullptr);
  return TRUE;
}
