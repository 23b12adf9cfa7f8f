# Support for component tests; never part of the program.
add_library(nocta_platform_testing STATIC ${CMAKE_CURRENT_LIST_DIR}/Testing.cpp)
target_include_directories(nocta_platform_testing PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(nocta_platform_testing PUBLIC nocta_platform PRIVATE Qt6::Widgets nocta_warnings)
