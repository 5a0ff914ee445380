# GoogleTest, and the function that adds a test program.

if(CMAKE_CROSSCOMPILING)
  # Debian ships the sources for the targets that it has no binaries for.
  set(ZOR_GOOGLETEST_SOURCES /usr/src/googletest CACHE PATH "The sources of GoogleTest")
  set(BUILD_GMOCK OFF)
  set(INSTALL_GTEST OFF)
  add_subdirectory(${ZOR_GOOGLETEST_SOURCES} googletest EXCLUDE_FROM_ALL SYSTEM)
else()
  find_package(GTest REQUIRED)
endif()

# One for each class of detection below AVX2, which this machine runs itself. (QEMU 7.2 reads a
# whole vector for a scalar fused multiply-add from memory, so under its Haswell an array that ends
# at an unmapped page faults.) They emulate this build's own processor only.
if(NOT CMAKE_CROSSCOMPILING)
  set(ZOR_EMULATED_PROCESSORS qemu64 Conroe Penryn Nehalem SandyBridge)
endif()

# Test programs run side by side, so idle OpenMP threads must sleep and not spin.
set(ZOR_TEST_ENVIRONMENT OMP_WAIT_POLICY=passive)
if(ZOR_SANITIZE MATCHES address)
  list(APPEND ZOR_TEST_ENVIRONMENT LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/leaks.supp)
endif()
if(ZOR_SANITIZE MATCHES thread)
  # The OpenMP runtime is not instrumented. Its tool library tells the sanitizer of the runtime's
  # barriers and locks, and the sanitizer leaves the runtime's own accesses alone.
  get_filename_component(openmp_folder "${OpenMP_omp_LIBRARY}" DIRECTORY)
  find_library(ZOR_OPENMP_TOOL archer HINTS ${openmp_folder} NO_DEFAULT_PATH)
  list(APPEND ZOR_TEST_ENVIRONMENT TSAN_OPTIONS=ignore_noninstrumented_modules=1)
  if(ZOR_OPENMP_TOOL)
    list(APPEND ZOR_TEST_ENVIRONMENT OMP_TOOL_LIBRARIES=${ZOR_OPENMP_TOOL})
  endif()
endif()
if(WIN32)
  # The OpenMP runtime stays a DLL, which Wine finds among the compiler's own libraries.
  set(folders "")
  foreach(library libgomp-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${library}
      OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(folder ${path} DIRECTORY)
    list(APPEND folders ${folder})
  endforeach()
  list(JOIN folders "\\;" wine_path)
  list(APPEND ZOR_TEST_ENVIRONMENT WINEDEBUG=-all "WINEPATH=${wine_path}")
endif()

add_custom_target(short_tests)
add_custom_target(threads_tests)

# zor_test(<name> SOURCES <file>... [DEPENDS <library>...]
#          [EACH_VARIANT | VARIANTS v1 v2 ...] [TEAMS] [SHORT <filter>] [THREADS <filter>])
#
# Builds tests/bin/<name>. It runs once on this processor, or once posing as each of the variants
# (EACH_VARIANT is v1 to v6); a variant that the processor lacks is reported as skipped.
# TEAMS labels those runs `teams`: the program makes or reads teams, whose size depends on the
# cores that the process may use, and `.ci/run` also runs it held to one core and to four.
# The GoogleTest filters choose the tests that `ctest -C Extra` also offers:
#   SHORT    for emulated processors and 32-bit builds: a tenth of a second natively, no subprocess
#   THREADS  for the thread sanitizer
function(zor_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "EACH_VARIANT;TEAMS" "SHORT;THREADS"
    "SOURCES;DEPENDS;VARIANTS")
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_DEPENDS} zor_test_support)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests/bin)

  if(arg_EACH_VARIANT)
    set(arg_VARIANTS ${ZOR_VARIANTS})
  endif()
  set(runs "")
  if(NOT arg_VARIANTS)
    zor_test_run(${name} COMMAND ${name})
    list(APPEND runs ${name})
  endif()
  foreach(variant IN LISTS arg_VARIANTS)
    zor_test_run(${name}.${variant} COMMAND ${name} --variant=${variant})
    list(APPEND runs ${name}.${variant})
  endforeach()
  if(arg_TEAMS)
    set_property(TEST ${runs} APPEND PROPERTY LABELS teams)
  endif()

  foreach(subset short threads)
    string(TOUPPER ${subset} keyword)
    if(arg_${keyword})
      add_dependencies(${subset}_tests ${name})
      zor_test_run(${name}.${subset} LABEL ${subset}
        COMMAND ${name} --gtest_filter=${arg_${keyword}})
    endif()
  endforeach()
  if(arg_SHORT)
    foreach(processor IN LISTS ZOR_EMULATED_PROCESSORS)
      zor_test_run(${name}.${processor} LABEL emulated
        COMMAND qemu-x86_64 -cpu ${processor} $<TARGET_FILE:${name}> --gtest_filter=${arg_SHORT})
    endforeach()
  endif()
endfunction()

function(zor_test_run name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LABEL" "COMMAND")
  if(arg_LABEL)
    set(configurations CONFIGURATIONS Extra)
  endif()
  add_test(NAME ${name} COMMAND ${arg_COMMAND} ${configurations})
  set_tests_properties(${name} PROPERTIES
    LABELS "${arg_LABEL}" SKIP_RETURN_CODE 77 TIMEOUT 600 ENVIRONMENT "${ZOR_TEST_ENVIRONMENT}")
endfunction()
