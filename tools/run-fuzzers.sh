#!/bin/sh
# Builds the fuzz harnesses of fuzz/ with clang (AddressSanitizer and UBSan)
# in build-fuzz/ and runs each for SECONDS seconds from its seed corpus.
# A finding is kept in build-fuzz/findings/ and makes the script fail.
set -eu
cd "$(dirname "$0")/.."
if [ $# -ne 1 ]; then
    echo "usage: tools/run-fuzzers.sh SECONDS" >&2
    exit 2
fi
seconds=$1
# The file-system harnesses rebuild their fixture trees for every input:
# keep those in memory where there is a tmpfs.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCASCADIUM_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target cascadium_fuzzers
mkdir -p build-fuzz/findings
# New inputs go to a scratch corpus; the committed seeds stay as they are.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=""
for seeds in fuzz/corpus/*/; do
    name=$(basename "$seeds")
    mkdir -p "$scratch/$name"
    echo "== fuzz_$name, ${seconds} s"
    if ! build-fuzz/bin/fuzz_"$name" -max_total_time="$seconds" -print_final_stats=1 \
            -artifact_prefix="build-fuzz/findings/$name-" "$scratch/$name" "$seeds"; then
        failed="$failed $name"
    fi
done
if [ -n "$failed" ]; then
    echo "fuzzers with findings:$failed (inputs in build-fuzz/findings/)" >&2
    exit 1
fi
