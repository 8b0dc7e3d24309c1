#!/usr/bin/env bash
# Another program's long text (3 MB from xclip, which sends it in pieces) pasted into the
# help's Annotate edit: the edit takes as much as its limit of 30000 characters allows,
# the first ones in order, and the saved annotation holds just that.
. "$(dirname "$0")/lib.sh" "$@"
start_desktop
python3 - "$E2E_TMP/long.txt" <<'PY'
import sys
with open(sys.argv[1], "w", encoding="utf-8") as f:
    f.write("".join("%07d \u20ac\n" % n for n in range(300000)))
PY
start_vexil "$(no_alsa)"
main=$(wait_for_window Vexil)
key "$main" F1
help=$(wait_for_window "Vexil Help" 10 "$main")
xclip -selection clipboard -quiet -i "$E2E_TMP/long.txt" >/dev/null 2>&1 &
E2E_MORE_PIDS="$E2E_MORE_PIDS $!"
owned() { xclip -o -selection clipboard -t TARGETS 2>/dev/null | grep UTF8_STRING >/dev/null; }
poll_until 10 owned || fail "xclip does not serve the text"

key "$help" alt+e a
annotate=$(wait_for_window Annotate 10)
key "$annotate" ctrl+v alt+s
notes="$XDG_CONFIG_HOME/vexil/VEXIL.ANN"
saved() { [ -s "$notes" ]; }
poll_until 20 saved || fail "no annotation was saved"
# The annotation as the notes file keeps it: the topic, a TAB, the text in the code page
# (the euro sign is 0x80) with each line end written as \n.
python3 - "$notes" <<'PY' || fail "the saved annotation is not the text's first 30000 characters"
import sys
text = "".join("%07d \x80\r\n" % n for n in range(3000))[:30000]
want = text.replace("\r", "").replace("\n", "\\n").encode("latin-1")
line = open(sys.argv[1], "rb").read().rstrip(b"\n")
note = line.split(b"\t", 1)[1] if b"\t" in line else b""
if note != want:
    print("%d bytes saved, %d expected; starts %r" % (len(note), len(want), note[:40]))
    sys.exit(1)
PY
program_running || fail "the program ended"
echo "ok"
