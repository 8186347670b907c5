// Reads the R, G and B of the server's OpenEXR images: scan lines, 32-bit
// float channels, no compression or zlib (ZIP: 16 lines a block, ZIPS: 1),
// which is all the preview writes. Anything else is refused by name.

const compressions = { 0: { name: "none", lines: 1 }, 2: { name: "ZIPS", lines: 1 }, 3: { name: "ZIP", lines: 16 } };

function text(bytes, start) {
  let end = start;
  while (bytes[end] !== 0) end += 1;
  return [new TextDecoder().decode(bytes.subarray(start, end)), end + 1];
}

function readHeader(bytes, view) {
  if (view.getUint32(0, true) !== 20000630) throw new Error("not an OpenEXR file");
  if ((view.getUint32(4, true) & 0x200) !== 0) throw new Error("a tiled EXR; the preview writes scan lines");
  const header = {};
  let at = 8;
  while (bytes[at] !== 0) {
    let name;
    let type;
    [name, at] = text(bytes, at);
    [type, at] = text(bytes, at);
    const size = view.getInt32(at, true);
    at += 4;
    if (name === "channels") {
      const channels = [];
      let c = at;
      while (bytes[c] !== 0) {
        let channel;
        [channel, c] = text(bytes, c);
        channels.push({ name: channel, type: view.getInt32(c, true) });
        c += 16;
      }
      header.channels = channels;
    } else if (name === "compression") {
      header.compression = bytes[at];
    } else if (name === "dataWindow") {
      header.window = [0, 4, 8, 12].map((o) => view.getInt32(at + o, true));
    }
    at += size;
  }
  return { header, offsetTable: at + 1 };
}

async function inflate(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream("deflate"));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

// The zip codecs store the bytes' differences, the even bytes before the odd.
function unpredict(t) {
  for (let i = 1; i < t.length; i += 1) t[i] = (t[i - 1] + t[i] - 128) & 255;
  const out = new Uint8Array(t.length);
  const half = (t.length + 1) >> 1;
  for (let i = 0; i < t.length; i += 1) out[i] = (i & 1) === 0 ? t[i >> 1] : t[half + (i >> 1)];
  return out;
}

// { width, height, rgb: Float32Array of width*height*3 }, top row first.
export async function readExr(buffer) {
  const bytes = new Uint8Array(buffer);
  const view = new DataView(buffer);
  const { header, offsetTable } = readHeader(bytes, view);
  const compression = compressions[header.compression];
  if (!compression) throw new Error(`EXR compression ${header.compression} is not one the preview writes`);
  if (header.channels.some((c) => c.type !== 2)) throw new Error("an EXR channel that is not 32-bit float");
  const [x0, y0, x1, y1] = header.window;
  const width = x1 - x0 + 1;
  const height = y1 - y0 + 1;
  const blocks = Math.ceil(height / compression.lines);
  const wanted = ["R", "G", "B"].map((name) => header.channels.findIndex((c) => c.name === name));
  const rgb = new Float32Array(width * height * 3);
  for (let b = 0; b < blocks; b += 1) {
    const offset = Number(view.getBigUint64(offsetTable + 8 * b, true));
    const y = view.getInt32(offset, true) - y0;
    const size = view.getInt32(offset + 4, true);
    const lines = Math.min(compression.lines, height - y);
    const raw = bytes.subarray(offset + 8, offset + 8 + size);
    const whole = lines * width * 4 * header.channels.length;
    // A block the codec could not shrink is stored as it is.
    const data = compression.name === "none" || size === whole ? raw : unpredict(await inflate(raw));
    const floats = new DataView(data.buffer, data.byteOffset, data.byteLength);
    for (let line = 0; line < lines; line += 1) {
      for (let k = 0; k < 3; k += 1) {
        const start = (line * header.channels.length + wanted[k]) * width * 4;
        for (let x = 0; x < width; x += 1) {
          rgb[((y + line) * width + x) * 3 + k] = floats.getFloat32(start + 4 * x, true);
        }
      }
    }
  }
  return { width, height, rgb };
}
