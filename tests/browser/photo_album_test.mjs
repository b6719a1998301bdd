// The photo album of lumenfold-cli --photos as a reader sees it, on a phone
// and on a desktop, from its folder (file://) and through a real nginx on
// loopback. The test makes its own folder: photos large enough for both
// screen-sized copies, one stored sideways, a HEIC, a picture smaller than
// the copies, hostile names, and captions and dates from captions.txt and
// from each kind of metadata (with a camera's placeholder, which must not
// show, and captions that are markup, which must show as text).
//
// Each picture is four solid quadrants, the top left one its own colour, so
// a pixel of a screenshot tells which picture was drawn and which way up.
//
// Checks the album (no sideways scrolling at any width, three thumbnails a
// row on a phone, every thumbnail opening its view page), each view page
// (the picture whole in the window, never enlarged, the copy that suits the
// screen, its caption, date and links), moving between pages by swipe, key
// and, without JavaScript, by link, that nothing is fetched from another
// host, that no script runs nor any error is logged, and what Lighthouse,
// axe-core and the Nu HTML Checker say of the pages.
//
// Usage: node photo_album_test.mjs CLI WORK_FOLDER
// Leaves photo-album-phone.png, photo-view-phone.png and
// photo-album-desktop.png in WORK_FOLDER.
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import {
  axeViolations, formatNuMessage, formatScores, formatViolation, lighthouseScores, nuCheckerErrors,
} from './audits.mjs';
import {
  checker, pathBytes, refuseOtherOrigins, scrollThrough, waysToOpen, withBrowser,
} from './browser_test_util.mjs';
import { LINK_ATTACKS } from './fixture_pictures.mjs';
import { startNginx } from './nginx.mjs';

const [cli, workArg, samples] = process.argv.slice(2);
if (!cli || !workArg) {
  console.error('usage: node photo_album_test.mjs CLI WORK_FOLDER [SAMPLE_FOLDER]');
  process.exit(2);
}
const work = path.resolve(workArg);
const ALBUM = 'photo-album';
const THUMBS = 'DSC_thumbs/';
const started = Date.now();

const run = (program, args) => execFileSync(program, args.map(String), { stdio: ['ignore', 'ignore', 'inherit'] });

// The top left quadrant of the i-th picture is IDENT[i]; the other three are
// the same in every picture. No two colours are within 128 of each other in
// every channel, far beyond what JPEG changes in a solid area.
const [RED, GREEN, BLUE] = [[255, 0, 0], [0, 255, 0], [0, 0, 255]];
const LEVELS = [0, 128, 255];
const IDENT = LEVELS.flatMap((r) => LEVELS.flatMap((g) => LEVELS.map((b) => [r, g, b])))
  .filter((c) => ![[0, 0, 0], RED, GREEN, BLUE].some((q) => q.join() === c.join()));

const MARKUP = '<img src=x onerror=alert(1)>';
const SCRIPT = '</script><script>alert(1)</script>';
const PLACEHOLDER = 'OLYMPUS DIGITAL CAMERA';

// The pictures, with where each caption and date is written and what the
// pages must show of them. `listed` goes into captions.txt; `xmp`, `iptc`
// and `exif` into the file's metadata; `caption` is what shows (none where
// null). `kind` says how the file is made; `size` is its upright size.
const BIG = [3000, 2000];
const PHOTOS = [
  {
    name: 'harbour.jpg', size: BIG, listed: 'Boats back at dawn', xmp: 'Loses to captions.txt',
    caption: 'Boats back at dawn', taken: ['2024:05:01 10:00:00', '+02:00'],
    date: { datetime: /^2024-05-01T10:00(:00)?\+02:00$/, text: '2024-05-01 10:00' },
  },
  {
    name: 'market.jpg', size: BIG, xmp: 'Fish on ice at the market', iptc: 'Loses to XMP',
    exif: 'Loses to XMP and IPTC', caption: 'Fish on ice at the market', taken: ['2023:12:24 18:30:00'],
    date: { datetime: /^2023-12-24T18:30(:00)?$/, text: '2023-12-24 18:30' },
  },
  { name: 'castle.jpg', size: BIG, iptc: 'Castle walls in the rain', exif: 'Loses to IPTC', caption: 'Castle walls in the rain' },
  { name: 'bridge.jpg', size: BIG, exif: 'The old bridge', caption: 'The old bridge' },
  // As the camera writes it, padded with spaces.
  { name: 'P1010001.JPG', size: BIG, exif: `${PLACEHOLDER}         `, caption: null },
  { name: 'tower.jpg', size: BIG, listed: MARKUP, caption: MARKUP },
  { name: 'garden.jpg', size: BIG, xmp: SCRIPT, caption: SCRIPT },
  // The line names a picture whose name holds ": " itself.
  { name: 'Day 1: beach.jpg', size: BIG, listed: 'Waves at noon', caption: 'Waves at noon' },
  // A portrait photo stored sideways with EXIF orientation 6, as phones do.
  { name: 'portrait.jpg', size: [2000, 3000], kind: 'sideways', caption: null },
  { name: 'IMG_0001.HEIC', size: [2000, 1500], kind: 'heic', caption: null },
  { name: 'small.png', size: [800, 600], kind: 'png', caption: null },
  ...LINK_ATTACKS.map((bytes) => ({ name: bytes.toString(), size: [640, 480], caption: null })),
].map((photo, i) => ({ ...photo, quadrants: [IDENT[i], RED, GREEN, BLUE] }));
const NOWHERE = [PLACEHOLDER, 'Loses to', 'Commented out'];
// The view page that the audits judge and the README shows: with caption and date.
const SHOWN = PHOTOS[0];

