# Puts picture files into a form layout at build time, so that the files stay
# the only source of the pictures and the layout can never drift from them.
#
# In the template a binary value is written as a reference:
#
#   Picture.Data = @Picture(TJPEGImage, sprites/sheep4_front.jpg)
#   Icon.Data = @Raw(icons/settings.ico)
#
# and comes out as the designer writes binary data: `{`, lines of 64 hex
# digits indented two more than the property, `}`. @Picture gives the class
# name as a short string (length byte, characters), the file's size as 32-bit
# little endian and the file's bytes; @Raw gives the file's bytes alone.
#
#   include(tools/EmbedPictures.cmake)
#   nocta_embed_pictures(INPUT Unit1.dfm.in OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/Unit1.dfm
#                        BASE_DIR ${PROJECT_SOURCE_DIR}/assets)
#
# The same file runs in script mode (cmake -P) to do the work:
#   cmake -DINPUT=... -DOUTPUT=... -DBASE_DIR=... -P EmbedPictures.cmake

# The file paths that `template_text` refers to, resolved against `base_dir`.
function(_nocta_picture_references template_text base_dir out_var)
  string(REGEX MATCHALL "@(Picture|Raw)\\([^)]*\\)" references "${template_text}")
  set(paths)
  foreach(reference IN LISTS references)
    string(REGEX REPLACE "^@[A-Za-z]+\\((.*)\\)$" "\\1" arguments "${reference}")
    string(REGEX REPLACE "^.*," "" path "${arguments}")
    string(STRIP "${path}" path)
    cmake_path(ABSOLUTE_PATH path BASE_DIRECTORY "${base_dir}" NORMALIZE)
    list(APPEND paths "${path}")
  endforeach()
  list(REMOVE_DUPLICATES paths)
  set(${out_var} "${paths}" PARENT_SCOPE)
endfunction()

function(nocta_embed_pictures)
  cmake_parse_arguments(PARSE_ARGV 0 EMBED "" "INPUT;OUTPUT;BASE_DIR" "")
  foreach(required INPUT OUTPUT BASE_DIR)
    if(NOT EMBED_${required})
      message(FATAL_ERROR "nocta_embed_pictures: ${required} missing")
    endif()
  endforeach()
  cmake_path(ABSOLUTE_PATH EMBED_INPUT BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE)
  cmake_path(ABSOLUTE_PATH EMBED_OUTPUT BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}" NORMALIZE)
  cmake_path(ABSOLUTE_PATH EMBED_BASE_DIR BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
             NORMALIZE)

  # The references decide the dependencies, so a change to the template's
  # references must configure again.
  file(READ "${EMBED_INPUT}" template_text)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${EMBED_INPUT}")
  _nocta_picture_references("${template_text}" "${EMBED_BASE_DIR}" pictures)

  cmake_path(GET EMBED_OUTPUT FILENAME output_name)
  add_custom_command(
    OUTPUT "${EMBED_OUTPUT}"
    COMMAND ${CMAKE_COMMAND} "-DINPUT=${EMBED_INPUT}" "-DOUTPUT=${EMBED_OUTPUT}"
            "-DBASE_DIR=${EMBED_BASE_DIR}" -P "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
    DEPENDS "${EMBED_INPUT}" ${pictures} "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
    COMMENT "Embedding pictures into ${output_name}"
    VERBATIM)
endfunction()

# Stops the run with "template:line: message" on a line of its own (CMake's
# own error text is re-wrapped, which would split it).
function(_nocta_embed_fail)
  string(CONCAT text ${ARGN})
  message(NOTICE "${text}")
  message(FATAL_ERROR "Embedding pictures failed")
endfunction()

# Two uppercase hex digits per byte of `value`, least significant byte first.
function(_nocta_le32_hex value out_var)
  set(hex "")
  foreach(shift 0 8 16 24)
    math(EXPR byte "(${value} >> ${shift}) & 255" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING "${byte}" 2 -1 byte)
    string(LENGTH "${byte}" length)
    if(length EQUAL 1)
      set(byte "0${byte}")
    endif()
    string(APPEND hex "${byte}")
  endforeach()
  string(TOUPPER "${hex}" hex)
  set(${out_var} "${hex}" PARENT_SCOPE)
endfunction()

