# Warnings and sanitizers live in one INTERFACE target that every target of ours links.
add_library(mc_compiler_options INTERFACE)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(mc_compiler_options INTERFACE
    -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow)
elseif(MSVC)
  # /utf-8: the sources hold the platform's German texts in UTF-8.
  target_compile_options(mc_compiler_options INTERFACE /W4 /permissive- /utf-8)
endif()
# The Windows headers without their min and max macros, in every file that includes them.
if(WIN32)
  add_compile_definitions(NOMINMAX)
endif()
if(MC_BUILD_FUZZ)
  # Coverage hooks in every library, so the fuzz targets see inside the code they drive.
  target_compile_options(mc_compiler_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
if(MC_SANITIZE)
  target_compile_options(mc_compiler_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(mc_compiler_options INTERFACE -fsanitize=address,undefined)
endif()
