# Starts xfce4-panel (its tray is the StatusNotifierItem host) and returns once its host is
# registered with the session's StatusNotifierWatcher (or after ten seconds).
#   start_panel    the panel's output goes to $HOME/panel.log
start_panel() {
  xfce4-panel --disable-wm-check >"$HOME/panel.log" 2>&1 &
  for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
      org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher \
      string:IsStatusNotifierHostRegistered 2>/dev/null | grep -q 'boolean true' && return
    sleep 0.1
  done
}
