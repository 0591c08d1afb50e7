# Writes a text file into a C++ header as one string constant, so that an asset can be kept and edited as the
# file it is. Line ends become LF; the file's final line end is not part of the text.
# cmake -DINPUT=page.html -DOUTPUT=Page.h -DNAMESPACE=ns -DNAME=kPage -P InlineText.cmake
file(READ "${INPUT}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REGEX REPLACE "\n$" "" text "${text}")
set(delimiter "asset")
string(FIND "${text}" ")${delimiter}\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} holds the raw-string end )${delimiter}\"")
endif()
cmake_path(GET INPUT FILENAME source)
file(WRITE "${OUTPUT}.tmp" "// Generated from ${source}; edit that file instead.\n#pragma once\n#include <string_view>\n\n"
           "namespace ${NAMESPACE} {\n\n"
           "inline constexpr std::string_view ${NAME} = R\"${delimiter}(${text})${delimiter}\";\n\n"
           "}  // namespace ${NAMESPACE}\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
