# What `cmake --install` puts in place, and the Debian package CPack makes of it (scripts/package):
#   bin/vindra, bin/vindra-gui            the two programs
#   share/vindra/samples, sample-env      the embedded sample environment, found beside the installed program
#   share/man/man1/vindra.1               the man page, made from the program's own help
#   share/bash-completion/completions     completion of the commands and options
#   share/doc/vindra                      README and the JSON contracts
include(GNUInstallDirs)

install(TARGETS vindra RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET vindra-gui)
  install(TARGETS vindra-gui RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

set(vindra_share ${CMAKE_INSTALL_DATADIR}/vindra)
install(FILES ${PROJECT_SOURCE_DIR}/samples/host.json ${PROJECT_SOURCE_DIR}/samples/user.reg
        DESTINATION ${vindra_share}/samples)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/samples/registry DESTINATION ${vindra_share}/samples)
install(DIRECTORY ${VINDRA_SAMPLE_DRIVE_C} DESTINATION ${vindra_share}/sample-env)

add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/vindra.1
  COMMAND ${PROJECT_SOURCE_DIR}/tools/make-manpage $<TARGET_FILE:vindra> ${PROJECT_VERSION} ${PROJECT_BINARY_DIR}/vindra.1
  DEPENDS vindra ${PROJECT_SOURCE_DIR}/tools/make-manpage
  COMMENT "Writing the man page from the help"
  VERBATIM)
add_custom_target(vindra_manpage ALL DEPENDS ${PROJECT_BINARY_DIR}/vindra.1)
install(FILES ${PROJECT_BINARY_DIR}/vindra.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/tools/vindra-completion.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME vindra)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/cli.md ${PROJECT_SOURCE_DIR}/docs/host-profile.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vindra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "which keyboard shortcuts are taken in the Delphi IDE, by whom, and where they collide")
set(CPACK_PACKAGE_CONTACT "Vindra developers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
# The libraries' packages, as dpkg-shlibdeps finds them from the programs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libX11 is loaded only when a display is asked for, so dpkg-shlibdeps cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS libx11-6)
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR}/package)
include(CPack)
