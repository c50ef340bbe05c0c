# What the RetroArch test and its benchmark (bench/libretro.sh) share, sourced by both: Debian's
# RetroArch run on the core alone, headless.

# retroarch_settings CORE [SETTING...]: the settings of such a run, one a line: no sound device,
# OpenGL on the virtual display, the core and its info file found where it is (as Debian's
# folders have them once installed), the core's picture as it gave it (not the window's) with
# nothing drawn over it; then each SETTING.
retroarch_settings() {
  local folder
  folder=$(dirname "$1")
  shift
  echo 'audio_driver = "null"'
  echo 'video_driver = "gl"'
  echo 'video_gpu_screenshot = "false"'
  echo 'menu_enable_widgets = "false"'
  echo 'video_font_enable = "false"'
  echo "libretro_directory = \"$folder\""
  echo "libretro_info_path = \"$folder\""
  echo 'core_info_cache_enable = "false"'
  [ $# -eq 0 ] || printf '%s\n' "$@"
}

# in_virtual_display HOME SERVER SECONDS COMMAND...: COMMAND on a virtual display of its own
# (the first free one from SERVER up), with HOME as its home folder and a session bus of its
# own; stopped after SECONDS (0: never).
in_virtual_display() {
  local home=$1 server=$2 seconds=$3
  shift 3
  HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home" \
    timeout "$seconds" dbus-run-session -- \
    xvfb-run -a -n "$server" -s "-screen 0 1024x768x24 -nolisten tcp" "$@"
}
