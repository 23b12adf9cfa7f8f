# The reader of stored form layouts: portable, no toolkit.
target_sources(nocta_platform_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/include/FormReader.h
  ${CMAKE_CURRENT_LIST_DIR}/FormLayout/FormReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FormLayout/FormReaderLexer.h
  ${CMAKE_CURRENT_LIST_DIR}/FormLayout/FormReaderLexer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FormLayout/FormReaderValues.cpp
)
