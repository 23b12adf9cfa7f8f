# The product's names as the desktop entry gives them (packaging/nocta.desktop), for the files
# of the Windows program that name it too: its resources, its installer and its read-me.
#   nocta_name_en, nocta_name_ja                 "Nocta", "ミルカノン"
#   nocta_description_en, nocta_description_ja   the entry's comments
file(STRINGS "${PROJECT_SOURCE_DIR}/packaging/nocta.desktop" nocta_desktop_lines ENCODING UTF-8)
foreach(line IN LISTS nocta_desktop_lines)
  if(line MATCHES "^Name=(.*)$" AND NOT DEFINED nocta_name_en)
    set(nocta_name_en "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^Name\\[ja\\]=(.*)$" AND NOT DEFINED nocta_name_ja)
    set(nocta_name_ja "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^Comment=(.*)$" AND NOT DEFINED nocta_description_en)
    set(nocta_description_en "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^Comment\\[ja\\]=(.*)$" AND NOT DEFINED nocta_description_ja)
    set(nocta_description_ja "${CMAKE_MATCH_1}")
  endif()
endforeach()
foreach(name nocta_name_en nocta_name_ja nocta_description_en nocta_description_ja)
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "packaging/nocta.desktop gives no value for ${name}")
  endif()
endforeach()
