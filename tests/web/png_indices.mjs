// Reads a screenshot of the headless game (an indexed PNG, as app/png_writer.cpp writes it) as
// 320 x 200 palette indices 0-3 of the game's palette, -1 for any other colour.
import {readFileSync} from 'node:fs';
import {inflateSync} from 'node:zlib';

const kPalette = [0x000000, 0x00aaaa, 0xaa00aa, 0xaaaaaa];

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

export function readPngIndices(path) {
  const data = readFileSync(path);
  if (data.subarray(0, 8).toString('latin1') !== '\x89PNG\r\n\x1a\n') {
    throw new Error(`${path}: not a PNG`);
  }
  let pos = 8;
  let header = null;
  let palette = null;
  const idat = [];
  while (pos < data.length) {
    const length = data.readUInt32BE(pos);
    const kind = data.subarray(pos + 4, pos + 8).toString('latin1');
    const body = data.subarray(pos + 8, pos + 8 + length);
    pos += 12 + length;
    if (kind === 'IHDR') {
      header = {
        width: body.readUInt32BE(0),
        height: body.readUInt32BE(4),
        depth: body[8],
        colourType: body[9],
        interlace: body[12]
      };
    } else if (kind === 'PLTE') {
      palette = body;
    } else if (kind === 'IDAT') {
      idat.push(body);
    }
  }
  const {width, height, depth, colourType, interlace} = header;
  if (colourType !== 3 || interlace !== 0 || ![1, 2, 4, 8].includes(depth)) {
    throw new Error(`${path}: not an indexed PNG`);
  }
  const stride = Math.ceil((width * depth) / 8);
  const raw = inflateSync(Buffer.concat(idat));
  const indices = new Array(width * height);
  let previous = new Uint8Array(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const row = new Uint8Array(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const left = i > 0 ? row[i - 1] : 0;  // one byte per pixel or less: bpp is 1
      const up = previous[i];
      const upLeft = i > 0 ? previous[i - 1] : 0;
      if (filter === 1)
        row[i] = (row[i] + left) & 0xff;
      else if (filter === 2)
        row[i] = (row[i] + up) & 0xff;
      else if (filter === 3)
        row[i] = (row[i] + ((left + up) >> 1)) & 0xff;
      else if (filter === 4)
        row[i] = (row[i] + paeth(left, up, upLeft)) & 0xff;
    }
    for (let x = 0; x < width; ++x) {
      const bit = x * depth;
      const entry = (row[bit >> 3] >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
      const rgb =
          (palette[3 * entry] << 16) | (palette[3 * entry + 1] << 8) | palette[3 * entry + 2];
      indices[y * width + x] = kPalette.indexOf(rgb);
    }
    previous = row;
  }
  return indices;
}
