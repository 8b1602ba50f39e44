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
# Build paths mapped away, so that the programs do not depend on the folder they were built
# in (two builds of one commit in two folders give the same bytes). On by default for the
# cross build that makes the Windows packages; Debian's build flags map them themselves.
if(CMAKE_CROSSCOMPILING)
  set(mc_map_default ON)
else()
  set(mc_map_default OFF)
endif()
option(MC_MAP_BUILD_PATHS "Map the source folder away in file names the compiler records" ${mc_map_default})
if(MC_MAP_BUILD_PATHS AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)
endif()
