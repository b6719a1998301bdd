// The audits of audits.mjs must tell a sound page from a faulty one, or a
// test that leans on them proves nothing. Writes two small pages by hand and
// serves them with nginx on loopback: a sound one, which must score 100 in
// Lighthouse's accessibility, best practices and SEO, with no violation for
// axe-core and no error for the Nu HTML Checker; and one with the usual
// faults (no doctype, no language, no viewport, an image without text, tiny
// type), which each of the three must catch, each for its own reasons.
// Prints the scores and what lowered them.
//
// Usage: node audits_test.mjs
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
  axeViolations, formatNuMessage, formatScores, formatViolation, lighthouseScores, nuCheckerErrors,
} from './audits.mjs';
import { checker, withChromium } from './browser_test_util.mjs';
import { startNginx } from './nginx.mjs';

const GOOD = `<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Harbour at dawn</title>
<meta name="description" content="Three pictures of the harbour at dawn, taken from the old pier.">
<link rel="icon" href="data:,">
</head>
<body>
<main>
<h1>Harbour at dawn</h1>
<p>The boats come back as the sun rises over the breakwater.</p>
<img src="circle.svg" width="120" height="120" alt="A blue circle on white">
</main>
</body>
</html>
`;

// An SVG, so that its size suits any screen's pixel density.
const CIRCLE = `<svg xmlns="http://www.w3.org/2000/svg" width="120" height="120" viewBox="0 0 120 120">
<circle cx="60" cy="60" r="50" fill="#1a4f8b"/>
</svg>
`;

const BAD = `<html>
<head>
<title>Harbour at dawn</title>
<link rel="icon" href="data:,">
</head>
<body>
<p style="font-size: 6px">The boats come back as the sun rises over the breakwater.</p>
<img src="../good/circle.svg" width="120" height="120">
</body>
</html>
`;

const { check, finish } = checker();

const root = fs.mkdtempSync(path.join(os.tmpdir(), 'lumenfold-audits-'));
const pages = { good: path.join(root, 'good', 'index.html'), bad: path.join(root, 'bad', 'index.html') };
fs.mkdirSync(path.dirname(pages.good));
fs.mkdirSync(path.dirname(pages.bad));
fs.writeFileSync(pages.good, GOOD);
fs.writeFileSync(path.join(root, 'good', 'circle.svg'), CIRCLE);
fs.writeFileSync(pages.bad, BAD);

const ids = (list) => list.map((item) => item.id);

const nginx = await startNginx(root);
try {
  const url = (name) => `${nginx.origin}/${name}/index.html`;
  const started = Date.now();

  // Lighthouse: both pages as a phone sees them, the sound one on a desktop
  // as well.
  const scores = {};
  const runs = [['good', 'mobile', 412], ['bad', 'mobile', 412], ['good', 'desktop', 1350]];
  for (const [name, formFactor, width] of runs) {
    const got = await lighthouseScores(url(name), { formFactor });
    console.log(`Lighthouse, ${name} page, ${formFactor} (${got.seconds.toFixed(1)} s):\n${formatScores(got)}`);
    check(got.emulation.formFactor === formFactor && got.emulation.width === width,
      `${name} page: asked for ${formFactor}, ${width} wide, Lighthouse played ${JSON.stringify(got.emulation)}`);
    check(got.elsewhere.length === 0, `${name} page: fetched outside ${nginx.origin}: ${got.elsewhere.join(', ')}`);
    for (const category of ['accessibility', 'best-practices', 'seo']) {
      if (name === 'good') check(got[category] === 100, `good page, ${formFactor}: ${category} ${got[category]}, not 100`);
      else check(got[category] < 100, `bad page: ${category} ${got[category]}, yet it has faults`);
    }
    scores[name] ??= got;
  }
  // Each lowered for the faults the page has, not because it failed to load.
  const failedBad = (category) => ids(scores.bad.failed[category]);
  for (const [category, audit] of [['accessibility', 'html-has-lang'], ['accessibility', 'image-alt'],
    ['best-practices', 'doctype'], ['best-practices', 'viewport'], ['best-practices', 'font-size'],
    ['seo', 'image-alt'], ['seo', 'meta-description']]) {
    check(failedBad(category).includes(audit), `bad page: Lighthouse's ${category} did not fail ${audit}`);
  }

  // axe-core, through nginx in Playwright's Chromium.
  await withChromium(async (browser) => {
    const page = await browser.newPage();
    for (const name of ['good', 'bad']) {
      await page.goto(url(name), { waitUntil: 'load' });
      const violations = await axeViolations(page);
      console.log(`axe-core, ${name} page: ${violations.length} violation(s)`);
      for (const v of violations) console.log(`  ${formatViolation(v)}`);
      if (name === 'good') check(violations.length === 0, 'good page: axe-core found violations');
      for (const rule of name === 'bad' ? ['html-has-lang', 'image-alt'] : []) {
        check(ids(violations).includes(rule), `bad page: axe-core did not report ${rule}`);
      }
    }
  });

  // The Nu HTML Checker, both files in one run.
  const errors = nuCheckerErrors([pages.good, pages.bad]);
  for (const name of ['good', 'bad']) {
    const own = errors.filter((e) => e.file === pages[name]);
    console.log(`Nu HTML Checker, ${name} page: ${own.length} error(s)`);
    for (const e of own) console.log(`  ${formatNuMessage(e)}`);
  }
  const about = (name, words) => errors.some((e) => e.file === pages[name] && words.test(e.message));
  check(!errors.some((e) => e.file === pages.good), 'good page: the Nu HTML Checker found errors');
  check(about('bad', /doctype/i), 'bad page: the Nu HTML Checker said nothing of the missing doctype');
  check(about('bad', /“alt” attribute/), 'bad page: the Nu HTML Checker said nothing of the missing alt');

  console.log(`All audits took ${((Date.now() - started) / 1000).toFixed(1)} s.`);
} finally {
  await nginx.stop();
  fs.rmSync(root, { recursive: true, force: true });
}

finish('The audits pass the sound page and catch each fault of the other.');
