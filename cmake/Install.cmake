# What `cmake --install` puts beside the program (whose rule is in src/app), and the Debian package
# that `cpack -G DEB` makes of the same tree.
#
# The icon goes into the hicolor theme, where desktops and the desktop entry's Icon=nocta look for
# it; the entry opens the settings, and its one action starts the saver.

install(FILES "${NOCTA_ICON_DIR}/nocta.png"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps")
install(FILES "${NOCTA_ICON_DIR}/nocta.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
install(FILES "${PROJECT_SOURCE_DIR}/packaging/nocta.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")

find_program(NOCTA_DESKTOP_FILE_VALIDATE desktop-file-validate)
if(NOCTA_TESTS AND NOCTA_DESKTOP_FILE_VALIDATE)
  add_test(NAME desktop_entry_is_valid
           COMMAND "${NOCTA_DESKTOP_FILE_VALIDATE}" "${PROJECT_SOURCE_DIR}/packaging/nocta.desktop")
endif()

# The Debian package. Its library dependencies are read from the program by dpkg-shlibdeps
# (dpkg-dev); the fonts are not linked, only found at run time, so they are named here. Without
# them the captions fall back to whatever font the system has, with no Japanese glyphs.
set(NOCTA_PACKAGE_MAINTAINER "Nocta maintainers <maintainers@users.noreply.c-seed-339a559a.example>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_PACKAGE_NAME nocta)
set(CPACK_PACKAGE_VENDOR Kelvane)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${NOCTA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "screen saver that counts sheep")
# Debian shows the long description as it is written: lines under 80 columns.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "Nocta covers the screen with a white line drawing of a sheep. Every ten"
       "seconds the sheep jumps and a caption counts on, in Japanese, with a bleat"
       "if sound is on. A key, a click or a movement of the mouse ends it."
       "A small settings dialog (nocta /c) picks the caption's size and colour,"
       "the screen colour and the sound. xss-lock or xautolock can start it.")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_NAME nocta)
# Upstream version 0.2.5.0, first Debian revision of it.
set(CPACK_DEBIAN_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, fonts-ipafont-mincho")

set(CPACK_GENERATOR DEB)
include(CPack)
