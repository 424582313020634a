# The stage checker over the shipped stages of the build's content root: each
# report is printed, and every error or warning in it must be one of the
# findings allowed below. The stages are to be clean: when a redesigned stage
# is checked in, remove its lines from the list; MG_STAGECHECK_STRICT=1 ignores
# the list and passes only clean stages.
source "$(dirname "$0")/lib.sh"

# Findings allowed for now, one a line as the checker prints them without the
# line number ("Data/Stage1.txt: error: ..."). Empty: every shipped stage is clean.
allowed_findings=$(cat <<'ALLOWED'
ALLOWED
)

checker="$MG_BUILD_DIR/morrowgate-stagecheck"
root=${MG_CONTENT_DIR:-$MG_BUILD_DIR/content}
[ -x "$checker" ] || mg_fail "no checker at $checker"
[ -d "$root/Data" ] || mg_fail "no content root at $root"

unexpected=0
for stage in Data/Stage1.txt Data/Stage2.txt Data/Stage3.txt Data/Title.txt; do
	name=$(basename "$stage" .txt)
	"$checker" --root "$root" --map "$MG_WORK/$name.png" "$stage" >"$MG_WORK/$name.report"
	rc=$?
	echo "---- $stage (exit $rc)"
	cat "$MG_WORK/$name.report"
	[ "$rc" = 0 ] || [ "$rc" = 1 ] || mg_fail "$stage: the checker could not read it (exit $rc)"
	grep -q "^$stage: [0-9]* blocks, " "$MG_WORK/$name.report" || mg_fail "$stage: no summary line"
	[ -s "$MG_WORK/$name.png" ] || mg_fail "$stage: no map written"
	[ "$(identify -format '%m' "$MG_WORK/$name.png")" = PNG ] || mg_fail "$stage: the map is not a PNG"
	findings=$(grep -E "^$stage:[0-9]+: (error|warning): " "$MG_WORK/$name.report" | sed -E 's/^([^:]*):[0-9]+: /\1: /')
	if [ "$rc" = 1 ] && [ -z "$findings" ]; then mg_fail "$stage: exit 1 without a finding"; fi
	while IFS= read -r finding; do
		[ -n "$finding" ] || continue
		if [ -n "${MG_STAGECHECK_STRICT:-}" ] || ! grep -qxF -- "$finding" <<<"$allowed_findings"; then
			echo "UNEXPECTED: $finding" >&2
			unexpected=$((unexpected + 1))
		fi
	done <<<"$findings"
done
[ "$unexpected" = 0 ] || mg_fail "$unexpected finding(s) in the shipped stages that are not allowed"
echo "ok: shipped stages checked"
