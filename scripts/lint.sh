#!/bin/bash
# Runs the linter (.clang-tidy at the root) over every source of the tree that a build compiles: src/, tools/,
# tests/ and bench/ (and fuzz/ in a build configured with the fuzz targets), through that build's
# compile_commands.json, one clang-tidy a core. A finding in a header shows once, under the header's own path.
# The exit code is 1 when there is a finding or a source does not compile. The compiler's own warning options
# that clang does not know (GCC's -Wshadow=local) are let pass.
#   scripts/lint.sh [BUILD_DIR]     (default: build/ of the checkout; scripts/build.sh makes it)
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "${1:-$source_dir/build}" && pwd)
database=$build_dir/compile_commands.json
if [ ! -f "$database" ]; then
	echo "lint: $database is missing: build first (scripts/build.sh)" >&2
	exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
start=$SECONDS
# The tree's own sources; what the build generates (the layer checks that must not compile) is not linted.
python3 - "$database" "$source_dir" >"$work/files" <<'EOF'
import json, os, sys
database, root = sys.argv[1], sys.argv[2]
folders = ("src", "tools", "tests", "bench", "fuzz")
files = set()
for entry in json.load(open(database)):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if os.path.relpath(path, root).split(os.sep)[0] in folders:
        files.add(path)
print("\n".join(sorted(files)))
EOF

# Each source's findings land in a file of their own, so that parallel runs do not interleave.
mkdir "$work/out"
xargs -a "$work/files" -d '\n' -n 1 -P "$(nproc)" bash -c \
	'clang-tidy -p "$0" --quiet --warnings-as-errors="*" --extra-arg=-Wno-unknown-warning-option "$2" \
		>"$1/${2//\//_}.txt" 2>&1' "$build_dir" "$work/out" ||
	true

# Headers are reached through the layers' include folders of the build (build/layers/LAYER/LAYER/X.h): they
# are named as src/LAYER/X.h. A finding is a diagnostic line with the notes and code lines under it; the
# same finding (its diagnostic line) from several sources is printed once. A finding in a file outside the
# checkout is the library's (the analyzer follows our calls into stb_truetype's code), not ours to mend.
cat "$work"/out/*.txt | awk -v layers="$build_dir/layers/" -v src="$source_dir/src/" -v root="$source_dir/" '
	/^[0-9]+ (warnings?|errors?)( and [0-9]+ (warnings?|errors?))? generated\.$/ { next }
	/^Error while processing / { next }
	{
		at = index($0, layers)
		if (at == 1) {
			rest = substr($0, length(layers) + 1)
			$0 = src substr(rest, index(rest, "/") + 1)
		}
	}
	/^([^ ]+:[0-9]+:[0-9]+: )?(warning|error): / { finish(); first = $0; outside = ($0 ~ /^\// && index($0, root) != 1) }
	!outside { finding = finding $0 "\n" }
	function finish() {
		if (finding != "" && !(first in seen)) { seen[first] = 1; printf "%s", finding; unique++ }
		finding = ""
	}
	END { finish(); print unique + 0 >"/dev/stderr" }
' >"$work/findings" 2>"$work/count"

cat "$work/findings"
files=$(wc -l <"$work/files")
findings=$(cat "$work/count")
echo "lint: $files sources, $findings findings, $((SECONDS - start)) s"
[ "$findings" -eq 0 ]
