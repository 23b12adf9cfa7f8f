# The toolkit-independent half of the visual classes.
target_sources(nocta_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Forms/Application.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Classes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FormLayout/ComponentClasses.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Controls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExtCtrls/ExtCtrls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Dialogs/Dialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Forms/Forms.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FormLayout/FormLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Graphics/Graphics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Graphics/GraphicsCanvas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Graphics/GraphicsColors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Graphics/GraphicsFonts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Graphics/GraphicsIcons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Graphics/GraphicsPictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Graphics/GraphicsPixels.h
  ${CMAKE_CURRENT_LIST_DIR}/Graphics/ImageFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Graphics/Jpeg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StdCtrls/LabelText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FormLayout/LayoutProperties.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Sound/Sound.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StdCtrls/StdCtrls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Sound/Wave.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Termination.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExtCtrls/Timer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/User.cpp
)
# The pixel loops (drawing, rendering, decoding's conversions) are built for
# the vector units: the default optimisation leaves most of them scalar.
set_source_files_properties(
  ${CMAKE_CURRENT_LIST_DIR}/Graphics/Graphics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Graphics/GraphicsCanvas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Graphics/GraphicsColors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Graphics/Jpeg.cpp
  PROPERTIES COMPILE_OPTIONS "$<$<NOT:$<CONFIG:Debug>>:-O3>")
