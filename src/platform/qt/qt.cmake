target_sources(nocta_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Resources.cpp
)
