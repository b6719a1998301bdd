// Makes albums with lumenfold-cli in each layout and opens every page in
// headless Chromium twice: from its folder (file://) and through a real nginx
// on loopback, which, as most servers do, names no charset. Checks what the
// browser draws, that every picture and link reaches its own file, and that
// no request leaves the album's origin.
//
// Albums: the sample pictures, and folders of hostile and non-ASCII names
// that the test makes itself (one all UTF-8 under a Japanese title, one that
// adds a name that is not UTF-8).
//
// Usage: node album_test.mjs CLI SAMPLE_FOLDER WORK_FOLDER
// Screenshots land in WORK_FOLDER as album-<layout>.png. With
// ALBUM_TEST_REMOVE=NAME, that file is taken out of each sample folder after
// the page is written, which the checks must catch.
import { execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';
import { startNginx } from './nginx.mjs';

const [cli, samples, workArg] = process.argv.slice(2);
if (!cli || !samples || !workArg) {
  console.error('usage: node album_test.mjs CLI SAMPLE_FOLDER WORK_FOLDER');
  process.exit(2);
}

const work = path.resolve(workArg);
const layouts = [
  { size: 'full', box: null, colour: 'cyan', rgb: 'rgb(208, 255, 255)' },
  { size: '2', box: [256, 192], colour: 'magenta', rgb: 'rgb(255, 208, 255)' },
  { size: '3', box: [160, 120], colour: 'green', rgb: 'rgb(208, 255, 208)' },
  { size: '4', box: [128, 96], colour: 'yellow', rgb: 'rgb(255, 255, 208)' },
];
const PICTURE = /\.(jpe?g|JPE?G|gif|GIF)$/;
// Kept as they are although no link can reach them: only they must not leave.
const UNREACHABLE = /#|%[0-9A-Fa-f]{2}/;
const SKIPPED = (name) => /\.(bak|BAK)$/.test(name) || name === 'DSC.htm';

// The hostile names, as bytes. Each picture is a GIF of its own size, so the
// size a browser draws tells which file it loaded.
const HOSTILE = [
  '花火.jpg', 'café crème.jpg', ' lead.jpg', 'lead.jpg', 'a:b.jpg', 'back\\slash.jpg',
  '\\\\evil.example\\x.jpg', 'what?.jpg', 'tab\there.jpg', 'line\nfeed.gif',
  'javascript:alert(1).jpg', 'http:evil.example.jpg', 'q"<b>\'.gif',
  'Ünïcödé ÆØÅ.JPEG', '#hash.jpg', '100%41.jpg', 'trail.jpg ', 'notes 日本.zip', 'ページ.htm',
  'x:y?.txt', 'old.jpg.bak',
].map((name) => Buffer.from(name));
const NOT_UTF8 = Buffer.from('latin1-\xE9.jpg', 'latin1');

const albums = [
  { name: 'sample', title: '夏休みの写真', utf8: true, fill: (folder) => fs.cpSync(samples, folder, { recursive: true }) },
  { name: 'hostile', title: '夏休み「花火」— 東京', utf8: true, fill: (folder) => fillHostile(folder, HOSTILE) },
  { name: 'not-utf8', title: 'Mixed names', utf8: false, fill: (folder) => fillHostile(folder, [...HOSTILE, NOT_UTF8]) },
];

let failures = 0;
function check(holds, what) {
  if (!holds) {
    failures += 1;
    console.error(`FAIL ${what}`);
  }
}

// A GIF of width x height in one colour, without compression: each pixel is
// a clear code followed by colour 0, so the code width stays at 3 bits.
function gif(width, height, rgb) {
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

function fillHostile(folder, names) {
  names.forEach((name, i) => {
    const file = Buffer.concat([Buffer.from(`${folder}/`), name]);
    const text = name.toString('latin1');
    if (PICTURE.test(text)) {
      fs.writeFileSync(file, gif(20 + 3 * i, 15 + 2 * i, [40 * (i % 6), 255 - 11 * i, 90]));
    } else {
      fs.writeFileSync(file, `<HTML><BODY>file ${i}</BODY></HTML>\n`);
    }
  });
}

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

// The bytes a URL's path stands for.
function pathBytes(url) {
  const { pathname } = new URL(url);
  const bytes = [];
  for (let i = 0; i < pathname.length; i += 1) {
    if (pathname[i] === '%' && /^[0-9A-Fa-f]{2}$/.test(pathname.slice(i + 1, i + 3))) {
      bytes.push(parseInt(pathname.slice(i + 1, i + 3), 16));
      i += 2;
    } else {
      bytes.push(...Buffer.from(pathname[i]));
    }
  }
  return Buffer.from(bytes);
}

const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');

async function checkPage(context, album, layout, way) {
  const folder = makeAlbum(album, layout);
  const where = `${album.name} layout ${layout.size} (${way.name})`;
  const base = way.base(path.basename(folder));
  const refused = [];
  let routed = 0;
  const page = await context.newPage();
  await page.route('**/*', (route) => {
    const url = route.request().url();
    routed += 1;
    if (url.startsWith(way.origin)) return route.continue();
    refused.push(url);
    return route.abort();
  });
  const response = await page.goto(`${base}DSC.htm`, { waitUntil: 'load' });
  if (way.name === 'nginx') {
    const type = response.headers()['content-type'];
    check(type === 'text/html', `${where}: served as "${type}", not plain text/html`);
  }
  const seen = await page.evaluate(async (fetchable) => {
    const digest = async (url) => {
      if (!fetchable) return null;
      try {
        const reply = await fetch(url);
        const hash = await crypto.subtle.digest('SHA-256', await reply.arrayBuffer());
        return { status: reply.status, hash: [...new Uint8Array(hash)].map((b) => b.toString(16).padStart(2, '0')).join('') };
      } catch (error) {
        return { status: String(error), hash: null };
      }
    };
    const images = [...document.images];
    const links = [...document.links];
    return {
      charset: document.characterSet,
      title: document.title,
      background: getComputedStyle(document.body).backgroundColor,
      images: await Promise.all(images.map(async (img) => ({
        src: img.src, alt: img.alt, complete: img.complete, naturalWidth: img.naturalWidth,
        naturalHeight: img.naturalHeight, width: img.getBoundingClientRect().width,
        height: img.getBoundingClientRect().height, linked: img.closest('a') !== null,
        fetched: await digest(img.src),
      }))),
      links: await Promise.all(links.map(async (a) => ({
        href: a.href, name: a.querySelector('img')?.alt ?? a.textContent,
        fetched: await digest(a.href),
      }))),
      text: document.body.textContent,
    };
  }, way.name === 'nginx');

  if (album.utf8) check(seen.charset === 'UTF-8', `${where}: read as ${seen.charset}`);
  if (process.env.ALBUM_TEST_VERBOSE) console.log(`${where}: read as ${seen.charset}, ${routed} requests`);
  check(seen.title === album.title, `${where}: title is "${seen.title}"`);
  check(seen.background === layout.rgb, `${where}: background is ${seen.background}`);
  const entries = entriesOf(folder, seen.charset);
  const pictures = [...entries.keys()].filter((n) => PICTURE.test(n));
  check(seen.images.length === pictures.length,
    `${where}: ${seen.images.length} pictures drawn, ${pictures.length} in the folder`);

  // Reaches the very file named `name`: by the path it stands for and, where
  // it can be fetched, by the bytes it brings.
  const reachesOwnFile = (url, name, fetched, what) => {
    check(url.startsWith(base), `${where}: ${what} ${JSON.stringify(name)} goes to ${url}`);
    const entry = entries.get(name);
    if (!entry || UNREACHABLE.test(name)) return;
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
    if (UNREACHABLE.test(name)) continue;
    check(img.complete && img.naturalWidth > 0, `${where}: ${name} did not load`);
    if (album.name !== 'sample') {
      const i = HOSTILE.concat(NOT_UTF8).findIndex((b) => b.equals(entries.get(name)?.bytes ?? Buffer.alloc(0)));
      check(img.naturalWidth === 20 + 3 * i && img.naturalHeight === 15 + 2 * i,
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
  check(refused.length === 0, `${where}: asked for ${refused.join(', ')}`);
  if (album.name === 'sample' && way.name === 'file') {
    await page.screenshot({ path: path.join(work, `album-${layout.size}.png`), fullPage: true });
  }
  await page.close();
}

fs.mkdirSync(work, { recursive: true });
const nginx = await startNginx(work);
const ways = [
  { name: 'file', origin: 'file://', base: (dir) => pathToFileURL(path.join(work, dir)).href + '/' },
  { name: 'nginx', origin: `${nginx.origin}/`, base: (dir) => `${nginx.origin}/${encodeURIComponent(dir)}/` },
];
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'lumenfold-chromium-'));
// A new, empty profile (--user-data-dir), and nothing that talks to the network.
const context = await chromium.launchPersistentContext(profile, {
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  headless: true,
  viewport: { width: 1000, height: 800 },
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--disable-quic'],
});
try {
  const shown = process.env.ALBUM_TEST_REMOVE ? albums.slice(0, 1) : albums;
  for (const album of shown) {
    for (const way of ways) {
      for (const layout of layouts) await checkPage(context, album, layout, way);
    }
  }
} finally {
  await context.close();
  await nginx.stop();
  fs.rmSync(profile, { recursive: true, force: true });
}
if (failures > 0) {
  console.error(`${failures} check(s) failed`);
  process.exit(1);
}
console.log(`All albums drawn as promised, from disk and through nginx, in ${layouts.length} layouts.`);
