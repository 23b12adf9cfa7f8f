# Sound: the outputs that PlaySoundA hands the program's clips to. A desktop's sound server is
# spoken to with libpulse; ALSA serves everything else. Each library is loaded when the first clip
# plays through it, so only their headers are needed to build.
find_package(PkgConfig REQUIRED)
pkg_check_modules(PULSE REQUIRED libpulse)
target_sources(nocta_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/AlsaOutput.cpp
                                      ${CMAKE_CURRENT_LIST_DIR}/ServerOutput.cpp)
target_include_directories(nocta_platform PRIVATE ${PULSE_INCLUDE_DIRS} ${ALSA_INCLUDE_DIRS})
target_link_libraries(nocta_platform PRIVATE ${CMAKE_DL_LIBS})
