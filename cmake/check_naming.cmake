# Fails when a name in the tree's own code strays from the naming convention (.clang-tidy).
# Run as: cmake -DROOT=<source tree> -DBUILD=<build tree> -DCLANG_TIDY=<program>
#               [-DSHARD=<n> -DSHARDS=<count>] -P check_naming.cmake
# Checks the units the build tree compiles, as its compile_commands.json lists them; with SHARD,
# every SHARDS-th of them from the SHARD-th on, so that a few runs share the work. The headers and,
# in a unity build, the sources a unit includes are checked through .clang-tidy's
# HeaderFilterRegex. A unit that passed is checked again only once it has been compiled again
# (its object is newer than the stamp of its pass) or .clang-tidy has changed: a unit costs
# seconds of parsing Qt's or GoogleTest's headers, and the quick loop recompiles few of them.
if(NOT CLANG_TIDY)
  message(STATUS "SKIPPED: no clang-tidy here (package clang-tidy), so the names are not checked.")
  return()
endif()
if(NOT EXISTS "${BUILD}/compile_commands.json")
  message(FATAL_ERROR "${BUILD}/compile_commands.json is missing: configure the tree again.")
endif()
if(NOT SHARDS)
  set(SHARD 1)
  set(SHARDS 1)
endif()
file(READ "${BUILD}/compile_commands.json" commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
set(stamps "${BUILD}/naming-check")
file(MAKE_DIRECTORY "${stamps}")
set(position 0)
set(checked 0)
set(unchanged 0)
set(failures "")
foreach(index RANGE ${last})
  string(JSON unit GET "${commands}" ${index} file)
  # The fuzz programs and benchmarks name their entry points as libFuzzer and Google Benchmark do;
  # the generated units (moc, rcc) are not the tree's code.
  if(unit MATCHES "/(fuzz|bench)/")
    continue()
  endif()
  if(NOT (unit MATCHES "/Unity/unity_[0-9]+_cxx\\.cxx$" OR
          (unit MATCHES "\\.cpp$" AND unit MATCHES "^${ROOT}/" AND NOT unit MATCHES "^${BUILD}/")))
    continue()
  endif()
  math(EXPR owner "${position} % ${SHARDS} + 1")
  math(EXPR position "${position} + 1")
  if(NOT owner EQUAL SHARD)
    continue()
  endif()
  string(JSON directory GET "${commands}" ${index} directory)
  string(JSON command GET "${commands}" ${index} command)
  string(REGEX MATCH " -o ([^ ]+)" object "${command}")
  set(object "${directory}/${CMAKE_MATCH_1}")
  string(MAKE_C_IDENTIFIER "${CMAKE_MATCH_1}" stamp)
  set(stamp "${stamps}/${stamp}")
  if(EXISTS "${stamp}" AND EXISTS "${object}" AND NOT "${object}" IS_NEWER_THAN "${stamp}" AND
     NOT "${ROOT}/.clang-tidy" IS_NEWER_THAN "${stamp}")
    math(EXPR unchanged "${unchanged} + 1")
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  file(REMOVE "${stamp}")
  execute_process(COMMAND "${CLANG_TIDY}" -p "${BUILD}" --quiet --warnings-as-errors=* "${unit}"
                  WORKING_DIRECTORY "${ROOT}" RESULT_VARIABLE status OUTPUT_VARIABLE report
                  ERROR_QUIET)
  if(status EQUAL 0)
    file(TOUCH "${stamp}")
  else()
    string(APPEND failures "${report}")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "Names that stray from .clang-tidy's naming convention:\n${failures}")
endif()
message(STATUS "Every name follows .clang-tidy's convention: ${checked} units of ${BUILD} "
               "checked, ${unchanged} unchanged since they passed.")
