// Makes albums with lumenfold-cli --thumbnails in each thumbnail layout and
// opens every page in headless Chromium twice: from its folder (file://) and
// through a real nginx on loopback. Checks that every picture cell shows the
// thumbnail file named after its picture (twice the box, drawn in the box,
// and over nginx the very bytes of that file, of that picture's colour),
// that its link still brings the picture itself, also when clicked, that no
// click runs script, and that no request leaves the album's origin.
//
// Albums: the sample pictures, and a folder of non-ASCII and hostile names
// that the test makes itself, whose thumbnails' addresses must be written by
// the same rule as the pictures' own.
//
// Usage: node thumbnails_test.mjs CLI SAMPLE_FOLDER WORK_FOLDER
// Screenshots land in WORK_FOLDER as thumbnails-<layout>.png (the sample
// album through nginx). With THUMBNAILS_TEST_REMOVE=NAME, that thumbnail is
// taken out of each sample thumbnail folder after the page is written, which
// the checks must catch.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {
  checker, clickEveryLink, fetchDigests, openEveryWay, pathBytes, refuseOtherOrigins, scrollThrough,
  sha256,
} from './browser_test_util.mjs';
import { LINK_ATTACKS, PICTURE, fillFolder, pictureFor } from './fixture_pictures.mjs';

const [cli, samples, workArg] = process.argv.slice(2);
if (!cli || !samples || !workArg) {
  console.error('usage: node thumbnails_test.mjs CLI SAMPLE_FOLDER WORK_FOLDER');
  process.exit(2);
}

const work = path.resolve(workArg);
// Each layout in its own page colour, which the thumbnails' bands take on.
// The links are clicked in one of them: the others write the same links.
const layouts = [
  { size: '2', box: [256, 192], colour: 'magenta' },
  { size: '3', box: [160, 120], colour: 'green', click: true },
  { size: '4', box: [128, 96], colour: 'yellow' },
];
// A thumbnail is named after its picture, in a folder named after the page.
const THUMBS = 'DSC_thumbs/';
const thumbnailName = (picture) => Buffer.concat([picture, Buffer.from('.jpg')]);

// Names a browser would take for another file, another host or script if
// their addresses were written as they are, beside plain non-ASCII ones.
const HOSTILE = [
  '花火.jpg', 'café crème.jpg', ' lead.jpg', 'lead.jpg', 'a:b.jpg', 'what?.jpg', 'what',
  'back\\slash.jpg', 'tab\there.jpg', 'http:evil.example.jpg', 'javascript:alert(1).gif',
  'q"<b>\'.gif', 'ページ 写真.JPEG',
].map((name) => Buffer.from(name)).concat(LINK_ATTACKS);

const albums = [
  { name: 'sample', title: 'Sample album', fill: (folder) => fs.cpSync(samples, folder, { recursive: true }) },
  { name: 'hostile', title: '夏休み「花火」', fill: (folder) => fillFolder(folder, HOSTILE), made: HOSTILE },
];

const { check, finish } = checker();

function makeAlbum(album, layout) {
  const folder = path.join(work, `${album.name}-${layout.size}`);
  fs.rmSync(folder, { recursive: true, force: true });
  fs.mkdirSync(folder, { recursive: true });
  album.fill(folder);
  execFileSync(cli, [folder, '--thumbnails', '--filter', 'all', '--size', layout.size,
    '--colour', layout.colour, '--title', album.title, '--upper-comment', 'Day one',
    '--lower-comment', 'Taken by me', '--always-rule', '--spacious', '--stamp-date', '--yes', '--quiet']);
  const removed = process.env.THUMBNAILS_TEST_REMOVE;
  if (album.name === 'sample' && removed) fs.rmSync(path.join(folder, THUMBS, removed));
  return folder;
}

// The files of the folder by the text the page shows for them.
function filesOf(folder) {
  const files = new Map();
  for (const bytes of fs.readdirSync(folder, { encoding: 'buffer' })) {
    files.set(new TextDecoder().decode(bytes), bytes);
  }
  return files;
}

// The pictures among them.
const picturesOf = (files) => new Map([...files].filter(([shown]) => PICTURE.test(shown)));

// What the browser draws of each picture cell: its thumbnail, the link
// around it and, where the page may read pixels (not from disk), the colour
// at the thumbnail's centre.
function readCells(page) {
  return page.evaluate(() => [...document.images].map((img) => {
    let centre = null;
    if (location.protocol !== 'file:' && img.naturalWidth > 0) {
      const canvas = document.createElement('canvas');
      canvas.width = 1;
      canvas.height = 1;
      const context = canvas.getContext('2d');
      context.drawImage(img, img.naturalWidth / 2, img.naturalHeight / 2, 1, 1, 0, 0, 1, 1);
      centre = [...context.getImageData(0, 0, 1, 1).data.slice(0, 3)];
    }
    return {
      name: img.alt, src: img.src, href: img.closest('a')?.href ?? '', complete: img.complete,
      naturalWidth: img.naturalWidth, naturalHeight: img.naturalHeight,
      width: img.getBoundingClientRect().width, height: img.getBoundingClientRect().height,
      centre,
    };
  }));
}

