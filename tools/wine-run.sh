#!/usr/bin/env bash
# Runs a Windows program under Wine; CTest's emulator for the win32 build.
# The environment (prefix, display) comes from ./run; the defaults let a
# test be run by hand from the build folder.
: "${WINEARCH:=win32}"
: "${WINEDEBUG:=-all,err+module,err+winediag}"
: "${WINEDLLOVERRIDES:=mscoree,mshtml=}"
export WINEARCH WINEDEBUG WINEDLLOVERRIDES
exec wine "$@" 9>&-
