# The Windows build: MinGW-w64 (cmake/toolchains/), its test programs run under Wine.
#
# Qt, SQLite, xcb and the pseudo-terminal parts are not built here. Every layer is a static
# library and every program links its C and C++ runtimes statically, so that a test
# program or the add-in module needs no DLL of the toolchain beside it. The add-in module is
# a DLL whose exports a .def file names.

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  message(FATAL_ERROR "The Windows build is made with MinGW-w64's GCC (cmake/toolchains/)")
endif()

# Wide-character Windows calls, no min/max macros, and Windows 7 calls at the least.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
add_link_options(-static -static-libgcc -static-libstdc++)

set(ORVIX_SRC ${PROJECT_SOURCE_DIR}/src)

# GoogleTest from Debian's sources, built with the same compiler.
if(ORVIX_BUILD_TESTS)
  set(ORVIX_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  # Its project names the targets GTest::gtest, GTest::gmock, ... itself.
  add_subdirectory(${ORVIX_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  enable_testing()
  include(GoogleTest)
endif()

# orvix_windows_library(<name> SOURCES <files under src/...> [DEPS <targets...>])
function(orvix_windows_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  list(TRANSFORM ARG_SOURCES PREPEND ${ORVIX_SRC}/)
  orvix_library(${name} SOURCES ${ARG_SOURCES} DEPS ${ARG_DEPS})
endfunction()

orvix_windows_library(orvix_platform
  SOURCES
    platform/path_style.cpp
    platform/command_line.cpp
    platform/system_error.cpp
    platform/child_environment.cpp
    platform/key_modifiers.cpp
    platform/dialog_host.cpp
    platform/prompts/prompts.cpp
    platform/prompts/scripted_prompts.cpp
    platform/registry/registry_shared.cpp
    platform/registry/registry_text.cpp
    platform/win32/wide_text.cpp
    platform/win32/portable_calls.cpp
    platform/win32/registry.cpp
    platform/win32/process_environment.cpp
    platform/win32/unique_fd.cpp
    platform/win32/spawn.cpp
    platform/win32/system_keys.cpp
    platform/win32/loadable_module.cpp
    platform/win32/program_file.cpp
  DEPS Threads::Threads)

orvix_windows_library(orvix_services SOURCES host/services/output_services.cpp
  DEPS Threads::Threads)

orvix_windows_library(orvix_com
  SOURCES
    platform/com/guid.cpp
    platform/com/hresult.cpp
    platform/com/bstr.cpp
    platform/com/variant.cpp
    platform/com/win32/ole_calls.cpp
    platform/com/registrar.cpp
  DEPS orvix_platform oleaut32 ole32 uuid)

orvix_windows_library(orvix_settings
  SOURCES
    settings/settings.cpp
    settings/settings_store.cpp
    settings/profile.cpp
    settings/auto_prop_page.cpp
    settings/list_merge.cpp
  DEPS orvix_platform)

orvix_windows_library(orvix_mru
  SOURCES
    settings/mru/mru_list.cpp
    settings/mru/combo_metrics.cpp)

orvix_windows_library(orvix_integration
  SOURCES
    integration/aic_exports.cpp
    integration/aic_integration_model.cpp
    integration/integration_manager.cpp
  DEPS orvix_platform Threads::Threads)

orvix_windows_library(orvix_options
  SOURCES
    settings/options/option_page_model.cpp
    settings/options/program_path.cpp
    settings/options/opt_wincvs.cpp
    settings/options/opt_orvix.cpp
    settings/options/opt_cvs.cpp
    settings/options/opt_commands.cpp
    settings/options/opt_about.cpp
    settings/options/options_sheet.cpp
  DEPS orvix_settings orvix_platform)
set(ORVIX_HOME_URL "https://orvix.example.org/" CACHE STRING "The project's home page, shown on the About page")
set(ORVIX_BUGS_URL "https://orvix.example.org/bugs" CACHE STRING "Where users report bugs")
set(ORVIX_CONTACT "orvix@orvix.example.org" CACHE STRING "The project's contact address")
set_source_files_properties(${ORVIX_SRC}/settings/options/opt_about.cpp PROPERTIES COMPILE_DEFINITIONS
  "ORVIX_VERSION_TEXT=\"${PROJECT_VERSION}\";ORVIX_HOME_URL=\"${ORVIX_HOME_URL}\";ORVIX_BUGS_URL=\"${ORVIX_BUGS_URL}\";ORVIX_CONTACT=\"${ORVIX_CONTACT}\"")

# The engine's parts that start no child process yet.
orvix_windows_library(orvix_engine
  SOURCES
    engine/text_utils.cpp
    engine/cmd_args.cpp
    engine/cvsgui_wire.cpp
    engine/cvsgui_requests.cpp
    engine/cvsgui_prompts.cpp
    engine/protocol_run.cpp
  DEPS orvix_platform orvix_settings orvix_services orvix_integration)

orvix_windows_library(orvix_wizard_model
  SOURCES
    wizard/wizard_list.cpp
    wizard/wizard_toolbar.cpp
    wizard/wizard_texts.cpp
    wizard/command_template.cpp
    wizard/no_selection.cpp
  DEPS orvix_platform)

# The layers above, as far as they build for Windows so far. Each is a static library of
# the files that compile here; a suite joins once what it links is here too.
set(generated ${CMAKE_BINARY_DIR}/generated)
file(READ ${ORVIX_SRC}/resources/orvixvc8.rgs CONNECT_SCRIPT)
file(READ ${ORVIX_SRC}/resources/typelib.rgs TYPELIB_SCRIPT)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${ORVIX_SRC}/resources/orvixvc8.rgs ${ORVIX_SRC}/resources/typelib.rgs)
configure_file(${ORVIX_SRC}/resources/scripts.h.in ${generated}/resources/scripts.h @ONLY)
orvix_windows_library(orvix_resources SOURCES resources/string_table.cpp)
target_include_directories(orvix_resources PRIVATE ${generated})

file(GLOB svg_files ${ORVIX_SRC}/resources/images/*.svg)
add_custom_command(
  OUTPUT ${generated}/bitmaps_data.h
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${ORVIX_SRC}/resources/images
          -DOUTPUT=${generated}/bitmaps_data.h -P ${ORVIX_SRC}/resources/images/embed.cmake
  DEPENDS ${svg_files} ${ORVIX_SRC}/resources/images/embed.cmake
  COMMENT "Building the bitmaps into the program")
orvix_windows_library(orvix_images SOURCES resources/images/bitmaps.cpp)
target_sources(orvix_images PRIVATE ${generated}/bitmaps_data.h)
target_include_directories(orvix_images PRIVATE ${generated})

orvix_windows_library(orvix_workingcopy
  SOURCES
    workingcopy/entry_line.cpp
    workingcopy/entry_time.cpp
    workingcopy/entries_snapshot.cpp
    workingcopy/file_info.cpp
    workingcopy/document_status.cpp
    workingcopy/cvs_root.cpp
  DEPS orvix_engine orvix_settings orvix_services orvix_platform)

orvix_windows_library(orvix_dialog_models
  SOURCES
    dialogs/models/commit_model.cpp
    dialogs/models/cvs_password_model.cpp
    dialogs/models/diff_model.cpp
    dialogs/models/diff_options_model.cpp
    dialogs/models/editor_session.cpp
    dialogs/models/files_list.cpp
    dialogs/models/files_warning_model.cpp
    dialogs/models/message_file.cpp
    dialogs/models/mru_entry.cpp
    dialogs/models/tag_model.cpp
    dialogs/models/update_settings_model.cpp
  DEPS orvix_workingcopy orvix_mru orvix_settings orvix_engine orvix_platform)

# process_info.cpp waits for the launched-process layer, which has no Windows back end yet.
orvix_windows_library(orvix_wincvs
  SOURCES
    wincvs/process_manager.cpp
    wincvs/wincvs_launcher.cpp
    wincvs/sessions_dialog_model.cpp
  DEPS orvix_services orvix_settings orvix_platform)

orvix_windows_library(orvix_commands
  SOURCES
    commands/cmd_targets.cpp
    commands/cmd_batch.cpp
    commands/dialog_args.cpp
    commands/cmd_exec.cpp
    commands/wincvs_commands.cpp
    commands/diff_command.cpp
    commands/file_commands.cpp
    commands/current_file.cpp
    commands/login_command.cpp
  DEPS orvix_wincvs orvix_dialog_models orvix_engine orvix_workingcopy orvix_services
       orvix_settings orvix_options orvix_integration orvix_platform)
target_include_directories(orvix_commands PRIVATE ${PROJECT_SOURCE_DIR}/modules/wwhiz/sdk)

orvix_windows_library(orvix_wwhiz_loader
  SOURCES integration/wwhiz/wwhiz_loader.cpp integration/wwhiz/wwhiz_info.cpp
  DEPS orvix_platform)
target_include_directories(orvix_wwhiz_loader PRIVATE ${PROJECT_SOURCE_DIR}/modules/wwhiz/sdk)

orvix_windows_library(orvix_wizard
  SOURCES wizard/wizard.cpp
  DEPS orvix_wizard_model orvix_commands orvix_workingcopy orvix_settings orvix_services
       orvix_wwhiz_loader orvix_platform)
target_include_directories(orvix_wizard PRIVATE ${PROJECT_SOURCE_DIR}/modules/wwhiz/sdk)

# The IDE automation interfaces (headers; the host channel is not here yet).
add_library(orvix_ide INTERFACE)
target_link_libraries(orvix_ide INTERFACE orvix_com orvix_platform)

orvix_windows_library(orvix_host
  SOURCES
    host/command_table.cpp
    host/connect.cpp
    host/orvix_app.cpp
    host/process_objects.cpp
    host/registration.cpp
    host/entry_guard.cpp
  DEPS orvix_ide orvix_com orvix_resources orvix_wizard orvix_commands orvix_workingcopy
       orvix_wwhiz_loader orvix_integration orvix_engine orvix_services orvix_settings
       orvix_platform)
target_include_directories(orvix_host PRIVATE ${PROJECT_SOURCE_DIR}/modules/wwhiz/sdk)

# The tools that the suites start.
add_executable(orvix_test_child ${PROJECT_SOURCE_DIR}/tools/test_child/test_child.cpp)
orvix_warnings(orvix_test_child)

if(NOT ORVIX_BUILD_TESTS)
  return()
endif()

# The Windows path of a file of the build tree: under Wine the Unix root is drive Z:.
function(orvix_windows_path out path)
  if(CMAKE_HOST_UNIX AND path MATCHES "^/")
    set(path "Z:${path}")
  endif()
  string(REPLACE "/" "\\\\" path "${path}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# The test helpers that need no child processes.
add_library(orvix_test_support STATIC
  ${PROJECT_SOURCE_DIR}/tests/support/test_files.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/win32/test_support.cpp)
target_include_directories(orvix_test_support PUBLIC ${PROJECT_SOURCE_DIR}/tests ${ORVIX_SRC})
target_link_libraries(orvix_test_support PUBLIC orvix_platform GTest::gtest)
orvix_warnings(orvix_test_support)

set(ORVIX_TESTS ${PROJECT_SOURCE_DIR}/tests)
# orvix_windows_test(<name> SOURCES <files under tests/...> [DEPS <targets...>])
function(orvix_windows_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  list(TRANSFORM ARG_SOURCES PREPEND ${ORVIX_TESTS}/)
  orvix_test(${name} SOURCES ${ARG_SOURCES} DEPS ${ARG_DEPS})
endfunction()

orvix_windows_test(platform_tests
  SOURCES
    platform/command_line_test.cpp
    platform/path_style_test.cpp
  DEPS orvix_platform)
add_library(orvix_test_module MODULE ${ORVIX_TESTS}/platform/win32/test_module.cpp)
set_target_properties(orvix_test_module PROPERTIES PREFIX "")
orvix_windows_test(platform_win32_tests
  SOURCES platform/win32/spawn_test.cpp platform/win32/key_modifiers_test.cpp
          platform/win32/loadable_module_test.cpp platform/win32/program_file_test.cpp
          platform/win32/system_error_test.cpp
  DEPS orvix_platform)
orvix_windows_path(test_child_path ${CMAKE_BINARY_DIR}/orvix_test_child.exe)
target_compile_definitions(platform_win32_tests PRIVATE ORVIX_TEST_CHILD="${test_child_path}")
orvix_windows_path(test_module_path ${CMAKE_BINARY_DIR}/orvix_test_module.dll)
target_compile_definitions(platform_win32_tests PRIVATE ORVIX_TEST_MODULE="${test_module_path}")
add_dependencies(platform_win32_tests orvix_test_child orvix_test_module)
orvix_windows_test(com_tests
  SOURCES
    platform/com/guid_test.cpp
    platform/com/bstr_variant_test.cpp
    platform/com/registrar_test.cpp
    platform/com/win32/sdk_types_test.cpp
  DEPS orvix_com)
# Not yet here: registry_tests and settings_tests, which pin the file store's order of
# values (the system's registry lists them in its own order) and its file, and
# wizard_model_tests, whose native paths are POSIX ones.
orvix_windows_test(engine_text_tests SOURCES engine/text_utils_test.cpp DEPS orvix_engine)
orvix_windows_test(options_model_tests SOURCES settings/options/options_model_test.cpp
  DEPS orvix_options orvix_engine)
orvix_windows_test(engine_cvsgui_wire_tests
  SOURCES engine/cvsgui/cvsgui_wire_test.cpp
  DEPS orvix_engine orvix_services)
orvix_windows_test(mru_tests SOURCES settings/mru/mru_list_test.cpp DEPS orvix_mru)
orvix_windows_test(host_services_tests SOURCES host/services/output_services_test.cpp
  DEPS orvix_services)
orvix_windows_test(integration_manager_tests SOURCES integration/integration_manager_test.cpp
  DEPS orvix_integration)
