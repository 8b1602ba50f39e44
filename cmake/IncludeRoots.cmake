# Each library reaches headers through include roots of its own: a folder in the build tree
# that holds nothing but a link to the library's source folder. A library gets its own root
# and those of the libraries it links, so `#include "window/..."` in src/track, or in any
# floor below the window's, fails to compile: the floors are held by the build.
function(mc_include_root target folder)
  set(root ${PROJECT_BINARY_DIR}/include_roots/${folder})
  file(MAKE_DIRECTORY ${root})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
