# Windows build: cleandlg.dll, its import library, the demo host and the
# tests that run under Wine. The same file builds the 32-bit (build/win32)
# and the 64-bit (build/win64) library; only the export lists differ.
enable_language(RC)
set(KS_STATIC_RUNTIME -static -static-libgcc -static-libstdc++)

# The .def files name the stdcall-decorated symbols of the 32-bit build
# (K_DlgSmooth@8), which --kill-at exports undecorated. x64 has one calling
# convention and no decoration: its export lists are the same files with the
# decorations taken off, so names and ordinals cannot drift apart.
function(ks_export_list source out_var)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    get_filename_component(name ${source} NAME)
    file(READ ${source} text)
    string(REGEX REPLACE "([A-Za-z_][A-Za-z0-9_]*)@[0-9]+" "\\1" text "${text}")
    set(generated ${CMAKE_BINARY_DIR}/exports/${name})
    file(WRITE ${generated}.new "${text}")
    file(COPY_FILE ${generated}.new ${generated} ONLY_IF_DIFFERENT)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    set(${out_var} ${generated} PARENT_SCOPE)
  else()
    set(${out_var} ${source} PARENT_SCOPE)
  endif()
endfunction()
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(KS_KILL_AT "")
  # MinGW-w64's x86-64 libcomctl32.a lacks GetWindowSubclass, which the
  # i686 one has: an import library for it alone, linked wherever comctl32 is.
  set(KS_COMCTL32_EXTRA ${CMAKE_BINARY_DIR}/libcomctl32_extra.a)
  add_custom_command(OUTPUT ${KS_COMCTL32_EXTRA}
    COMMAND ${CMAKE_DLLTOOL} -d ${CMAKE_SOURCE_DIR}/cmake/comctl32_x64_extra.def -l ${KS_COMCTL32_EXTRA}
    DEPENDS ${CMAKE_SOURCE_DIR}/cmake/comctl32_x64_extra.def
    COMMENT "Import library for comctl32's GetWindowSubclass")
  add_custom_target(ks_comctl32_extra DEPENDS ${KS_COMCTL32_EXTRA})
  add_library(ks_comctl32 INTERFACE)
  add_dependencies(ks_comctl32 ks_comctl32_extra)
  target_link_libraries(ks_comctl32 INTERFACE comctl32 ${KS_COMCTL32_EXTRA})
else()
  set(KS_KILL_AT -Wl,--kill-at)
  add_library(ks_comctl32 INTERFACE)
  target_link_libraries(ks_comctl32 INTERFACE comctl32)
endif()

# Everything of the DLL but its entry point, as objects, so that the DLL and
# the unit tests of the Win32 layer are built from the same code.
file(GLOB KS_WIN32_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/frame/*.cpp
  ${CMAKE_SOURCE_DIR}/platform/mfc/*.cpp
  ${CMAKE_SOURCE_DIR}/platform/framework/*.cpp
  ${CMAKE_SOURCE_DIR}/platform/controls/*.cpp
  ${CMAKE_SOURCE_DIR}/platform/imaging/*.cpp
  ${CMAKE_SOURCE_DIR}/dialogs/*/*.cpp)
list(FILTER KS_WIN32_SOURCES EXCLUDE REGEX "/frame/dll_main\\.cpp$")
add_library(cleandlg_objs OBJECT ${KS_WIN32_SOURCES})
target_include_directories(cleandlg_objs PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/platform)
target_compile_definitions(cleandlg_objs PUBLIC UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
  _WIN32_WINNT=0x0601 WINVER=0x0601 _WIN32_IE=0x0800)
target_link_libraries(cleandlg_objs PUBLIC ks_processing ks_comctl32)
ks_warnings(cleandlg_objs)

# The resource compiler's dependency scan does not see the manifest.
set_source_files_properties(${CMAKE_SOURCE_DIR}/resources/cleandlg.rc PROPERTIES
  OBJECT_DEPENDS ${CMAKE_SOURCE_DIR}/resources/cleandlg.manifest)
