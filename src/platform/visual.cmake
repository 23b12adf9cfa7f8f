# The toolkit-independent half of the visual classes.
target_sources(nocta_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Application.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Classes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ComponentClasses.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Controls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExtCtrls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Dialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Forms.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FormLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Graphics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GraphicsCanvas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GraphicsColors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GraphicsFonts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GraphicsIcons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GraphicsPictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GraphicsPixels.h
  ${CMAKE_CURRENT_LIST_DIR}/ImageFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Jpeg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LabelText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LayoutProperties.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Sound.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StdCtrls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Wave.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Termination.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Timer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/User.cpp
)
# The pixel loops (drawing, rendering, decoding's conversions) are built for
# the vector units: the default optimisation leaves most of them scalar.
set_source_files_properties(
  ${CMAKE_CURRENT_LIST_DIR}/Graphics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GraphicsCanvas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GraphicsColors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Jpeg.cpp
  PROPERTIES COMPILE_OPTIONS "$<$<NOT:$<CONFIG:Debug>>:-O3>")
