// What a phone fetches of an album, for photo_album_vs_vipsthumbnail.py:
// opens each address given (http, on loopback) in headless Chromium as a
// phone of 390x844 CSS pixels at scale 3, waits until the network is idle
// without scrolling, and prints the bytes of every response body and which
// files they were; then Lighthouse's mobile performance score of each.
// Chromium also fetches the lazy images within its loading distance below
// the screen, and a view page fetches the next picture once it has loaded,
// so these are more than the bytes of what is on the screen.
// Uses the browser tests' packages (npm ci in tests/browser).
//
// Usage: node bench/album_phone_fetch.mjs URL...
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const browserTests = path.join(here, '..', 'tests', 'browser');
const require = createRequire(path.join(browserTests, 'package.json'));
const { chromium } = require('playwright-core');

const urls = process.argv.slice(2);

async function fetched(context, url) {
  const page = await context.newPage();
  const bodies = [];
  page.on('requestfinished', async (request) => {
    const sizes = await request.sizes();
    bodies.push({ url: request.url(), bytes: sizes.responseBodySize });
  });
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForLoadState('networkidle');
  await page.close();
  return bodies;
}

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'lumenfold-phone-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  headless: true,
  viewport: { width: 390, height: 844 },
  deviceScaleFactor: 3,
  isMobile: true,
  hasTouch: true,
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--disable-quic'],
});
try {
  for (const url of urls) {
    const bodies = await fetched(context, url);
    const total = bodies.reduce((sum, b) => sum + b.bytes, 0);
    const kinds = {};
    for (const b of bodies) {
      const kind = b.url.replace(/^.*?(\.1x\.jpg|\.\d+\.jpg|\.html?|\.jpg)$/, '$1');
      kinds[kind] = (kinds[kind] ?? 0) + 1;
    }
    const what = Object.entries(kinds).map(([k, n]) => `${n} *${k}`).join(', ');
    console.log(`in Chromium, 390x844 @3  ${(total / 1000).toFixed(1)} kB in ${bodies.length} files `
      + `(${what}): ${new URL(url).pathname}`);
  }
} finally {
  await context.close();
  fs.rmSync(profile, { recursive: true, force: true });
}

let audits;
try {
  audits = await import(pathToFileURL(path.join(browserTests, 'audits.mjs')).href);
} catch (error) {
  console.log(`Lighthouse                skipped (${error.message.split('\n')[0]})`);
  process.exit(0);
}
for (const url of urls) {
  const scores = await audits.lighthouseScores(url, { formFactor: 'mobile' });
  const why = scores.failed.performance.map((a) => `${a.id}${a.displayValue ? ` ${a.displayValue}` : ''}`);
  console.log(`Lighthouse performance    ${scores.performance} (goal: 100)${why.length ? `, short on: ${why.join(', ')}` : ''}`
    + `: ${new URL(url).pathname}`);
}
