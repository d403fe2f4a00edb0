# Writes OUTPUT: the form text INPUT with its pictures filled in from ARTWORK
# (a folder). "@BITMAP(name.bmp)@" becomes a bitmap's stored data (its length
# as four bytes, then the file), "@PICTURE(name.bmp)@" a picture's (the
# class name TBitmap as a short string, then the bitmap's data) and a line
# holding only
# "@INCLUDE(name.txt)@" becomes that form text, indented like the line.
cmake_minimum_required(VERSION 3.25)
file(READ "${INPUT}" text)

string(REGEX MATCHALL "@INCLUDE\\([^)]*\\)@" includes "${text}")
list(REMOVE_DUPLICATES includes)
foreach(marker IN LISTS includes)
  string(REGEX REPLACE "@INCLUDE\\(([^)]*)\\)@" "\\1" name "${marker}")
  file(READ "${ARTWORK}/${name}" included)
  string(REGEX MATCH "\n([ ]*)${marker}" line "${text}")
  set(indent "${CMAKE_MATCH_1}")
  string(REGEX REPLACE "\n$" "" included "${included}")
  string(REPLACE "\n" "\n${indent}" included "${included}")
  string(REPLACE "${marker}" "${included}" text "${text}")
endforeach()

foreach(kind BITMAP PICTURE)
  string(REGEX MATCHALL "@${kind}\\([^)]*\\)@" markers "${text}")
  list(REMOVE_DUPLICATES markers)
  foreach(marker IN LISTS markers)
    string(REGEX REPLACE "@${kind}\\(([^)]*)\\)@" "\\1" name "${marker}")
    file(READ "${ARTWORK}/${name}" hex HEX)
    string(LENGTH "${hex}" digits)
    math(EXPR size "${digits} / 2")
    set(prefix "")
    if(kind STREQUAL "PICTURE")
      set(prefix "07544269746D6170")
    endif()
    foreach(shift 0 8 16 24)
      math(EXPR byte "(${size} >> ${shift}) & 255" OUTPUT_FORMAT HEXADECIMAL)
      string(SUBSTRING "${byte}" 2 -1 byte)
      string(LENGTH "${byte}" byteLength)
      if(byteLength EQUAL 1)
        set(byte "0${byte}")
      endif()
      string(APPEND prefix "${byte}")
    endforeach()
    set(hex "${prefix}${hex}")
    string(REGEX REPLACE "(................................................................)" "\\1\n  " hex "${hex}")
    string(REPLACE "${marker}" "{\n  ${hex}}" text "${text}")
  endforeach()
endforeach()

file(WRITE "${OUTPUT}" "${text}")
