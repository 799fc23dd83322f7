# Cross toolchain for the 64-bit Windows build (MinGW-w64 for x86-64, posix
# threads): the same sources as the 32-bit build, for 64-bit hosts.
set(KS_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-toolchain.cmake)
# Tests run under 64-bit Wine (its own prefix) through the same wrapper.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run.sh --win64)
