# wine-env.sh - sourced by ./run: one Xvfb and one persistent wineserver for
# the whole run, and a Wine prefix under the build tree.
#
#   ks_wine_env <build dir> [win32|win64]
#                             exports WINEPREFIX, WINEARCH, WINEDEBUG,
#                             WINEDLLOVERRIDES and KS_WINE, the loader: one
#                             prefix per architecture, under its build tree
#   ks_start_xvfb             starts Xvfb unless DISPLAY works; sets DISPLAY
#   ks_boot_prefix            creates or boots the prefix (fonts, Managed=N)
#   ks_stop_wine              ends the wineserver and our Xvfb

# Debian puts the 64-bit loader beside the 32-bit one, not on PATH.
KS_WINE64=/usr/lib/wine/wine64

ks_wine_env() {
  export WINEPREFIX="$(cd "$1" && pwd)/wineprefix"
  export WINEARCH=${2:-win32}
  if [ "$WINEARCH" = win64 ]; then export KS_WINE=$KS_WINE64; else export KS_WINE=wine; fi
  export WINEDEBUG=-all,err+module,err+winediag
  export WINEDLLOVERRIDES="mscoree,mshtml="
}

KS_XVFB_PID=""
ks_start_xvfb() {
  if [ -n "${DISPLAY:-}" ] && [ "${KS_FORCE_XVFB:-0}" != 1 ] && xdpyinfo >/dev/null 2>&1; then
    return 0
  fi
  local fdfile; fdfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 9>&- &
  export KS_XVFB_PID=$!  # run-demo.sh: nobody is looking at this display
  local i
  for i in $(seq 1 100); do
    [ -s "$fdfile" ] && break
    sleep 0.1
  done
  export DISPLAY=":$(tr -d '[:space:]' <"$fdfile")"
  rm -f "$fdfile"
  [ "$DISPLAY" != ":" ] || { echo "run: Xvfb did not start" >&2; return 1; }
}

ks_boot_prefix() {
  wineserver -k >/dev/null 2>&1 || true
  local fresh=0
  [ -d "$WINEPREFIX" ] || fresh=1
  mkdir -p "$WINEPREFIX"
  wineserver -p10 9>&- </dev/null >/dev/null 2>&1
  "$KS_WINE" wineboot >/dev/null 2>&1 9>&- </dev/null || true
  if [ "$fresh" = 1 ] || [ ! -f "$WINEPREFIX/.ks-ready" ]; then
    # Wine's own fonts, so "MS Sans Serif" looks as it should.
    local fonts="$WINEPREFIX/drive_c/windows/Fonts"
    mkdir -p "$fonts"
    cp -n /usr/share/wine/fonts/* "$fonts/" 2>/dev/null || true
    # No window manager: without Managed=N every close waits 2 s.
    "$KS_WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1 9>&- </dev/null
    wineserver -w 9>&- </dev/null >/dev/null 2>&1 || true
    wineserver -p10 9>&- </dev/null >/dev/null 2>&1
    "$KS_WINE" wineboot >/dev/null 2>&1 9>&- </dev/null || true
    touch "$WINEPREFIX/.ks-ready"
  fi
}

ks_stop_wine() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "$KS_XVFB_PID" ]; then kill "$KS_XVFB_PID" 2>/dev/null || true; fi
}
