# Code that the sanitizers need not check (the tests, the build-time tools) is
# compiled alike in the Release and the sanitizer build: without optimization
# (it costs more time to build than it saves to run), with frame pointers for
# the sanitizers' stack traces and Qt's release definitions,
# and neither the build type's flags nor the sanitizers' instrumentation (the
# programs still link the sanitizers' runtime). The sanitizer build so takes
# every such unit the Release build compiled from ccache. A plain Debug build
# keeps its own flags, for a debugger.
#
# A macro: it sets the flags of the calling folder and of the folders below it.
macro(tvsim_compile_alike_in_every_build)
  if(NOT TVSIM_FUZZ AND (TVSIM_SANITIZE OR CMAKE_BUILD_TYPE STREQUAL "Release"))
    string(TOUPPER "${CMAKE_BUILD_TYPE}" tvsim_build_type)
    set(CMAKE_C_FLAGS_${tvsim_build_type} "")
    set(CMAKE_CXX_FLAGS_${tvsim_build_type} "")
    get_directory_property(tvsim_alike_options COMPILE_OPTIONS)
    list(FILTER tvsim_alike_options EXCLUDE REGEX "^-f(no-)?sanitize|^-fno-omit-frame-pointer$|^-g|^-O")
    set_directory_properties(PROPERTIES COMPILE_OPTIONS "${tvsim_alike_options};-O0;-fno-omit-frame-pointer")
    add_compile_definitions(QT_NO_DEBUG)
  endif()
endmacro()
