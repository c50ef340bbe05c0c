#!/usr/bin/env bash
# Every output of a run on a full disk, both ways: /dev/full for the direct path (a device is
# written in place), and a 64 KiB tmpfs holding older files of the same names for the atomic one.
# Each failure is one line naming the path and "No space left on device", status 2, and every
# older file is intact, byte for byte, with nothing left beside it.
#
#   disk_full.sh VEXAR_BINARY OUTDIR        (the tmpfs half needs root; else the test is skipped)
set -uo pipefail

binary=$(realpath "$1")
out=$2
failures=0

log() { echo "disk_full.sh: $*"; }
fail() {
  log "FAILED: $*"
  failures=$((failures + 1))
}

# expect STATUS LINE ARGS...: the run's status and its error output, exactly one line.
expect() {
  local status=$1 line=$2
  shift 2
  local err got
  err=$("$binary" "$@" 2>&1 >/dev/null)
  got=$?
  [ "$got" = "$status" ] || fail "vexar $* gave status $got, not $status: $err"
  [ "$err" = "$line" ] || fail "vexar $*: said '$err', not '$line'"
}

# Nothing in the disk's folder but the names given (sorted).
only() {
  local names
  names=$(cd "$disk" && ls -A | sort | tr '\n' ' ')
  [ "$names" = "$* " ] || fail "the disk holds '$names', not '$* '"
}

umount "$out/disk" 2>/dev/null
rm -rf "$out" && mkdir -p "$out/disk" && cd "$out" || exit 1
# The credits' tune: 20 s of sound (a WAV of 1.9 MB, a tone list of 1.3 KB), a screenshot, a dump.
printf 'wait 20\nscreenshot disk/shot.png\ndump disk/state.json\n' >sound.vxs
printf 'wait 20\n' >wait.vxs
printf 'key ENTER\nuntil scene = menu within 60\nkey p\nwait 2\nkey SPACE\nwait 1\n' >play.vxs

# --- The direct path: a device that is always full ---
full="No space left on device"
expect 2 "vexar: cannot write /dev/full: $full" --headless --script wait.vxs --tones /dev/full
expect 2 "vexar: cannot write /dev/full: $full" --headless --script wait.vxs --wav /dev/full
expect 2 "vexar: cannot write /dev/full: $full" --headless --script wait.vxs --record /dev/full
printf 'dump /dev/full\n' >dump-full.vxs
expect 2 "dump-full.vxs:1: cannot write /dev/full: $full" --headless --script dump-full.vxs
[ -c /dev/full ] || fail "/dev/full is no longer a device"

# --- The atomic path: a small tmpfs with older files on it ---
if [ "$(id -u)" != 0 ] || ! mount -t tmpfs -o size=64k tmpfs "$out/disk" 2>/dev/null; then
  log "the tmpfs half needs root (mount -t tmpfs): skipped"
  [ "$failures" = 0 ] || exit 1
  exit 77
fi
trap 'umount "$out/disk" 2>/dev/null' EXIT
disk=$out/disk
for name in keep.wav tones.csv shot.png state.json run.vxs; do
  head -c 3000 /dev/urandom >"$disk/$name"
  cp "$disk/$name" "$out/$name.old"
done
# Full to the last page.
dd if=/dev/zero of="$disk/filler" bs=4096 2>/dev/null
head -c 4096 /dev/zero 2>/dev/null >"$disk/more" && fail "the tmpfs is not full"
rm -f "$disk/more"

expect 2 "vexar: cannot write disk/keep.wav: $full" --headless --script wait.vxs --wav disk/keep.wav
expect 2 "vexar: cannot write disk/tones.csv: $full" --headless --script wait.vxs --tones disk/tones.csv
expect 2 "sound.vxs:2: cannot write disk/shot.png: $full" --headless --script sound.vxs
printf 'wait 1\ndump disk/state.json\n' >dump.vxs
expect 2 "dump.vxs:2: cannot write disk/state.json: $full" --headless --script dump.vxs
expect 2 "vexar: cannot write disk/run.vxs: $full" --headless --script play.vxs --record disk/run.vxs
only filler keep.wav run.vxs shot.png state.json tones.csv

# One page free: the recording's keys fit in run.vxs.part, the whole capsule beside it does not.
truncate -s -4096 "$disk/filler"
expect 2 "vexar: cannot write disk/run.vxs: $full; the keys so far are in disk/run.vxs.part" \
  --headless --script play.vxs --record disk/run.vxs
grep -q '^key SPACE$' "$disk/run.vxs.part" || fail "run.vxs.part lacks the keys"
"$binary" --headless --script "$disk/run.vxs.part" >/dev/null 2>&1 || fail "run.vxs.part does not replay"
rm -f "$disk/run.vxs.part"
only filler keep.wav run.vxs shot.png state.json tones.csv

for name in keep.wav tones.csv shot.png state.json run.vxs; do
  cmp -s "$disk/$name" "$out/$name.old" || fail "the older $name was changed"
done

if [ "$failures" != 0 ]; then
  log "$failures case(s) failed"
  exit 1
fi
log "every output failed with one line and left the older file intact"
