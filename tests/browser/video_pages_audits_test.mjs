// The markup of a photo album's videos, audited before any clip is made: the
// album page and the view pages that video_pages writes as the renditions
// leave them (a video that plays as it is, one that plays from its web copy,
// one that cannot be read, and a picture), opened from disk on a phone. They
// must give axe-core no violation and the Nu HTML Checker no error, and
// scroll sideways nowhere.
//
// Usage: node video_pages_audits_test.mjs VIDEO_PAGES POSTER WORK_FOLDER
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { axeViolations, formatNuMessage, formatViolation, nuCheckerErrors } from './audits.mjs';
import { checker, withBrowser } from './browser_test_util.mjs';

const [writer, poster, workArg] = process.argv.slice(2);
if (!writer || !poster || !workArg) {
  console.error('usage: node video_pages_audits_test.mjs VIDEO_PAGES POSTER WORK_FOLDER');
  process.exit(2);
}
const work = path.resolve(workArg);
fs.rmSync(work, { recursive: true, force: true });
execFileSync(writer, [poster, work], { stdio: ['ignore', 'ignore', 'inherit'] });
const { check, finish } = checker();

const pages = ['DSC.htm', 'DSC_thumbs/clip one.mp4.html', 'DSC_thumbs/IMG_1.MOV.html', 'DSC_thumbs/beach.jpg.html']
  .map((page) => path.join(work, page));
for (const page of pages) check(fs.existsSync(page), `written: ${page}`);

await withBrowser(async (browser) => {
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
  });
  const page = await context.newPage();
  for (const file of pages) {
    await page.goto(pathToFileURL(file).href);
    const name = path.relative(work, file);
    const wide = await page.evaluate(() => document.documentElement.scrollWidth > window.innerWidth);
    check(!wide, `${name} scrolls sideways on a phone`);
    for (const violation of await axeViolations(page)) check(false, `${name}: ${formatViolation(violation)}`);
  }
  await context.close();
});
for (const m of nuCheckerErrors(pages)) check(false, `Nu HTML Checker: ${formatNuMessage(m)}`);
finish('video pages: no violation for axe-core, no error for the Nu HTML Checker');
