# Code for one operating system lives in a folder named after it, anywhere below a layer's or a test's folder:
# posix/ for Linux, windows/ for Windows. The other system's folders are left out of the build.
if(WIN32)
  set(VINDRA_OTHER_SYSTEM posix)
else()
  set(VINDRA_OTHER_SYSTEM windows)
endif()
function(vindra_sources out folder)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${folder}/*.cpp)
  list(FILTER found EXCLUDE REGEX "/${VINDRA_OTHER_SYSTEM}/")
  vindra_unity_exclusions("${found}")
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Unity builds (CMAKE_UNITY_BUILD, on by default in CMakeLists.txt) compile a target's files in batches, so the
# heavy headers (CLI11, nlohmann-json, GoogleTest, Qt) are parsed and their inline code generated once a batch
# rather than once a file. Names in a file's anonymous namespace must therefore differ from those of the other
# files of its target. A file that includes Xlib compiles alone: its macros (Bool, None, Status) would
# leak into the files after it.
function(vindra_unity_exclusions sources)
  foreach(source ${sources})
    # Xlib itself, or one of our headers that includes it (X11Library.h, X11Client.h).
    file(STRINGS ${source} xlib REGEX "^#include [<\"](X11/|[^>\"]*/X11[A-Za-z]*\\.h)" LIMIT_COUNT 1)
    # A Windows backend (or test) includes <windows.h>, whose macros take even more names (ERROR_*, IMAGE_*,
    # REG_SZ): the files of windows/ folders compile alone too.
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
    string(FIND "/${relative}" "/windows/" win32)
    if(xlib OR win32 GREATER -1)
      set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# One static library per layer, made of every source file in the layer's folder (and below), so that adding
# a unit needs no edit here. DEPENDS names the layers below it.
function(vindra_layer name folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  vindra_sources(sources ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
  endif()
endfunction()

# An asset of a layer (a page, a script) kept as the file it is and inlined at build time: a header OUTPUT
# (relative to the generated include folder) declaring the file's text as NAMESPACE::NAME.
function(vindra_inline_text target input output namespace name)
  set(source ${CMAKE_CURRENT_SOURCE_DIR}/${input})
  set(header ${PROJECT_BINARY_DIR}/generated/${output})
  add_custom_command(OUTPUT ${header}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${source} -DOUTPUT=${header} -DNAMESPACE=${namespace} -DNAME=${name}
            -P ${PROJECT_SOURCE_DIR}/cmake/InlineText.cmake
    DEPENDS ${source} ${PROJECT_SOURCE_DIR}/cmake/InlineText.cmake
    COMMENT "Inlining ${input}")
  target_sources(${target} PRIVATE ${header})
  target_include_directories(${target} PRIVATE ${PROJECT_BINARY_DIR}/generated)
endfunction()

# A GoogleTest executable per layer, made of every test file in tests/<folder>.
function(vindra_layer_tests name folder)
  cmake_parse_arguments(ARG "RUN_SERIAL" "RESOURCE_LOCK" "DEPENDS" ${ARGN})
  vindra_sources(sources ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} vindra_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  if(VINDRA_TEST_OPTIMIZATION)
    target_compile_options(${name} PRIVATE ${VINDRA_TEST_OPTIMIZATION})
  endif()
  target_compile_definitions(${name} PRIVATE
    VINDRA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VINDRA_REALDATA_DIR="${PROJECT_SOURCE_DIR}/tests/data/realdata"
    VINDRA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set(properties ENVIRONMENT "VINDRA_TEST=1")
  if(ARG_RESOURCE_LOCK)
    list(APPEND properties RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  endif()
  if(ARG_RUN_SERIAL)
    list(APPEND properties RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()
