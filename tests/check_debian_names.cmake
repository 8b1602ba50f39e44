cmake_minimum_required(VERSION 3.25)
# The Debian packaging names the program as the build does: debian/changelog's version is
# the project's (VERSION), debian/control's and debian/copyright's web address is MC_HOMEPAGE
# (HOMEPAGE).
file(STRINGS ${SOURCE}/debian/changelog first LIMIT_COUNT 1)
if(NOT first MATCHES "^marrowgate-circuiteer \\(([^)]+)\\) ")
  message(FATAL_ERROR "debian/changelog: no version in \"${first}\"")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "debian/changelog says ${CMAKE_MATCH_1}, the project ${VERSION}")
endif()
file(STRINGS ${SOURCE}/debian/control homepage REGEX "^Homepage: ")
if(NOT homepage STREQUAL "Homepage: ${HOMEPAGE}")
  message(FATAL_ERROR "debian/control: \"${homepage}\", the build's address ${HOMEPAGE}")
endif()
file(STRINGS ${SOURCE}/debian/copyright source REGEX "^Source: ")
if(NOT source STREQUAL "Source: ${HOMEPAGE}")
  message(FATAL_ERROR "debian/copyright: \"${source}\", the build's address ${HOMEPAGE}")
endif()
