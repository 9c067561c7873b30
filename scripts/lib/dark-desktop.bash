# A dark desktop palette without installing anything: a KDE colour scheme (Breeze Dark's colours)
# in a private home's kdeglobals, which Qt's own KDE platform theme reads once the session says it
# is KDE's.
#   dark_desktop_apply CONFIG_DIR   writes CONFIG_DIR/kdeglobals and exports the KDE session variables

dark_desktop_apply() {
  cat >"$1/kdeglobals" <<'SCHEME'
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
  export XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5 KDE_FULL_SESSION=true
  unset QT_QPA_PLATFORMTHEME
}
