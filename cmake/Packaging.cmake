# Packages: a Debian package on Linux (both programs, manual pages, desktop metadata, the
# track MIME type, bash completion), a zip for Windows. Built with cpack after the build;
# scripts/package.sh does both.

set(MC_PACKAGE_NAME marrowgate-circuiteer)
set(MC_MAINTAINER "the MarrowgateCircuiteer contributors <circuiteer@example.org>")
set(MC_HOMEPAGE "https://circuiteer.example.org/")
# The day of the release; the package's changelog and the AppStream release carry it.
set(MC_RELEASE_DATE 2026-12-15)
set(MC_PACKAGE_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(MC_PACKAGE_BUILD_DIR ${PROJECT_BINARY_DIR}/packaging)

set(CPACK_PACKAGE_NAME ${MC_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "the MarrowgateCircuiteer contributors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Mirror and reverse GeneRally tracks")
set(CPACK_PACKAGE_HOMEPAGE_URL ${MC_HOMEPAGE})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_SOURCE_DIR}/build)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  # The zip holds the programs, the thumbnail handler DLL, the README and the licence at its
  # top, nothing else: all are linked statically.
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME MarrowgateCircuiteer-${PROJECT_VERSION}-win64)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL windows_zip)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  install(TARGETS circuiteer RUNTIME DESTINATION . COMPONENT windows_zip)
  if(TARGET marrowgate-circuiteer)
    install(TARGETS marrowgate-circuiteer RUNTIME DESTINATION . COMPONENT windows_zip)
  endif()
  # Explorer's thumbnails of tracks, which the setup registers.
  install(TARGETS circuiteer-thumbnails LIBRARY DESTINATION . COMPONENT windows_zip)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION . RENAME README.txt COMPONENT windows_zip)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt COMPONENT windows_zip)
elseif(UNIX AND NOT APPLE)
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
      OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(MC_PACKAGE_VERSION ${PROJECT_VERSION}-1)
  set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${MC_MAINTAINER})
  # Not "games": Debian keeps that for packages with a game in /usr/games.
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${MC_HOMEPAGE})
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  # Below the summary line, which comes from CPACK_PACKAGE_DESCRIPTION_SUMMARY.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "MarrowgateCircuiteer turns a track file of the racing game GeneRally (.trk)
into a new track beside it: mirrored left to right, driven the other way
round, or both. Tracks of older format versions are upgraded to 0x105 on the
way. The source track is only read, never written.

The package holds the desktop program (marrowgate-circuiteer) and the
command-line converter circuiteer.")

  set(doc share/doc/${MC_PACKAGE_NAME})

  # The licence in the machine-readable form Debian reads: the MIT text under the header.
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
  string(REGEX REPLACE "^.*Copyright[^\n]*\n\n" "" license "${license}")
  string(REGEX REPLACE "\n$" "" license "${license}")
  string(REGEX REPLACE "\n\n" "\n.\n" license "${license}")
  string(REGEX REPLACE "\n" "\n " MC_LICENSE_BODY " ${license}")
  configure_file(${MC_PACKAGE_DIR}/copyright.in ${MC_PACKAGE_BUILD_DIR}/copyright @ONLY)
  install(FILES ${MC_PACKAGE_BUILD_DIR}/copyright DESTINATION ${doc})

  execute_process(COMMAND date -u -R -d "${MC_RELEASE_DATE} 12:00"
                  OUTPUT_VARIABLE MC_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE)
  configure_file(${MC_PACKAGE_DIR}/changelog.Debian.in ${MC_PACKAGE_BUILD_DIR}/changelog.Debian @ONLY)
  configure_file(${MC_PACKAGE_DIR}/org.example.circuiteer.MarrowgateCircuiteer.metainfo.xml.in
                 ${MC_PACKAGE_BUILD_DIR}/org.example.circuiteer.MarrowgateCircuiteer.metainfo.xml @ONLY)
  install(FILES ${MC_PACKAGE_BUILD_DIR}/org.example.circuiteer.MarrowgateCircuiteer.metainfo.xml
          DESTINATION share/metainfo)
  install(FILES ${MC_PACKAGE_DIR}/marrowgate-circuiteer-mime.xml DESTINATION share/mime/packages
          RENAME marrowgate-circuiteer.xml)
  install(FILES ${MC_PACKAGE_DIR}/circuiteer.bash-completion DESTINATION share/bash-completion/completions
          RENAME circuiteer)

  # Compressed as Debian wants them (gzip -9n: no name, no time stamp). The manual pages
  # come from the programs' own --help and --version.
  find_program(MC_HELP2MAN help2man)
  find_program(MC_GZIP gzip REQUIRED)
  set(gzipped ${MC_PACKAGE_BUILD_DIR}/changelog.Debian.gz)
  add_custom_command(OUTPUT ${MC_PACKAGE_BUILD_DIR}/changelog.Debian.gz
                     COMMAND ${MC_GZIP} -9nkf ${MC_PACKAGE_BUILD_DIR}/changelog.Debian
                     DEPENDS ${MC_PACKAGE_DIR}/changelog.Debian.in)
  install(FILES ${MC_PACKAGE_BUILD_DIR}/changelog.Debian.gz DESTINATION ${doc})

  set(pages circuiteer)
  set(circuiteer_name "mirror and reverse GeneRally tracks on the command line")
  if(TARGET marrowgate-circuiteer)
    list(APPEND pages marrowgate-circuiteer)
    set(marrowgate-circuiteer_name "mirror and reverse GeneRally tracks in a window")
  endif()
  if(MC_HELP2MAN AND NOT CMAKE_CROSSCOMPILING)
    foreach(page IN LISTS pages)
      set(out ${MC_PACKAGE_BUILD_DIR}/${page}.1)
      add_custom_command(OUTPUT ${out}.gz
                         COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
                                 ${MC_HELP2MAN} --no-info --no-discard-stderr --section=1
                                 "--name=${${page}_name}" --include=${MC_PACKAGE_DIR}/${page}.h2m
                                 --output=${out} $<TARGET_FILE:${page}>
                         COMMAND ${MC_GZIP} -9nkf ${out}
                         DEPENDS ${page} ${MC_PACKAGE_DIR}/${page}.h2m
                         VERBATIM)
      list(APPEND gzipped ${out}.gz)
      install(FILES ${out}.gz DESTINATION share/man/man1)
    endforeach()
  else()
    message(WARNING "help2man not found: the package gets no manual pages (scripts/setup.sh test installs it)")
  endif()
  add_custom_target(package_files ALL DEPENDS ${gzipped})
endif()

include(CPack)
