# Starts xfce4-panel (its tray is the StatusNotifierItem host) and returns once its host is
# registered with the session's StatusNotifierWatcher (or after thirty seconds).
#   start_panel    the panel's output goes to $HOME/panel.log
source "$(dirname "${BASH_SOURCE[0]}")/host-session.bash"
start_panel() {
  xfce4-panel --disable-wm-check >"$HOME/panel.log" 2>&1 &
  wait_for_tray_host 300 || true
}
