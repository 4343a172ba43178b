#!/bin/sh
# Runs one fuzz target under libFuzzer for a given time.
#
#   tools/fuzz.sh TARGET [SECONDS] [libFuzzer options...]
#
# TARGET is asm, srec, elf, gdb, gdb_client, message_line, orvel8_config or
# vantor_config. The targets are built with clang, libFuzzer and
# AddressSanitizer/UBSan in build-fuzz/ (configured on first use). The
# run starts from the checked-in corpus tests/fuzz/corpus/TARGET and keeps
# what it learns in build-fuzz/corpus/TARGET; a crasher is written to
# build-fuzz/crash-* and belongs in the checked-in corpus once fixed.
set -eu
target=${1:?usage: tools/fuzz.sh TARGET [seconds] [libFuzzer options]}
seconds=${2:-60}
[ $# -ge 2 ] && shift 2 || shift $#
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVEXA_FUZZ=ON
fi
cmake --build "$build" -j4 --target "fuzz_$target"
mkdir -p "$build/corpus/$target"
cd "$build"
exec "$build/bin/fuzz_$target" -max_total_time="$seconds" -close_fd_mask=3 -timeout=10 -rss_limit_mb=4096 \
    -artifact_prefix="$build/" "$@" "$build/corpus/$target" "$root/tests/fuzz/corpus/$target"
