# Fails unless the dynamic symbol table of LIBRARY defines exactly KbdOpen,
# KbdClose and KbdSendData. Arguments: NM (the nm program), LIBRARY.
execute_process(
  COMMAND "${NM}" -D --defined-only "${LIBRARY}"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE table
  ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${NM} could not read ${LIBRARY}: ${errors}")
endif()

# Each line is "value type name"; a versioned name may carry "@..." after it.
string(REPLACE "\n" ";" lines "${table}")
set(names "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-fA-F]* *[A-Za-z] ([^ @]+)")
    list(APPEND names "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(SORT names)
set(expected KbdClose KbdOpen KbdSendData)
if(NOT names STREQUAL expected)
  message(FATAL_ERROR "${LIBRARY} exports\n  ${names}\nbut should export only\n  ${expected}\n"
                      "The symbol table reads:\n${table}")
endif()
