# Sound: RIFF WAVE clips from the program's resources, played through ALSA.
target_sources(nocta_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../Wave.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Sound.cpp
)
target_link_libraries(nocta_platform PRIVATE ALSA::ALSA)
