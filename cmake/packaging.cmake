# What a Linux installation holds beside the programs (the manual pages, the bash completion,
# the package's documentation), and the Debian package made from the installed tree:
#   cmake --preset package && cmake --build --preset package && cpack --config build/package/CPackConfig.cmake
# (`make package` does this and runs lintian on the result).

include(GNUInstallDirs)

find_program(ORVIX_GZIP gzip REQUIRED)

# Files compressed as Debian wants them (gzip -9n: no name, no time stamp, so the same
# source gives the same bytes).
function(orvix_gzipped_file source output)
  string(REGEX REPLACE "\\.gz$" "" copy ${output})
  set(copy_command)
  if(NOT source STREQUAL copy)
    set(copy_command COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy})
  endif()
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    ${copy_command}
    COMMAND ${ORVIX_GZIP} -9nkf ${copy}
    DEPENDS ${source}
    VERBATIM)
endfunction()

# orvix(1) gets the list of the add-in's commands from the command table.
set(orvix_page ${CMAKE_BINARY_DIR}/packaging/orvix.1)
add_custom_command(OUTPUT ${orvix_page}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  # A sanitizer build's leak report at exit is no concern of a page.
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/docs/man/orvix.1
          -DCOMMAND_LIST=$<TARGET_FILE:orvix-command-list> -DOUTPUT=${orvix_page}
          -P ${PROJECT_SOURCE_DIR}/cmake/debian/man-page.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/orvix.1 orvix-command-list
          ${PROJECT_SOURCE_DIR}/cmake/debian/man-page.cmake
  VERBATIM)
set(gzipped)
foreach(source ${orvix_page} ${PROJECT_SOURCE_DIR}/docs/man/orvix-ide.1)
  get_filename_component(page ${source} NAME)
  set(out ${CMAKE_BINARY_DIR}/packaging/${page}.gz)
  orvix_gzipped_file(${source} ${out})
  list(APPEND gzipped ${out})
  install(FILES ${out} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# The package's change log, made from the version of the project (dated by
# SOURCE_DATE_EPOCH when set, for a reproducible package).
string(TIMESTAMP ORVIX_CHANGELOG_DATE "%a, %d %b %Y 00:00:00 +0000" UTC)
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in
               ${CMAKE_BINARY_DIR}/packaging/changelog.in @ONLY)
orvix_gzipped_file(${CMAKE_BINARY_DIR}/packaging/changelog.in
                   ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
list(APPEND gzipped ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_target(orvix_packaging_files ALL DEPENDS ${gzipped})

install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz
              ${PROJECT_SOURCE_DIR}/cmake/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/orvix)
install(FILES ${PROJECT_SOURCE_DIR}/docs/editors.md ${PROJECT_SOURCE_DIR}/docs/ui-script.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/orvix)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME orvix)

# bash-completion loads a command's completion on first use from this folder.
install(FILES ${PROJECT_SOURCE_DIR}/contrib/bash-completion/orvix
              ${PROJECT_SOURCE_DIR}/contrib/bash-completion/orvix-ide
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# The editor set-ups of docs/editors.md.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/contrib/vim ${PROJECT_SOURCE_DIR}/contrib/emacs
                  ${PROJECT_SOURCE_DIR}/contrib/vscode ${PROJECT_SOURCE_DIR}/contrib/kate
        DESTINATION ${CMAKE_INSTALL_DATADIR}/orvix/contrib)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the Orvix developers")
set(CPACK_PACKAGE_CONTACT "Orvix developers <${ORVIX_CONTACT}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "CVS client add-in with an IDE shell and a command-line host")
# The summary is the first line; this is the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Orvix puts the CVS client inside an IDE: an add-in module that registers its
commands (Update, Commit, Diff, Log, Status, Edit, Watch, Tag and more) with
the IDE, runs cvs on the file in the editor and shows what it prints in an
output pane of its own. The Wizard lists the files of a workspace with their
CVS state and runs any command on a selection.
.
The package holds the add-in, orvix-ide (a Qt IDE shell that opens Visual
Studio solutions, projects and folders) and orvix (a command-line host that
runs one add-in command from a terminal or an editor).")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION vcs)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${ORVIX_HOME_URL})
# The libraries the programs link come from dpkg-shlibdeps. The window layer loads the xcb
# libraries itself on first use, so they are named here, as is the client Orvix runs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Our own shared layers, beside the add-in (dpkg-shlibdeps runs in the staged tree).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS .${CMAKE_INSTALL_PREFIX}/lib/orvix)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "cvs, libxcb1, libxcb-ewmh2, libxcb-res0")
# The default graphical client and diff program (tkcvs brings tkdiff) and the default
# commit message editor's terminal.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "tkcvs, xterm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR})
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian/drop-ldconfig.cmake)
include(CPack)
