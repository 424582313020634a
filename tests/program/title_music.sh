# The title music as the player hears it, through OpenAL Soft's wave back end: it plays while the menu
# is shown and stops as soon as Start begins the fade. The run ends during the fade (86 updates), before
# the game scene could play anything, so the output must end in silence.
source "$(dirname "$0")/lib.sh"
mg_start_x
cd "$MG_WORK"

printf '[general]\ndrivers=wave\n[wave]\nfile=%s\n' "$MG_WORK/out.wav" >"$MG_WORK/alsoft.conf"
export ALSOFT_CONF="$MG_WORK/alsoft.conf"

cat >music.txt <<'EOF'
answer no
at 270 down Space
at 272 up Space
at 330 end
EOF
# At the game's own pace, so that the mixed output follows the frames.
"$MG_BUILD_DIR/morrowgate-runner" --paced music.txt >music.out 2>music.err || mg_fail "runner: $(tail -3 music.err)"
[ -s out.wav ] || mg_fail "no sound output was written"
sox -V1 out.wav -t s16 -c 1 -r 8000 out.raw || mg_fail "cannot read the sound output"

python3 - <<'EOF' || mg_fail "the title music is not heard as it should be"
import math, struct, sys

data = open("out.raw", "rb").read()
samples = struct.unpack("<%dh" % (len(data) // 2), data)
window = 800  # a tenth of a second
loud = [math.sqrt(sum(s * s for s in samples[i:i + window]) / window) / 32768 > 0.02
        for i in range(0, len(samples) - window, window)]
text = "".join("#" if l else "." for l in loud)
print(text)

# Title music for the 270 updates of the menu, then the silence of the fade up to the end.
quiet_tail = len(text) - len(text.rstrip("."))
if text.count("#") < 20:
    sys.exit("less than two seconds of title music")
if quiet_tail < 5:
    sys.exit("the music went on into the fade")
if "." * 10 in text[text.find("#"):len(text) - quiet_tail]:
    sys.exit("the title music broke off before Start was confirmed")
print("ok: title music until Start, then silence through the fade")
EOF
