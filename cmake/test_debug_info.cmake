# The test programs and rigs of a Release tree are compiled and linked without debug information.
# The Debian package build's flags (-g), which the test command's tree takes too, would give it to
# every unit, for a third more of the plain build's time; only what the packages ship needs it,
# for the -dbgsym packages. Other trees (the sanitizers' Debug tree) keep theirs, for the line
# numbers in their reports.
function(msr_test_targets_without_debug_info dir)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    msr_test_targets_without_debug_info(${subdir})
  endforeach()
  if(NOT dir MATCHES "/(tests|testsupport|kernelrig)(/|$)")
    return()
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|SHARED_LIBRARY|EXECUTABLE)$")
      target_compile_options(${target} PRIVATE -g0)
    endif()
    if(type STREQUAL "EXECUTABLE")
      # The shipped libraries they link bring theirs.
      target_link_options(${target} PRIVATE LINKER:--strip-debug)
    endif()
  endforeach()
endfunction()

if(CMAKE_BUILD_TYPE STREQUAL "Release")
  msr_test_targets_without_debug_info(${CMAKE_SOURCE_DIR})
endif()
