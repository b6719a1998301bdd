// Makes a folder of the photo formats cameras and phones write today from the
// sample pictures, runs lumenfold-cli --photos on it and opens the page in
// headless Chromium twice: from its folder (file://) and through a real nginx
// on loopback. Checks that every file is shown as a picture whose thumbnail
// loads at its box (and names one of twice that for dense screens) and is
// drawn in the box, and that every cell opens the picture's view page, which
// shows a picture Chromium displays, at the picture's upright size: the file
// itself where browsers show its format, a JPEG copy where they do not. A
// picture that cannot be decoded keeps its own name in both its link and
// its IMG, and the page is written all the same.
//
// Through nginx, where the page may read pixels, it also checks that a HEIC
// stored sideways (as phones store portrait photos) is shown upright: its
// copy shows what the JPEG of the same picture shows, and its thumbnail
// stands in the box with bands of the page's colour at its sides.
//
// Usage: node photos_test.mjs CLI SAMPLE_FOLDER WORK_FOLDER
// The album through nginx lands in WORK_FOLDER as photos-album.png.
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {
  checker, openEveryWay, refuseOtherOrigins, scrollThrough,
} from './browser_test_util.mjs';

const [cli, samples, workArg] = process.argv.slice(2);
if (!cli || !samples || !workArg) {
  console.error('usage: node photos_test.mjs CLI SAMPLE_FOLDER WORK_FOLDER');
  process.exit(2);
}

const work = path.resolve(workArg);
const layout = { size: '3', box: [160, 120], colour: 'cyan' };
const THUMBS = 'DSC_thumbs/';

const run = (program, args) => execFileSync(program, args.map(String),
  { stdio: ['ignore', 'ignore', 'inherit'] });
const vips = (...args) => run('vips', args);

// An APP1 segment holding only the EXIF orientation tag, put where a camera
// puts it: right after the JPEG's start.
function withExifOrientation(jpeg, orientation) {
  const tiff = Buffer.from([0x4D, 0x4D, 0, 0x2A, 0, 0, 0, 8, 0, 1,
    0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, orientation, 0, 0, 0, 0, 0, 0]);
  const body = Buffer.concat([Buffer.from('Exif\0\0', 'latin1'), tiff]);
  const length = Buffer.alloc(2);
  length.writeUInt16BE(body.length + 2);
  return Buffer.concat([jpeg.subarray(0, 2), Buffer.from([0xFF, 0xE1]), length, body, jpeg.subarray(2)]);
}

// The boxes of an ISO base media file (HEIF) between `start` and `end`:
// the first of each type by name, and how many there are.
function boxesIn(file, start, end) {
  const boxes = { count: 0 };
  for (let at = start; at < end;) {
    const size = file.readUInt32BE(at);
    if (size < 8 || at + size > end) throw new Error(`a box of ${size} bytes at ${at}`);
    const type = file.toString('latin1', at + 4, at + 8);
    boxes[type] ??= { at, end: at + size };
    boxes.count += 1;
    at += size;
  }
  return boxes;
}

