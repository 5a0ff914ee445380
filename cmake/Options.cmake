# The compiler settings that all of our code shares, as the interface target zor_options.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release)
endif()
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")

find_program(ZOR_CCACHE ccache)
if(ZOR_CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${ZOR_CCACHE})
endif()

find_package(OpenMP REQUIRED COMPONENTS CXX)
find_package(Threads REQUIRED)

add_library(zor_options INTERFACE)
target_include_directories(zor_options INTERFACE
  ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)
target_link_libraries(zor_options INTERFACE OpenMP::OpenMP_CXX Threads::Threads ${CMAKE_DL_LIBS})
target_compile_options(zor_options INTERFACE
  # Every fused step is written out; the compiler may not find more.
  -ffp-contract=off -fno-math-errno
  -Wall -Wextra -Wno-missing-field-initializers -Wno-psabi
  $<$<BOOL:${ZOR_WARNINGS_ARE_ERRORS}>:-Werror>
  # A variant's tables are defined in that variant's object only.
  $<$<CXX_COMPILER_ID:Clang>:-Wno-undefined-var-template>)

if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  # SSE2 arithmetic rounds as the 64-bit build does. Callers and the OpenMP runtime's threads may
  # arrive with a stack that is aligned to four bytes only.
  target_compile_options(zor_options INTERFACE
    -msse2 -mfpmath=sse -mstackrealign -mincoming-stack-boundary=2)
endif()

# The emulated build's benchmarks would time two 32-byte operations for each 64-byte one.
if(ZOR_EMULATE_AVX512 AND ZOR_BUILD_BENCHMARKS)
  message(FATAL_ERROR "The emulated AVX-512 build measures no speed: it builds no benchmarks")
endif()

if(ZOR_SANITIZE)
  add_compile_options(-fsanitize=${ZOR_SANITIZE} -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${ZOR_SANITIZE})
  set(CMAKE_CXX_FLAGS_RELEASE "-O1 -g1")
elseif(NOT CMAKE_BUILD_TYPE STREQUAL Debug)
  target_compile_definitions(zor_options INTERFACE ZOR_FORCE_INLINING)
endif()
