// Makes albums with lumenfold-cli in each layout and opens every page in
// headless Chromium twice: from its folder (file://) and through a real nginx
// on loopback, which, as most servers do, names no charset. Checks what the
// browser draws, that every picture and link reaches its own file, also when
// the link is clicked, that no click runs script, and that no request leaves
// the album's origin.
//
// Albums: the sample pictures, and folders of hostile and non-ASCII names
// that the test makes itself: one all UTF-8 under a Japanese title, one that
// adds a Latin-1 name (read as UTF-8 still, the name shows a U+FFFD), and one
// whose names beyond ASCII are mostly Latin-1 (read as windows-1252).
//
// Usage: node album_test.mjs CLI SAMPLE_FOLDER WORK_FOLDER
// Screenshots land in WORK_FOLDER as album-<layout>.png. With
// ALBUM_TEST_REMOVE=NAME, that file is taken out of each sample folder after
// the page is written, which the checks must catch.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {
  checker, clickEveryLink, fetchDigests, openEveryWay, pathBytes, refuseOtherOrigins, sha256,
} from './browser_test_util.mjs';
import { LINK_ATTACKS, PICTURE, fillFolder, pictureFor } from './fixture_pictures.mjs';

const [cli, samples, workArg] = process.argv.slice(2);
if (!cli || !samples || !workArg) {
  console.error('usage: node album_test.mjs CLI SAMPLE_FOLDER WORK_FOLDER');
  process.exit(2);
}

const work = path.resolve(workArg);
// The links are clicked in the full-size table and in one grid: the other
// grids write the same links.
const layouts = [
  { size: 'full', box: null, colour: 'cyan', rgb: 'rgb(208, 255, 255)', click: true },
  { size: '2', box: [256, 192], colour: 'magenta', rgb: 'rgb(255, 208, 255)' },
  { size: '3', box: [160, 120], colour: 'green', rgb: 'rgb(208, 255, 208)' },
  { size: '4', box: [128, 96], colour: 'yellow', rgb: 'rgb(255, 255, 208)', click: true },
];
const SKIPPED = (name) => /\.(bak|BAK)$/.test(name) || name === 'DSC.htm';

// The hostile names, as bytes. Each picture is a GIF of its own size, so the
// size a browser draws tells which file it loaded.
const HOSTILE = [
  '花火.jpg', 'café crème.jpg', ' lead.jpg', 'lead.jpg', 'a:b.jpg', 'back\\slash.jpg',
  '\\\\evil.example\\x.jpg', 'what?.jpg', 'tab\there.jpg', 'line\nfeed.gif',
  'javascript:alert(1).jpg', 'http:evil.example.jpg', 'q"<b>\'.gif',
  'Ünïcödé ÆØÅ.JPEG', 'trail.jpg ', 'notes 日本.zip', 'ページ.htm', 'x:y?.txt',
  'javascript&#58;alert(2).zip', 'old.jpg.bak',
].map((name) => Buffer.from(name)).concat(LINK_ATTACKS);
const latin1 = (name) => Buffer.from(name, 'latin1');
const ASCII_HOSTILE = HOSTILE.filter((bytes) => bytes.every((byte) => byte < 0x80));

const albums = [
  { name: 'sample', title: '夏休みの写真', charset: 'UTF-8', fill: (folder) => fs.cpSync(samples, folder, { recursive: true }) },
  { name: 'hostile', title: '夏休み「花火」— 東京', charset: 'UTF-8', names: HOSTILE },
  { name: 'one-latin1', title: '夏休みの写真「花火」', charset: 'UTF-8', names: [...HOSTILE, latin1('latin1-\xE9.jpg')] },
  {
    name: 'mostly-latin1', title: 'Mixed names', charset: 'windows-1252',
    names: [...ASCII_HOSTILE, Buffer.from('花火.jpg'), latin1('latin1-\xE9.jpg'), latin1('\xC0 la plage.zip')],
  },
];
for (const album of albums) album.fill ??= (folder) => fillFolder(folder, album.names);