ks_export_list(${CMAKE_SOURCE_DIR}/frame/cleandlg.def KS_DEF)
add_library(cleandlg SHARED ${CMAKE_SOURCE_DIR}/frame/dll_main.cpp
  ${CMAKE_SOURCE_DIR}/resources/cleandlg.rc ${KS_DEF})
set_target_properties(cleandlg PROPERTIES PREFIX "" OUTPUT_NAME cleandlg)
target_link_libraries(cleandlg PRIVATE cleandlg_objs ks_processing
  comctl32 comdlg32 gdi32 user32 kernel32 ${KS_STATIC_RUNTIME} ${KS_KILL_AT})
ks_warnings(cleandlg)
# The linker's own import library carries undecorated names that stdcall
# callers cannot link against; hosts get one made from the .def instead.
add_custom_command(TARGET cleandlg POST_BUILD
  COMMAND ${CMAKE_DLLTOOL} -k -d ${KS_DEF} -D cleandlg.dll -l ${CMAKE_BINARY_DIR}/libcleandlg.dll.a
  COMMAND ${CMAKE_COMMAND} -E copy ${KS_DEF} ${CMAKE_BINARY_DIR}/cleandlg.def
  COMMENT "Import library for hosts")
set_target_properties(cleandlg PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
  ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/linker)
add_library(cleandlg_import INTERFACE)
target_link_libraries(cleandlg_import INTERFACE ${CMAKE_BINARY_DIR}/libcleandlg.dll.a)
target_include_directories(cleandlg_import INTERFACE ${CMAKE_SOURCE_DIR})

# cleandlg_batch.dll: the effects' processing functions for hosts that clean
# pages without a dialog (batch/cleandlg_batch.h), linked from an archive of
# the same objects so that only the processing code comes along.
add_library(cleandlg_core STATIC $<TARGET_OBJECTS:cleandlg_objs>)
target_link_libraries(cleandlg_core PUBLIC ks_processing)
ks_export_list(${CMAKE_SOURCE_DIR}/batch/cleandlg_batch.def KS_BATCH_DEF)
add_library(cleandlg_batch SHARED ${CMAKE_SOURCE_DIR}/batch/batch_exports.cpp ${KS_BATCH_DEF})
set_target_properties(cleandlg_batch PROPERTIES PREFIX "" OUTPUT_NAME cleandlg_batch
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR} ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/linker)
target_include_directories(cleandlg_batch PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/platform)
target_compile_definitions(cleandlg_batch PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
  _WIN32_WINNT=0x0601 WINVER=0x0601)
target_link_libraries(cleandlg_batch PRIVATE cleandlg_core ks_processing
  comctl32 gdi32 user32 kernel32 ${KS_STATIC_RUNTIME} ${KS_KILL_AT})
ks_warnings(cleandlg_batch)
add_custom_command(TARGET cleandlg_batch POST_BUILD
  COMMAND ${CMAKE_DLLTOOL} -k -d ${KS_BATCH_DEF} -D cleandlg_batch.dll -l ${CMAKE_BINARY_DIR}/libcleandlg_batch.dll.a
  COMMAND ${CMAKE_COMMAND} -E copy ${KS_BATCH_DEF} ${CMAKE_BINARY_DIR}/cleandlg_batch.def
  COMMENT "Import library for batch hosts")
add_library(cleandlg_batch_import INTERFACE)
target_link_libraries(cleandlg_batch_import INTERFACE ${CMAKE_BINARY_DIR}/libcleandlg_batch.dll.a)
target_include_directories(cleandlg_batch_import INTERFACE ${CMAKE_SOURCE_DIR})

# GoogleTest from Debian's sources, built with the cross compiler.
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
include(GoogleTest)

