# Run by the test "layering" (cmake -P): fails when a file of platform/ or of
# the core (CORE_FOLDERS without their forms/ folders) includes a header of
# app/, simulators/, controls/ or a forms/ folder, or a Qt Widgets header (one
# of WIDGET_HEADER_DIRS); when a file of a core folder includes a file of a
# core folder above it (CORE_FOLDERS lists them in their order, bottom up); or
# when a file of controls/ includes anything of ours outside controls/. Lists
# separated by "|".

cmake_minimum_required(VERSION 3.25)

string(REPLACE "|" ";" core_folders "${CORE_FOLDERS}")
string(REPLACE "|" ";" widget_dirs "${WIDGET_HEADER_DIRS}")

set(widget_headers)
foreach(dir IN LISTS widget_dirs)
  file(GLOB names RELATIVE ${dir} ${dir}/*)
  list(APPEND widget_headers ${names})
endforeach()

# The layer of a file of ours by its folder: platform, controls, core or ui.
function(layer_of path out)
  string(REGEX MATCH "^[^/]+" top "${path}")
  if(top STREQUAL "platform" OR top STREQUAL "controls")
    set(${out} ${top} PARENT_SCOPE)
  elseif(top IN_LIST core_folders AND NOT path MATCHES "/forms/")
    set(${out} core PARENT_SCOPE)
  else()
    set(${out} ui PARENT_SCOPE)
  endif()
endfunction()

# The rank of a file's core folder in the core's order (-1 outside the core).
function(core_rank_of path out)
  string(REGEX MATCH "^[^/]+" top "${path}")
  list(FIND core_folders "${top}" rank)
  set(${out} ${rank} PARENT_SCOPE)
endfunction()

set(globs)
foreach(dir platform controls ${core_folders})
  list(APPEND globs ${SOURCE_DIR}/${dir}/*.h ${SOURCE_DIR}/${dir}/*.cpp)
endforeach()
file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${globs})

set(faults)
foreach(file IN LISTS files)
  layer_of(${file} layer)
  if(layer STREQUAL "ui")
    continue()
  endif()
  get_filename_component(dir ${file} DIRECTORY)
  file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS includes)
    if(line MATCHES "<([^>]+)>")
      set(name ${CMAKE_MATCH_1})
      if(NOT layer STREQUAL "controls"
         AND (name MATCHES "^Qt(Widgets|PrintSupport|SvgWidgets|OpenGLWidgets)/" OR name IN_LIST widget_headers))
        list(APPEND faults "${file}: includes the widget header <${name}>")
      endif()
    elseif(line MATCHES "\"([^\"]+)\"")
      set(name ${CMAKE_MATCH_1})
      # As the compiler finds it: beside the file, then from the top and model/.
      set(target)
      foreach(candidate ${dir}/${name} ${name} model/${name})
        if(EXISTS ${SOURCE_DIR}/${candidate})
          get_filename_component(target ${SOURCE_DIR}/${candidate} ABSOLUTE)
          file(RELATIVE_PATH target ${SOURCE_DIR} ${target})
          break()
        endif()
      endforeach()
      if(NOT target)
        continue()
      endif()
      layer_of(${target} target_layer)
      if(layer STREQUAL "controls" AND NOT target_layer STREQUAL "controls")
        list(APPEND faults "${file}: controls/ includes ${target}")
      elseif(layer STREQUAL "platform" AND NOT target_layer STREQUAL "platform")
        list(APPEND faults "${file}: platform/ includes ${target}")
      elseif(layer STREQUAL "core" AND NOT (target_layer STREQUAL "core" OR target_layer STREQUAL "platform"))
        list(APPEND faults "${file}: the core includes ${target}")
      elseif(layer STREQUAL "core" AND target_layer STREQUAL "core")
        core_rank_of(${file} rank)
        core_rank_of(${target} target_rank)
        if(target_rank GREATER rank)
          list(APPEND faults "${file}: includes ${target} of a core folder above its own")
        endif()
      endif()
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  list(JOIN core_folders ", " order)
  message(FATAL_ERROR "Layers broken (ui on core on base, inside the core ${order} from the bottom; downwards only):\n  ${text}")
endif()
list(LENGTH files count)
message(STATUS "layering: ${count} files of the base and the core include only what lies below them")
