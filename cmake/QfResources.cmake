# Files built into the program as named resources (what Windows programs keep
# as RCDATA). qf_embed_resources(<target> NAME file NAME file ...) makes the
# static library <target>: one generated translation unit with the bytes of
# every file and the table that qf::FindRCDataResource searches. It is rebuilt
# only when one of the files changes. A program holds one such library.
function(qf_embed_resources target)
  set(pairs "")
  set(files "")
  set(args ${ARGN})
  list(LENGTH args count)
  math(EXPR odd "${count} % 2")
  if(odd OR count EQUAL 0)
    message(FATAL_ERROR "qf_embed_resources: give pairs of resource name and file")
  endif()
  math(EXPR last "${count} - 1")
  foreach(index RANGE 0 ${last} 2)
    math(EXPR fileIndex "${index} + 1")
    list(GET args ${index} name)
    list(GET args ${fileIndex} file)
    get_filename_component(file "${file}" ABSOLUTE)
    list(APPEND files "${file}")
    string(APPEND pairs "${name}|${file}|")
  endforeach()

  set(script ${PROJECT_SOURCE_DIR}/cmake/EmbedResources.cmake)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} "-DOUTPUT=${output}" "-DRESOURCES=${pairs}" -P ${script}
    DEPENDS ${files} ${script}
    COMMENT "Embedding resources in ${target}"
    VERBATIM)
  add_library(${target} STATIC ${output})
  target_link_libraries(${target} PRIVATE qf_options)
endfunction()
