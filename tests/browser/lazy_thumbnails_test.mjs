// Makes an album of 200 pictures with lumenfold-cli --thumbnails --size 4 and
// opens it in headless Chromium in a 1000x800 window, from disk and through a
// real nginx on loopback. Counts the thumbnails the browser asks for: as the
// page opens, no more than those of the rows within Chromium's reach of the
// window (what it fetches ahead of lazy images), and every one of them once
// the page has been scrolled to its end. Also checks the attributes behind
// that: the first row loads as the page does, every later one lazily.
//
// Usage: node lazy_thumbnails_test.mjs CLI SAMPLE_FOLDER WORK_FOLDER
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {
  checker, openEveryWay, refuseOtherOrigins, scrollThrough,
} from './browser_test_util.mjs';

const [cli, samples, workArg] = process.argv.slice(2);
if (!cli || !samples || !workArg) {
  console.error('usage: node lazy_thumbnails_test.mjs CLI SAMPLE_FOLDER WORK_FOLDER');
  process.exit(2);
}

const work = path.resolve(workArg);
const PICTURES = 200;
const VIEWPORT = { width: 1000, height: 800 };
// How far below the window Chromium starts fetching a lazy image: 1250 to
// 2500 pixels, by the connection it assumes. The largest, so that the bound
// holds whatever it assumes.
const CHROMIUM_REACH = 2500;
const COLUMNS = 4;  // Of --size 4.
const THUMBS = '/DSC_thumbs/';

const { check, finish } = checker();

// 200 pictures, copies of the sample JPEGs under names of their own.
function makeAlbum() {
  const folder = path.join(work, 'lazy');
  fs.rmSync(folder, { recursive: true, force: true });
  fs.mkdirSync(folder, { recursive: true });
  const sources = fs.readdirSync(samples).filter((name) => /\.jpe?g$/i.test(name)).sort();
  for (let i = 0; i < PICTURES; i += 1) {
    const name = `IMG_${String(i + 1).padStart(4, '0')}.jpg`;
    fs.copyFileSync(path.join(samples, sources[i % sources.length]), path.join(folder, name));
  }
  execFileSync(cli, [folder, '--thumbnails', '--size', '4', '--yes', '--quiet']);
  return folder;
}

// Where each thumbnail lies in the page and how it is to load: its top
// (from the top of the page), whether its row is the first one, and its
// loading attribute.
function readThumbnails(page) {
  return page.evaluate(() => {
    const firstRow = document.images[0]?.closest('tr');
    return [...document.images].map((img) => ({
      name: img.alt,
      top: img.getBoundingClientRect().top + window.scrollY,
      firstRow: img.closest('tr') === firstRow,
      loading: img.getAttribute('loading'),
      loaded: img.complete && img.naturalWidth > 0,
    }));
  });
}

async function checkPage(browser, folder, layout, way) {
  const where = way.name;
  const base = way.base(path.basename(folder));
  const page = await browser.newPage();
  await page.setViewportSize(VIEWPORT);
  const requests = await refuseOtherOrigins(page, way.origin);
  const asked = new Set();
  page.on('request', (request) => {
    const url = request.url();
    if (url.includes(THUMBS)) asked.add(url);
  });
  await page.goto(`${base}DSC.htm`, { waitUntil: 'networkidle' });

  const thumbnails = await readThumbnails(page);
  check(thumbnails.length === PICTURES, `${where}: ${thumbnails.length} thumbnails on the page`);
  const eager = thumbnails.filter((t) => t.firstRow);
  check(eager.length === COLUMNS, `${where}: ${eager.length} thumbnails in the first row`);
  for (const t of thumbnails) {
    const expected = t.firstRow ? null : 'lazy';
    check(t.loading === expected, `${where}: ${t.name} has loading=${t.loading}`);
  }

  // Those within the window or Chromium's reach below it, counted by where
  // the rows lie as drawn rather than by a height assumed here.
  const reach = VIEWPORT.height + CHROMIUM_REACH;
  const inReach = thumbnails.filter((t) => t.top < reach).length;
  const pageHeight = await page.evaluate(() => document.documentElement.scrollHeight);
  console.log(`${where}: ${asked.size} thumbnails fetched as the page opened; `
    + `${inReach} lie within ${reach} px of its top, which is ${pageHeight} px tall`);
  check(inReach < PICTURES, `${where}: the page is too short to tell lazy from eager loading`);
  check(asked.size <= inReach,
    `${where}: ${asked.size} thumbnails fetched as the page opened, more than the ${inReach} within reach`);
  check(thumbnails.filter((t) => t.firstRow).every((t) => t.loaded),
    `${where}: the first row's thumbnails did not load`);

  await scrollThrough(page);
  check(asked.size === PICTURES, `${where}: ${asked.size} thumbnails fetched after scrolling to the end`);
  const missing = (await readThumbnails(page)).filter((t) => !t.loaded).map((t) => t.name);
  check(missing.length === 0, `${where}: not loaded after scrolling: ${missing.join(', ')}`);
  check(requests.refused.length === 0, `${where}: asked for ${requests.refused.join(', ')}`);
  await page.close();
}

fs.mkdirSync(work, { recursive: true });
const folder = makeAlbum();
await openEveryWay(work, [folder], [null], checkPage);
finish(`Of ${PICTURES} thumbnails, only those near the window load as the page opens, `
  + 'and all once it is scrolled through.');
