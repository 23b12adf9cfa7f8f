# The operating-system part of the core services on POSIX: the REGEDIT4 file
# behind HKEY_CURRENT_USER, the instance mutex, the clock.
target_sources(nocta_platform_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Regedit4.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Kernel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Termination.cpp
)
target_include_directories(nocta_platform_core PRIVATE ${CMAKE_CURRENT_LIST_DIR})

# What the about box tells of the system.
target_sources(nocta_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/SystemInfo.cpp)
