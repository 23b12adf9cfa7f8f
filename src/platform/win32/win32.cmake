# The Win32 backend: the platform's names over the real Windows API. The kernel, user, multimedia
# and shell services are the system's own (WinApi.h includes <windows.h>); this folder supplies
# the store behind HKEY_CURRENT_USER and the termination requests, and then the visual classes'
# peers.
target_sources(nocta_platform_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Termination.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Text.cpp
)
target_include_directories(nocta_platform_core PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(nocta_platform_core PRIVATE advapi32)
# The texts are UTF-8 and the wide functions are called by name; no ANSI/Unicode switching.
target_compile_definitions(nocta_platform_core PUBLIC WIN32_LEAN_AND_MEAN)

# The visual classes' side: windows and GDI, the common controls and dialogs, the message loop.
target_sources(nocta_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Application.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Controls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Dialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExtCtrls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Forms.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Graphics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Resources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StdCtrls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Timer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Window.cpp
)
target_include_directories(nocta_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(nocta_platform PUBLIC gdi32 comctl32 comdlg32 msimg32 shell32)
# The multimedia library, for PlaySoundA alone, is loaded when the first clip plays, not with the
# program (with the sound off, never): it is imported through a delay-load library made by dlltool.
# The call still goes through __imp_PlaySoundA, which the tests' seam wraps.
set(nocta_winmm_delay ${CMAKE_CURRENT_BINARY_DIR}/libwinmm-delay.a)
add_custom_command(OUTPUT ${nocta_winmm_delay}
                   COMMAND ${CMAKE_DLLTOOL} --input-def ${CMAKE_CURRENT_LIST_DIR}/winmm-delay.def
                           --output-delaylib ${nocta_winmm_delay}
                   DEPENDS ${CMAKE_CURRENT_LIST_DIR}/winmm-delay.def VERBATIM)
add_custom_target(nocta_winmm_delay DEPENDS ${nocta_winmm_delay})
add_dependencies(nocta_platform nocta_winmm_delay)
target_link_libraries(nocta_platform PUBLIC ${nocta_winmm_delay})
# Compiled once, again whenever the manifest changes, and linked into each program that links the
# platform, as resources must be.
add_library(nocta_program_resources OBJECT ${CMAKE_CURRENT_LIST_DIR}/Program.rc)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/Program.rc PROPERTIES
                            OBJECT_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/Program.manifest)
target_sources(nocta_platform INTERFACE $<TARGET_OBJECTS:nocta_program_resources>)
