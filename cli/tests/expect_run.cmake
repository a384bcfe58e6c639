# Runs PROGRAM (through EMULATOR, when given) with the arguments ARGS (separated by commas) and
# fails unless it exits with EXPECT_STATUS, its standard output matches EXPECT_OUTPUT and does
# not match REFUSE_OUTPUT, and its standard error matches EXPECT_ERROR (each regex when given).
string(REPLACE "," ";" arguments "${ARGS}")
execute_process(
  COMMAND ${EMULATOR} "${PROGRAM}" ${arguments}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE error)
# Windows programs end their lines in CR LF.
string(REPLACE "\r\n" "\n" output "${output}")
string(REPLACE "\r\n" "\n" error "${error}")
set(seen "exit status ${status}\nstandard output:\n${output}\nstandard error:\n${error}")
if(NOT status STREQUAL EXPECT_STATUS)
  message(FATAL_ERROR "expected exit status ${EXPECT_STATUS}; ${seen}")
endif()
if(DEFINED EXPECT_OUTPUT AND NOT output MATCHES "${EXPECT_OUTPUT}")
  message(FATAL_ERROR "standard output should match \"${EXPECT_OUTPUT}\"; ${seen}")
endif()
if(DEFINED REFUSE_OUTPUT AND output MATCHES "${REFUSE_OUTPUT}")
  message(FATAL_ERROR "standard output should not match \"${REFUSE_OUTPUT}\"; ${seen}")
endif()
if(DEFINED EXPECT_ERROR AND NOT error MATCHES "${EXPECT_ERROR}")
  message(FATAL_ERROR "standard error should match \"${EXPECT_ERROR}\"; ${seen}")
endif()
message(STATUS "${seen}")
