# The command line runs for milliseconds. Loading libxml2's shared library also loads ICU and, through ICU, the
# shared C++ runtime, whose start-up costs more than a whole `vindra list` without them; so `vindra` (the target
# with VINDRA_ARCHIVES set) links libxml2 and PCRE2 from their archives, as they are in the -dev packages, and the
# loader maps only the C library. Every other program (the window, the tests) links the shared libraries.
# ICU's data lives in the program then, but only the code pages libxml2 asks of ICU are ever read from it.
set(vindra_archive_names xml2 icuuc icudata lzma z pcre2-8)
set(vindra_archives)
foreach(name ${vindra_archive_names})
  find_library(VINDRA_ARCHIVE_${name} lib${name}.a REQUIRED)
  list(APPEND vindra_archives ${VINDRA_ARCHIVE_${name}})
endforeach()
list(APPEND vindra_archives m)

set(vindra_use_archives "$<BOOL:$<TARGET_PROPERTY:VINDRA_ARCHIVES>>")
add_library(xml_and_regex_libraries INTERFACE)
target_include_directories(xml_and_regex_libraries INTERFACE ${LIBXML2_INCLUDE_DIRS} ${PCRE2_INCLUDE_DIRS})
target_link_libraries(xml_and_regex_libraries INTERFACE
  "$<${vindra_use_archives}:${vindra_archives}>"
  "$<$<NOT:${vindra_use_archives}>:LibXml2::LibXml2;PkgConfig::PCRE2>")
