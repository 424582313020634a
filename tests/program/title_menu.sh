# The title menu played through the runner: which key presses end the program, when the game scene
# takes over after Start, and that a confirm key held from the start is ignored. Escape tells the two
# scenes apart: in the title it ends the program, in the game it returns to the title.
source "$(dirname "$0")/lib.sh"
mg_start_x
cd "$MG_WORK"

# run NAME EXPECTED_EXIT [EXPECTED_LAST_FRAME] < script
run() {
	local name=$1 expected=$2 frame=${3:-}
	cat >"$name.txt"
	mg_run_script "$name.txt" >"$name.out" 2>"$name.err"
	local rc=$?
	[ "$rc" = "$expected" ] || mg_fail "$name: exit $rc, expected $expected ($(tail -2 "$name.err"))"
	if [ -n "$frame" ]; then
		grep -q "ended by itself after frame $frame," "$name.err" ||
			mg_fail "$name: expected the end after frame $frame: $(cat "$name.err")"
	fi
	echo "ok: $name"
}

# Down, Up, Down, Down, then Space: Exit (below Start and Options) is selected and confirmed.
run down_up_down_space 3 21 <<'EOF'
answer no
at 5 down Down
at 7 up Down
at 9 down Up
at 11 up Up
at 13 down Down
at 15 up Down
at 17 down Down
at 19 up Down
at 21 down Space
at 23 up Space
at 300 end
EOF

# Return on Exit does the same; W and S move the selection too.
run s_w_s_return 3 14 <<'EOF'
answer no
at 4 down S
at 6 up S
at 8 down W
at 9 up W
at 10 down S
at 11 up S
at 12 down S
at 13 up S
at 14 down Return
at 300 end
EOF

# Options opens the options screen: Escape there goes back to the title instead of ending the program,
# and the next Escape ends it.
run options_then_escape_twice 3 60 <<'EOF'
answer no
at 4 down Down
at 6 up Down
at 8 down Return
at 10 up Return
at 30 down Escape
at 32 up Escape
at 60 down Escape
at 300 end
EOF

# Space on Start fades for 86 updates (frames 5 to 90): Escape on the last of them still ends the
# program from the title ...
run fade_last_title_frame 3 90 <<'EOF'
answer no
at 5 down Space
at 7 up Space
at 90 down Escape
at 200 end
EOF

# ... and one frame later the game scene runs, where Escape returns to the title instead.
run fade_then_game 0 <<'EOF'
answer no
at 5 down Space
at 7 up Space
at 91 down Escape
at 200 end
EOF

# Space held from the very start is ignored, so Escape later still finds the title.
run confirm_held_from_start 3 120 <<'EOF'
answer no
at 0 down Space
at 120 down Escape
at 200 end
EOF

# Up on Start does nothing, so Space then starts the game rather than quitting.
run up_then_space_starts 0 <<'EOF'
answer no
at 3 down Up
at 5 up Up
at 8 down Space
at 10 up Space
at 150 end
EOF
