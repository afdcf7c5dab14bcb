#!/usr/bin/env bash
# A contact sheet of every track, six to a row in track order, written to OUT (default
# track-sheet.png): one offscreen screenshot per track file (20 s into a race, the player on
# autopilot), or with --pictures the race selection's track pictures as the game renders them.
#   scripts/track-sheet.sh [--pictures] [OUT]      DH_DEADHEAT=path/to/deadheat  JOBS=4  AT=20
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
pictures=0
if [ "${1:-}" = --pictures ]; then pictures=1; shift; fi
out=$(realpath -m "${1:-track-sheet.png}")
deadheat=${DH_DEADHEAT:-$root/build/deadheat}
[ -x "$deadheat" ] || { echo "no deadheat at $deadheat (build it, or set DH_DEADHEAT)" >&2; exit 1; }
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT

tracks=()
for f in "$root"/assets/tracks/[0-9][0-9].json; do tracks+=("$(basename "$f" .json)"); done
if [ $pictures = 1 ]; then
  # A fresh folder, so every picture is rendered by this build.
  "$deadheat" --offscreen --mute --track-pictures "$shots/cache" > "$shots/pictures.log" 2>&1 ||
    echo "some track pictures failed (see: $(tail -1 "$shots/pictures.log"))" >&2
  for t in "${tracks[@]}"; do
    for f in "$shots/cache/$t"-*.png; do if [ -e "$f" ]; then cp "$f" "$shots/$t.png"; fi; done
  done
else
  printf '%s\n' "${tracks[@]}" | xargs -P "${JOBS:-4}" -I{} bash -c \
    '"$0" --offscreen --mute --width 480 --height 270 --race $((10#{})) --autopilot --at "$2" --screenshot "$1/{}.png" \
       > "$1/{}.log" 2>&1 || echo "track {}: no screenshot (see its log: $(tail -1 "$1/{}.log"))" >&2' \
    "$deadheat" "$shots" "${AT:-20}"
fi

python3 - "$shots" "$out" "${tracks[@]}" <<'PY'
import struct, sys, zlib

def read_png(path):
    data = open(path, 'rb').read()
    pos, idat, w = 8, b'', 0
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b'IHDR':
            w, h, depth, colour = struct.unpack('>IIBB', body[:10])
            if depth != 8 or colour not in (2, 6): raise ValueError(path + ': not 8-bit RGB(A)')
            px = 4 if colour == 6 else 3
        elif kind == b'IDAT':
            idat += body
        pos += 12 + n
    raw, stride, rows, prev = zlib.decompress(idat), w * px, [], bytearray(w * px)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - px] if i >= px else 0
            b, c = prev[i], prev[i - px] if i >= px else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line[k] for k in range(stride) if k % px < 3) if px == 4 else bytes(line))
        prev = line
    return w, h, rows

shots, out, names = sys.argv[1], sys.argv[2], sys.argv[3:]
cols, gap, tile_w, tile_h = 6, 4, 0, 0
count = len(names)
images = {}
for name in names:
    try:
        images[name] = read_png('%s/%s.png' % (shots, name))
        tile_w, tile_h = max(tile_w, images[name][0]), max(tile_h, images[name][1])
    except (OSError, ValueError) as e:
        print('track %s: %s' % (name, e), file=sys.stderr)
if not images: sys.exit('no pictures to put on the sheet')
lines = (count + cols - 1) // cols
W, H = cols * tile_w + (cols + 1) * gap, lines * tile_h + (lines + 1) * gap
sheet = [bytearray(b'\x20\x20\x20' * W) for _ in range(H)]
for k, name in enumerate(names):
    if name not in images: continue
    w, h, rows = images[name]
    x0, y0 = gap + (k % cols) * (tile_w + gap), gap + (k // cols) * (tile_h + gap)
    for y in range(min(h, tile_h)):
        sheet[y0 + y][3 * x0:3 * (x0 + min(w, tile_w))] = rows[y][:3 * min(w, tile_w)]
raw = b''.join(b'\x00' + bytes(r) for r in sheet)
def chunk(kind, body): return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)
open(out, 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', W, H, 8, 2, 0, 0, 0)) +
                      chunk(b'IDAT', zlib.compress(raw, 6)) + chunk(b'IEND', b''))
print('%s: %d tracks, %d to a row, in track order' % (out, count, cols))
PY
