# The program's identifiers, set once here; everything that names the program reads them.
#
# MC_APP_ID: the reverse-DNS id of the program, under the project's own web address. It is
# the desktop entry's file name (MC_APP_ID.desktop), the AppStream id, the name of the
# program's icons, and the name the window gives itself to the desktop.
set(MC_APP_ID io.github.marrowgate.circuiteer)
# MC_HOMEPAGE: the web address, shown and opened by the About box and named by the AppStream
# metadata. A distribution that hosts the program elsewhere sets it when configuring:
# cmake -DMC_HOMEPAGE=https://... (the About box shows its host part).
set(MC_HOMEPAGE "https://marrowgate.github.io/circuiteer/"
    CACHE STRING "The program's web address (About box, AppStream metadata)")
if(NOT MC_HOMEPAGE MATCHES "^https?://([^/]+)(/.*)?$")
  message(FATAL_ERROR "MC_HOMEPAGE must be an http or https address, not \"${MC_HOMEPAGE}\"")
endif()
set(MC_HOMEPAGE_HOST ${CMAKE_MATCH_1})
