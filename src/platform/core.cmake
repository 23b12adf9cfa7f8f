# The portable services of the layer.
target_sources(nocta_platform_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SysUtils.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Utf8.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Seams.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Dialogs/Messages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScreenSaverHost.cpp
)