const { check, finish } = checker();

function makeAlbum(album, layout) {
  const folder = path.join(work, `${album.name}-${layout.size}`);
  fs.rmSync(folder, { recursive: true, force: true });
  fs.mkdirSync(folder, { recursive: true });
  album.fill(folder);
  execFileSync(cli, [folder, '--filter', 'all', '--size', layout.size, '--colour', layout.colour,
    '--title', album.title, '--upper-comment', 'Day one', '--lower-comment', 'Taken by me',
    '--always-rule', '--spacious', '--stamp-date', '--yes', '--quiet']);
  if (album.name === 'sample' && process.env.ALBUM_TEST_REMOVE) {
    fs.rmSync(path.join(folder, process.env.ALBUM_TEST_REMOVE));
  }
  return folder;
}

// windows-1252 as browsers read it (Node's TextDecoder reads Latin-1 instead).
const CP1252_HIGH = '€\x81‚ƒ„…†‡ˆ‰Š‹Œ\x8DŽ\x8F\x90‘’“”•–—˜™š›œ\x9DžŸ';
const windows1252 = {
  decode: (bytes) => [...bytes].map((b) => (b >= 0x80 && b < 0xA0 ? CP1252_HIGH[b - 0x80]
    : String.fromCharCode(b))).join(''),
};

// Every entry of the folder as the page shows it: the text a browser makes of
// its bytes in the character set it read the page in.
function entriesOf(folder, charset) {
  const decoder = charset === 'windows-1252' ? windows1252 : new TextDecoder(charset);
  const entries = new Map();
  for (const bytes of fs.readdirSync(folder, { encoding: 'buffer' })) {
    const shown = decoder.decode(bytes);
    if (shown.startsWith('.') || SKIPPED(shown)) continue;
    const file = Buffer.concat([Buffer.from(`${folder}/`), bytes]);
    entries.set(shown, { bytes, file, exists: fs.existsSync(file) });
  }
  return entries;
}

