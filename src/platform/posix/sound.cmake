# Sound: RIFF WAVE clips from the program's resources, played through ALSA
# (nocta_platform links ALSA::ALSA privately).
target_sources(nocta_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../Wave.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Sound.cpp
)
