# Files built into the program as named resources (what Windows programs keep
# as RCDATA). qf_embed_resources(<target> NAME file NAME file ...) makes
# <target>, for the library that reads these resources to link: a generated
# translation unit with the bytes of every file and a table of them that adds
# itself to those qf::FindRCDataResource searches (platform/rtl/Resources.h).
# Nothing refers to the table by name, so it is linked whole wherever
# <target> is linked; a program holds the resources of every library it
# links. The unit is rebuilt only when one of the files changes. A name may
# be given once in the whole build (ignoring case, as the look-up does).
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
  get_property(taken GLOBAL PROPERTY QF_RESOURCE_NAMES)
  foreach(index RANGE 0 ${last} 2)
    math(EXPR fileIndex "${index} + 1")
    list(GET args ${index} name)
    list(GET args ${fileIndex} file)
    string(TOUPPER "${name}" key)
    if(key IN_LIST taken)
      message(FATAL_ERROR "qf_embed_resources: the resource ${name} is embedded twice")
    endif()
    list(APPEND taken ${key})
    get_filename_component(file "${file}" ABSOLUTE)
    list(APPEND files "${file}")
    string(APPEND pairs "${name}|${file}|")
  endforeach()
  set_property(GLOBAL PROPERTY QF_RESOURCE_NAMES ${taken})

  set(script ${PROJECT_SOURCE_DIR}/cmake/EmbedResources.cmake)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} "-DOUTPUT=${output}" "-DRESOURCES=${pairs}" -P ${script}
    DEPENDS ${files} ${script}
    COMMENT "Embedding resources in ${target}"
    VERBATIM)
  add_library(${target}_table STATIC ${output})
  target_link_libraries(${target}_table PRIVATE qf_options qf_platform)
  add_library(${target} INTERFACE)
  target_link_libraries(${target} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}_table>")
endfunction()

# The files the form text `file` names in its directives, and theirs in turn.
function(qf_form_text_sources file depth out)
  set(found "${file}")
  if(depth LESS 9 AND EXISTS "${file}")
    get_filename_component(folder "${file}" DIRECTORY)
    file(STRINGS "${file}" lines REGEX "#(include|bitmap|picture) \"")
    math(EXPR next "${depth} + 1")
    foreach(line IN LISTS lines)
      if(line MATCHES "#(include|bitmap|picture) \"([^\"]+)\"")
        get_filename_component(named "${folder}/${CMAKE_MATCH_2}" ABSOLUTE)
        if(CMAKE_MATCH_1 STREQUAL "include")
          qf_form_text_sources("${named}" ${next} inner)
          list(APPEND found ${inner})
        else()
          list(APPEND found "${named}")
        endif()
      endif()
    endforeach()
  endif()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# A form text of the source tree with its pictures and shared objects put in
# (the directives are described in cmake/ComposeFormText.cmake). Sets <var>
# to the composed file, ready to be named in qf_embed_resources; it is made
# again when the text or anything it names changes.
function(qf_compose_form_text var source)
  get_filename_component(source "${source}" ABSOLUTE)
  get_filename_component(name "${source}" NAME)
  qf_form_text_sources("${source}" 0 depends)
  list(REMOVE_DUPLICATES depends)
  # A new directive changes what the text depends on.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${depends})
  set(script ${PROJECT_SOURCE_DIR}/cmake/ComposeFormText.cmake)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/forms/${name})
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} "-DSOURCE=${source}" "-DOUTPUT=${output}" -P ${script}
    DEPENDS ${depends} ${script}
    COMMENT "Composing the form text ${name}"
    VERBATIM)
  set(${var} ${output} PARENT_SCOPE)
endfunction()
