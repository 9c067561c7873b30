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
  source "$root/scripts/lib/dark-desktop.bash"
  dark_desktop_apply "$XDG_CONFIG_HOME"
}
