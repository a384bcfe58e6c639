# Fails when a source file strays from the tree's layout (.clang-format).
# Run as: cmake -DROOT=<source tree> -DCLANG_FORMAT=<program> -P check_format.cmake
execute_process(COMMAND git ls-files "*.cpp" "*.h" "*.c"
                WORKING_DIRECTORY "${ROOT}" OUTPUT_VARIABLE listed RESULT_VARIABLE listing)
if(NOT listing EQUAL 0)
  message(STATUS "Not a git checkout: the layout check has nothing to compare.")
  return()
endif()
string(REPLACE "\n" ";" files "${listed}")
# The layer check's fixtures are not code of the tree.
list(FILTER files EXCLUDE REGEX "^cmake/")
list(FILTER files EXCLUDE REGEX "^$")
execute_process(COMMAND "${CLANG_FORMAT}" --dry-run --Werror ${files}
                WORKING_DIRECTORY "${ROOT}" RESULT_VARIABLE status ERROR_VARIABLE report)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Files that clang-format would change (run clang-format -i on them):\n${report}")
endif()
message(STATUS "Every source file follows .clang-format.")