// The HEIF file with an irot property on its primary picture: turned
// `quarters` quarter turns anticlockwise as it is shown. heif-enc does not
// carry a JPEG's EXIF orientation into irot, which is what phones write and
// what decoders follow (they leave EXIF orientation alone in HEIF), so the
// property is added here: a box at the end of ipco, its index in the
// picture's ipma entry, the boxes around them grown, and the offsets in iloc
// moved past the grown meta box.
function withRotation(heif, quarters) {
  const file = Buffer.from(heif);
  const top = boxesIn(file, 0, file.length);
  if (!top.meta || !top.mdat || top.mdat.at < top.meta.end) throw new Error('no meta before mdat');
  const meta = boxesIn(file, top.meta.at + 12, top.meta.end);
  const primary = file[meta.pitm.at + 8] === 0
    ? file.readUInt16BE(meta.pitm.at + 12) : file.readUInt32BE(meta.pitm.at + 12);
  const { ipco, ipma } = boxesIn(file, meta.iprp.at + 8, meta.iprp.end);
  const property = boxesIn(file, ipco.at + 8, ipco.end).count + 1;

  const idSize = file[ipma.at + 8] < 1 ? 2 : 4;
  const indexSize = (file[ipma.at + 11] & 1) === 1 ? 2 : 1;
  let countAt = -1;
  let endOfEntry = -1;
  for (let at = ipma.at + 16, n = file.readUInt32BE(ipma.at + 12); n > 0; n -= 1) {
    const id = file.readUIntBE(at, idSize);
    const count = file[at + idSize];
    if (id === primary) [countAt, endOfEntry] = [at + idSize, at + idSize + 1 + count * indexSize];
    at += idSize + 1 + count * indexSize;
  }
  if (countAt < 0) throw new Error('the primary picture has no properties');
  const irot = Buffer.from([0, 0, 0, 9, ...Buffer.from('irot'), quarters & 3]);
  const essential = indexSize === 2 ? 0x8000 : 0x80;
  const association = Buffer.alloc(indexSize);
  association.writeUIntBE(essential | property, 0, indexSize);
  const grown = irot.length + association.length;

  const grow = (box, by) => file.writeUInt32BE(box.end - box.at + by, box.at);
  grow(top.meta, grown);
  grow(meta.iprp, grown);
  grow(ipco, irot.length);
  grow(ipma, association.length);
  file[countAt] += 1;

  const version = file[meta.iloc.at + 8];
  let at = meta.iloc.at + 12;
  const [offsetSize, lengthSize] = [file[at] >> 4, file[at] & 15];
  const [baseSize, extentIndexSize] = [file[at + 1] >> 4, version > 0 ? file[at + 1] & 15 : 0];
  const itemIdSize = version < 2 ? 2 : 4;
  const items = file.readUIntBE(at + 2, itemIdSize);
  at += 2 + itemIdSize;
  const move = (where, size) => {
    if (size !== 4) throw new Error(`iloc offsets of ${size} bytes`);
    file.writeUInt32BE(file.readUInt32BE(where) + grown, where);
  };
  for (let i = 0; i < items; i += 1) {
    at += itemIdSize;
    const inFile = version === 0 || (file.readUInt16BE(at) & 15) === 0;
    if (version > 0) at += 2;
    at += 2;  // data_reference_index
    const base = baseSize > 0 ? file.readUIntBE(at, baseSize) : 0;
    if (inFile && base > 0) move(at, baseSize);
    at += baseSize;
    const extents = file.readUInt16BE(at);
    at += 2;
    for (let e = 0; e < extents; e += 1) {
      at += extentIndexSize;
      if (inFile && base === 0) move(at, offsetSize);
      at += offsetSize + lengthSize;
    }
  }
  return Buffer.concat([file.subarray(0, ipco.end), irot, file.subarray(ipco.end, endOfEntry),
    association, file.subarray(endOfEntry)]);
}

// The size of a picture as libvips reads it.
function sizeOf(file) {
  const field = (name) => Number(execFileSync('vipsheader', ['-f', name, file]).toString());
  return [field('width'), field('height')];
}

// The pictures of the album: each made from a sample into `out`, with the
// size it is to be seen at and the address its link is to name (a JPEG copy
// in the thumbnail folder for the formats browsers do not show).
const copy = (name) => `${THUMBS}${name}.view.jpg`;
const PHOTOS = [
  { name: 'forest.jpg', from: 'forest.JPG', make: (from, out) => fs.copyFileSync(from, out) },
  { name: 'alpha.png', from: 'sunrise.jpg', make: (from, out) => vips('bandjoin_const', from, out, 128) },
  { name: 'lake.webp', from: 'lake.jpeg', make: (from, out) => vips('copy', from, out) },
  {
    name: 'mountain.AVIF', from: 'mountain.JPEG',
    make: (from, out) => vips('copy', from, `${out}[compression=av1]`),
  },
  // As phones store them: with a thumbnail as large as the box, which the
  // thumbnail may be made from, while the link must open the whole picture.
  {
    name: 'IMG_0001.HEIC', from: 'sunrise.jpg', copy: true,
    make: (from, out) => run('heif-enc', ['-t', 320, '-o', out, from]),
  },
  {
    name: 'beach.heic', from: 'beach walk.jpg', copy: true,
    make: (from, out) => run('heif-enc', ['-o', out, from]),
  },
  // A portrait photo stored sideways, as phones store it: turned a quarter
  // anticlockwise, with EXIF orientation 6 and an irot that turn it back.
  {
    name: 'portrait.heic', from: 'forest.JPG', copy: true, sideways: true,
    make: (from, out) => {
      const turned = `${out}.jpg`;
      vips('rot', from, turned, 'd270');
      fs.writeFileSync(turned, withExifOrientation(fs.readFileSync(turned), 6));
      run('heif-enc', ['-o', `${out}.plain`, turned]);
      fs.writeFileSync(out, withRotation(fs.readFileSync(`${out}.plain`), 3));
      // Decoders (libvips here) turn it upright for the irot alone.
      const [stored, upright] = [sizeOf(`${out}.plain`), sizeOf(out)];
      if (stored[0] !== upright[1] || stored[1] !== upright[0]) {
        throw new Error(`the sideways HEIC reads ${stored.join('x')} without irot and `
          + `${upright.join('x')} with it`);
      }
      fs.rmSync(turned);
      fs.rmSync(`${out}.plain`);
    },
  },
  { name: 'panorama.jxl', from: 'panorama.jpg', copy: true, make: (from, out) => vips('copy', from, out) },
  { name: 'scan.tiff', from: 'IMG_2.jpg', copy: true, make: (from, out) => vips('copy', from, out) },
  // The first half of a real HEIC.
  {
    name: 'broken.heic', from: 'mountain.JPEG', broken: true,
    make: (from, out) => {
      run('heif-enc', ['-o', out, from]);
      const whole = fs.readFileSync(out);
      fs.writeFileSync(out, whole.subarray(0, whole.length >> 1));
    },
  },
].map((photo) => ({ ...photo, href: photo.copy ? copy(photo.name) : photo.name }));

