// The albums of lumenfold-cli --photos --recursive as a reader moves through
// them on a phone, by touch, from disk (file://) and through a real nginx on
// loopback: a tree three levels deep, a folder of folders, and folder names
// that a link must carry unchanged (a fragment, a per cent sign, a
// character reference, blanks, Japanese).
//
// Every subalbum's cell opens its folder's page and shows a cover that
// loaded; every link of the way up (the breadcrumb) opens the page of that
// folder; no page scrolls sideways; nothing is fetched from another host.
// Lighthouse, axe-core and the Nu HTML Checker judge a subalbum's page.
//
// Usage: node album_tree_test.mjs CLI WORK_FOLDER
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {
  axeViolations, formatNuMessage, formatScores, formatViolation, lighthouseScores, nuCheckerErrors,
} from './audits.mjs';
import {
  checker, pathBytes, refuseOtherOrigins, waysToOpen, withBrowser,
} from './browser_test_util.mjs';
import { gif, pictureFor } from './fixture_pictures.mjs';
import { startNginx } from './nginx.mjs';

const [cli, workArg] = process.argv.slice(2);
if (!cli || !workArg) {
  console.error('usage: node album_tree_test.mjs CLI WORK_FOLDER');
  process.exit(2);
}
const work = path.resolve(workArg);
const TOP = 'tree';
const { check, finish } = checker();

// Folder (relative to the top, '' for the top) to the pictures it holds.
const FOLDERS = {
  '': ['a.gif'],
  2024: ['b.gif', 'c.gif'],
  '2024/#1 trip': ['d.gif'],
  '2024/#1 trip/day 2': ['e.gif', 'f.gif'],
  '50%': ['g.gif'],
  'a&copy': ['h.gif'],
  日本: ['i.gif'],
  'only folders': [],
  'only folders/deep': ['j.gif'],
};

function makeTree() {
  const top = path.join(work, TOP);
  fs.rmSync(top, { recursive: true, force: true });
  let i = 0;
  for (const [folder, pictures] of Object.entries(FOLDERS)) {
    fs.mkdirSync(path.join(top, folder), { recursive: true });
    for (const name of pictures) {
      const { width, height, rgb } = pictureFor(i += 1);
      fs.writeFileSync(path.join(top, folder, name), gif(width * 4, height * 4, rgb));
    }
  }
  execFileSync(cli, ['--photos', '--recursive', '-y', '-q', top], { stdio: ['ignore', 'inherit', 'inherit'] });
  return top;
}

// The bytes of the path by which `way` reaches the page of `folder`.
function pageBytes(way, folder) {
  const file = path.join(TOP, folder, 'DSC.htm');
  return Buffer.from(way.name === 'file' ? path.join(work, file) : `/${file}`);
}

// The albums' order of their subfolders for these names: numbers by their
// value ("50%" before "2024"), the rest byte by byte.
const natural = (a, b) => {
  const [x, y] = [parseInt(a, 10), parseInt(b, 10)];
  if (!Number.isNaN(x) && !Number.isNaN(y) && x !== y) return x - y;
  return Buffer.compare(Buffer.from(a), Buffer.from(b));
};

const parentOf = (folder) => (folder.includes('/') ? folder.slice(0, folder.lastIndexOf('/')) : '');
const childrenOf = (folder) => Object.keys(FOLDERS)
  .filter((f) => f !== '' && parentOf(f) === folder)
  .sort(natural);

function readPage(page) {
  return page.evaluate(() => {
    const root = document.documentElement;
    return {
      overflow: root.scrollWidth > window.innerWidth,
      cells: [...document.querySelectorAll('.album li.sub')].map((li) => {
        const img = li.querySelector('img');
        return {
          name: li.querySelector('b')?.textContent,
          cover: img ? img.complete && img.naturalWidth > 0 : null,
        };
      }),
      crumbs: [...document.querySelectorAll('nav.crumbs a')].map((a) => a.textContent),
    };
  });
}

