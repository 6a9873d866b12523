#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer, the core instrumented for coverage) and runs
# each one from a copy of its committed corpus, so the corpus in the
# repository never changes. Fails when any target finds anything; the input
# that did it is kept under <build>/work/<target>/artifacts/ and belongs in
# fuzz/corpus/<target>/ once the fault is fixed, so the replay tests keep it.
#
#   scripts/fuzz.sh                 fixed number of runs per target, fixed seed (CI)
#   scripts/fuzz.sh --long [secs]   each target for secs seconds (default 600),
#                                   random seed; new inputs stay in the copy
#
# QUILLMERE_FUZZ_BUILD picks the build folder (default build/fuzz).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLMERE_FUZZ_BUILD:-$root/build/fuzz}"

long=0
seconds=600
if [[ ${1:-} == --long ]]; then
    long=1
    if [[ -n ${2:-} ]]; then
        seconds="$2"
    fi
elif [[ -n ${1:-} ]]; then
    echo "usage: $0 [--long [seconds]]" >&2
    exit 2
fi

# Runs per target in the fixed mode: together well under a minute on two cores.
declare -A runs=([rating_file]=60000 [report]=40000 [command_line]=200000 [rating_check]=60000
    [history]=5000)
declare -A max_len=([rating_file]=4096 [report]=1396 [command_line]=4096 [rating_check]=2048
    [history]=4096)
targets=(rating_file report command_line rating_check history)

# Debian 12's Clang by its name, else the system's own (a newer Debian's),
# whose fuzzer runtime libclang-rt-dev brings.
compiler=clang++-14
if ! command -v "$compiler" >/dev/null; then
    compiler=clang++
fi

cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER="$compiler" \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DQUILLMERE_WERROR=ON \
    -DQUILLMERE_FUZZ=ON >/dev/null
cmake --build "$build" --target "${targets[@]/%/_fuzz}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"

failed=()
summary=()
for target in "${targets[@]}"; do
    work="$build/work/$target"
    rm -rf "$work"
    mkdir -p "$work/corpus" "$work/artifacts" "$work/tmp"
    cp -R "$root/fuzz/corpus/$target/." "$work/corpus/"

    if ((long)); then
        budget=(-max_total_time="$seconds")
    else
        budget=(-runs="${runs[$target]}" -seed=1)
    fi
    start=$(date +%s.%N)
    status=0
    # The rating file target writes "Rating.sav" in a private folder under TMPDIR.
    TMPDIR="$work/tmp" "$build/fuzz/${target}_fuzz" "${budget[@]}" \
        -max_len="${max_len[$target]}" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$work/artifacts/" "$work/corpus" >"$work/log" 2>&1 || status=$?
    end=$(date +%s.%N)

    executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/log" | tail -1)
    line=$(printf '%-13s %9s runs %8s/s %6.1f s' "$target" "${executed:-?}" "${rate:-?}" \
        "$(echo "$end - $start" | bc)")
    found=$(find "$work/artifacts" -type f | head -5)
    if ((status != 0)) || [[ -n $found ]]; then
        line+="  FOUND (exit $status): ${found:-see $work/log}"
        failed+=("$target")
        tail -40 "$work/log" >&2
    fi
    summary+=("$line")
done

printf '%s\n' "${summary[@]}"
if ((${#failed[@]})); then
    echo "fuzzing found faults in: ${failed[*]}" >&2
    exit 1
fi