const CAPTIONS_TXT = `# Captions of the harbour trip
# harbour.jpg: Commented out, never shown

${PHOTOS.filter((p) => p.listed).map((p) => `${p.name}: ${p.listed}`).join('\n')}
`;

const longSide = (photo) => Math.max(...photo.size);
const isCopied = (photo) => longSide(photo) > 1280;

// The JPEG copies a view page may choose from, by width: one of each long
// side the picture exceeds, and a full-size one of what browsers cannot show.
function copiesOf(photo) {
  const copies = [1280, 2560].filter((side) => longSide(photo) > side)
    .map((side) => ({ suffix: `.${side}.jpg`, width: Math.round(photo.size[0] * side / longSide(photo)) }));
  if (photo.kind === 'heic') copies.push({ suffix: '.view.jpg', width: photo.size[0] });
  return copies;
}

const { check, finish } = checker();

// A 2x2 picture of the four quadrants (top left, top right, bottom left,
// bottom right) as a binary PPM, which vips reads.
function ppm([tl, tr, bl, br]) {
  return Buffer.concat([Buffer.from('P6\n2 2\n255\n'), Buffer.from([...tl, ...tr, ...bl, ...br])]);
}

function makeAlbum() {
  const folder = path.join(work, ALBUM);
  const scratch = path.join(work, 'scratch');
  for (const dir of [folder, scratch]) {
    fs.rmSync(dir, { recursive: true, force: true });
    fs.mkdirSync(dir, { recursive: true });
  }
  PHOTOS.forEach((photo, i) => {
    const [tl, tr, bl, br] = photo.quadrants;
    const [width, height] = photo.size;
    const tiny = path.join(scratch, `${i}.ppm`);
    const jpeg = path.join(scratch, `${i}.jpg`);
    let made = jpeg;
    if (photo.kind === 'sideways') {
      // Turned a quarter anticlockwise: orientation 6 turns it back.
      fs.writeFileSync(tiny, ppm([tr, br, tl, bl]));
      run('vips', ['zoom', tiny, jpeg, height / 2, width / 2]);
    } else if (photo.kind === 'png') {
      fs.writeFileSync(tiny, ppm(photo.quadrants));
      made = path.join(scratch, `${i}.png`);
      run('vips', ['zoom', tiny, made, width / 2, height / 2]);
    } else {
      fs.writeFileSync(tiny, ppm(photo.quadrants));
      run('vips', ['zoom', tiny, jpeg, width / 2, height / 2]);
    }
    if (photo.kind === 'heic') {
      made = path.join(scratch, `${i}.heic`);
      run('heif-enc', ['-o', made, jpeg]);
    }
    const set = [];
    if (photo.kind === 'sideways') set.push('set Exif.Image.Orientation Short 6');
    if (photo.xmp) set.push(`set Xmp.dc.description lang=x-default ${photo.xmp}`);
    if (photo.iptc) set.push(`set Iptc.Application2.Caption String ${photo.iptc}`);
    if (photo.exif) set.push(`set Exif.Image.ImageDescription Ascii "${photo.exif}"`);
    if (photo.taken) set.push(`set Exif.Photo.DateTimeOriginal Ascii ${photo.taken[0]}`);
    if (photo.taken?.[1]) set.push(`set Exif.Photo.OffsetTimeOriginal Ascii ${photo.taken[1]}`);
    if (set.length) run('exiv2', [...set.map((command) => `-M${command}`), made]);
    fs.renameSync(made, path.join(folder, photo.name));
  });
  fs.rmSync(scratch, { recursive: true });
  fs.writeFileSync(path.join(folder, 'captions.txt'), CAPTIONS_TXT);

  const made = spawnSync(cli, [folder, '--photos', '--size', '3', '--title', 'Harbour days', '--lang', 'en', '--yes']);
  check(made.status === 0, `lumenfold-cli ended with ${made.status}: ${made.stderr}`);
  return folder;
}

