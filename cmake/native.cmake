# Native build: tests, benchmarks and tools of the processing core.
find_package(GTest REQUIRED)
include(GoogleTest)

file(GLOB KS_NATIVE_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/native/*.cpp)
add_executable(native_tests ${KS_NATIVE_TESTS})
target_link_libraries(native_tests PRIVATE ks_processing GTest::gtest_main)
target_include_directories(native_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/native ${CMAKE_SOURCE_DIR})
target_compile_definitions(native_tests PRIVATE KS_DATA_DIR="${KS_DATA_DIR}")
ks_warnings(native_tests)
gtest_discover_tests(native_tests DISCOVERY_TIMEOUT 60)

# Benchmarks and quality tools: each bench/*.cpp and tools/quality/*.cpp is
# a program of its own. Leptonica is linked here only, as the peer measured
# in the same run; it never reaches the product.
find_package(benchmark QUIET)
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(LEPT QUIET lept)
endif()
add_library(ks_testsupport STATIC EXCLUDE_FROM_ALL)
file(GLOB KS_SUPPORT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/support/*.cpp)
if(KS_SUPPORT_SOURCES)
  target_sources(ks_testsupport PRIVATE ${KS_SUPPORT_SOURCES})
  target_include_directories(ks_testsupport PUBLIC ${CMAKE_SOURCE_DIR}/tools/support)
  target_link_libraries(ks_testsupport PUBLIC ks_processing)
  target_compile_definitions(ks_testsupport PUBLIC KS_DATA_DIR="${KS_DATA_DIR}")
  target_link_libraries(native_tests PRIVATE ks_testsupport)
endif()
if(benchmark_FOUND AND LEPT_FOUND AND NOT KS_SANITIZE)  # benchmarks time the real build only
  file(GLOB KS_BENCHES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
  foreach(src ${KS_BENCHES})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE ks_processing ks_testsupport benchmark::benchmark ${LEPT_LINK_LIBRARIES})
    target_include_directories(${name} PRIVATE ${LEPT_INCLUDE_DIRS})
  endforeach()
endif()
file(GLOB KS_QUALITY_TOOLS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/quality/*.cpp
  ${CMAKE_SOURCE_DIR}/tools/memory/*.cpp)
foreach(src ${KS_QUALITY_TOOLS})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_link_libraries(${name} PRIVATE ks_processing ks_testsupport)
  if(LEPT_FOUND)
    target_include_directories(${name} PRIVATE ${LEPT_INCLUDE_DIRS})
    target_link_libraries(${name} PRIVATE ${LEPT_LINK_LIBRARIES})
  endif()
endforeach()
# The small quality cases of the tools that have them (--small: one page,
# a few hundred specks, no pictures; the full measurement runs by hand).
if(TARGET quality_dots)
  add_test(NAME quality_dots_small COMMAND quality_dots --small)
endif()
