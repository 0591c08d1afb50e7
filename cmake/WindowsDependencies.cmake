# The libraries of the Windows cross-build, built by scripts/windows-deps into VINDRA_WINDOWS_DEPS (one install
# prefix per library), under the target names the Linux build gets from its find modules.
if(NOT VINDRA_WINDOWS_DEPS OR NOT IS_DIRECTORY "${VINDRA_WINDOWS_DEPS}")
  message(FATAL_ERROR "Set VINDRA_WINDOWS_DEPS to the folder scripts/windows-deps prints (scripts/build windows does)")
endif()

function(vindra_windows_library target prefix library)
  set(archive ${VINDRA_WINDOWS_DEPS}/${prefix}/lib/${library})
  if(NOT EXISTS ${archive})
    message(FATAL_ERROR "${archive} is missing: run scripts/windows-deps")
  endif()
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${archive}
                        INTERFACE_INCLUDE_DIRECTORIES "${VINDRA_WINDOWS_DEPS}/${prefix}/include;${ARGN}")
endfunction()

# Static archives: the headers must not declare their functions as DLL imports.
vindra_windows_library(PkgConfig::PCRE2 pcre2 libpcre2-8.a)
target_compile_definitions(PkgConfig::PCRE2 INTERFACE PCRE2_STATIC)
vindra_windows_library(LibXml2::LibXml2 libxml2 libxml2.a ${VINDRA_WINDOWS_DEPS}/libxml2/include/libxml2)
target_compile_definitions(LibXml2::LibXml2 INTERFACE LIBXML_STATIC)
target_link_libraries(LibXml2::LibXml2 INTERFACE ws2_32)

foreach(headers CLI11::CLI11:cli11 nlohmann_json::nlohmann_json:nlohmann)
  string(REGEX MATCH "^(.*):([a-z0-9]+)$" _ ${headers})
  add_library(${CMAKE_MATCH_1} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${CMAKE_MATCH_1} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${VINDRA_WINDOWS_DEPS}/${CMAKE_MATCH_2}/include)
endforeach()

set(GTest_DIR ${VINDRA_WINDOWS_DEPS}/googletest/lib/cmake/GTest)
