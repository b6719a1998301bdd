// Folders of made-up files for the browser tests, named by the test. Each
// picture is a GIF of its own size and colour, so what a browser draws tells
// which file it loaded.
import fs from 'node:fs';

export const PICTURE = /\.(jpe?g|JPE?G|gif|GIF)$/;

// Pictures whose links, written as the names are, ran script when clicked,
// loaded a picture from another host, showed and linked another name, or
// missed their files: character references a browser decodes before it
// reads the address, a fragment, and escapes that the browser or the server
// undoes.
export const LINK_ATTACKS = [
  'javascript&#58;alert(1).jpg', 'javascript&colon;alert(1).jpg',
  '&#47;&#47;evil.example&#47;x.jpg', 'a&copy.jpg', '50%.jpg', '#1.jpg', '100%41.jpg',
].map((name) => Buffer.from(name));

// The size and colour of the picture made for the i-th name: large enough
// that its middle keeps its colour when shrunk into a JPEG thumbnail.
export function pictureFor(i) {
  return { width: 40 + 3 * i, height: 30 + 2 * i, rgb: [40 * (i % 6), 255 - 11 * i, 90] };
}

// A GIF of width x height in one colour, without compression: each pixel is
// a clear code followed by colour 0, so the code width stays at 3 bits.
export function gif(width, height, rgb) {
  const bits = [];
  const put = (code) => { for (let i = 0; i < 3; i += 1) bits.push((code >> i) & 1); };
  for (let i = 0; i < width * height; i += 1) { put(4); put(0); }
  put(5);
  const data = Buffer.alloc(Math.ceil(bits.length / 8));
  bits.forEach((bit, i) => { data[i >> 3] |= bit << (i & 7); });
  const blocks = [];
  for (let at = 0; at < data.length; at += 255) {
    const block = data.subarray(at, at + 255);
    blocks.push(Buffer.from([block.length]), block);
  }
  const le16 = (n) => [n & 0xFF, n >> 8];
  return Buffer.concat([
    Buffer.from('GIF89a'), Buffer.from([...le16(width), ...le16(height), 0x80, 0, 0]),
    Buffer.from([...rgb, 255, 255, 255]),
    Buffer.from([0x2C, 0, 0, 0, 0, ...le16(width), ...le16(height), 0, 2]),
    ...blocks, Buffer.from([0, 0x3B]),
  ]);
}

// Writes one file into `folder` for each name (bytes): a picture where the
// name ends as one does, a small page otherwise.
export function fillFolder(folder, names) {
  names.forEach((name, i) => {
    const file = Buffer.concat([Buffer.from(`${folder}/`), name]);
    if (PICTURE.test(name.toString('latin1'))) {
      const { width, height, rgb } = pictureFor(i);
      fs.writeFileSync(file, gif(width, height, rgb));
    } else {
      fs.writeFileSync(file, `<HTML><BODY>file ${i}</BODY></HTML>\n`);
    }
  });
}
