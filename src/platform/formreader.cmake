# The reader of stored form layouts: portable, no toolkit.
target_sources(nocta_platform_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FormReader.h
  ${CMAKE_CURRENT_LIST_DIR}/FormReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FormReaderLexer.h
  ${CMAKE_CURRENT_LIST_DIR}/FormReaderLexer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FormReaderValues.cpp
)
