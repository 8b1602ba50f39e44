# What the packages hold beyond the programs. On Linux the install rules for the Debian
# packages (debian/, built by dpkg-buildpackage: scripts/package.sh); on Windows the files of
# the zip and the setup (packaging/windows-setup.nsi), both made by scripts/package.sh.

set(MC_PACKAGE_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(MC_PACKAGE_BUILD_DIR ${PROJECT_BINARY_DIR}/packaging)
# The day of the release; the AppStream release carries it (and debian/changelog).
set(MC_RELEASE_DATE 2026-12-15)

if(WIN32)
  # The component windows_zip is what the zip and the setup hold (scripts/package.sh packs
  # it with packaging/make_zip.py into one folder): the programs, the thumbnail handler DLL,
  # the README, the user guide and the licence, nothing else: all are linked statically.
  install(TARGETS circuiteer RUNTIME DESTINATION . COMPONENT windows_zip)
  if(TARGET marrowgate-circuiteer)
    install(TARGETS marrowgate-circuiteer RUNTIME DESTINATION . COMPONENT windows_zip)
  endif()
  # Explorer's thumbnails of tracks, which the setup registers.
  install(TARGETS circuiteer-thumbnails LIBRARY DESTINATION . COMPONENT windows_zip)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION . RENAME README.txt COMPONENT windows_zip)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/USER-GUIDE.md DESTINATION . RENAME USER-GUIDE.txt COMPONENT windows_zip)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt COMPONENT windows_zip)
elseif(UNIX AND NOT APPLE)
  # What the Debian packages (debian/) install beside the programs: debian/*.install split it
  # into the command line's package and the window's.
  # The screenshots lie under the web address.
  set(MC_HOMEPAGE_SLASH ${MC_HOMEPAGE})
  if(NOT MC_HOMEPAGE_SLASH MATCHES "/$")
    string(APPEND MC_HOMEPAGE_SLASH "/")
  endif()
  configure_file(${MC_PACKAGE_DIR}/metainfo.xml.in ${MC_PACKAGE_BUILD_DIR}/${MC_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${MC_PACKAGE_BUILD_DIR}/${MC_APP_ID}.metainfo.xml DESTINATION share/metainfo)
  install(FILES ${MC_PACKAGE_DIR}/marrowgate-circuiteer-mime.xml DESTINATION share/mime/packages
          RENAME marrowgate-circuiteer.xml)
  # File managers show tracks as pictures: the thumbnailer entry runs circuiteer --thumbnail.
  install(FILES ${MC_PACKAGE_DIR}/marrowgate-circuiteer.thumbnailer DESTINATION share/thumbnailers)
  install(FILES ${MC_PACKAGE_DIR}/circuiteer.bash-completion DESTINATION share/bash-completion/completions
          RENAME circuiteer)

  # The manual pages come from the programs' own --help and --version.
  find_program(MC_HELP2MAN help2man)
  set(pages circuiteer)
  set(circuiteer_name "mirror and reverse GeneRally tracks on the command line")
  if(TARGET marrowgate-circuiteer)
    list(APPEND pages marrowgate-circuiteer)
    set(marrowgate-circuiteer_name "mirror and reverse GeneRally tracks in a window")
  endif()
  set(man_pages)
  if(MC_HELP2MAN AND NOT CMAKE_CROSSCOMPILING)
    foreach(page IN LISTS pages)
      set(out ${MC_PACKAGE_BUILD_DIR}/${page}.1)
      # help2man runs the program through the shell: named from its own folder, so that a
      # build folder with a blank in its name works too.
      add_custom_command(OUTPUT ${out}
                         COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
                                 ${MC_HELP2MAN} --no-info --no-discard-stderr --section=1
                                 "--name=${${page}_name}" --include=${MC_PACKAGE_DIR}/${page}.h2m
                                 --output=${out} ./$<TARGET_FILE_NAME:${page}>
                         WORKING_DIRECTORY $<TARGET_FILE_DIR:${page}>
                         DEPENDS ${page} ${MC_PACKAGE_DIR}/${page}.h2m
                         VERBATIM)
      list(APPEND man_pages ${out})
      install(FILES ${out} DESTINATION share/man/man1)
    endforeach()
  else()
    message(WARNING "help2man not found: no manual pages (scripts/setup.sh test installs it)")
  endif()
  add_custom_target(package_files ALL DEPENDS ${man_pages})
endif()

