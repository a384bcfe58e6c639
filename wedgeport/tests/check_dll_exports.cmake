cmake_minimum_required(VERSION 3.25)
# Fails unless the PE file LIBRARY exports exactly KbdOpen, KbdClose and
# KbdSendData, by those plain names, and imports only DLLs every Windows
# system has. Arguments: OBJDUMP (the target's objdump), LIBRARY.
execute_process(
  COMMAND "${OBJDUMP}" -p "${LIBRARY}"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE headers
  ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} could not read ${LIBRARY}: ${errors}")
endif()

# The export name table lists "[index] name" lines, the import tables "DLL Name: file" lines.
string(REPLACE "\n" ";" lines "${headers}")
set(exports "")
set(imports "")
set(in_name_table FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
    set(in_name_table TRUE)
  elseif(in_name_table AND line MATCHES "^[ \t]*\\[ *[0-9]+\\] (.+)$")
    list(APPEND exports "${CMAKE_MATCH_1}")
  elseif(in_name_table)
    set(in_name_table FALSE)
  endif()
  if(line MATCHES "DLL Name: (.+)$")
    string(TOLOWER "${CMAKE_MATCH_1}" dll)
    list(APPEND imports "${dll}")
  endif()
endforeach()

list(SORT exports)
set(expected KbdClose KbdOpen KbdSendData)
if(NOT exports STREQUAL expected)
  message(FATAL_ERROR "${LIBRARY} exports\n  ${exports}\nbut should export only\n  ${expected}\n"
                      "objdump -p reads:\n${headers}")
endif()

set(system_dlls kernel32.dll msvcrt.dll setupapi.dll hid.dll user32.dll advapi32.dll)
foreach(dll IN LISTS imports)
  if(NOT dll IN_LIST system_dlls)
    message(FATAL_ERROR "${LIBRARY} imports ${dll}, which is not a system DLL; the DLLs it "
                        "imports are: ${imports}")
  endif()
endforeach()
if(NOT "kernel32.dll" IN_LIST imports)
  message(FATAL_ERROR "No import table found in objdump's output:\n${headers}")
endif()
message(STATUS "${LIBRARY} exports ${exports} and imports ${imports}")
