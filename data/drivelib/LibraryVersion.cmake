# Writes the file version record of the sample library, 1.0.<software>.<build>,
# with a build number taken from the library's sources and data: a library
# built from changed sources carries another version, so the program reads it
# anew instead of trusting its library cache.
#   cmake -DOUTPUT=<file> -DSOFTWARE=<number> -DSOURCES=<file>|<file>... -P LibraryVersion.cmake
string(REPLACE "|" ";" SOURCES "${SOURCES}")
set(digests "")
foreach(source IN LISTS SOURCES)
  file(MD5 ${source} digest)
  string(APPEND digests ${digest})
endforeach()
string(MD5 digest "${digests}")
string(SUBSTRING ${digest} 0 4 head)
math(EXPR build "0x${head}")
file(WRITE ${OUTPUT}.new "TVSIM_DLL_FILE_VERSION(1, 0, ${SOFTWARE}, ${build});\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${OUTPUT}.new ${OUTPUT})
file(REMOVE ${OUTPUT}.new)