// The devices, the widths the album is seen at and the windows each view
// page is seen in.
const DEVICES = [
  {
    name: 'phone', touch: true,
    options: { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    albumWidths: [390], views: [{ width: 390, height: 844 }],
  },
  {
    name: 'desktop',
    options: { viewport: { width: 1366, height: 768 } },
    albumWidths: [320, 768, 1366, 3840],
    views: [{ width: 320, height: 480 }, { width: 1366, height: 768 }, { width: 3840, height: 2160 }],
  },
];

// Opens a context of `options` that may fetch from `way`'s origin alone,
// and records every dialog, console error and uncaught exception of its
// pages; close() checks there were none and closes it.
async function openContext(browser, way, where, options) {
  const context = await browser.newContext(options);
  const requests = await refuseOtherOrigins(context, way.origin);
  const dialogs = [];
  const errors = [];
  context.on('dialog', (dialog) => {
    dialogs.push(`${dialog.message()} on ${dialog.page()?.url()}`);
    dialog.dismiss().catch(() => {});
  });
  context.on('console', (message) => {
    if (message.type() === 'error') errors.push(`${message.text()} on ${message.page()?.url()}`);
  });
  context.on('weberror', (error) => errors.push(String(error.error())));
  return {
    context,
    async close() {
      // Each once: a fault of the album repeats on every page.
      const once = (list) => [...new Set(list)];
      check(requests.refused.length === 0, `${where}: asked for ${once(requests.refused).join(', ')}`);
      check(dialogs.length === 0, `${where}: script opened dialogs: ${once(dialogs).join(' / ')}`);
      check(errors.length === 0, `${where}: errors: ${once(errors).join(' / ')}`);
      await context.close();
    },
  };
}

// Whether `url` leads to the path whose bytes are `expected`.
const samePath = (url, expected) => pathBytes(url).equals(expected);

// The album as its page shows it, thumbnail by thumbnail.
function readAlbum(page) {
  return page.evaluate(() => {
    const root = document.documentElement;
    return {
      overflow: [root.scrollWidth, root.clientWidth, window.innerWidth],
      cells: [...document.querySelectorAll('.album li')].map((li) => {
        const img = li.querySelector('img');
        return {
          id: li.id,
          href: li.querySelector('a')?.href,
          name: li.querySelector('p:not(.cap)')?.textContent,
          caption: li.querySelector('.cap')?.textContent ?? null,
          top: img?.getBoundingClientRect().top,
          loaded: Boolean(img?.complete && img.naturalWidth > 0),
          src: img?.currentSrc,
        };
      }),
    };
  });
}

const overflows = ([scrollWidth, clientWidth, innerWidth]) => scrollWidth > Math.min(clientWidth, innerWidth);

// What a view page shows once its picture has loaded (or failed to). The
// picture's box is where its pixels are drawn: within the IMG's box where
// object-fit letterboxes it there (centred, as object-position is by
// default); `fit` is the object-fit.
// Whether a view page shows its picture's name: as its heading, or after
// the caption that heads it.
function namesItself(view, photo) {
  return photo.caption === null ? view.heading === photo.name : view.meta.startsWith(photo.name);
}

async function readView(page) {
  await page.waitForFunction(() => document.querySelector('figure img')?.complete, null, { timeout: 10000 })
    .catch(() => {});
  return page.evaluate(() => {
    const img = document.querySelector('figure img');
    const element = img?.getBoundingClientRect();
    let box = element && { left: element.left, top: element.top, width: element.width, height: element.height };
    const fit = img && getComputedStyle(img).objectFit;
    if (img?.naturalWidth > 0 && (fit === 'contain' || fit === 'scale-down')) {
      let scale = Math.min(box.width / img.naturalWidth, box.height / img.naturalHeight);
      if (fit === 'scale-down') scale = Math.min(scale, 1);
      const [width, height] = [img.naturalWidth * scale, img.naturalHeight * scale];
      box = { left: box.left + (box.width - width) / 2, top: box.top + (box.height - height) / 2, width, height };
    }
    if (box) Object.assign(box, { right: box.left + box.width, bottom: box.top + box.height });
    const root = document.documentElement;
    const time = document.querySelector('figcaption time');
    return {
      img: img && {
        box, fit, natural: img.naturalWidth, currentSrc: img.currentSrc,
      },
      window: [window.innerWidth, window.innerHeight],
      navBottom: document.querySelector('nav')?.getBoundingClientRect().bottom ?? 0,
      overflow: [root.scrollWidth, root.clientWidth, window.innerWidth],
      prev: document.querySelector('a[rel=prev]')?.href ?? null,
      next: document.querySelector('a[rel=next]')?.href ?? null,
      album: document.querySelector('#album')?.href ?? null,
      heading: document.querySelector('figcaption h1')?.textContent ?? null,
      headings: document.querySelectorAll('h1').length,
      meta: document.querySelector('figcaption .meta')?.textContent ?? '',
      time: time && { datetime: time.dateTime, text: time.textContent },
      links: [...document.querySelectorAll('figcaption .links a')].map((a) => ({ text: a.textContent, href: a.href })),
      injected: document.querySelectorAll('img[src="x"], figcaption script').length,
    };
  });
}

// The colours the screen of `page` shows at `points` (CSS pixels): a
// screenshot of each, decoded in `decoder`, a blank page of the same context.
async function pixelsAt(page, decoder, points) {
  const shots = [];
  for (const [x, y] of points) {
    const png = await page.screenshot({ clip: { x: Math.floor(x), y: Math.floor(y), width: 1, height: 1 }, scale: 'css' });
    shots.push(png.toString('base64'));
  }
  return decoder.evaluate((all) => Promise.all(all.map(async (b64) => {
    const bitmap = await createImageBitmap(new Blob([Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))]));
    const context = new OffscreenCanvas(1, 1).getContext('2d');
    context.drawImage(bitmap, 0, 0);
    return [...context.getImageData(0, 0, 1, 1).data.slice(0, 3)];
  })), shots);
}

