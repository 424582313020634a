#!/bin/bash
# Names each test that ctest ran more than once (--repeat until-pass:N) and that passed in the end, from the
# output of that ctest run: one "== retried: NAME (failed N times before it passed)" line each.
#   scripts/retried-tests.sh CTEST_OUTPUT
# ctest writes a line per run of a test, "  12/345 Test  #67: NAME ....   Passed    0.52 sec", or with
# "***Failed", "***Timeout", "***Exception: ..." or "Not Run" in place of Passed.
set -euo pipefail
awk '
	match($0, /Test +#[0-9]+: [^ ]+ /) {
		name = substr($0, RSTART, RLENGTH)
		sub(/^Test +#[0-9]+: /, "", name)
		sub(/ $/, "", name)
		if ($0 ~ / Passed +[0-9.]+ sec$/) passed[name] = 1
		else failed[name]++
	}
	END {
		for (name in failed)
			if (name in passed) printf "== retried: %s (failed %d time%s before it passed)\n", name, failed[name], failed[name] == 1 ? "" : "s"
	}
' "$1" | sort
