// Makes the sample album with lumenfold-cli --thumbnails in each thumbnail
// layout, opens it in headless Chromium and checks that every picture cell
// shows its thumbnail file (twice the box, drawn in the box) and still links
// to the picture itself.
//
// Usage: node thumbnails_test.mjs CLI SAMPLE_FOLDER WORK_FOLDER
// With THUMBNAILS_TEST_REMOVE=NAME, that thumbnail is taken out of each
// thumbnail folder after the page is written, which the checks must catch.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { checker, withChromium } from './browser_test_util.mjs';

const [cli, samples, work] = process.argv.slice(2);
if (!cli || !samples || !work) {
  console.error('usage: node thumbnails_test.mjs CLI SAMPLE_FOLDER WORK_FOLDER');
  process.exit(2);
}

const layouts = [
  { size: '2', box: [256, 192] },
  { size: '3', box: [160, 120] },
  { size: '4', box: [128, 96] },
];

const { check, failures } = checker();

function makeAlbum(layout) {
  const folder = path.join(work, `thumbnails-${layout.size}`);
  fs.rmSync(folder, { recursive: true, force: true });
  fs.cpSync(samples, folder, { recursive: true });
  execFileSync(cli, [folder, '--thumbnails', '--size', layout.size, '--yes', '--quiet']);
  const removed = process.env.THUMBNAILS_TEST_REMOVE;
  if (removed) fs.rmSync(path.join(folder, 'DSC_thumbs', removed));
  return folder;
}

async function checkPage(browser, layout) {
  const folder = makeAlbum(layout);
  const page = await browser.newPage();
  await page.goto(pathToFileURL(path.join(folder, 'DSC.htm')).href, { waitUntil: 'load' });
  const images = await page.evaluate(() => [...document.images].map((img) => ({
    src: img.src, href: img.closest('a')?.href ?? '', complete: img.complete,
    naturalWidth: img.naturalWidth, naturalHeight: img.naturalHeight,
    width: img.getBoundingClientRect().width, height: img.getBoundingClientRect().height,
  })));
  const where = `layout ${layout.size}`;
  const pictures = fs.readdirSync(folder).filter((n) => /\.(jpe?g|JPE?G|gif|GIF)$/.test(n));
  check(images.length === pictures.length,
    `${where}: ${images.length} thumbnails drawn, ${pictures.length} pictures in the folder`);
  const thumbs = path.join(folder, 'DSC_thumbs');
  for (const img of images) {
    const file = fileURLToPath(img.src);
    const picture = fileURLToPath(img.href);
    const name = path.basename(picture);
    check(path.dirname(file) === thumbs, `${where}: ${name} shows ${file}, not a thumbnail`);
    check(path.dirname(picture) === folder, `${where}: ${name}'s link leads to ${picture}`);
    check(img.complete && img.naturalWidth > 0, `${where}: thumbnail of ${name} did not load`);
    if (img.naturalWidth === 0) continue;
    check(img.naturalWidth === 2 * layout.box[0] && img.naturalHeight === 2 * layout.box[1],
      `${where}: thumbnail of ${name} is ${img.naturalWidth}x${img.naturalHeight}`);
    check(img.width === layout.box[0] && img.height === layout.box[1],
      `${where}: thumbnail of ${name} drawn ${img.width}x${img.height}`);
  }
  await page.screenshot({ path: path.join(work, `thumbnails-${layout.size}.png`), fullPage: true });
  await page.close();
}

await withChromium(async (browser) => {
  for (const layout of layouts) await checkPage(browser, layout);
});
if (failures() > 0) {
  console.error(`${failures()} check(s) failed`);
  process.exit(1);
}
console.log(`Every thumbnail of ${layouts.length} layouts loads at its box size.`);
