cmake_minimum_required(VERSION 3.25)
# Fails unless the Windows module FILE imports DLLs of Windows itself alone (OBJDUMP lists
# them): linked statically, it runs wherever it is copied to, and Explorer loads it without
# anything beside it.
execute_process(COMMAND ${OBJDUMP} -p ${FILE} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${FILE} failed")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" names "${dump}")
if(NOT names)
  message(FATAL_ERROR "${FILE}: no imports found")
endif()
set(system advapi32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll shell32.dll
    shlwapi.dll user32.dll)
foreach(line IN LISTS names)
  string(REGEX REPLACE "DLL Name: *" "" name "${line}")
  string(STRIP "${name}" name)
  string(TOLOWER "${name}" lower)
  if(NOT lower IN_LIST system)
    message(FATAL_ERROR "${FILE} needs ${name}, which is no DLL of Windows itself")
  endif()
endforeach()
