// What the browser tests share: headless Chromium with a new, empty profile
// (--user-data-dir) and nothing that talks to the network; checks that
// report every failure rather than stop at the first; the two ways an album
// is opened (from disk and through nginx), with every request outside the
// album's origin refused; scrolling through a page until its lazy images
// have loaded; the means to tell which file an address reaches and which
// bytes it brings; and clicks on every link, as a user makes them.
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';
import { startNginx } from './nginx.mjs';

const LAUNCH = {
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  headless: true,
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--disable-quic'],
};

// Runs `use(browser)` with a fresh browser, and closes it and removes its
// profile however `use` ends.
export async function withChromium(use) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'lumenfold-chromium-'));
  const browser = await chromium.launchPersistentContext(profile, {
    ...LAUNCH, viewport: { width: 1000, height: 800 },
  });
  try {
    await use(browser);
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// Runs `use(browser)` with a fresh browser in which the test opens contexts
// of its own (a phone's, one without JavaScript), each with an empty
// profile; closes it however `use` ends.
export async function withBrowser(use) {
  const browser = await chromium.launch(LAUNCH);
  try {
    await use(browser);
  } finally {
    await browser.close();
  }
}

// check(holds, what) prints "FAIL what" unless `holds`; finish(passed) ends
// the test: it prints `passed`, or fails with the count of failed checks.
export function checker() {
  let failures = 0;
  return {
    check(holds, what) {
      if (!holds) {
        failures += 1;
        console.error(`FAIL ${what}`);
      }
    },
    finish(passed) {
      if (failures > 0) {
        console.error(`${failures} check(s) failed`);
        process.exit(1);
      }
      console.log(passed);
    },
  };
}

// The ways to open a folder under `root`: from disk, and through `nginx`
// serving `root`. base(dir) is the address of that folder, ending in '/'.
export function waysToOpen(root, nginx) {
  return [
    { name: 'file', origin: 'file://', base: (dir) => pathToFileURL(path.join(root, dir)).href + '/' },
    { name: 'nginx', origin: `${nginx.origin}/`, base: (dir) => `${nginx.origin}/${encodeURIComponent(dir)}/` },
  ];
}

// Serves `root` with nginx and runs checkPage(browser, album, layout, way)
// for every album, both ways of opening it and every layout, in one browser.
export async function openEveryWay(root, albums, layouts, checkPage) {
  const nginx = await startNginx(root);
  try {
    const ways = waysToOpen(root, nginx);
    await withChromium(async (browser) => {
      for (const album of albums) {
        for (const way of ways) {
          for (const layout of layouts) await checkPage(browser, album, layout, way);
        }
      }
    });
  } finally {
    await nginx.stop();
  }
}

// Lets `page` ask for what lies under `origin` only and refuses the rest.
// The answer lists what was refused and counts what was asked for.
export async function refuseOtherOrigins(page, origin) {
  const requests = { refused: [], routed: 0 };
  await page.route('**/*', (route) => {
    const url = route.request().url();
    requests.routed += 1;
    if (url.startsWith(origin)) return route.continue();
    requests.refused.push(url);
    return route.abort();
  });
  return requests;
}

// Scrolls `page` down a window at a time to its end, so that the browser
// fetches every lazy image as it would for a reader, and waits until every
// image has loaded or failed. Jumping to the end would skip those in between.
export async function scrollThrough(page) {
  for (;;) {
    const atEnd = await page.evaluate(() => {
      window.scrollBy(0, window.innerHeight);
      return window.scrollY + window.innerHeight >= document.documentElement.scrollHeight - 1;
    });
    await page.waitForTimeout(100);
    if (atEnd) break;
  }
  await page.waitForLoadState('networkidle');
  await page.waitForFunction(() => [...document.images].every((img) => img.complete));
}

// Fetches each of `urls` from within `page`, as the page itself would, and
// gives each one's status and the SHA-256 of the bytes it brought.
export function fetchDigests(page, urls) {
  return page.evaluate((all) => Promise.all(all.map(async (url) => {
    try {
      const reply = await fetch(url);
      const hash = await crypto.subtle.digest('SHA-256', await reply.arrayBuffer());
      return { status: reply.status, hash: [...new Uint8Array(hash)].map((b) => b.toString(16).padStart(2, '0')).join('') };
    } catch (error) {
      return { status: String(error), hash: null };
    }
  })), urls);
}

// Where clicking `link` takes the browser: the address it opens, or
// downloads, or null when nothing leaves the page within `ms` (as when a
// javascript: address runs in it instead).
async function clickAndSee(page, link, ms = 3000) {
  const main = page.mainFrame();
  const before = page.url();
  let settle;
  const went = new Promise((resolve) => { settle = resolve; });
  const onRequest = (request) => {
    if (request.isNavigationRequest() && request.frame() === main) settle(request.url());
  };
  const onNavigated = (frame) => { if (frame === main && frame.url() !== before) settle(frame.url()); };
  const onDownload = (download) => {
    settle(download.url());
    download.cancel().catch(() => {});
  };
  page.on('request', onRequest);
  page.on('framenavigated', onNavigated);
  page.on('download', onDownload);
  const timer = setTimeout(() => settle(null), ms);
  try {
    await link.click();
    return await went;
  } finally {
    clearTimeout(timer);
    page.off('request', onRequest);
    page.off('framenavigated', onNavigated);
    page.off('download', onDownload);
  }
}

// Clicks every link of `page`, which shows `url`, one after the other, and
// opens `url` again after each click that left it. Gives where each click
// went (in document order, as document.links) and the message of every
// dialog that script opened meanwhile.
export async function clickEveryLink(page, url) {
  const dialogs = [];
  const onDialog = (dialog) => {
    dialogs.push(dialog.message());
    dialog.dismiss().catch(() => {});
  };
  page.on('dialog', onDialog);
  const targets = [];
  const count = await page.locator('a[href]').count();
  for (let i = 0; i < count; i += 1) {
    targets.push(await clickAndSee(page, page.locator('a[href]').nth(i)));
    if (page.url() !== url || targets[i] !== null) await page.goto(url, { waitUntil: 'load' });
  }
  page.off('dialog', onDialog);
  return { targets, dialogs };
}

export const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');

// The bytes a URL's path stands for.
export function pathBytes(url) {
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
