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

# The screen-saver hosts. XScreenSaver puts libexec/xscreensaver first on its modules' PATH, and
# mate-screensaver takes a theme's command only from a few fixed folders, that one among them: a
# link there makes the program a module of both. The theme entry is what the MATE and Xfce
# screen-saver preferences list (as "screensavers-nocta"); the description is what XScreenSaver's
# settings show. The entry names the link by its full path, so it is written at install time, when
# the prefix is known (cpack installs under /usr, a plain install under /usr/local).
install(FILES "${PROJECT_SOURCE_DIR}/packaging/nocta-xscreensaver.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/xscreensaver/config" RENAME nocta.xml)
file(RELATIVE_PATH NOCTA_MODULE_TARGET "/prefix/${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver"
     "/prefix/${CMAKE_INSTALL_BINDIR}/nocta")
install(CODE "set(NOCTA_MODULE_TARGET \"${NOCTA_MODULE_TARGET}\")
              set(NOCTA_LIBEXECDIR \"${CMAKE_INSTALL_LIBEXECDIR}\")
              set(NOCTA_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
              set(NOCTA_THEME_TEMPLATE \"${PROJECT_SOURCE_DIR}/packaging/screensavers/nocta.desktop.in\")")
install(SCRIPT "${PROJECT_SOURCE_DIR}/cmake/InstallHostModule.cmake")

# The manual page, in English and in Japanese, compressed as Debian ships manual pages (gzip -9n:
# no name or time in the header, so that two builds make the same files).
find_program(NOCTA_GZIP gzip REQUIRED)
set(nocta_packaging "${PROJECT_BINARY_DIR}/packaging")
function(nocta_gzip source output)
  add_custom_command(OUTPUT "${output}"
                     COMMAND sh -c "\"$0\" -9n -c \"$1\" > \"$2\"" "${NOCTA_GZIP}" "${source}" "${output}"
                     DEPENDS "${source}" VERBATIM)
endfunction()
nocta_gzip("${PROJECT_SOURCE_DIR}/packaging/man/nocta.1" "${nocta_packaging}/man/nocta.1.gz")
nocta_gzip("${PROJECT_SOURCE_DIR}/packaging/man/ja/nocta.1" "${nocta_packaging}/man/ja/nocta.1.gz")
install(FILES "${nocta_packaging}/man/nocta.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${nocta_packaging}/man/ja/nocta.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/ja/man1")

# What software centres show of Nocta; its id names the menu entry above as its launchable.
install(FILES "${PROJECT_SOURCE_DIR}/packaging/org.kelvane.nocta.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

# The package's maintainer, who also signs its changelog.
set(NOCTA_PACKAGE_MAINTAINER "Nocta maintainers <maintainers@users.noreply.c-seed-339a559a.example>"
    CACHE STRING "The Maintainer field of the Debian package")

# The license, in Debian's machine-readable form, where Debian keeps each package's. The package
# alone also gets its changelog and the notes that explain what lintian reports of it; a plain
# install has no use for them (they are a component of their own, left out of `cmake --install`).
set(nocta_docdir "${CMAKE_INSTALL_DATADIR}/doc/nocta")
configure_file("${PROJECT_SOURCE_DIR}/packaging/debian/copyright" "${nocta_packaging}/copyright"
               @ONLY)
configure_file("${PROJECT_SOURCE_DIR}/packaging/debian/changelog"
               "${nocta_packaging}/changelog.Debian" @ONLY)
nocta_gzip("${nocta_packaging}/changelog.Debian" "${nocta_packaging}/changelog.Debian.gz")
install(FILES "${nocta_packaging}/copyright" DESTINATION "${nocta_docdir}")
install(FILES "${nocta_packaging}/changelog.Debian.gz" DESTINATION "${nocta_docdir}"
        COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/debian/nocta.lintian-overrides"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/lintian/overrides" RENAME nocta
        COMPONENT debian EXCLUDE_FROM_ALL)
add_custom_target(nocta_documents ALL DEPENDS
                  "${nocta_packaging}/man/nocta.1.gz" "${nocta_packaging}/man/ja/nocta.1.gz"
                  "${nocta_packaging}/changelog.Debian.gz")

find_program(NOCTA_DESKTOP_FILE_VALIDATE desktop-file-validate)
if(NOCTA_TESTS AND NOCTA_DESKTOP_FILE_VALIDATE)
  add_test(NAME desktop_entry_is_valid
           COMMAND "${NOCTA_DESKTOP_FILE_VALIDATE}" "${PROJECT_SOURCE_DIR}/packaging/nocta.desktop")
  # The theme entry as a /usr install writes it.
  set(NOCTA_HOST_MODULE "/usr/${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver/nocta")
  configure_file("${PROJECT_SOURCE_DIR}/packaging/screensavers/nocta.desktop.in"
                 "${PROJECT_BINARY_DIR}/packaging/screensavers/nocta.desktop" @ONLY)
  add_test(NAME screensaver_theme_entry_is_valid
           COMMAND "${NOCTA_DESKTOP_FILE_VALIDATE}"
                   "${PROJECT_BINARY_DIR}/packaging/screensavers/nocta.desktop")
endif()

# The Debian package. Its library dependencies are read from the program by dpkg-shlibdeps
# (dpkg-dev); the fonts are not linked, only found at run time, so they are named here. Without
# them the captions fall back to whatever font the system has, with no Japanese glyphs.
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
# libasound is loaded when the first clip plays through ALSA, so the library check does not see
# it; it is the way to the speakers where no sound server answers, so it is named here, with the
# version its shlibs file gives for the calls made.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, fonts-ipafont-mincho, libasound2 (>= 1.0.16)")
# Qt's Wayland platform: without it Qt runs the program through XWayland on a
# Wayland desktop, or not at all where the desktop has no XWayland. libpulse is
# loaded when the first clip plays, so the library check does not see it:
# without it the clips go through ALSA.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, libpulse0")

# One package of every file, the package's own documents (the component "debian") among them.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};Nocta;Unspecified;/"
                                 "${PROJECT_BINARY_DIR};Nocta;debian;/")

set(CPACK_GENERATOR DEB)
include(CPack)
