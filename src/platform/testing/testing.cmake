# Support for component tests; never part of the program.
if(NOCTA_BACKEND STREQUAL "win32")
  add_library(nocta_platform_testing STATIC ${CMAKE_CURRENT_LIST_DIR}/../win32/Testing.cpp
              ${CMAKE_CURRENT_LIST_DIR}/../win32/TestSeams.cpp
              ${CMAKE_CURRENT_LIST_DIR}/../win32/GuiObjects.cpp)
  target_include_directories(nocta_platform_testing PUBLIC ${CMAKE_CURRENT_LIST_DIR}
                             PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../win32)
  target_link_libraries(nocta_platform_testing PUBLIC nocta_platform nocta_platform_backend
                        PRIVATE nocta_warnings)
  # The system's clock, waits and sounds reach the tests' seams first (TestSeams.cpp).
  target_link_options(nocta_platform_testing INTERFACE
                      -Wl,--wrap=__imp_GetTickCount,--wrap=__imp_Sleep,--wrap=__imp_PlaySoundA)
  # The GDI and USER objects the program makes and frees are counted (GuiObjects.cpp).
  target_link_options(nocta_platform_testing INTERFACE
                      -Wl,--wrap=__imp_CreateSolidBrush,--wrap=__imp_CreatePen
                      -Wl,--wrap=__imp_CreateFontIndirectW,--wrap=__imp_CreateBitmap
                      -Wl,--wrap=__imp_CreateCompatibleBitmap,--wrap=__imp_CreateDIBSection
                      -Wl,--wrap=__imp_CreateCompatibleDC,--wrap=__imp_DeleteObject
                      -Wl,--wrap=__imp_DeleteDC,--wrap=__imp_GetDC,--wrap=__imp_ReleaseDC
                      -Wl,--wrap=__imp_BeginPaint,--wrap=__imp_EndPaint
                      -Wl,--wrap=__imp_CreateWindowExW,--wrap=__imp_DestroyWindow
                      -Wl,--wrap=__imp_CreateIconIndirect,--wrap=__imp_DestroyIcon
                      # Nothing of a test's own needs to name the counters for their
                      # definitions to be linked: the platform's calls need them.
                      -Wl,--undefined=__wrap___imp_DeleteObject)
  target_link_libraries(nocta_platform_testing PRIVATE psapi)
else()
  add_library(nocta_platform_testing STATIC ${CMAKE_CURRENT_LIST_DIR}/Testing.cpp)
  target_include_directories(nocta_platform_testing PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(nocta_platform_testing PUBLIC nocta_platform nocta_platform_backend
                        PRIVATE Qt6::Widgets
                        nocta_warnings)
endif()
