// What the browser tests share: headless Chromium with a new, empty profile
// (--user-data-dir) and nothing that talks to the network, and checks that
// report every failure rather than stop at the first.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

// Runs `use(browser)` with a fresh browser, and closes it and removes its
// profile however `use` ends.
export async function withChromium(use) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'lumenfold-chromium-'));
  const browser = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    viewport: { width: 1000, height: 800 },
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--disable-quic'],
  });
  try {
    await use(browser);
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// check(holds, what) prints "FAIL what" unless `holds`; failures() counts them.
export function checker() {
  let failures = 0;
  return {
    check(holds, what) {
      if (!holds) {
        failures += 1;
        console.error(`FAIL ${what}`);
      }
    },
    failures: () => failures,
  };
}