async function checkPage(browser, album, layout, way) {
  const folder = makeAlbum(album, layout);
  const where = `${album.name} layout ${layout.size} (${way.name})`;
  const base = way.base(path.basename(folder));
  const page = await browser.newPage();
  const requests = await refuseOtherOrigins(page, way.origin);
  await page.goto(`${base}DSC.htm`, { waitUntil: 'load' });
  // Rows below the first load lazily: as a reader scrolls to them.
  await scrollThrough(page);
  const { charset, title } = await page.evaluate(() => ({
    charset: document.characterSet, title: document.title,
  }));
  check(charset === 'UTF-8', `${where}: read as ${charset}`);
  check(title === album.title, `${where}: title is "${title}"`);
  const cells = await readCells(page);
  const files = filesOf(folder);
  const pictures = picturesOf(files);
  check(cells.length === pictures.size,
    `${where}: ${cells.length} thumbnails drawn, ${pictures.size} pictures in the folder`);
  if (way.name === 'nginx') {
    const digests = await fetchDigests(page, cells.flatMap((cell) => [cell.src, cell.href]));
    cells.forEach((cell, i) => {
      [cell.thumbnailFetched, cell.pictureFetched] = digests.slice(2 * i, 2 * i + 2);
    });
  }

  // Whether `url` is the address of the file at `bytes` (a path inside the
  // album's folder) and, where it was fetched, brought that file's bytes.
  const reaches = (url, bytes, fetched, what) => {
    const expected = Buffer.concat([pathBytes(base), bytes]);
    if (url === null || !url.startsWith(base) || !pathBytes(url).equals(expected)) {
      check(false, `${where}: ${what} goes to ${url}`);
      return;
    }
    if (fetched) {
      const file = Buffer.concat([Buffer.from(`${folder}/`), bytes]);
      check(fetched.status === 200 && fetched.hash === sha256(fs.readFileSync(file)),
        `${where}: ${what} fetched other bytes (${fetched.status})`);
    }
  };

  const [boxWidth, boxHeight] = layout.box;
  for (const cell of cells) {
    const name = JSON.stringify(cell.name);
    const bytes = pictures.get(cell.name);
    if (!bytes) {
      check(false, `${where}: a thumbnail of no picture: ${name}`);
      continue;
    }
    reaches(cell.href, bytes, cell.pictureFetched, `the link of ${name}`);
    reaches(cell.src, Buffer.concat([Buffer.from(THUMBS), thumbnailName(bytes)]),
      cell.thumbnailFetched, `the thumbnail of ${name}`);
    check(cell.complete && cell.naturalWidth > 0, `${where}: thumbnail of ${name} did not load`);
    if (cell.naturalWidth === 0) continue;
    check(cell.naturalWidth === 2 * boxWidth && cell.naturalHeight === 2 * boxHeight,
      `${where}: thumbnail of ${name} is ${cell.naturalWidth}x${cell.naturalHeight}`);
    check(cell.width === boxWidth && cell.height === boxHeight,
      `${where}: thumbnail of ${name} drawn ${cell.width}x${cell.height}`);
    const made = album.made?.findIndex((b) => b.equals(bytes)) ?? -1;
    if (made >= 0 && cell.centre) {
      const { rgb } = pictureFor(made);
      check(cell.centre.every((value, i) => Math.abs(value - rgb[i]) <= 16),
        `${where}: thumbnail of ${name} shows ${cell.centre}, not its picture's ${rgb}`);
    }
  }
  if (album.name === 'sample' && way.name === 'nginx') {
    await page.screenshot({ path: path.join(work, `thumbnails-${layout.size}.png`), fullPage: true });
  }

  // Clicked, each link opens its own file, and nothing runs.
  if (layout.click) {
    const names = await page.evaluate(() => [...document.links].map(
      (a) => a.querySelector('img')?.alt ?? a.textContent));
    const clicks = await clickEveryLink(page, `${base}DSC.htm`);
    check(clicks.targets.length === names.length,
      `${where}: ${clicks.targets.length} links clicked, ${names.length} on the page`);
    names.forEach((name, i) => {
      const bytes = files.get(name);
      if (!bytes) check(false, `${where}: a link to no file: ${JSON.stringify(name)}`);
      else reaches(clicks.targets[i] ?? null, bytes, null, `a click on ${JSON.stringify(name)}`);
    });
    check(clicks.dialogs.length === 0, `${where}: a click ran script: ${clicks.dialogs.join(', ')}`);
  }
  check(requests.refused.length === 0, `${where}: asked for ${requests.refused.join(', ')}`);
  await page.close();
}

fs.mkdirSync(work, { recursive: true });
await openEveryWay(work, process.env.THUMBNAILS_TEST_REMOVE ? albums.slice(0, 1) : albums, layouts, checkPage);
finish(`Every thumbnail of ${layouts.length} layouts loads at its box size, from disk and through nginx.`);
