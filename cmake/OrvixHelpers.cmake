# Small wrappers so that every subsystem, test and benchmark is declared the same way.

set(ORVIX_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Wunused -Woverloaded-virtual -Wformat=2 -Wimplicit-fallthrough)
# GCC 12 warns of overlapping copies inside std::string's operator+ once it inlines them in
# an optimised build (GCC bug 105651, fixed in 13): a false alarm on every such line.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND ORVIX_WARNINGS -Wno-restrict)
endif()

function(orvix_warnings target)
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${ORVIX_WARNINGS}>)
  if(ORVIX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# orvix_library(<name> SOURCES <files...> [DEPS <targets...>] [PRIVATE_DEPS <targets...>])
# A static library of one subsystem; headers are included as "<subsystem>/<file>.h".
function(orvix_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  orvix_warnings(${name})
endfunction()

# orvix_shared_library(<name> SOURCES <files...> [DEPS <targets...>] [PRIVATE_DEPS <targets...>])
# A layer that holds process-wide state (the registry, the child environment, the prompts,
# the output services, the UI automation and call queue, ...). It is one shared library so
# that the hosts, the add-in module and the Qt UI part use the same single copy of it. It
# lands beside the module (bin/ in the build tree, lib/orvix/ when installed), finds its
# neighbours through $ORIGIN, and exports only the project's namespaces.
# MAP names another version script; WHOLE lists static libraries taken in whole (with
# every registration object they hold) and exported with the library's own API.
function(orvix_shared_library name)
  cmake_parse_arguments(ARG "" "MAP" "SOURCES;DEPS;PRIVATE_DEPS;WHOLE" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  if(ARG_WHOLE)
    target_link_libraries(${name} PRIVATE -Wl,--whole-archive ${ARG_WHOLE} -Wl,--no-whole-archive)
  endif()
  set(map ${PROJECT_SOURCE_DIR}/cmake/orvix_exports.map)
  if(ARG_MAP)
    set(map ${ARG_MAP})
  endif()
  # $ORIGIN serves the build tree as well (bin/ holds the layers and the module), so the
  # library is built with it and never edited at installation (see orvix_installed_program).
  set_target_properties(${name} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin
    INSTALL_RPATH "$ORIGIN"
    BUILD_WITH_INSTALL_RPATH ON
    LINK_DEPENDS ${map})
  target_link_options(${name} PRIVATE -Wl,--version-script=${map} -Wl,--no-undefined)
  orvix_warnings(${name})
  install(TARGETS ${name} LIBRARY DESTINATION lib/orvix)
endfunction()

# A program installed into bin/ finds the shared layers and the module in lib/orvix/; in
# the build tree they are beside it.
#
# The run paths of what lands in bin/ are the installed ones from the start. A build-tree
# run path that CMake edits at installation ends in an empty entry (room for the edit), and
# the dynamic loader takes an empty entry for the current folder: each library would be
# looked for, and could be picked up, wherever the program happens to be started.
function(orvix_installed_program name)
  set_target_properties(${name} PROPERTIES
    INSTALL_RPATH "$ORIGIN/../lib/orvix:$ORIGIN"
    BUILD_WITH_INSTALL_RPATH ON)
endfunction()

# orvix_dialog_views(<name> SOURCES <files...> [DEPS <targets...>])
# A library of dialog views (Qt; each file registers its view with a static
# DialogViewRegistration). It is an object library, so that no registration is dropped by
# the linker: its objects go into the Qt UI part (orvix_ui_part), where ShowDialog finds
# them, and into every target that links it directly (a test of the views).
function(orvix_dialog_views name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} OBJECT ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC orvix_ui ${ARG_DEPS})
  orvix_warnings(${name})
  set_property(GLOBAL APPEND PROPERTY ORVIX_DIALOG_VIEW_LIBRARIES ${name})
endfunction()

# Links every view library declared anywhere in the tree into target (the UI part), once
# the whole tree has been read.
function(orvix_link_dialog_views target)
  # A deferred call reads its arguments when it runs: put the name in now.
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL _orvix_link_dialog_views [[${target}]])")
endfunction()
function(_orvix_link_dialog_views target)
  get_property(views GLOBAL PROPERTY ORVIX_DIALOG_VIEW_LIBRARIES)
  if(views)
    target_link_libraries(${target} PRIVATE ${views})
  endif()
endfunction()

# orvix_test(<name> SOURCES <files...> [DEPS <targets...>] [LABELS <labels...>])
# Threaded suites carry the label "tsan" so that `make tsan` runs them (one label).
# A GoogleTest executable whose cases are registered with CTest one by one.
function(orvix_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} orvix_test_support GTest::gtest GTest::gmock
                        GTest::gtest_main Threads::Threads)
  orvix_warnings(${name})
  set(label_property)
  if(ARG_LABELS)
    list(GET ARG_LABELS 0 first_label)
    set(label_property LABELS ${first_label})
  endif()
  # Case names come from the suites' name generators, never from printed parameter bytes.
  gtest_discover_tests(${name}
    NO_PRETTY_VALUES
    DISCOVERY_TIMEOUT 60
    # A configuration folder in the build tree, so that a test that reaches the default
    # registry never reads or writes the user's settings.
    PROPERTIES TIMEOUT 300
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      ENVIRONMENT_MODIFICATION "XDG_CONFIG_HOME=set:${CMAKE_BINARY_DIR}/test-config"
      ${label_property})
endfunction()

# orvix_bench(<name> SOURCES <files...> [DEPS <targets...>])
function(orvix_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/bench)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark Threads::Threads)
  orvix_warnings(${name})
endfunction()

# Adds every immediate subdirectory of the current source directory that has a CMakeLists.txt,
# so that new subsystems, tools and tests join the build without editing a shared list.
function(orvix_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