const near = (a, b) => a.every((value, i) => Math.abs(value - b[i]) <= 40);

// Waits until `act` has taken `page` to another address, or 3 seconds;
// gives the address it is at then.
async function moveBy(page, act) {
  const moved = page.waitForEvent('framenavigated',
    { predicate: (frame) => frame === page.mainFrame(), timeout: 3000 }).catch(() => {});
  await act();
  await moved;
  await page.waitForLoadState('load');
  return page.url();
}

// Does `act` and gives the address `page` is at a while later, which must
// be the one it was at.
async function stayAfter(page, act) {
  await act();
  await page.waitForTimeout(500);
  return page.url();
}

// A real touch from `from` to `to` (CSS pixels), through Chromium's input.
async function swipe(cdp, from, to) {
  const touch = (type, [x, y]) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: [{ x, y }] });
  await touch('touchStart', from);
  for (let step = 1; step <= 5; step += 1) {
    await touch('touchMove', [from[0] + (to[0] - from[0]) * step / 5, from[1] + (to[1] - from[1]) * step / 5]);
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

async function checkWay(browser, way) {
  const base = way.base(ALBUM);
  const dir = pathBytes(base);
  const albumBytes = Buffer.concat([dir, Buffer.from('DSC.htm')]);
  const viewBytes = (photo) => Buffer.concat([dir, Buffer.from(`${THUMBS}${photo.name}.html`)]);
  const fileBytes = (photo) => Buffer.concat([dir, Buffer.from(photo.name)]);
  const copyBytes = (photo, suffix) => Buffer.concat([dir, Buffer.from(`${THUMBS}${photo.name}${suffix}`)]);
  let order = null;  // the pictures as the album lists them, with their view pages' addresses

  for (const device of DEVICES) {
    const where = `${device.name} (${way.name})`;
    const opened = await openContext(browser, way, where, device.options);
    const { context } = opened;
    const page = await context.newPage();
    const decoder = await context.newPage();
    await page.bringToFront();

    // The album: every picture in it, each thumbnail loaded, its caption.
    await page.goto(`${base}DSC.htm`, { waitUntil: 'load' });
    await scrollThrough(page);
    const album = await readAlbum(page);
    const names = album.cells.map((cell) => cell.name);
    check(JSON.stringify([...names].sort()) === JSON.stringify(PHOTOS.map((p) => p.name).sort()),
      `${where}: the album shows ${JSON.stringify(names)}`);
    const cells = album.cells.map((cell, i) => ({ ...cell, i, photo: PHOTOS.find((p) => p.name === cell.name) }))
      .filter((cell) => cell.photo);
    order ??= cells;
    if (order.length < 2) {
      check(false, `${where}: too few pictures to go from one to the next`);
      await opened.close();
      return order;
    }
    for (const cell of cells) {
      const what = `${where}: album, ${JSON.stringify(cell.name)}`;
      check(cell.loaded, `${what}: its thumbnail did not load`);
      // The 320x240 thumbnail for a screen of more than one pixel a CSS
      // pixel, the 160x120 one for the others.
      const thumbnail = (device.options.deviceScaleFactor ?? 1) > 1 ? '.jpg' : '.1x.jpg';
      check(samePath(cell.src, copyBytes(cell.photo, thumbnail)),
        `${what}: shows ${cell.src}, not its ${thumbnail} thumbnail`);
      check(cell.caption === cell.photo.caption, `${what}: caption ${JSON.stringify(cell.caption)}, `
        + `not ${JSON.stringify(cell.photo.caption)}`);
      check(cell.id === `p${cell.i + 1}`, `${what}: id ${JSON.stringify(cell.id)}, not p${cell.i + 1}`);
      check(samePath(cell.href, viewBytes(cell.photo)), `${what}: links to ${cell.href}`);
    }

    // No sideways scrolling at any width; three thumbnails a row on a phone.
    for (const width of device.albumWidths) {
      await page.setViewportSize({ width, height: device.options.viewport.height });
      const { overflow, cells: at } = await readAlbum(page);
      check(!overflows(overflow), `${where}: album at ${width} wide scrolls sideways: `
        + `${overflow[0]} wide in ${overflow[1]} (window ${overflow[2]})`);
      if (device.touch) {
        const firstRow = at.filter((cell) => Math.abs(cell.top - at[0].top) < 1).length;
        check(firstRow >= 3, `${where}: album at ${width} wide has ${firstRow} thumbnails in its first row`);
      }
    }
    await page.setViewportSize(device.options.viewport);

    // Every thumbnail, tapped or clicked, opens its view page.
    for (const cell of cells) {
      const what = `${where}: album, ${JSON.stringify(cell.name)}`;
      const link = page.locator('.album li a').nth(cell.i);
      const reached = await moveBy(page, () => (device.touch ? link.tap() : link.click()));
      const view = await readView(page);
      check(samePath(reached, viewBytes(cell.photo)) && view.img?.natural > 0
        && namesItself(view, cell.photo),
      `${what}: its thumbnail opened ${reached}, showing ${JSON.stringify([view.heading, view.meta])}, `
        + `a picture ${view.img?.natural > 0 ? 'that loaded' : 'that did not load'}`);
      await page.goBack({ waitUntil: 'load' });
    }
    if (way.name === 'nginx') {
      await page.goto(`${base}DSC.htm`, { waitUntil: 'load' });
      await page.screenshot({ path: path.join(work, `photo-album-${device.name}.png`) });
    }

    // Each view page in each window.
    for (const size of device.views) {
      await page.setViewportSize({ width: size.width, height: size.height });
      const sized = `${where} ${size.width}x${size.height}`;
      for (const cell of order) {
        const { photo } = cell;
        const what = `${sized}: ${JSON.stringify(photo.name)}`;
        await page.goto(cell.href, { waitUntil: 'load' });
        const view = await readView(page);
        if (!view.img || !(view.img.natural > 0)) {
          check(false, `${what}: the picture did not load (${view.img?.currentSrc})`);
          continue;
        }
        const { box } = view.img;
        const [innerWidth, innerHeight] = view.window;
        check(['fill', 'contain', 'scale-down'].includes(view.img.fit),
          `${what}: object-fit ${view.img.fit} crops or overflows the picture`);
        check(box.left >= -0.5 && box.top >= -0.5 && box.right <= innerWidth + 0.5 && box.bottom <= innerHeight + 0.5,
          `${what}: the picture is drawn at ${box.left},${box.top} to ${box.right},${box.bottom}, `
          + `not within the ${innerWidth}x${innerHeight} window`);
        check(box.width <= photo.size[0] + 0.5, `${what}: the picture is drawn ${box.width} wide, `
          + `enlarged past its ${photo.size[0]} pixels`);
        const fits = Math.min(1, innerWidth / photo.size[0], (innerHeight - view.navBottom) / photo.size[1]);
        check(box.width >= 0.9 * fits * photo.size[0], `${what}: the picture is drawn ${box.width} wide, `
          + `where ${Math.floor(fits * photo.size[0])} would fit`);
        check(!overflows(view.overflow), `${what}: the page scrolls sideways: `
          + `${view.overflow[0]} wide in ${view.overflow[1]}`);
        // The smallest copy with the pixels the screen draws, or else the
        // largest: on a phone, the 1280 one of a landscape photo; in a
        // 3840x2160 window, the 2560 one of a 3000x2000 photo.
        const src = view.img.currentSrc;
        if (!isCopied(photo)) {
          check(samePath(src, fileBytes(photo)), `${what}: shows ${src}, not the file itself`);
        } else {
          const need = 0.98 * fits * photo.size[0] * (device.options.deviceScaleFactor ?? 1);
          const copies = copiesOf(photo);
          const best = copies.find((copy) => copy.width >= need) ?? copies[copies.length - 1];
          check(samePath(src, copyBytes(photo, best.suffix)), `${what}: shows ${src}, not its copy `
            + `${best.suffix} (${best.width} wide), for the ${Math.ceil(need)} pixels it needs`);
        }
        const [tl, br] = [[0.25, 0.25], [0.75, 0.75]];
        const points = [tl, [br[0], tl[1]], [tl[0], br[1]], br]
          .map(([fx, fy]) => [box.left + fx * box.width, box.top + fy * (box.bottom - box.top)]);
        const colours = await pixelsAt(page, decoder, points);
        check(colours.every((c, q) => near(c, photo.quadrants[q])),
          `${what}: the quadrants are drawn ${JSON.stringify(colours)}, not ${JSON.stringify(photo.quadrants)}`);

        if (size !== device.views[0]) continue;
        // Caption, date and links, the same in every window.
        // The caption heads the page, the name where there is none.
        const expected = photo.caption ?? photo.name;
        check(view.heading === expected && view.headings === 1,
          `${what}: headed ${JSON.stringify(view.heading)} (${view.headings} headings), not ${JSON.stringify(expected)}`);
        check(view.injected === 0, `${what}: a caption's markup made elements`);
        check(namesItself(view, photo), `${what}: names itself ${JSON.stringify([view.heading, view.meta])}`);
        if (photo.date) {
          check(view.time && photo.date.datetime.test(view.time.datetime) && view.time.text === photo.date.text,
            `${what}: date ${JSON.stringify(view.time)}, not ${photo.date.text} (${photo.date.datetime})`);
        }
        const original = view.links.find((a) => a.text === 'Original');
        check(original && samePath(original.href, fileBytes(photo)),
          `${what}: its Original link is ${original?.href}, not ${fileBytes(photo)}`);
        if (photo.kind === 'heic') {
          const full = view.links.find((a) => a.text === 'Full-size JPEG');
          const opens = full && await page.evaluate(async (href) => {
            const img = new Image();
            img.src = href;
            return img.decode().then(() => [img.naturalWidth, img.naturalHeight], () => null);
          }, full.href);
          check(full && samePath(full.href, copyBytes(photo, '.view.jpg'))
            && opens?.join('x') === photo.size.join('x'),
          `${what}: its full-size JPEG link is ${full?.href}, opening ${opens}`);
        }
        if (way.name === 'nginx' && device.touch && photo === SHOWN) {
          await page.screenshot({ path: path.join(work, 'photo-view-phone.png') });
        }
      }
    }
    await page.setViewportSize(device.options.viewport);

    // Moving between view pages: every page in turn by key on the desktop,
    // by swipe on the phone.
    const first = order[0];
    const last = order[order.length - 1];
    await page.goto(first.href, { waitUntil: 'load' });
    const start = await readView(page);
    check(start.prev === null, `${where}: the first view page links to a previous one, ${start.prev}`);
    if (device.touch) {
      const cdp = await context.newCDPSession(page);
      const requested = [];
      page.on('request', (request) => requested.push(request.url()));
      const [x, y] = [200, 300];
      // A drag that is mostly upwards is a scroll, not a swipe.
      let at = await stayAfter(page, () => swipe(cdp, [x, y + 150], [x - 80, y - 50]));
      check(samePath(at, viewBytes(first.photo)), `${where}: an upward drag went to ${at}`);
      requested.length = 0;
      at = await moveBy(page, () => swipe(cdp, [x + 100, y], [x - 100, y + 10]));
      const second = await readView(page);
      check(samePath(at, viewBytes(order[1].photo)), `${where}: a swipe left on the first view page went to ${at}`);
      // The next page's picture was fetched ahead, while the first was open.
      check(requested.includes(second.img?.currentSrc), `${where}: ${second.img?.currentSrc} was not fetched `
        + `before its page opened (fetched: ${requested.join(', ')})`);
      at = await moveBy(page, () => swipe(cdp, [x - 100, y], [x + 100, y - 10]));
      check(samePath(at, viewBytes(first.photo)), `${where}: a swipe right on the second view page went to ${at}`);
      await cdp.detach();
    } else {
      for (const [i, cell] of order.entries()) {
        if (i === 0) continue;
        const at = await moveBy(page, () => page.keyboard.press('ArrowRight'));
        check(samePath(at, viewBytes(cell.photo)), `${where}: → on view page ${i} went to ${at}`);
        if (!samePath(at, viewBytes(cell.photo))) await page.goto(cell.href, { waitUntil: 'load' });
      }
      const end = await readView(page);
      check(end.next === null, `${where}: the last view page links to a next one, ${end.next}`);
      let at = await stayAfter(page, () => page.keyboard.press('ArrowRight'));
      check(samePath(at, viewBytes(last.photo)), `${where}: → on the last view page went to ${at}`);
      at = await moveBy(page, () => page.keyboard.press('ArrowLeft'));
      const back = order[order.length - 2];
      check(samePath(at, viewBytes(back.photo)), `${where}: ← on the last view page went to ${at}`);
      at = await moveBy(page, () => page.keyboard.press('Escape'));
      const { hash } = new URL(at);
      check(samePath(at, albumBytes) && hash === `#${back.id}`,
        `${where}: Esc on view page ${back.i + 1} went to ${at}, not the album at #${back.id}`);
    }

    // The outside judges, on the phone, where readers most often are.
    if (way.name === 'nginx' && device.touch) {
      for (const url of [`${base}DSC.htm`, order.find((cell) => cell.photo === SHOWN)?.href].filter(Boolean)) {
        await page.goto(url, { waitUntil: 'load' });
        const violations = await axeViolations(page);
        check(violations.length === 0, `${where}: axe-core on ${url}:\n  ${violations.map(formatViolation).join('\n  ')}`);
      }
    }
    await opened.close();
  }

  // Without JavaScript, the links alone: Next from the first page to the
  // last, Album from each, Previous back to the first.
  const where = `no JavaScript (${way.name})`;
  const opened = await openContext(browser, way, where, { javaScriptEnabled: false, viewport: { width: 1366, height: 768 } });
  const page = await opened.context.newPage();
  await page.goto(order[0].href, { waitUntil: 'load' });
  for (const [i, cell] of order.entries()) {
    let at = await moveBy(page, () => page.click('#album'));
    check(samePath(at, albumBytes) && new URL(at).hash === `#${cell.id}`,
      `${where}: Album on view page ${i + 1} went to ${at}`);
    await page.goBack({ waitUntil: 'load' });
    if (i + 1 === order.length) {
      check(await page.locator('a[rel=next]').count() === 0, `${where}: the last view page links to a next one`);
      break;
    }
    at = await moveBy(page, () => page.click('a[rel=next]'));
    check(samePath(at, viewBytes(order[i + 1].photo)), `${where}: Next on view page ${i + 1} went to ${at}`);
    if (!samePath(at, viewBytes(order[i + 1].photo))) await page.goto(order[i + 1].href, { waitUntil: 'load' });
  }
  for (let i = order.length - 1; i > 0; i -= 1) {
    const at = await moveBy(page, () => page.click('a[rel=prev]'));
    check(samePath(at, viewBytes(order[i - 1].photo)), `${where}: Previous on view page ${i + 1} went to ${at}`);
    if (!samePath(at, viewBytes(order[i - 1].photo))) await page.goto(order[i - 1].href, { waitUntil: 'load' });
  }
  await opened.close();
  return order;
}

// What the pages say, as files: the camera's placeholder, the captions that
// lose to another and the commented-out line show nowhere.
function checkFiles(folder) {
  const pages = [path.join(folder, 'DSC.htm'), ...PHOTOS.map((p) => path.join(folder, THUMBS, `${p.name}.html`))];
  for (const file of pages) {
    if (!fs.existsSync(file)) {
      check(false, `${file} was not written`);
      continue;
    }
    const text = fs.readFileSync(file, 'utf8');
    const found = NOWHERE.filter((words) => text.includes(words));
    check(found.length === 0, `${path.basename(file)} holds ${JSON.stringify(found)}`);
  }
}

async function audit(base, order, folder) {
  for (const url of [`${base}DSC.htm`, order.find((cell) => cell.photo === SHOWN).href]) {
    const scores = await lighthouseScores(url, { formFactor: 'mobile' });
    console.log(`Lighthouse (mobile) on ${url}: performance ${scores.performance}`);
    const short = ['accessibility', 'best-practices', 'seo'].filter((id) => scores[id] !== 100);
    check(short.length === 0, `Lighthouse on ${url}: ${short.join(', ')} below 100:\n${formatScores(scores)}`);
    check(scores.elsewhere.length === 0, `Lighthouse on ${url}: fetched ${scores.elsewhere.join(', ')}`);
  }
  const files = [path.join(folder, 'DSC.htm'), path.join(folder, THUMBS, `${SHOWN.name}.html`)];
  const errors = nuCheckerErrors(files);
  check(errors.length === 0, `Nu HTML Checker:\n  ${errors.map(formatNuMessage).join('\n  ')}`);
}

// The README's pictures of the album and a view page on a phone: the
// sample pictures with a few captions and a date, as a person would make
// them, into WORK_FOLDER as readme-album-phone.png and readme-view-phone.png.
async function readmeScreenshots(browser) {
  const album = path.join(work, 'readme-album');
  fs.rmSync(album, { recursive: true, force: true });
  fs.cpSync(samples, album, { recursive: true });
  fs.writeFileSync(path.join(album, 'captions.txt'), [
    'beach walk.jpg: A walk on the beach at low tide',
    'sunrise.jpg: Sunrise over the bay',
    '花火.jpg: Fireworks on the last night',
    'forest.JPG: The pine wood behind the house', ''].join('\n'));
  run('exiv2', ['-M', 'set Exif.Photo.DateTimeOriginal Ascii 2026:08:14 06:12:00',
    '-M', 'set Exif.Photo.OffsetTimeOriginal Ascii +09:00', path.join(album, 'sunrise.jpg')]);
  run(cli, ['--photos', '--size', '3', '--title', 'Summer 2026', '--upper-comment', 'A week by the sea',
    '-y', '-q', album]);
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
  });
  const page = await context.newPage();
  for (const [file, shot] of [['DSC.htm', 'readme-album-phone.png'],
    [`${THUMBS}sunrise.jpg.html`, 'readme-view-phone.png']]) {
    await page.goto(pathToFileURL(path.join(album, file)).href, { waitUntil: 'load' });
    await page.screenshot({ path: path.join(work, shot) });
  }
  await context.close();
}

fs.mkdirSync(work, { recursive: true });
const folder = makeAlbum();
console.log(`Made the album in ${((Date.now() - started) / 1000).toFixed(1)} s`);
checkFiles(folder);
const nginx = await startNginx(work);
try {
  await withBrowser(async (browser) => {
    for (const way of waysToOpen(work, nginx)) {
      const order = await checkWay(browser, way);
      console.log(`Checked ${way.name} by ${((Date.now() - started) / 1000).toFixed(1)} s`);
      if (way.name === 'nginx' && order.some((cell) => cell.photo === SHOWN)) {
        await audit(way.base(ALBUM), order, folder);
      }
    }
    if (samples) await readmeScreenshots(browser);
  });
} finally {
  await nginx.stop();
}
console.log(`Took ${((Date.now() - started) / 1000).toFixed(1)} s`);
finish(`The photo album of ${PHOTOS.length} pictures reads well on a phone and a desktop, `
  + 'from disk and through nginx.');
