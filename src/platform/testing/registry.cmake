# A registry of each test's own, for the tests of every backend; never part of the program.
add_library(nocta_registry_testing STATIC ${CMAKE_CURRENT_LIST_DIR}/ScratchRegistry.h)
target_include_directories(nocta_registry_testing PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(nocta_registry_testing PUBLIC nocta_platform_core nocta_platform_backend
                      PRIVATE nocta_warnings)
if(NOCTA_BACKEND STREQUAL "win32")
  target_sources(nocta_registry_testing PRIVATE
                 ${CMAKE_CURRENT_LIST_DIR}/../win32/ScratchRegistry.cpp)
  target_include_directories(nocta_registry_testing PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../win32)
  target_link_libraries(nocta_registry_testing PRIVATE advapi32)
else()
  target_sources(nocta_registry_testing PRIVATE
                 ${CMAKE_CURRENT_LIST_DIR}/../posix/ScratchRegistry.cpp)
endif()
