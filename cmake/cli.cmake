# cleandlg-clean, the command-line cleaner (tools/cli, docs/cli.md), and
# its tests. It reads and writes image files through Leptonica (found in
# native.cmake); where Leptonica is missing the rest of the native build
# goes on without it.
if(NOT LEPT_FOUND)
  message(STATUS "Leptonica not found: cleandlg-clean is not built")
  return()
endif()
find_package(Threads REQUIRED)

file(GLOB KS_CLI_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/cli/*.cpp)
list(REMOVE_ITEM KS_CLI_SOURCES ${CMAKE_SOURCE_DIR}/tools/cli/main.cpp)
add_library(ks_cli STATIC ${KS_CLI_SOURCES})
target_include_directories(ks_cli PUBLIC ${CMAKE_SOURCE_DIR}/tools/cli ${CMAKE_SOURCE_DIR}/platform ${CMAKE_SOURCE_DIR})
target_include_directories(ks_cli SYSTEM PUBLIC ${LEPT_INCLUDE_DIRS})
target_link_libraries(ks_cli PUBLIC ks_processing ${LEPT_LINK_LIBRARIES} Threads::Threads)
ks_warnings(ks_cli)

add_executable(cleandlg-clean ${CMAKE_SOURCE_DIR}/tools/cli/main.cpp)
target_link_libraries(cleandlg-clean PRIVATE ks_cli)
ks_warnings(cleandlg-clean)
install(TARGETS cleandlg-clean RUNTIME DESTINATION bin)

file(GLOB KS_CLI_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/cli/tests/*.cpp)
add_executable(cli_tests ${KS_CLI_TESTS})
target_link_libraries(cli_tests PRIVATE ks_cli ks_testsupport GTest::gtest_main)
target_compile_definitions(cli_tests PRIVATE KS_CLI_PROGRAM="$<TARGET_FILE:cleandlg-clean>")
add_dependencies(cli_tests cleandlg-clean)
ks_warnings(cli_tests)
gtest_discover_tests(cli_tests DISCOVERY_TIMEOUT 60)
