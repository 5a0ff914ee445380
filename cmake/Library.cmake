# Internal libraries, and the compilation of one source for each processor variant.

set(ZOR_VARIANTS v1 v2 v3 v4 v5 v6)

set(ZOR_FLAGS_v6c -msse2)
set(ZOR_FLAGS_v6 -msse2)
set(ZOR_FLAGS_v5 -mssse3)
set(ZOR_FLAGS_v4 -msse4.2)
set(ZOR_FLAGS_v3 -mavx)
# GCC 12's straight-line vectorizer fuses a product into the add-subtract pairs that it forms,
# whatever -ffp-contract says, so the variants that fuse go without it there.
set(ZOR_FLAGS_v2 -mavx2 -mfma -mbmi -mlzcnt $<$<CXX_COMPILER_ID:GNU>:-fno-tree-slp-vectorize>)
if(ZOR_EMULATE_AVX512)
  # v1's code with 64-byte packs on AVX2 and FMA: the compilers lower each pack to two 32-byte
  # halves, and simd/ gives the operations that only AVX-512 has portable forms. A fused step
  # rounds once on both, so the results are AVX-512's to the bit; the speed is nobody's. Only v1
  # and the processor's facts are compiled otherwise than in the native build.
  set(ZOR_FLAGS_v1 ${ZOR_FLAGS_v2} -DZOR_AVX512_ON_AVX2)
else()
  set(ZOR_FLAGS_v1 ${ZOR_FLAGS_v2} -mavx512f -mavx512dq -mavx512bw -mavx512vl
                   -mprefer-vector-width=512)
endif()

function(zor_object_library name)
  add_library(${name} OBJECT ${ARGN})
  target_link_libraries(${name} PRIVATE zor_options)
  target_compile_options(${name} PRIVATE -fno-exceptions -fno-rtti)
endfunction()

# zor_variant_sources(<target> [VARIANTS v1 v2 ...] SOURCES <file>...)
#
# Adds the sources to <target> once for each variant (by default v1 to v6), compiled with that
# variant's instruction set and with ZOR_VARIANT defined as its name. May be called repeatedly.
function(zor_variant_sources target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "VARIANTS;SOURCES")
  if(NOT arg_VARIANTS)
    set(arg_VARIANTS ${ZOR_VARIANTS})
  endif()
  foreach(variant IN LISTS arg_VARIANTS)
    set(objects ${target}_${variant})
    if(NOT TARGET ${objects})
      zor_object_library(${objects})
      set_target_properties(${objects} PROPERTIES EXCLUDE_FROM_ALL ON)
      target_compile_options(${objects} PRIVATE ${ZOR_FLAGS_${variant}})
      target_compile_definitions(${objects} PRIVATE ZOR_VARIANT=${variant})
      target_sources(${target} PRIVATE $<TARGET_OBJECTS:${objects}>)
      set_property(TARGET ${target} APPEND PROPERTY ZOR_OBJECTS_${variant} ${objects})
    endif()
    target_sources(${objects} PRIVATE ${arg_SOURCES})
  endforeach()
endfunction()

# zor_library(<name> [SOURCES <file>...] [DEPENDS <library>...])
#
# An internal library: tests link it alone, and the product is made of all of them. SOURCES are
# compiled once, for the baseline instruction set; zor_variant_sources adds the kernels.
function(zor_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;DEPENDS")
  add_library(${name} STATIC)
  set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX EXCLUDE_FROM_ALL ON)
  target_link_libraries(${name} PUBLIC zor_options ${arg_DEPENDS})
  if(arg_SOURCES)
    zor_object_library(${name}_baseline ${arg_SOURCES})
    target_sources(${name} PRIVATE $<TARGET_OBJECTS:${name}_baseline>)
    set_property(TARGET ${name} PROPERTY ZOR_OBJECTS_baseline ${name}_baseline)
  endif()
  set_property(GLOBAL APPEND PROPERTY ZOR_LIBRARIES ${name})
endfunction()
