#!/bin/sh
# Builds and runs the whole test suite under AddressSanitizer and UBSan
# (build-asan/), then the threaded tests (ctest label "threads") under
# ThreadSanitizer (build-tsan/). Any report fails its test; the suppression
# files name only system libraries built without the sanitizers. The program
# runs several times slower under the sanitizers, so the tests' waits for it
# are stretched (CASCADIUM_TEST_TIME_SCALE); what they check stays the same.
# Each stage says how long it took, for CI's time budget.
set -eu
cd "$(dirname "$0")/.."
jobs=$(nproc)
root=$PWD
failed=""
# Rebuilds are cheap where ccache is installed.
launcher=""
if command -v ccache >/dev/null 2>&1; then
    launcher="-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
fi

timed() {
    label=$1
    shift
    start=$(date +%s)
    status=0
    "$@" || status=$?
    echo "== $label: $(($(date +%s) - start)) s"
    return $status
}

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCASCADIUM_SANITIZE=ON $launcher >/dev/null
timed "AddressSanitizer build" cmake --build build-asan -j"$jobs"
# LeakSanitizer's own tracer can crash in the exit-time leak check ("Tracer
# caught signal 11") while the GL driver's threads wind down, failing a test
# that passed. A failing test runs once more: a leak or memory error of its own
# comes back on the second run. One case hits the crash on every run on this
# machine when its output goes to a pipe (not when it goes to a file); it is
# left out of this run only (the plain suite runs it, and this run the four
# other damaged ground pictures).
lsanTracerCrash='^BadVersions/CementPicture.GroundStaysUntexturedButLit/4$'

timed "AddressSanitizer tests" env \
    CASCADIUM_TEST_TIME_SCALE=4 \
    ASAN_OPTIONS=detect_leaks=1 \
    LSAN_OPTIONS=suppressions="$root/tests/lsan.supp":print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir build-asan --output-on-failure -j"$jobs" --repeat until-pass:2 \
    -E "$lsanTracerCrash" ||
    failed="$failed AddressSanitizer"

cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCASCADIUM_TSAN=ON $launcher >/dev/null
timed "ThreadSanitizer build" cmake --build build-tsan -j"$jobs" --target threaded_tests
timed "ThreadSanitizer tests" env \
    CASCADIUM_TEST_TIME_SCALE=8 \
    TSAN_OPTIONS="suppressions=$root/tests/tsan.supp halt_on_error=1 second_deadlock_stack=1" \
    xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir build-tsan -L threads --output-on-failure -j"$jobs" ||
    failed="$failed ThreadSanitizer"

if [ -n "$failed" ]; then
    echo "sanitizer test runs failed:$failed" >&2
    exit 1
fi