const { check, finish } = checker();

function makeAlbum() {
  const folder = path.join(work, 'photos');
  fs.rmSync(folder, { recursive: true, force: true });
  fs.mkdirSync(folder, { recursive: true });
  for (const photo of PHOTOS) {
    const from = path.join(samples, photo.from);
    photo.make(from, path.join(folder, photo.name));
    // Shown upright, a picture is as large as the sample it was made from.
    photo.upright = sizeOf(from);
  }

  const made = spawnSync(cli, [folder, '--photos', '--size', layout.size, '--colour', layout.colour,
    '--title', 'Photos', '--yes']);
  const said = made.stderr.toString();
  check(made.status === 0, `lumenfold-cli ended with ${made.status}: ${said}`);
  const warnings = said.split('\n').filter((line) => line.includes('warning'));
  check(warnings.length === 1 && warnings[0].includes('"broken.heic"'),
    `lumenfold-cli warned ${warnings.length} times: ${warnings.join(' / ')}`);
  return folder;
}

// What the browser draws of each picture cell, and what its link brings
// when loaded as a picture: its size, or null if it does not decode.
function readCells(page) {
  return page.evaluate(() => Promise.all([...document.images].map(async (img) => {
    const href = img.closest('a')?.href ?? '';
    const linked = new Image();
    linked.src = href;
    const opened = await linked.decode().then(() => [linked.naturalWidth, linked.naturalHeight], () => null);
    const box = img.getBoundingClientRect();
    return {
      name: img.alt, src: img.src, srcset: img.getAttribute('srcset') ?? '', href, opened,
      loaded: img.complete && img.naturalWidth > 0,
      natural: [img.naturalWidth, img.naturalHeight], drawn: [box.width, box.height],
    };
  })));
}

// Through nginx: how far the copy of the sideways picture differs from the
// JPEG of the same picture (the mean of each channel's difference, both
// shrunk to a few pixels), and the colours at the middle of the left and
// right edges of its thumbnail beside the page's own; null where one of
// them does not load.
function readPortrait(page, copyUrl, jpegUrl, thumbnailUrl) {
  return page.evaluate(async ([copyAt, jpegAt, thumbnailAt]) => {
    const load = async (url) => {
      const img = new Image();
      img.src = url;
      await img.decode();
      return img;
    };
    const pixels = (img, width, height) => {
      const canvas = document.createElement('canvas');
      [canvas.width, canvas.height] = [width, height];
      const context = canvas.getContext('2d');
      context.drawImage(img, 0, 0, width, height);
      return context.getImageData(0, 0, width, height).data;
    };
    let copied;
    let jpeg;
    let thumbnail;
    try {
      [copied, jpeg, thumbnail] = await Promise.all([copyAt, jpegAt, thumbnailAt].map(load));
    } catch {
      return null;
    }
    const a = pixels(copied, 6, 8);
    const b = pixels(jpeg, 6, 8);
    let difference = 0;
    for (let i = 0; i < a.length; i += 4) {
      for (let c = 0; c < 3; c += 1) difference += Math.abs(a[i + c] - b[i + c]);
    }
    const edges = pixels(thumbnail, thumbnail.naturalWidth, thumbnail.naturalHeight);
    const at = (x, y) => {
      const i = 4 * (y * thumbnail.naturalWidth + x);
      return [...edges.slice(i, i + 3)];
    };
    const middle = thumbnail.naturalHeight >> 1;
    const page = getComputedStyle(document.body).backgroundColor.match(/\d+/g).map(Number);
    return {
      difference: difference / (a.length / 4 * 3),
      left: at(4, middle), right: at(thumbnail.naturalWidth - 5, middle), page,
    };
  }, [copyUrl, jpegUrl, thumbnailUrl]);
}

