// The library's version, and its description of the processor.
#pragma once

namespace zor {

struct ServVersionRecord {
  int major;
  int minor;
  int update;
  const char* product;
  const char* build;
  const char* processor;
  const char* platform;
};

ServVersionRecord zor_serv_version_info();

// Stores as much of the version text as fits. A size outside 1 to 4096 stores nothing.
void zor_serv_version_string(char* buffer, int size);

}  // namespace zor
