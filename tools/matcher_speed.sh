#!/usr/bin/env bash
# Speed of the matcher core, built natively (the DLL's sources, the host's compiler, no Win32):
# instructions per comparison under callgrind and comparisons per second, one view, 20, 40 and
# 60 minutiae, mated and non-mated. The pairs are windows of the real prints of
# ../shared/data/minutiae when that folder is there (or of the folder given), synthetic fingers
# otherwise.
#   tools/matcher_speed.sh [--brief] [prints folder | --synthetic]
# --brief: one callgrind cell and a short timing (what CI runs to keep the harness working).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"

brief=0
prints=""
synthetic=0
for arg in "$@"; do
    case "$arg" in
        --brief) brief=1 ;;
        --synthetic) synthetic=1 ;;
        -*) echo "usage: tools/matcher_speed.sh [--brief] [prints folder | --synthetic]" >&2; exit 2 ;;
        *) prints=$arg ;;
    esac
done
if [ -z "$prints" ] && [ "$synthetic" = 0 ]; then
    for candidate in "$here/../shared/data/minutiae" "$here/../../shared/data/minutiae"; do
        if [ -d "$candidate" ]; then
            prints=$(cd "$candidate" && pwd)
            break
        fi
    done
fi
prints_args=()
[ -n "$prints" ] && prints_args=(--prints "$prints")

command -v valgrind >/dev/null 2>&1 || tools/setup.sh
cmake -S tests/matcher/native -B build-native -G Ninja >/dev/null
cmake --build build-native >/dev/null
speed=build-native/matcher_speed

echo "pairs: ${prints:-synthetic fingers}"
echo "instructions per comparison (callgrind, hv_measured_comparisons only)"
printf '%-9s %-10s %14s\n' minutiae probes instructions
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cells=("20 mated" "20 non-mated" "40 mated" "40 non-mated" "60 mated" "60 non-mated")
[ "$brief" = 1 ] && cells=("20 non-mated")
for cell in "${cells[@]}"; do
    set -- $cell
    # valgrind's own lines are left out; the harness's message (a folder without prints) is shown.
    out=$(valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" \
        --toggle-collect=hv_measured_comparisons "$speed" --count "$1" "$2" "${prints_args[@]}" 2>"$work/stderr") \
        || { status=$?; grep -v '^==' "$work/stderr" >&2; exit $status; }
    comparisons=$(sed -n 's/^comparisons \([0-9]*\) .*/\1/p' <<<"$out")
    total=$(sed -n 's/^totals: \([0-9]*\)$/\1/p' "$work/callgrind.out")
    if [ -z "$comparisons" ] || [ -z "$total" ] || [ "$comparisons" = 0 ]; then
        echo "matcher_speed.sh: no count for cell $cell" >&2
        exit 1
    fi
    printf '%-9s %-10s %14s\n' "$1" "$2" "$(awk -v t="$total" -v n="$comparisons" 'BEGIN { printf "%.3f M", t / n / 1e6 }')"
done
echo
if [ "$brief" = 1 ]; then
    "$speed" "${prints_args[@]}" --rounds 1 --seconds 0.02
else
    "$speed" "${prints_args[@]}"
fi
