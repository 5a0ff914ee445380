# The shared library that users get, and its installation.

add_library(zor SHARED ${ZOR_ENTRY_SOURCE})
add_library(Zorlib::zor ALIAS zor)
target_link_libraries(zor PRIVATE zor_options)
target_compile_options(zor PRIVATE -fno-exceptions -fno-rtti)
target_include_directories(zor INTERFACE
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include> $<INSTALL_INTERFACE:include>)

get_property(libraries GLOBAL PROPERTY ZOR_LIBRARIES)
foreach(variant baseline v6c v6 v5 v4 v3 v2 v1)
  set(files "")
  foreach(library IN LISTS libraries)
    get_property(objects TARGET ${library} PROPERTY ZOR_OBJECTS_${variant})
    if(objects)
      list(APPEND files $<TARGET_OBJECTS:${objects}>)
    endif()
  endforeach()
  target_sources(zor PRIVATE ${files})

  # Sanitizers leave small functions out of line, and those builds are never shipped.
  if(files AND NOT variant STREQUAL baseline AND NOT WIN32 AND NOT ZOR_SANITIZE
     AND NOT CMAKE_BUILD_TYPE STREQUAL Debug)
    add_custom_command(TARGET zor PRE_LINK COMMAND_EXPAND_LISTS VERBATIM
      COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-variant-symbols ${variant} "${files}")
  endif()
endforeach()

if(WIN32)
  set_target_properties(zor PROPERTIES PREFIX "")
  # The OpenMP runtime stays a DLL of its own, shared with the application.
  target_link_options(zor PRIVATE -static-libgcc -static-libstdc++)
else()
  # The one list of exported functions; scripts/check-exports holds both products to it.
  target_link_options(zor PRIVATE
    LINKER:--version-script=${PROJECT_SOURCE_DIR}/cmake/exports.map LINKER:--as-needed)
  set_property(TARGET zor APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/exports.map)
endif()

# The emulated build's v1 is for its tests alone.
if(ZOR_EMULATE_AVX512)
  return()
endif()

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)
set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Zorlib)
file(RELATIVE_PATH pkgconfig_to_prefix ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
configure_file(cmake/zorlib.pc.in zorlib.pc @ONLY)
write_basic_package_version_file(ZorlibConfigVersion.cmake COMPATIBILITY SameMajorVersion)

install(TARGETS zor EXPORT Zorlib)
install(DIRECTORY include/ TYPE INCLUDE)
install(EXPORT Zorlib NAMESPACE Zorlib:: FILE ZorlibConfig.cmake DESTINATION ${package_dir})
install(FILES ${PROJECT_BINARY_DIR}/ZorlibConfigVersion.cmake DESTINATION ${package_dir})
install(FILES ${PROJECT_BINARY_DIR}/zorlib.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
