#!/usr/bin/env bash
# tools/fuzz.sh refuses wrong usage with status 2 and runs nothing, rather than reporting an
# empty campaign as done. Needs the fuzz build (tools/fuzz.sh replay makes it).
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
failed=0
while IFS='|' read -r args; do
    output=$("$here/tools/fuzz.sh" $args 2>&1)
    status=$?
    if [ "$status" -ne 2 ] || grep -q '^\[fuzz\] run ' <<<"$output"; then
        echo "[fuzz usage] 'tools/fuzz.sh $args' gave status $status, expected 2 and no run:"
        echo "$output" | tail -n 5
        failed=1
    fi
done <<'CASES'
run
run soon
run 0
run 5 --runs
run 5 --runs many
run 1 no_such_target
run 1 --runs 10 no_such_target
run 1 template_codec no_such_target
merge no_such_target
CASES
[ "$failed" -eq 0 ] && echo "[fuzz usage] wrong usage refused"
exit $failed