async function checkPage(browser, album, layout, way) {
  const folder = makeAlbum(album, layout);
  const where = `${album.name} layout ${layout.size} (${way.name})`;
  const base = way.base(path.basename(folder));
  const page = await browser.newPage();
  const requests = await refuseOtherOrigins(page, way.origin);
  const response = await page.goto(`${base}DSC.htm`, { waitUntil: 'load' });
  if (way.name === 'nginx') {
    const type = response.headers()['content-type'];
    check(type === 'text/html', `${where}: served as "${type}", not plain text/html`);
  }
  const seen = await page.evaluate(() => ({
    charset: document.characterSet,
    title: document.title,
    background: getComputedStyle(document.body).backgroundColor,
    images: [...document.images].map((img) => ({
      src: img.src, alt: img.alt, complete: img.complete, naturalWidth: img.naturalWidth,
      naturalHeight: img.naturalHeight, width: img.getBoundingClientRect().width,
      height: img.getBoundingClientRect().height, linked: img.closest('a') !== null,
      fetched: null,
    })),
    links: [...document.links].map((a) => ({
      href: a.href, name: a.querySelector('img')?.alt ?? a.textContent, fetched: null,
    })),
    text: document.body.textContent,
  }));
  // Pages from disk cannot fetch; over nginx, every address brings its bytes.
  if (way.name === 'nginx') {
    const fetchedItems = [...seen.images, ...seen.links];
    const digests = await fetchDigests(page, fetchedItems.map((item) => item.src ?? item.href));
    fetchedItems.forEach((item, i) => { item.fetched = digests[i]; });
  }

  check(seen.charset === album.charset, `${where}: read as ${seen.charset}`);
  if (process.env.ALBUM_TEST_VERBOSE) console.log(`${where}: read as ${seen.charset}, ${requests.routed} requests`);
  check(seen.title === album.title, `${where}: title is "${seen.title}"`);
  check(seen.background === layout.rgb, `${where}: background is ${seen.background}`);
  const entries = entriesOf(folder, seen.charset);
  const pictures = [...entries.keys()].filter((n) => PICTURE.test(n));
  check(seen.images.length === pictures.length,
    `${where}: ${seen.images.length} pictures drawn, ${pictures.length} in the folder`);

  // Reaches the very file named `name`: by the path it stands for and, where
  // it can be fetched, by the bytes it brings.
  const reachesOwnFile = (url, name, fetched, what) => {
    if (url === null || !url.startsWith(base)) {
      check(false, `${where}: ${what} ${JSON.stringify(name)} goes to ${url}`);
      return;
    }
    const entry = entries.get(name);
    if (!entry) return;
    const expected = way.name === 'file' ? entry.file
      : Buffer.concat([pathBytes(base), entry.bytes]);
    check(pathBytes(url).equals(expected), `${where}: ${what} ${JSON.stringify(name)} goes to ${url}`);
    if (fetched) {
      check(fetched.status === 200 && fetched.hash === sha256(fs.readFileSync(entry.file)),
        `${where}: ${what} ${JSON.stringify(name)} fetched other bytes (${fetched.status})`);
    }
  };

  for (const img of seen.images) {
    const name = img.alt;
    check(entries.has(name), `${where}: a picture of no file: ${JSON.stringify(name)}`);
    reachesOwnFile(img.src, name, img.fetched, 'picture');
    check(img.complete && img.naturalWidth > 0, `${where}: ${name} did not load`);
    if (album.names) {
      const i = album.names.findIndex((b) => b.equals(entries.get(name)?.bytes ?? Buffer.alloc(0)));
      const { width, height } = pictureFor(i);
      check(img.naturalWidth === width && img.naturalHeight === height,
        `${where}: ${JSON.stringify(name)} shows another file's picture`);
    }
    if (layout.box) {
      check(img.width === layout.box[0] && img.height === layout.box[1],
        `${where}: ${name} drawn ${img.width}x${img.height}, not ${layout.box.join('x')}`);
      check(img.linked, `${where}: thumbnail ${name} is not linked`);
    } else {
      check(img.width === img.naturalWidth && img.height === img.naturalHeight,
        `${where}: ${name} drawn ${img.width}x${img.height}, not its own size`);
    }
  }
  const linked = new Set();
  for (const link of seen.links) {
    linked.add(link.name);
    reachesOwnFile(link.href, link.name, link.fetched, 'link');
  }
  for (const name of entries.keys()) {
    if (!PICTURE.test(name)) check(linked.has(name), `${where}: no link to ${JSON.stringify(name)}`);
  }
  for (const name of ['route.txt.bak', 'old.jpg.bak', 'DSC.htm']) {
    check(!seen.text.includes(name), `${where}: shows ${name}`);
  }
  if (album.name === 'sample' && way.name === 'file') {
    await page.screenshot({ path: path.join(work, `album-${layout.size}.png`), fullPage: true });
  }

  // Clicked, each link opens its own file, and nothing runs.
  if (layout.click) {
    const clicks = await clickEveryLink(page, `${base}DSC.htm`);
    check(clicks.targets.length === seen.links.length,
      `${where}: ${clicks.targets.length} links clicked, ${seen.links.length} on the page`);
    seen.links.forEach((link, i) => reachesOwnFile(clicks.targets[i] ?? null, link.name, null, 'click on'));
    check(clicks.dialogs.length === 0, `${where}: a click ran script: ${clicks.dialogs.join(', ')}`);
  }
  check(requests.refused.length === 0, `${where}: asked for ${requests.refused.join(', ')}`);
  await page.close();
}

fs.mkdirSync(work, { recursive: true });
await openEveryWay(work, process.env.ALBUM_TEST_REMOVE ? albums.slice(0, 1) : albums, layouts, checkPage);
finish(`All albums drawn as promised, from disk and through nginx, in ${layouts.length} layouts.`);