// Opens every album from the top by tapping its cell, and goes back up by
// each link of its breadcrumb.
async function checkWay(browser, way) {
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  });
  const requests = await refuseOtherOrigins(context, way.origin);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  // Taps what `locator` finds, as a finger does, and waits for the page it opens.
  const follow = async (locator) => {
    await Promise.all([page.waitForEvent('framenavigated'), locator.tap()]);
    await page.waitForLoadState('load');
  };
  const visit = async (folder, url) => {
    const where = `${way.name}: album "${folder}"`;
    await page.goto(url, { waitUntil: 'load' });
    check(pathBytes(page.url()).equals(pageBytes(way, folder)), `${where}: opened ${page.url()}`);
    const shown = await readPage(page);
    check(!shown.overflow, `${where}: scrolls sideways on a phone`);
    const children = childrenOf(folder);
    check(JSON.stringify(shown.cells.map((c) => c.name)) === JSON.stringify(children.map((c) => c.split('/').pop())),
      `${where}: shows subalbums ${JSON.stringify(shown.cells.map((c) => c.name))}`);
    check(shown.cells.every((c) => c.cover === true), `${where}: a cover did not load`);
    const depth = folder === '' ? 0 : folder.split('/').length;
    check(shown.crumbs.length === depth, `${where}: ${shown.crumbs.length} links up, not ${depth}`);
    // Each link up opens the folder that many levels up.
    for (let up = 0; up < depth; up += 1) {
      let above = folder;
      for (let i = up; i < depth; i += 1) above = parentOf(above);
      await follow(page.locator('nav.crumbs a').nth(up));
      check(pathBytes(page.url()).equals(pageBytes(way, above)),
        `${where}: link up ${up + 1} opened ${page.url()}, not the album "${above}"`);
      await page.goto(url, { waitUntil: 'load' });
    }
    for (const [i, child] of children.entries()) {
      await page.goto(url, { waitUntil: 'load' });
      await follow(page.locator('.album li.sub a').nth(i));
      check(pathBytes(page.url()).equals(pageBytes(way, child)),
        `${where}: the cell of "${child}" opened ${page.url()}`);
      await visit(child, page.url());
    }
  };
  await visit('', `${way.base(TOP)}DSC.htm`);
  check(requests.refused.length === 0, `${way.name}: asked another host for ${requests.refused.join(', ')}`);
  check(errors.length === 0, `${way.name}: ${errors.join('; ')}`);
  await context.close();
}

async function audit(browser, nginx) {
  const url = `${nginx.origin}/${TOP}/2024/${encodeURIComponent('#1 trip')}/DSC.htm`;
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  await page.goto(url, { waitUntil: 'load' });
  const violations = await axeViolations(page);
  check(violations.length === 0, `axe-core on ${url}:\n  ${violations.map(formatViolation).join('\n  ')}`);
  await context.close();
  const scores = await lighthouseScores(url, { formFactor: 'mobile' });
  console.log(`Lighthouse (mobile) on ${url}: performance ${scores.performance}`);
  const short = ['accessibility', 'best-practices', 'seo'].filter((id) => scores[id] !== 100);
  check(short.length === 0, `Lighthouse on ${url}: ${short.join(', ')} below 100:\n${formatScores(scores)}`);
  const errors = nuCheckerErrors([path.join(work, TOP, '2024', '#1 trip', 'DSC.htm'),
    path.join(work, TOP, 'DSC.htm')]);
  check(errors.length === 0, `Nu HTML Checker:\n  ${errors.map(formatNuMessage).join('\n  ')}`);
}

fs.mkdirSync(work, { recursive: true });
makeTree();
const nginx = await startNginx(work);
try {
  await withBrowser(async (browser) => {
    for (const way of waysToOpen(work, nginx)) await checkWay(browser, way);
    await audit(browser, nginx);
  });
} finally {
  await nginx.stop();
}
finish('the albums of the tree open each other both ways, from disk and through nginx');
