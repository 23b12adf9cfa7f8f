# CPack's External generator runs this on the staged install tree: makensis builds the installer
# nocta-<version>-setup.exe of packaging/windows/nocta.nsi (Debian's nsis; makensis runs here).
if(NOT CPACK_NOCTA_MAKENSIS)
  message(FATAL_ERROR "The installer needs makensis (Debian: nsis)")
endif()
file(GLOB_RECURSE program "${CPACK_TEMPORARY_DIRECTORY}/nocta.scr")
list(LENGTH program count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "Not one nocta.scr staged in ${CPACK_TEMPORARY_DIRECTORY}: ${program}")
endif()
get_filename_component(staging "${program}" DIRECTORY)
set(installer "${CPACK_TEMPORARY_DIRECTORY}/nocta-${CPACK_PACKAGE_VERSION}-setup.exe")
execute_process(
  COMMAND "${CPACK_NOCTA_MAKENSIS}" -V2 -WX
          "-DNOCTA_VERSION=${CPACK_PACKAGE_VERSION}" "-DNOCTA_STAGING=${staging}"
          "-DNOCTA_OUTFILE=${installer}" "-DNOCTA_ICON=${CPACK_NOCTA_ICON}"
          "-DNOCTA_TEXTS=${CPACK_NOCTA_NSIS_TEXTS}" "${CPACK_NOCTA_NSIS_SCRIPT}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "makensis failed on ${CPACK_NOCTA_NSIS_SCRIPT}")
endif()
set(CPACK_EXTERNAL_BUILT_PACKAGES "${installer}")