# Tests of the DLL through its exports, as a host calls it.
file(GLOB KS_DLL_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/win32/*.cpp ${CMAKE_SOURCE_DIR}/tests/win32/*.c)
add_executable(dll_tests ${KS_DLL_TESTS} ${CMAKE_SOURCE_DIR}/tools/demo/photo_file.cpp)
add_dependencies(dll_tests cleandlg cleandlg_batch)
target_link_libraries(dll_tests PRIVATE cleandlg_import cleandlg_batch_import gtest_main comctl32 gdi32 user32 ${KS_STATIC_RUNTIME})
target_include_directories(dll_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/win32 ${CMAKE_SOURCE_DIR}/platform
  ${CMAKE_SOURCE_DIR}/tools/demo)
target_compile_definitions(dll_tests PRIVATE UNICODE _UNICODE NOMINMAX _WIN32_WINNT=0x0601 _WIN32_IE=0x0800
  KS_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
set_target_properties(dll_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
gtest_discover_tests(dll_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR} PROPERTIES TIMEOUT 120)

# A host that loads the library at run time (LoadLibrary, FreeLibrary), as
# plug-in hosts do: unload orders, hostile owners and threads, random records.
file(GLOB KS_HOST_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/win32_host/*.cpp)
add_executable(host_tests ${KS_HOST_TESTS} ${CMAKE_SOURCE_DIR}/tests/win32/dialog_driver.cpp)
add_dependencies(host_tests cleandlg)
target_link_libraries(host_tests PRIVATE gtest_main comctl32 comdlg32 gdi32 user32 ntdll ${KS_STATIC_RUNTIME})
target_include_directories(host_tests PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests/win32
  ${CMAKE_SOURCE_DIR}/platform)
target_compile_definitions(host_tests PRIVATE UNICODE _UNICODE NOMINMAX _WIN32_WINNT=0x0601 _WIN32_IE=0x0800)
ks_warnings(host_tests)
set_target_properties(host_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
gtest_discover_tests(host_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR} PROPERTIES TIMEOUT 120)
# The hostile cases once more under Wine's heap checking, which fills freed
# blocks and reports damage to them when the heaps are validated.
add_test(NAME HostileCasesUnderWineHeapChecks COMMAND host_tests
  --gtest_filter=EveryExport/ColourDialog.*:EveryExport/DestroyedDialog.*:EveryExport/HostileOwner.*:EveryExport/UsableOwner.*:EveryExport/UnloadTest.*
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(HostileCasesUnderWineHeapChecks PROPERTIES TIMEOUT 300
  ENVIRONMENT "WINEDEBUG=-all,err+heap,warn+heap" FAIL_REGULAR_EXPRESSION "err:heap")

# Unit tests of the Win32 layer, linked with its objects and resources.
file(GLOB KS_UNIT_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/win32_unit/*.cpp)
file(GLOB KS_UNIT_TEST_RC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/win32_unit/*.rc)
if(KS_UNIT_TESTS)
  add_executable(win32_unit_tests ${KS_UNIT_TESTS} ${KS_UNIT_TEST_RC} ${CMAKE_SOURCE_DIR}/resources/cleandlg.rc)
  target_link_libraries(win32_unit_tests PRIVATE cleandlg_objs ks_processing gtest_main
    comctl32 comdlg32 gdi32 user32 ${KS_STATIC_RUNTIME})
  set_target_properties(win32_unit_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  gtest_discover_tests(win32_unit_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR} PROPERTIES TIMEOUT 120)
endif()

# The demo host: links the DLL the way a customer's program does.
file(GLOB KS_DEMO_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/demo/*.cpp)
add_executable(demo ${KS_DEMO_SOURCES})
add_dependencies(demo cleandlg cleandlg_batch)
target_link_libraries(demo PRIVATE cleandlg_import cleandlg_batch_import windowscodecs ole32 oleaut32 uuid
  comctl32 comdlg32 gdi32 user32 ${KS_STATIC_RUNTIME})
target_compile_definitions(demo PRIVATE UNICODE _UNICODE NOMINMAX _WIN32_WINNT=0x0601 _WIN32_IE=0x0800)
ks_warnings(demo)
target_link_options(demo PRIVATE -municode)
set_target_properties(demo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# A measuring program of the Windows build (not a test): links the DLL
# through its import library, as a host does, and reads pages with the demo's
# page and photo files.
function(ks_measuring_program name)
  cmake_parse_arguments(arg "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${arg_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tools/demo)
  add_dependencies(${name} cleandlg)
  target_link_libraries(${name} PRIVATE cleandlg_import ${arg_LIBS} user32 ${KS_STATIC_RUNTIME})
  target_compile_definitions(${name} PRIVATE UNICODE _UNICODE NOMINMAX)
  target_link_options(${name} PRIVATE -municode)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
endfunction()

# Speed of one preview refresh in the real DLL (a measuring program, not a test).
set(KS_BENCH_DIALOGS ${CMAKE_SOURCE_DIR}/bench/win32/bench_dialogs.cpp ${CMAKE_SOURCE_DIR}/tools/demo/page_file.cpp
  ${CMAKE_SOURCE_DIR}/tools/demo/photo_file.cpp)
ks_measuring_program(bench_preview_refresh SOURCES ${CMAKE_SOURCE_DIR}/bench/win32/preview_refresh.cpp
  ${KS_BENCH_DIALOGS} LIBS gdi32)
ks_warnings(bench_preview_refresh)

# Time from the export's call to the first painted preview (a measuring
# program, not a test).
ks_measuring_program(bench_dialog_open SOURCES ${CMAKE_SOURCE_DIR}/bench/win32/dialog_open.cpp
  ${KS_BENCH_DIALOGS} LIBS gdi32)
ks_warnings(bench_dialog_open)

# Private bytes a host keeps after one dialog (a measuring program, not a test).
ks_measuring_program(bench_dialog_memory SOURCES ${CMAKE_SOURCE_DIR}/bench/win32/dialog_memory.cpp
  ${CMAKE_SOURCE_DIR}/tools/demo/page_file.cpp)

# Speed of one red-eye preview refresh while a trackbar is dragged, in the
# real DLL (a measuring program, not a test).
ks_measuring_program(bench_redeye_refresh SOURCES ${CMAKE_SOURCE_DIR}/bench/win32/redeye_refresh.cpp
  ${CMAKE_SOURCE_DIR}/tools/demo/photo_file.cpp LIBS gdi32)

# The processing core as the DLL runs it, timed under Wine without the DLL
# (bench/wine/run.sh runs them; measuring programs, not tests).
foreach(program wine_timing wine_smooth)
  add_executable(bench_${program} ${CMAKE_SOURCE_DIR}/bench/wine/${program}.cpp)
  target_include_directories(bench_${program} PRIVATE ${CMAKE_SOURCE_DIR}/bench/wine)
  target_link_libraries(bench_${program} PRIVATE ks_processing ${KS_STATIC_RUNTIME})
  ks_warnings(bench_${program})
  set_target_properties(bench_${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
endforeach()

# The sample host of docs/host-guide.md, in plain C, built against the public
# header and the import library only, and run under Wine so it cannot go stale.
add_executable(host_sample ${CMAKE_SOURCE_DIR}/samples/host_sample.c)
add_dependencies(host_sample cleandlg)
target_link_libraries(host_sample PRIVATE cleandlg_import gdi32 user32 ${KS_STATIC_RUNTIME})
ks_warnings(host_sample)
set_target_properties(host_sample PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_test(NAME HostSample.SmoothsItsPageThroughTheDialog COMMAND host_sample --ok-after 700
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(HostSample.SmoothsItsPageThroughTheDialog PROPERTIES TIMEOUT 60
  PASS_REGULAR_EXPRESSION "result 100 \\(OK\\): length 2, favour nicks; [1-9][0-9]* pixels changed")

# The dot and hole-punch quality cases through the DLL's exports, as a host
# runs them (a measuring program, not a test; tools/quality/through-dll.sh).
ks_measuring_program(quality_through_dll SOURCES ${CMAKE_SOURCE_DIR}/tools/quality/win32/through_dll.cpp
  ${CMAKE_SOURCE_DIR}/tools/demo/page_file.cpp)
ks_warnings(quality_through_dll)

# A 3 GB photo through the batch DLL: processed where memory allows, refused
# with -1 and unchanged where not (a measuring program, not a test).
ks_measuring_program(bench_big_photo SOURCES ${CMAKE_SOURCE_DIR}/bench/win32/big_photo.cpp
  LIBS cleandlg_batch_import)
add_dependencies(bench_big_photo cleandlg_batch)
ks_warnings(bench_big_photo)
