#!/usr/bin/env bash
# The project's own tools refuse wrong usage with status 2 and a message that says what is
# wrong, and run nothing (no empty fuzz campaign reported as done). Needs the fuzz build and the
# native speed harness (tools/test.sh makes both before it runs this).
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
failed=0
# message expected | command line
while IFS='|' read -r expected args; do
    output=$("$here"/$args 2>&1)
    status=$?
    if [ "$status" -ne 2 ] || ! grep -q -- "$expected" <<<"$output" || grep -q '^\[fuzz\] run ' <<<"$output"; then
        echo "[usage] '$args' gave status $status, expected 2 and \"$expected\":"
        echo "$output" | tail -n 5
        failed=1
    fi
done <<'CASES'
^usage: tools/fuzz.sh run|tools/fuzz.sh run
^usage: tools/fuzz.sh run|tools/fuzz.sh run soon
^usage: tools/fuzz.sh run|tools/fuzz.sh run 0
^usage: tools/fuzz.sh run|tools/fuzz.sh run 5 --runs
^usage: tools/fuzz.sh run|tools/fuzz.sh run 5 --runs many
no target no_such_target|tools/fuzz.sh run 1 no_such_target
no target no_such_target|tools/fuzz.sh run 1 --runs 10 no_such_target
no target no_such_target|tools/fuzz.sh run 1 template_codec no_such_target
no target no_such_target|tools/fuzz.sh merge no_such_target
^usage: tools/matcher_speed.sh|tools/matcher_speed.sh --brief --prints
no readable .xyt prints in /no/such/folder|tools/matcher_speed.sh --brief /no/such/folder
CASES
[ "$failed" -eq 0 ] && echo "[usage] wrong usage of the tools refused"
exit $failed
