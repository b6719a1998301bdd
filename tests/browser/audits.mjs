// Three outside judges of a page, for the browser tests: Lighthouse's scores
// (served over http, as it needs), axe-core's accessibility violations in a
// page Playwright has open, and the Nu HTML Checker's errors in files on
// disk. None of them needs the network: Lighthouse audits a page on
// loopback in a Chromium that resolves no other name, axe runs in the page,
// and vnu.jar runs on Debian's Java.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import * as chromeLauncher from 'chrome-launcher';
import lighthouse from 'lighthouse';
import desktopConfig from 'lighthouse/core/config/desktop-config.js';

const require = createRequire(import.meta.url);

export const CATEGORIES = ['performance', 'accessibility', 'best-practices', 'seo'];

// Those of the other tests' Chromium, and a resolver that knows loopback
// alone: Debian's Chromium still looks up Google's update and account
// servers despite the flags before it.
const CHROME_FLAGS = ['--headless=new', '--no-sandbox', '--disable-gpu', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--disable-quic', '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE localhost, EXCLUDE 127.0.0.1'];

// Lighthouse keeps state of its own for a run: two at once in one process
// would mix them up, so each run waits for the one before.
let lighthouseQueue = Promise.resolve();

// Runs Lighthouse on `url` (http or https: it cannot audit file://) in a
// fresh Chromium with a profile of its own, removed afterwards. `formFactor`
// 'mobile' is Lighthouse's default (a moto g power, 412 pixels wide, with
// simulated throttling), 'desktop' its desktop config. Gives each category's
// score from 0 to 100 (null where Lighthouse could not score it); by
// category, `failed`, the audits that cost it points, so that a test can say
// why, and `errored`, those that could not run; `warnings`, Lighthouse's own;
// `emulation`, the device it played (form factor, width in CSS pixels,
// throttling); `elsewhere`, whatever the page fetched outside `url`'s origin;
// `seconds`, how long the run took.
//
// The trace reader of Lighthouse 12.2.3 does not know the frame events of
// Debian's Chromium 156 (it looks for `chrome_frame_reporter`, now named
// `frame_reporter`): six diagnostics of performance that weigh nothing in
// its score, from render-blocking-resources to layout-shifts, cannot run.
// The scores are whole all the same.
export function lighthouseScores(url, { formFactor = 'mobile' } = {}) {
  const run = lighthouseQueue.then(() => runLighthouse(url, formFactor));
  lighthouseQueue = run.catch(() => {});
  return run;
}

async function runLighthouse(url, formFactor) {
  if (formFactor !== 'mobile' && formFactor !== 'desktop') {
    throw new Error(`formFactor is 'mobile' or 'desktop', not ${formFactor}`);
  }
  const started = Date.now();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'lumenfold-lighthouse-'));
  let chrome;
  try {
    chrome = await chromeLauncher.launch({
      chromePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
      chromeFlags: CHROME_FLAGS,
      userDataDir: profile,
      logLevel: 'silent',
    });
    const flags = { port: chrome.port, output: 'json', logLevel: 'error', onlyCategories: CATEGORIES };
    const result = await lighthouse(url, flags, formFactor === 'desktop' ? desktopConfig : undefined);
    if (!result) throw new Error(`Lighthouse gave no result for ${url}`);
    return summarize(result.lhr, url, (Date.now() - started) / 1000);
  } finally {
    if (chrome) await chrome.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

function summarize(lhr, url, seconds) {
  if (lhr.runtimeError) {
    throw new Error(`Lighthouse could not audit ${url}: ${lhr.runtimeError.code} ${lhr.runtimeError.message}`);
  }
  const { formFactor, screenEmulation, throttlingMethod } = lhr.configSettings;
  const scores = {
    failed: {},
    errored: {},
    elsewhere: [],
    warnings: lhr.runWarnings,
    emulation: { formFactor, width: screenEmulation.width, throttlingMethod },
    seconds,
  };
  const describe = (audit) => ({
    id: audit.id,
    title: audit.title,
    score: audit.score,
    ...(audit.displayValue ? { displayValue: audit.displayValue } : {}),
    ...(audit.errorMessage ? { error: audit.errorMessage } : {}),
  });
  for (const id of CATEGORIES) {
    const category = lhr.categories[id];
    scores[id] = category?.score == null ? null : Math.round(category.score * 100);
    const refs = (category?.auditRefs ?? []).map((ref) => ({ ref, audit: lhr.audits[ref.id] }));
    // What costs points: an audit that weighs in the score and falls short
    // of it, or could not run (which leaves the category without a score).
    scores.failed[id] = refs
      .filter(({ ref, audit }) => ref.weight > 0 && (audit.scoreDisplayMode === 'error' || audit.score < 1))
      .map(({ audit }) => describe(audit));
    // Every audit that could not run, those that weigh nothing included.
    scores.errored[id] = refs
      .filter(({ audit }) => audit.scoreDisplayMode === 'error')
      .map(({ audit }) => describe(audit));
  }
  const { origin } = new URL(url);
  for (const item of lhr.audits['network-requests']?.details?.items ?? []) {
    if (/^https?:/.test(item.url) && new URL(item.url).origin !== origin) scores.elsewhere.push(item.url);
  }
  return scores;
}

// One line per category: its score, the audits that cost it points and
// those that could not run.
export function formatScores(scores) {
  return CATEGORIES.map((id) => {
    const why = scores.failed[id].map((a) => `${a.id} (${a.title}${a.displayValue ? `: ${a.displayValue}` : ''})`);
    const broken = scores.errored[id].map((a) => a.id);
    return `${id} ${scores[id]}${why.length ? `: ${why.join('; ')}` : ''}`
      + `${broken.length ? ` [could not run: ${broken.join(', ')}]` : ''}`;
  }).join('\n');
}

const AXE_SOURCE = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

// axe-core's violations in the page Playwright's `page` shows, as axe.run
// gives them. The script is evaluated rather than added as a <script>, so
// that no Content-Security-Policy of the page can refuse it.
export async function axeViolations(page) {
  if (!await page.evaluate(() => typeof window.axe?.run === 'function')) await page.evaluate(AXE_SOURCE);
  return page.evaluate(async () => (await window.axe.run(document)).violations);
}

// "id: help (n nodes: selector, ...)", for one violation of axeViolations.
export function formatViolation(violation) {
  const targets = violation.nodes.map((node) => node.target.flat().join(' '));
  const shown = targets.length > 5 ? [...targets.slice(0, 5), '...'] : targets;
  return `${violation.id}: ${violation.help} (${targets.length} nodes: ${shown.join(', ')})`;
}

// vnu-jar's main module is a String object holding the jar's path.
const VNU_JAR = String(require('vnu-jar'));

// The Nu HTML Checker's messages about `files` (HTML files on disk), from
// one run of vnu.jar: starting Java takes seconds, checking a file little.
// `errors` are the messages of type error (a fatal one is an error too)
// and the files it could not read; `warnings` are its info messages of
// subtype warning. Each message has its file, line, column and text.
export function nuCheckerMessages(files) {
  if (files.length === 0) return { errors: [], warnings: [] };
  const paths = files.map((f) => path.resolve(f));
  // --verbose names on stderr each file it checked: it passes over one it
  // cannot find without a word, which must not count as a clean file.
  const run = spawnSync(process.env.JAVA ?? 'java',
    ['-jar', VNU_JAR, '--format', 'json', '--stdout', '--exit-zero-always', '--verbose', ...paths],
    { encoding: 'utf8', maxBuffer: 256 * 1024 * 1024 });
  if (run.error?.code === 'ENOENT') {
    throw new Error('no java to run vnu.jar: scripts/install-deps.sh --tests installs default-jre-headless');
  }
  if (run.error) throw run.error;
  if (run.status !== 0) throw new Error(`vnu.jar ended with ${run.status}: ${run.stderr}`);
  const checked = new Set(run.stderr.split('\n'));
  const unchecked = paths.filter((p) => !checked.has(p));
  if (unchecked.length) throw new Error(`the Nu HTML Checker did not check ${unchecked.join(', ')}`);
  const { messages } = JSON.parse(run.stdout);
  // Its file: addresses escape some bytes of a path and leave others be.
  const byPath = new Map(paths.map((p, i) => [p, files[i]]));
  const fileOf = (url) => {
    try {
      return byPath.get(decodeURIComponent(url.replace(/^file:(\/\/)?/, ''))) ?? url;
    } catch {
      return url;
    }
  };
  const tidy = (m) => ({
    file: m.url ? fileOf(m.url) : undefined,
    line: m.lastLine ?? m.firstLine,
    column: m.firstColumn,
    ...(m.subType ? { subType: m.subType } : {}),
    message: m.message,
  });
  return {
    errors: messages.filter((m) => m.type === 'error' || m.type === 'non-document-error').map(tidy),
    warnings: messages.filter((m) => m.type === 'info' && m.subType === 'warning').map(tidy),
  };
}

export function nuCheckerErrors(files) {
  return nuCheckerMessages(files).errors;
}

// "file:line:column: message", for one message of the Nu HTML Checker.
export function formatNuMessage(m) {
  return `${m.file}:${m.line ?? '?'}:${m.column ?? '?'}: ${m.message}`;
}
