cmake_minimum_required(VERSION 3.25)
# The window started with an option it does not know: one line on standard error, nothing on
# standard output, exit status 2, and no window (it ends by itself). PROGRAM is the window;
# EMULATOR runs it (wine for the Windows build), when set.
# Qt warns on standard error without a runtime folder of the user's: one of its own.
set(runtime ${CMAKE_CURRENT_BINARY_DIR}/unknown-option-runtime)
file(MAKE_DIRECTORY ${runtime})
file(CHMOD ${runtime} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(ENV{XDG_RUNTIME_DIR} ${runtime})
execute_process(COMMAND ${EMULATOR} ${PROGRAM} --bogus -x
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
string(REPLACE "\r" "" err "${err}")
string(REPLACE "\r" "" out "${out}")
if(NOT status STREQUAL "2")
  message(FATAL_ERROR "exit status ${status}, not 2 (standard error: ${err})")
endif()
if(NOT err STREQUAL "marrowgate-circuiteer: unknown option --bogus\n")
  message(FATAL_ERROR "standard error: \"${err}\"")
endif()
if(NOT out STREQUAL "")
  message(FATAL_ERROR "standard output: \"${out}\"")
endif()
