# Fails when a source file includes a header of a layer it may not use: layers point down only.
# Run as: cmake -DROOT=<source tree> -P check_layers.cmake
#
# Each folder lists the folders its code may include from (its own is always allowed). A tests/
# folder may use what its folder uses plus the test-support library; no file includes another
# folder's test headers.

set(allowed_fileio "")
set(allowed_hidhost fileio)
set(allowed_keytext fileio)
set(allowed_readerlink hidhost fileio)
set(allowed_readersim hidhost fileio)
# The keystroke model and the host's layouts, between the HID layer and the session.
set(allowed_typing keytext hidhost fileio)
set(allowed_protocol readerlink keytext hidhost fileio)
set(allowed_session typing protocol readerlink keytext hidhost fileio)
set(allowed_wedgeport hidhost readersim fileio)
set(allowed_kernelrig readersim fileio)
set(allowed_app session typing protocol readerlink keytext hidhost readersim fileio)
set(allowed_cli session typing protocol readerlink keytext hidhost readersim fileio)
set(allowed_testsupport session typing protocol readerlink keytext hidhost readersim fileio)
# The fuzz programs and the benchmarks sit on top of what they exercise.
set(allowed_fuzz session typing protocol readerlink keytext hidhost readersim wedgeport fileio)
set(allowed_bench app cli session typing protocol readerlink keytext hidhost readersim wedgeport fileio)
set(layers fileio hidhost keytext typing readerlink readersim protocol session wedgeport kernelrig app cli
           testsupport fuzz bench)

if(NOT ROOT)
  message(FATAL_ERROR "ROOT names the source tree to check")
endif()

set(violations "")
foreach(layer IN LISTS layers)
  if(NOT IS_DIRECTORY "${ROOT}/${layer}")
    continue()
  endif()
  file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/${layer}/*.h" "${ROOT}/${layer}/*.cpp"
       "${ROOT}/${layer}/*.c")
  foreach(source IN LISTS sources)
    set(permitted ${layer} ${allowed_${layer}})
    if(source MATCHES "^${layer}/tests/")
      list(APPEND permitted testsupport)
    endif()
    file(STRINGS "${ROOT}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]+)/.*$" "\\1" target "${line}")
      list(FIND layers "${target}" known)
      list(FIND permitted "${target}" allowed)
      if(known GREATER_EQUAL 0 AND allowed LESS 0)
        string(APPEND violations "\n  ${source}: ${line}")
      elseif(line MATCHES "\"[^\"/]+/tests/" AND NOT target STREQUAL layer)
        # Test headers stay with their folder; shared rigs belong in testsupport.
        string(APPEND violations "\n  ${source}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "Includes that point up or sideways across the layers:${violations}")
endif()
message(STATUS "Every include points down the layers.")
