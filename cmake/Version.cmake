# The version is set once, in project(); both programs and the About box read it from the
# generated version.h.
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${PROJECT_BINARY_DIR}/generated/version.h @ONLY)
add_library(mc_version INTERFACE)
target_include_directories(mc_version INTERFACE ${PROJECT_BINARY_DIR}/generated)

# mc_version_resource(TARGET FILE DESCRIPTION): the Windows version resource (product, version,
# company, description) of TARGET, whose file is FILE; a program or a DLL.
function(mc_version_resource target file description)
  if(NOT WIN32)
    return()
  endif()
  set(MC_RC_FILE ${file})
  get_filename_component(MC_RC_NAME ${file} NAME_WE)
  set(MC_RC_DESCRIPTION ${description})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(MC_RC_FILE_TYPE VFT_APP)
  else()
    set(MC_RC_FILE_TYPE VFT_DLL)
  endif()
  if(PROJECT_VERSION_PATCH STREQUAL "")
    set(MC_VERSION_PATCH 0)
  else()
    set(MC_VERSION_PATCH ${PROJECT_VERSION_PATCH})
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${MC_RC_NAME}-version.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${MC_RC_NAME}-version.rc)
endfunction()
