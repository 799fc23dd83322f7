#!/usr/bin/env bash
# Runs a Windows program under Wine; CTest's emulator for the Windows builds.
#   wine-run.sh [--win64] program.exe [arguments]
# --win64 (the 64-bit build's emulator) runs it with the 64-bit loader in a
# 64-bit prefix. The environment (prefix, display) comes from ./run; the
# defaults let a test be run by hand from the build folder.
loader=wine
if [ "${1:-}" = --win64 ]; then
  shift
  loader=/usr/lib/wine/wine64
  # A 32-bit prefix cannot run 64-bit programs.
  WINEARCH=win64
fi
: "${WINEARCH:=win32}"
: "${WINEDEBUG:=-all,err+module,err+winediag}"
: "${WINEDLLOVERRIDES:=mscoree,mshtml=}"
export WINEARCH WINEDEBUG WINEDLLOVERRIDES
exec "$loader" "$@" 9>&-
