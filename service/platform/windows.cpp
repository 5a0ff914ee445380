#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string_view>

#include "service/platform/platform.h"

namespace zor::platform {
namespace {

constexpr DWORD english = 1033;
constexpr DWORD first_message_id = 0x80000000;

// The folder of this library, with its last backslash.
bool own_folder(std::span<wchar_t> path) {
  HMODULE self;
  const DWORD by_address =
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
  if (!GetModuleHandleExW(by_address, reinterpret_cast<LPCWSTR>(&system_name), &self)) return false;
  const DWORD length = GetModuleFileNameW(self, path.data(), path.size());
  if (length == 0 || length >= path.size()) return false;
  wchar_t* last_separator = std::wcsrchr(path.data(), L'\\');
  if (!last_separator) return false;
  last_separator[1] = L'\0';
  return true;
}

}  // namespace

const char* const system_name = "Win";
const char* const memkind_name = "memkind";

std::size_t read_environment(const char* name, std::span<char> buffer) {
  // When the value does not fit, the count includes its terminator.
  const DWORD count = GetEnvironmentVariableA(name, buffer.data(), buffer.size());
  return count < buffer.size() || count == 0 ? count : count - 1;
}

bool yield() { return SwitchToThread(); }

void terminate(unsigned code) {
  TerminateProcess(GetCurrentProcess(), code);
  std::abort();
}

double clock_seconds() {
  LARGE_INTEGER rate;
  LARGE_INTEGER count;
  if (!QueryPerformanceFrequency(&rate) || !QueryPerformanceCounter(&count)) return 0;
  return rate.QuadPart == 0 ? 0 : static_cast<double>(count.QuadPart) / rate.QuadPart;
}

Topology topology() {
  DWORD_PTR allowed;
  DWORD_PTR present;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &allowed, &present)) return {};

  DWORD bytes = 0;
  GetLogicalProcessorInformation(nullptr, &bytes);
  auto* records = static_cast<SYSTEM_LOGICAL_PROCESSOR_INFORMATION*>(std::malloc(bytes));
  Topology found{.packages = 0, .cores = 0};
  if (records && GetLogicalProcessorInformation(records, &bytes)) {
    for (const auto& record : std::span(records, bytes / sizeof *records)) {
      if (!(record.ProcessorMask & allowed)) continue;
      found.packages += record.Relationship == RelationProcessorPackage;
      found.cores += record.Relationship == RelationProcessorCore;
    }
  }
  std::free(records);
  return found.packages > 0 && found.cores > 0 ? found : Topology{};
}

std::optional<ThreadKey> create_key(ThreadExit) {
  const DWORD index = TlsAlloc();
  if (index == TLS_OUT_OF_INDEXES) return std::nullopt;
  return index;
}

void free_key(ThreadKey key) { TlsFree(key); }

std::intptr_t key_value(ThreadKey key) { return reinterpret_cast<std::intptr_t>(TlsGetValue(key)); }

void set_key_value(ThreadKey key, std::intptr_t value) {
  TlsSetValue(key, reinterpret_cast<void*>(value));
}

Library* open_library(const char* name) {
  char file_name[64];
  std::snprintf(file_name, sizeof file_name, "%s.dll", name);
  return reinterpret_cast<Library*>(
      LoadLibraryExA(file_name, nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS));
}

void* find_symbol(Library* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(library), name));
}

void close_library(Library* library) { FreeLibrary(reinterpret_cast<HMODULE>(library)); }

MessageFile* open_message_file() {
  wchar_t folder[MAX_PATH];
  if (!own_folder(folder)) return nullptr;
  for (const DWORD locale : {GetThreadLocale(), english}) {
    wchar_t path[MAX_PATH + 32];
    std::swprintf(path, std::size(path), L"%ls%lu\\zor_msg.dll", folder, locale);
    if (HMODULE file = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE)) {
      return reinterpret_cast<MessageFile*>(file);
    }
  }
  return nullptr;
}

bool read_message(MessageFile* file, int number, std::span<char> text) {
  // The texts are printf formats, which the system must not take for inserts of its own.
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS, file,
                     first_message_id + number, english, text.data(), text.size(), nullptr);
  if (!std::string_view(text.data(), length).ends_with("\r\n")) return false;
  text[length - 2] = '\0';
  return true;
}

}  // namespace zor::platform
