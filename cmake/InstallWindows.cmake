# The Windows program ships two ways, both made by `cpack` of the install tree: the installer
# nocta-<version>-setup.exe (packaging/windows/nocta.nsi, built by makensis through CPack's
# External generator, cmake/NsisInstaller.cmake), and a zip for those who want the bare file:
# the screen saver at the top, which the user right-clicks and installs or copies to the system
# folder, the read-me in Japanese and English, and the license.
include(${CMAKE_CURRENT_LIST_DIR}/WindowsTexts.cmake)
set(nocta_nsis_texts "${PROJECT_BINARY_DIR}/packaging/nocta-texts.nsh")
nocta_windows_texts("${nocta_nsis_texts}")
configure_file("${PROJECT_SOURCE_DIR}/packaging/windows/README.txt.in"
               "${PROJECT_BINARY_DIR}/packaging/README.txt" @ONLY NEWLINE_STYLE CRLF)
install(FILES "${PROJECT_BINARY_DIR}/packaging/README.txt" DESTINATION .)
# The license travels with every copy.
install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION . RENAME LICENSE.txt)

find_program(NOCTA_MAKENSIS makensis)
set(CPACK_GENERATOR ZIP External)
set(CPACK_PACKAGE_NAME nocta)
set(CPACK_PACKAGE_VENDOR Kelvane)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_SYSTEM_NAME win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)
set(CPACK_EXTERNAL_ENABLE_STAGING ON)
set(CPACK_EXTERNAL_PACKAGE_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/NsisInstaller.cmake")
set(CPACK_NOCTA_MAKENSIS "${NOCTA_MAKENSIS}")
set(CPACK_NOCTA_NSIS_SCRIPT "${PROJECT_SOURCE_DIR}/packaging/windows/nocta.nsi")
set(CPACK_NOCTA_NSIS_TEXTS "${nocta_nsis_texts}")
set(CPACK_NOCTA_ICON "${NOCTA_ICON_DIR}/nocta.ico")
include(CPack)
