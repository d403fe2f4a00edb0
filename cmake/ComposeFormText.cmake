# Writes OUTPUT: the form text SOURCE with its pictures and shared objects
# put in. Form resources hold their pictures inline, as the binary data of
# their properties; the pictures themselves are made by tools/artwork and kept
# as files, so the text in the source tree names them instead:
#
#   <indent>#include "file"          the lines of another form text (such as
#                                    resources/artwork/ZKTImageList.txt), each
#                                    indented like the directive
#   Name.Data = #bitmap "file.bmp"   a TBitmap's "Data": the file's length
#                                    (4 bytes, little-endian), then its bytes
#   Name.Data = #picture "file.bmp"  a TPicture's "Data": the class name
#                                    TBitmap, then the same as #bitmap
#
# File names are relative to the folder of the text that names them; an
# included text may use the directives too.
cmake_minimum_required(VERSION 3.25)

# The bytes of `file` as form-text binary data: "{", 32 bytes a line, "}".
function(qf_binary_block file prefixHex indent out)
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "${SOURCE}: no picture ${file}")
  endif()
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  math(EXPR b0 "${size} & 255" OUTPUT_FORMAT HEXADECIMAL)
  math(EXPR b1 "(${size} >> 8) & 255" OUTPUT_FORMAT HEXADECIMAL)
  math(EXPR b2 "(${size} >> 16) & 255" OUTPUT_FORMAT HEXADECIMAL)
  math(EXPR b3 "(${size} >> 24) & 255" OUTPUT_FORMAT HEXADECIMAL)
  set(length "")
  foreach(b ${b0} ${b1} ${b2} ${b3})
    string(REPLACE "0x" "" b "${b}")
    string(LENGTH "${b}" n)
    if(n EQUAL 1)
      set(b "0${b}")
    endif()
    string(APPEND length "${b}")
  endforeach()
  string(TOUPPER "${prefixHex}${length}${hex}" hex)
  string(REGEX REPLACE "([0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F])"
         "\n${indent}  \\1" hex "${hex}")
  set(${out} "{${hex}}" PARENT_SCOPE)
endfunction()

# The composed text of `file`, each line prefixed by `indent`; `depth` stops
# texts that include themselves.
function(qf_compose file indent depth out)
  if(depth GREATER 8)
    message(FATAL_ERROR "${SOURCE}: #include nested deeper than 8 (does a text include itself?)")
  endif()
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "${SOURCE}: no form text ${file}")
  endif()
  get_filename_component(folder "${file}" DIRECTORY)
  # Lines one by one: the characters that CMake's lists treat specially
  # are kept out of the way and put back on output.
  file(READ "${file}" content)
  string(REPLACE "\\" "<QF-BACKSLASH>" content "${content}")
  string(REPLACE ";" "<QF-SEMICOLON>" content "${content}")
  string(REPLACE "[" "<QF-OPEN>" content "${content}")
  string(REPLACE "]" "<QF-CLOSE>" content "${content}")
  string(REGEX REPLACE "\r?\n$" "" content "${content}")
  string(REPLACE "\r\n" "\n" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  set(result "")
  math(EXPR next "${depth} + 1")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([ ]*)#include \"([^\"]+)\"[ ]*$")
      set(inner "${CMAKE_MATCH_1}")
      qf_compose("${folder}/${CMAKE_MATCH_2}" "${indent}${inner}" ${next} text)
      string(APPEND result "${text}")
    elseif(line MATCHES "^(.*= )#(bitmap|picture) \"([^\"]+)\"[ ]*$")
      set(head "${CMAKE_MATCH_1}")
      set(kind "${CMAKE_MATCH_2}")
      set(picture "${folder}/${CMAKE_MATCH_3}")
      string(REGEX MATCH "^[ ]*" lead "${head}")
      # A TPicture names its graphic's class first: length 7, "TBitmap".
      set(className "")
      if(kind STREQUAL "picture")
        set(className "07544269746D6170")
      endif()
      qf_binary_block("${picture}" "${className}" "${indent}${lead}" block)
      string(APPEND result "${indent}${head}${block}\n")
    elseif(line MATCHES "#(include|bitmap|picture)")
      message(FATAL_ERROR "${file}: cannot read the directive in \"${line}\"")
    else()
      string(APPEND result "${indent}${line}\n")
    endif()
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

qf_compose("${SOURCE}" "" 0 text)
string(REPLACE "<QF-BACKSLASH>" "\\" text "${text}")
string(REPLACE "<QF-SEMICOLON>" ";" text "${text}")
string(REPLACE "<QF-OPEN>" "[" text "${text}")
string(REPLACE "<QF-CLOSE>" "]" text "${text}")
file(WRITE "${OUTPUT}.new" "${text}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
