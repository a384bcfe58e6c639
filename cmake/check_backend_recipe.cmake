# Fails when the HID backend recipe of CONTRIBUTING.md does not list exactly the pure virtual
# calls of hidhost/hid_host.h. Run as:
#   cmake -DHEADER=<hid_host.h> -DRECIPE=<CONTRIBUTING.md> -P check_backend_recipe.cmake
#
# The recipe's list is the bullet items of its section "## How to add a HID backend" (a bullet
# line and the lines indented below it); each names its calls in backticks.

cmake_minimum_required(VERSION 3.25)

if(NOT HEADER OR NOT RECIPE)
  message(FATAL_ERROR "HEADER names hid_host.h and RECIPE the file with the recipe")
endif()

# Semicolons would split the texts into CMake lists: they become another mark first.
file(READ ${HEADER} header)
string(REPLACE ";" "@" header "${header}")
string(REGEX MATCHALL "virtual [^@(]*[ *&]([A-Z][A-Za-z]*)\\([^@]*\\)[ a-z]*= 0@" declarations
       "${header}")
set(pureVirtuals "")
foreach(declaration IN LISTS declarations)
  string(REGEX REPLACE "^virtual [^@(]*[ *&]([A-Z][A-Za-z]*)\\(.*$" "\\1" name "${declaration}")
  list(APPEND pureVirtuals ${name})
endforeach()
if(NOT pureVirtuals)
  message(FATAL_ERROR "${HEADER}: no pure virtual call found")
endif()

file(STRINGS ${RECIPE} lines)
set(inSection FALSE)
set(inItem FALSE)
set(listed "")
foreach(line IN LISTS lines)
  if(line MATCHES "^## ")
    if(line STREQUAL "## How to add a HID backend")
      set(inSection TRUE)
    else()
      set(inSection FALSE)
    endif()
    set(inItem FALSE)
  elseif(inSection AND (line MATCHES "^ +- " OR (inItem AND line MATCHES "^     +[^ -]")))
    set(inItem TRUE)
    string(REGEX MATCHALL "`[A-Z][A-Za-z]*`" names "${line}")
    foreach(name IN LISTS names)
      string(REPLACE "`" "" name "${name}")
      list(APPEND listed ${name})
    endforeach()
  else()
    set(inItem FALSE)
  endif()
endforeach()

set(problems "")
foreach(name IN LISTS pureVirtuals)
  if(NOT name IN_LIST listed)
    string(APPEND problems "\n  ${name} is pure virtual in ${HEADER} but not in the recipe")
  endif()
endforeach()
foreach(name IN LISTS listed)
  if(NOT name IN_LIST pureVirtuals)
    string(APPEND problems "\n  ${name} is in the recipe but not pure virtual in ${HEADER}")
  endif()
endforeach()
if(problems)
  message(FATAL_ERROR "The HID backend recipe of ${RECIPE} is out of date:${problems}")
endif()
list(LENGTH pureVirtuals count)
message(STATUS "The recipe lists the ${count} pure virtual calls of ${HEADER}")
