#!/bin/bash
# Sets up what is missing, builds everything and runs every test headless:
# the format check, the docs' links, the logic tests and the whole-program tests (each starts its own virtual X
# server), then the logic tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, which also find leaks, and a careless player's
# 5000 frames (tests/program/monkey.sh) on that build, and last the browser's build played in headless
# Chromium (tests/web/). The exit code is the result.
set -uo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
"$source_dir/scripts/setup.sh" --test || exit 1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Software OpenGL and no audio device: the tests need neither a GPU nor a sound card.
export LIBGL_ALWAYS_SOFTWARE=1
printf '[general]\ndrivers=null\n' >"$work/alsoft.conf"
export ALSOFT_CONF="$work/alsoft.conf"

# Options are given, not taken from an earlier configuration of the same folder. Warnings are errors here.
"$source_dir/scripts/build.sh" "$source_dir/build" -DMORROWGATE_TESTS=ON -DMORROWGATE_SANITIZE=OFF -DMORROWGATE_WERROR=ON || exit 1
"$source_dir/scripts/build.sh" "$source_dir/build-sanitize" -DMORROWGATE_TESTS=ON -DMORROWGATE_SANITIZE=ON -DMORROWGATE_BENCH=OFF -DMORROWGATE_WERROR=ON || exit 1

# Logic tests that open a window find a display here; program tests start their own.
run_ctest() {
	xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$1" --output-on-failure --no-tests=error -j"$(nproc)" "${@:2}"
}
status=0
echo "== format"
# The tree is formatted by .clang-format; a file that is not is named with what would change.
sources() { git -C "$source_dir" ls-files -- '*.cpp' '*.h' 2>/dev/null || (cd "$source_dir" && find src tools tests bench fuzz -name '*.cpp' -o -name '*.h'); }
(cd "$source_dir" && sources | xargs clang-format --dry-run --Werror) || status=1
echo "== docs links"
# Every relative link of the README and docs/ names a file (and heading) of the checkout.
python3 "$source_dir/scripts/check-links.py" "$source_dir" || status=1
echo "== tests"
run_ctest "$source_dir/build" || status=1
echo "== logic tests with sanitizers"
# Leaks fail a test; tests/lsan.supp names what system libraries keep by design. The leak checker's
# tracer of this compiler's runtime crashes at exit ("Tracer caught signal 11") when a thread's dynamic
# thread-local block happens to start at the offset where glibc before 2.25 kept a header: its
# __tls_get_addr interceptor then reads two words before the block as the block's place and size. It
# depends on where allocations land, so one machine crashes on the same test run after run while another
# never does; intercept_tls_get_addr=0 leaves that interceptor out. A failed test still runs once more.
# A test that passed only on its second try is named after the run ("== retried: NAME"), so that a test
# which fails now and then is seen, not hidden.
ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 LSAN_OPTIONS="suppressions=$source_dir/tests/lsan.supp:print_suppressions=0" \
	run_ctest "$source_dir/build-sanitize" -L logic --repeat until-pass:2 | tee "$work/sanitize.log"
[ "${PIPESTATUS[0]}" -eq 0 ] || status=1
"$source_dir/scripts/retried-tests.sh" "$work/sanitize.log"
echo "== careless play and live reload with sanitizers"
# Memory errors and undefined behaviour of the whole game under 5000 frames of random play, and of a stage
# read again while it plays. Leaks are the logic run's to find (the game scene's reload test among them):
# the software rasteriser's own allocations end in frames no stack walk reads.
ASAN_OPTIONS=detect_leaks=0 run_ctest "$source_dir/build-sanitize" -R '^program\.(monkey|live_reload)$' || status=1
echo "== the browser"
# scripts/web.sh sets up the browser's toolchain (Debian's Emscripten and Chromium, the driver), builds the
# libraries once into its cache and the game into build-web/, packing the content of the build above. The
# smoke test proves the toolchain and the driver; the game's test plays the pages in headless Chromium.
if MORROWGATE_WEB_HOST_BUILD="$source_dir/build" "$source_dir/scripts/web.sh" >"$work/web.log" 2>&1; then
	"$source_dir/tests/web/smoke.sh" || status=1
	MG_BUILD_DIR="$source_dir/build" "$source_dir/tests/web/game.sh" || status=1
else
	tail -n 40 "$work/web.log"
	echo "FAIL: scripts/web.sh could not build the browser's pages"
	status=1
fi
exit $status
