# Sound over ALSA: the output that PlaySoundA hands the program's clips to.
target_sources(nocta_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/AlsaOutput.cpp)
target_link_libraries(nocta_platform PRIVATE ALSA::ALSA)
