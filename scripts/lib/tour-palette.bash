# Sourced by scripts/tour after the private home exists. With TOUR_PALETTE=dark the app runs in a
# dark desktop palette: a KDE colour scheme in the private home's kdeglobals, which Qt's own KDE
# platform theme reads (nothing to install), and the tour's pictures go to build/tour-dark/.
#   tour_palette_apply    writes kdeglobals and exports the KDE session variables (dark only)

tour_palette_apply() {
  case ${TOUR_PALETTE:-light} in
    light) return 0 ;;
    dark) ;;
    *) echo "tour: TOUR_PALETTE is light or dark, not ${TOUR_PALETTE}" >&2; return 1 ;;
  esac
  cat >"$XDG_CONFIG_HOME/kdeglobals" <<'SCHEME'
[General]
ColorScheme=Dark

[Colors:Window]
BackgroundNormal=42,46,50
BackgroundAlternate=49,54,59
ForegroundNormal=252,252,252
ForegroundInactive=161,169,177
ForegroundLink=29,153,243
ForegroundVisited=155,89,182
ForegroundNegative=218,68,83

[Colors:View]
BackgroundNormal=27,30,32
BackgroundAlternate=35,38,41
ForegroundNormal=252,252,252
ForegroundInactive=161,169,177
ForegroundLink=29,153,243

[Colors:Button]
BackgroundNormal=49,54,59
BackgroundAlternate=35,38,41
ForegroundNormal=252,252,252
ForegroundInactive=161,169,177

[Colors:Selection]
BackgroundNormal=61,174,233
ForegroundNormal=252,252,252

[Colors:Tooltip]
BackgroundNormal=49,54,59
ForegroundNormal=252,252,252
SCHEME
  export XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5
  unset QT_QPA_PLATFORMTHEME
}
