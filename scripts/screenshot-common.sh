# The part scripts/screenshot-ui and scripts/screenshot-shell share (sourced
# by them, from the top folder of the repository): builds a test program and
# runs its screenshot tests under a virtual X server (xvfb-run -a) with the X
# platform, keeping the pictures in the output folder. The tests check the
# pictures and fail the script when one is missing or shows no text.
#
# kr_screenshots TARGET GTEST_FILTER [output folder]   (default: build/screenshots)
# KR_BUILD_DIR names another build folder (default: build). Sets kr_screenshot_dir.

kr_screenshots() {
  local target="$1" filter="$2"
  local build="${KR_BUILD_DIR:-build}"
  local out="${3:-$build/screenshots}"
  if ! command -v xvfb-run >/dev/null; then
    echo "xvfb-run is not installed (scripts/install-deps installs it)" >&2
    return 1
  fi
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja
  fi
  cmake --build "$build" --target "$target"
  mkdir -p "$out"
  out="$(cd "$out" && pwd)"
  # The screen (its desktop white), platform and font resolution of the
  # tests' own run under xvfb-run (tests/support/screenshot.cpp).
  KR_VIRTUAL_X=1 KR_SCREENSHOT_DIR="$out" QT_QPA_PLATFORM=xcb QT_FONT_DPI=96 \
    xvfb-run -a -s "-screen 0 1280x1024x24 -wr" "$build/tests/$target" --gtest_filter="$filter"
  kr_screenshot_dir="$out"
}