// What the view page at `url` shows: its picture's address and size (0x0
// when it does not load).
async function readViewPage(browser, url) {
  const view = await browser.newPage();
  try {
    await view.goto(url, { waitUntil: 'load' });
    return await view.evaluate(() => {
      const img = document.querySelector('figure img');
      return { src: img?.currentSrc ?? '', natural: [img?.naturalWidth ?? 0, img?.naturalHeight ?? 0] };
    });
  } finally {
    await view.close();
  }
}

const near = (a, b, within) => a.every((value, i) => Math.abs(value - b[i]) <= within);

async function checkPage(browser, folder, _layout, way) {
  const where = `photos (${way.name})`;
  const base = way.base(path.basename(folder));
  const address = (relative) => new URL(relative, base).href;
  const page = await browser.newPage();
  const requests = await refuseOtherOrigins(page, way.origin);
  await page.goto(`${base}DSC.htm`, { waitUntil: 'load' });
  await scrollThrough(page);

  const cells = await readCells(page);
  const shown = cells.map((cell) => cell.name).sort();
  const expected = PHOTOS.map((photo) => photo.name).sort();
  check(JSON.stringify(shown) === JSON.stringify(expected),
    `${where}: the pictures shown are ${shown.join(', ')}`);
  const [boxWidth, boxHeight] = layout.box;
  for (const cell of cells) {
    const photo = PHOTOS.find((p) => p.name === cell.name);
    if (!photo) continue;
    const what = `${where}: ${photo.name}`;
    check(cell.drawn[0] === boxWidth && cell.drawn[1] === boxHeight,
      `${what} drawn ${cell.drawn.join('x')}`);
    if (photo.broken) {
      check(cell.href === address(photo.name), `${what} links to ${cell.href}`);
      check(cell.src === address(photo.name), `${what} shows ${cell.src}`);
      check(cell.opened === null, `${what}: its link opens a picture of ${cell.opened}`);
      continue;
    }
    check(cell.href === address(`${THUMBS}${photo.name}.html`), `${what} links to ${cell.href}`);
    check(cell.src === address(`${THUMBS}${photo.name}.1x.jpg`), `${what} shows ${cell.src}`);
    check(cell.srcset.endsWith(`${photo.name}.jpg 2x`), `${what}: srcset ${cell.srcset}`);
    check(cell.loaded && cell.natural[0] === boxWidth && cell.natural[1] === boxHeight,
      `${what}: thumbnail ${cell.loaded ? `is ${cell.natural.join('x')}` : 'did not load'}`);
    const viewed = await readViewPage(browser, cell.href);
    check(viewed.src === address(photo.href), `${what}: its view page shows ${viewed.src}`);
    check(viewed.natural[0] === photo.upright[0] && viewed.natural[1] === photo.upright[1],
      `${what}: its view page shows ${viewed.natural[0] ? `a picture of ${viewed.natural.join('x')}` : 'no picture'},`
      + ` not one of ${photo.upright.join('x')}`);
  }

  if (way.name === 'nginx') {
    const portrait = PHOTOS.find((photo) => photo.sideways);
    const jpeg = PHOTOS.find((photo) => photo.from === portrait.from && photo !== portrait);
    const seen = await readPortrait(page, address(portrait.href), address(jpeg.href),
      address(`${THUMBS}${portrait.name}.jpg`));
    check(seen !== null, `${where}: ${portrait.name}'s copy, thumbnail or JPEG did not load`);
    if (seen) {
      check(seen.difference < 12, `${where}: ${portrait.name}'s copy differs from ${jpeg.name} `
        + `by ${seen.difference.toFixed(1)} a channel`);
      check(near(seen.left, seen.page, 12) && near(seen.right, seen.page, 12),
        `${where}: ${portrait.name}'s thumbnail has ${seen.left} and ${seen.right} at its sides, `
        + `not the page's ${seen.page}`);
    }
    await page.screenshot({ path: path.join(work, 'photos-album.png'), fullPage: true });
  }
  check(requests.refused.length === 0, `${where}: asked for ${requests.refused.join(', ')}`);
  await page.close();
}

fs.mkdirSync(work, { recursive: true });
const folder = makeAlbum();
await openEveryWay(work, [folder], [layout], checkPage);
finish(`All ${PHOTOS.length} photos show their thumbnails, and their view pages show pictures `
  + 'Chromium displays upright, from disk and through nginx.');
