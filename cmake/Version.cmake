# The version is set once, in project(); both programs and the About box read it from the
# generated version.h.
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${PROJECT_BINARY_DIR}/generated/version.h @ONLY)
add_library(mc_version INTERFACE)
target_include_directories(mc_version INTERFACE ${PROJECT_BINARY_DIR}/generated)
