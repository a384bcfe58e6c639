# Runs the example on the simulated reader: a 7-byte file goes out as the
# header and one data report (so no pause), which the trace file must show
# byte for byte; an identifier no device has gives exit code 1 and says so.
# Arguments: EXAMPLE, WORK_DIR, VENDOR, PRODUCT (numbers in CMake syntax), and EMULATOR to
# run the example through in a cross build (Wine).

# Four upper-case hex digits, as the identifier text wants them.
function(hex4 value out)
  math(EXPR number "${value}" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${number}" 2 -1 digits)
  string(TOUPPER "${digits}" digits)
  string(LENGTH "${digits}" length)
  while(length LESS 4)
    string(PREPEND digits "0")
    math(EXPR length "${length} + 1")
  endwhile()
  set(${out} "${digits}" PARENT_SCOPE)
endfunction()

hex4(${VENDOR} vendor)
hex4(${PRODUCT} product)
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(WRITE "${WORK_DIR}/input.txt" "Hello\r\n")

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env MSR_SIMULATED_READER=1 "MSR_TRACE_FILE=${WORK_DIR}/trace.txt"
          ${EMULATOR} "${EXAMPLE}" "VID_${vendor}&PID_${product}" "${WORK_DIR}/input.txt"
  RESULT_VARIABLE result
  ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The example failed (${result}): ${errors}")
endif()
file(READ "${WORK_DIR}/trace.txt" trace)
set(expected "set ok 9 00 40 06 00 00 00 00 07 00\nset ok 9 00 48 65 6c 6c 6f 0d 0a 00\n")
if(NOT trace STREQUAL expected)
  message(FATAL_ERROR "The trace reads\n${trace}but should read\n${expected}")
endif()

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env MSR_SIMULATED_READER=1
          ${EMULATOR} "${EXAMPLE}" "VID_FFFF&PID_FFFF" "${WORK_DIR}/input.txt"
  RESULT_VARIABLE result
  ERROR_VARIABLE errors)
if(NOT result EQUAL 1 OR NOT errors MATCHES "no device VID_FFFF&PID_FFFF could be opened")
  message(FATAL_ERROR "An absent device should fail with a message, got ${result}: ${errors}")
endif()