# The binary value for one reference, `{` to `}`, its data lines at `indent`.
function(_nocta_binary_value kind arguments indent template line out_var)
  if(kind STREQUAL "Picture")
    if(NOT arguments MATCHES "^[ \t]*([A-Za-z_][A-Za-z0-9_]*)[ \t]*,[ \t]*([^,]*[^, \t])[ \t]*$")
      _nocta_embed_fail("${template}:${line}: expected @Picture(class name, file), "
                          "found @Picture(${arguments})")
    endif()
    set(class_name "${CMAKE_MATCH_1}")
    set(path "${CMAKE_MATCH_2}")
  else()
    string(STRIP "${arguments}" path)
    if(path STREQUAL "" OR path MATCHES ",")
      _nocta_embed_fail("${template}:${line}: expected @Raw(file), found @Raw(${arguments})")
    endif()
  endif()
  cmake_path(ABSOLUTE_PATH path BASE_DIRECTORY "${BASE_DIR}" NORMALIZE)
  if(NOT EXISTS "${path}" OR IS_DIRECTORY "${path}")
    _nocta_embed_fail("${template}:${line}: picture file not found: ${path}")
  endif()
  file(READ "${path}" hex HEX)
  string(TOUPPER "${hex}" hex)
  if(kind STREQUAL "Picture")
    string(LENGTH "${hex}" hex_length)
    math(EXPR size "${hex_length} / 2")
    string(LENGTH "${class_name}" name_length)
    if(name_length GREATER 255)
      _nocta_embed_fail("${template}:${line}: class name longer than 255 characters")
    endif()
    _nocta_le32_hex(${name_length} name_length_hex)
    string(SUBSTRING "${name_length_hex}" 0 2 name_length_hex)
    string(HEX "${class_name}" name_hex)
    string(TOUPPER "${name_hex}" name_hex)
    _nocta_le32_hex(${size} size_hex)
    set(hex "${name_length_hex}${name_hex}${size_hex}${hex}")
  endif()
  string(REPEAT "[0-9A-F]" 64 one_line)
  string(REGEX REPLACE "(${one_line})" "\\1\n${indent}" lines "${hex}")
  string(REGEX REPLACE "\n[ ]*$" "" lines "${lines}")
  set(${out_var} "{\n${indent}${lines}}" PARENT_SCOPE)
endfunction()

function(_nocta_embed_pictures_run)
  foreach(required INPUT OUTPUT BASE_DIR)
    if(NOT DEFINED ${required})
      message(FATAL_ERROR "EmbedPictures.cmake: -D${required}=... missing")
    endif()
  endforeach()
  file(READ "${INPUT}" rest)
  set(result "")
  set(line 1)
  while(rest MATCHES "@(Picture|Raw)\\(")
    set(kind "${CMAKE_MATCH_1}")
    string(FIND "${rest}" "@${kind}(" start)
    string(SUBSTRING "${rest}" 0 ${start} before)
    string(SUBSTRING "${rest}" ${start} -1 rest)
    string(FIND "${rest}" ")" close)
    string(FIND "${rest}" "\n" line_end)
    if(close EQUAL -1 OR (line_end GREATER -1 AND line_end LESS close))
      string(REGEX MATCHALL "\n" breaks "${result}${before}")
      list(LENGTH breaks line)
      math(EXPR line "${line} + 1")
      _nocta_embed_fail("${INPUT}:${line}: ')' missing after @${kind}(")
    endif()
    string(LENGTH "@${kind}(" open_length)
    math(EXPR arguments_length "${close} - ${open_length}")
    string(SUBSTRING "${rest}" ${open_length} ${arguments_length} arguments)
    math(EXPR after "${close} + 1")
    string(SUBSTRING "${rest}" ${after} -1 rest)

    string(APPEND result "${before}")
    # The property's own indentation: the blanks that start its line.
    string(FIND "${result}" "\n" last_break REVERSE)
    math(EXPR line_start "${last_break} + 1")
    string(SUBSTRING "${result}" ${line_start} -1 property_line)
    string(REGEX MATCH "^[ ]*" indent "${property_line}")
    string(REGEX MATCHALL "\n" breaks "${result}")
    list(LENGTH breaks line)
    math(EXPR line "${line} + 1")
    _nocta_binary_value("${kind}" "${arguments}" "${indent}  " "${INPUT}" ${line} value)
    string(APPEND result "${value}")
  endwhile()
  string(APPEND result "${rest}")

  # Written beside the output and renamed, so a failed run never leaves half a layout.
  file(WRITE "${OUTPUT}.tmp" "${result}")
  file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  _nocta_embed_pictures_run()
endif()
