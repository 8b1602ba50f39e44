# Checks that FILE is a PNG picture of SIDE x SIDE pixels: the signature, then the IHDR
# chunk with width and height (big-endian). Usage: cmake -DFILE=... -DSIDE=... -P check_png_size.cmake
file(READ "${FILE}" head LIMIT 24 HEX)
math(EXPR side_hex "${SIDE}" OUTPUT_FORMAT HEXADECIMAL)
string(SUBSTRING "${side_hex}" 2 -1 digits)
string(LENGTH "${digits}" length)
math(EXPR padding "8 - ${length}")
string(REPEAT "0" ${padding} zeros)
string(TOLOWER "89504e470d0a1a0a0000000d49484452${zeros}${digits}${zeros}${digits}" expected)
if(NOT head STREQUAL expected)
  message(FATAL_ERROR "${FILE} is not a ${SIDE} x ${SIDE} PNG picture (begins ${head})")
endif()
