# Keeps the layers: the core and platform/ never link a widget library, and
# the test "layering" checks every include of the base and the core (inside
# the core, the order of its folders too).

set(TVSIM_WIDGET_LIBRARIES Qt6::Widgets Qt6::PrintSupport Qt6::SvgWidgets Qt6::OpenGLWidgets tvsim_controls tvsim_ui)

# Stops the configuration when the target links a widget library, directly or through one of ours.
function(tvsim_require_no_widgets target)
  set(pending ${target})
  set(seen)
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(imported ${current} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(libs ${current} LINK_LIBRARIES)
    get_target_property(interface_libs ${current} INTERFACE_LINK_LIBRARIES)
    foreach(lib IN LISTS libs interface_libs)
      if(lib IN_LIST TVSIM_WIDGET_LIBRARIES)
        message(FATAL_ERROR "${target} links ${lib} (through ${current}): the core and platform/ hold no widgets")
      endif()
      list(APPEND pending ${lib})
    endforeach()
  endwhile()
endfunction()

# The test that fails when a file of platform/ or the core includes a header
# of the windows or of Qt Widgets, a core folder includes one above it in
# TVSIM_CORE_FOLDERS (listed bottom up), or a file of controls/ includes
# anything of ours but controls/.
function(tvsim_add_layering_test)
  set(widget_dirs)
  foreach(module Widgets PrintSupport)
    get_target_property(dirs Qt6::${module} INTERFACE_INCLUDE_DIRECTORIES)
    foreach(dir IN LISTS dirs)
      if(dir MATCHES "/Qt${module}$")
        list(APPEND widget_dirs ${dir})
      endif()
    endforeach()
  endforeach()
  if(NOT widget_dirs)
    message(FATAL_ERROR "The Qt Widgets headers were not found for the layering test")
  endif()
  string(REPLACE ";" "|" widget_dirs "${widget_dirs}")
  string(REPLACE ";" "|" core_folders "${TVSIM_CORE_FOLDERS}")
  add_test(NAME layering
           COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} "-DWIDGET_HEADER_DIRS=${widget_dirs}"
                   "-DCORE_FOLDERS=${core_folders}" -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake)
endfunction()
