#!/usr/bin/env bash
# Native fuzzing of the decoders of outside bytes (clang, libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer). The targets and their seed corpora live in tests/fuzz/.
#
#   tools/fuzz.sh replay                       every corpus input once (CI runs this)
#   tools/fuzz.sh run <seconds> [--runs N] [target...]
#                                              fuzz each target for that long (or N inputs),
#                                              at most HV_FUZZ_JOBS targets at once (default 4)
#   tools/fuzz.sh merge [target...]            fold a campaign's new coverage into the corpora
#   tools/fuzz.sh seeds                        rewrite the seed-* inputs from the tests' fixtures
#   tools/fuzz.sh list                         the targets
#
# A campaign works in build-fuzz/campaign/<target>/: corpus/ (what it found), findings/ (each
# crash, leak, timeout or broken property as the input that shows it) and log. Build with
# tools/setup.sh run first (it installs clang and the 32-bit libraries).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"
build="$here/build-fuzz"
corpora="$here/tests/fuzz/corpus"
dicts="$here/tests/fuzz/dicts"
campaigns="$build/campaign"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:allocator_may_return_null=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
symbolizer=$(command -v llvm-symbolizer || ls /usr/lib/llvm-*/bin/llvm-symbolizer 2>/dev/null | head -n 1 || true)
[ -n "$symbolizer" ] && export ASAN_SYMBOLIZER_PATH="$symbolizer"

say() { printf '[fuzz] %s\n' "$*"; }

build_targets() {
    mkdir -p "$build"
    cmake --preset fuzz >"$build/configure.log" 2>&1 || { cat "$build/configure.log"; say "FAILED: configure"; exit 1; }
    cmake --build --preset fuzz -j "${HV_FUZZ_BUILD_JOBS:-6}" >"$build/build.log" 2>&1 \
        || { tail -n 60 "$build/build.log"; say "FAILED: build"; exit 1; }
}

all_targets() { cat "$build/fuzz_targets.txt"; }

chosen_targets() {
    if [ $# -gt 0 ]; then printf '%s\n' "$@"; else all_targets; fi
}

# Stops with status 2 at a name that is not a target, before anything runs.
check_targets() {
    local target
    for target in "$@"; do
        grep -qxF -- "$target" "$build/fuzz_targets.txt" \
            || { echo "tools/fuzz.sh: no target $target (tools/fuzz.sh list names them)" >&2; exit 2; }
    done
}

is_count() { [[ $1 =~ ^[0-9]+$ ]] && [ "$1" -gt 0 ]; }

dict_flag() {
    [ -f "$dicts/$1.dict" ] && printf -- '-dict=%s' "$dicts/$1.dict"
    return 0
}

replay() {
    local failed=0 target count log
    for target in $(all_targets); do
        count=$(find "$corpora/$target" -type f | wc -l)
        if [ "$count" -eq 0 ]; then
            say "replay $target: no corpus"; failed=1; continue
        fi
        log="$build/replay-$target.log"
        if find "$corpora/$target" -type f -print0 | sort -z \
            | xargs -0 "$build/bin/fuzz_$target" -timeout=10 >"$log" 2>&1; then
            say "replay $target: $count inputs, no finding"
        else
            say "replay $target: FAILED ($count inputs)"; grep -v '^Running:\|^Executed' "$log" | tail -n 40
            failed=1
        fi
    done
    return $failed
}

run_one() {
    local target=$1 seconds=$2 runs=$3 dir="$campaigns/$1"
    mkdir -p "$dir/corpus" "$dir/findings"
    : >"$dir/log"
    # A finding stops libFuzzer; start again from the grown corpus until the time (or the
    # number of inputs) is used up.
    local started=$SECONDS executed=0 left from this_run flags
    while :; do
        left=$((seconds - (SECONDS - started)))
        [ "$left" -gt 0 ] || break
        flags=(-max_total_time="$left" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
               -artifact_prefix="$dir/findings/" $(dict_flag "$target"))
        [ "$runs" -gt 0 ] && flags+=(-runs=$((runs - executed)))
        from=$(($(stat -c %s "$dir/log") + 1))
        "$build/bin/fuzz_$target" "${flags[@]}" "$dir/corpus" "$corpora/$target" >>"$dir/log" 2>&1 || true
        this_run=$(tail -c +"$from" "$dir/log")
        executed=$((executed + $(grep -o 'stat::number_of_executed_units: *[0-9]*' <<<"$this_run" | tail -n 1 | grep -o '[0-9]*$' || echo 0)))
        # libFuzzer keeps the input of every finding ("Test unit written to ..."), then stops.
        grep -q 'Test unit written to' <<<"$this_run" || break
        [ "$runs" -gt 0 ] && [ "$executed" -ge "$runs" ] && break
        printf '\n--- restarted after a finding ---\n' >>"$dir/log"
    done
    local findings
    findings=$(find "$dir/findings" -type f | wc -l)
    say "run $target: $executed inputs in $((SECONDS - started)) s, $findings finding(s), corpus $(find "$dir/corpus" -type f | wc -l)"
}

run_campaign() {
    local seconds=$1; shift
    local runs=0
    if [ "${1-}" = "--runs" ]; then runs=$2; shift 2; fi
    local jobs=${HV_FUZZ_JOBS:-4} target
    for target in $(chosen_targets "$@"); do
        while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
        run_one "$target" "$seconds" "$runs" &
    done
    wait
    say "findings, if any, are in $campaigns/<target>/findings/"
}

merge() {
    local target
    for target in $(chosen_targets "$@"); do
        [ -d "$campaigns/$target/corpus" ] || continue
        "$build/bin/fuzz_$target" -merge=1 -timeout=10 "$corpora/$target" "$campaigns/$target/corpus" \
            >"$campaigns/$target/merge.log" 2>&1
        say "merge $target: corpus now $(find "$corpora/$target" -type f | wc -l) inputs"
    done
}

command=${1-}
[ $# -gt 0 ] && shift
case "$command" in
    replay) build_targets; replay ;;
    run)
        run_usage() { echo "usage: tools/fuzz.sh run <seconds> [--runs N] [target...]" >&2; exit 2; }
        [ $# -ge 1 ] && is_count "$1" || run_usage
        if [ "${2-}" = "--runs" ]; then [ $# -ge 3 ] && is_count "$3" || run_usage; fi
        build_targets
        if [ "${2-}" = "--runs" ]; then check_targets "${@:4}"; else check_targets "${@:2}"; fi
        run_campaign "$@" ;;
    merge) build_targets; check_targets "$@"; merge "$@" ;;
    seeds) build_targets; find "$corpora" -name 'seed-*' -delete; "$build/bin/fuzz_make_seeds" "$corpora"; say "seeds written" ;;
    list) build_targets; all_targets ;;
    *) sed -n '2,15p' "$0" >&2; exit 2 ;;
esac
