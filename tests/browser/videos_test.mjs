// The videos of a photo album (lumenfold-cli --photos) as a reader meets
// them, from the folder (file://) and through a real nginx on loopback:
// clips made here with Debian's ffmpeg, an H.264 MP4 that plays as it is
// and a phone's HEVC QuickTime clip, turned by its display matrix, that
// plays from its web copy; a picture between them.
//
// Checks the album (each video's poster with its play mark and length, its
// accessible name, and no sideways scrolling on a phone), each video's view
// page (the player fits the screen, plays: enough data for a frame and a
// moving time; the poster upright; the original a link away; turning to its
// neighbours), and what axe-core and the Nu HTML Checker say of the pages.
//
// Usage: node videos_test.mjs CLI WORK_FOLDER
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { axeViolations, formatNuMessage, formatViolation, nuCheckerErrors } from './audits.mjs';
import { checker, refuseOtherOrigins, waysToOpen, withBrowser } from './browser_test_util.mjs';
import { startNginx } from './nginx.mjs';

const [cli, workArg] = process.argv.slice(2);
if (!cli || !workArg) {
  console.error('usage: node videos_test.mjs CLI WORK_FOLDER');
  process.exit(2);
}
const work = path.resolve(workArg);
const ALBUM = 'videos';
const folder = path.join(work, ALBUM);
const { check, finish } = checker();

const run = (program, args) => execFileSync(program, args.map(String), { stdio: ['ignore', 'ignore', 'inherit'] });

fs.rmSync(work, { recursive: true, force: true });
fs.mkdirSync(folder, { recursive: true });
// A frame whose top is red and bottom blue, 400x200: a poster's pixels
// tell which way up it is.
const frame = path.join(work, 'frame.png');
run('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', 'color=c=red:s=400x100', '-f', 'lavfi',
  '-i', 'color=c=blue:s=400x100', '-filter_complex', 'vstack', '-frames:v', '1', frame]);
const clip = (codec, out) => run('ffmpeg', ['-v', 'error', '-y', '-loop', '1', '-i', frame, '-t', '3',
  '-r', '25', ...codec, '-pix_fmt', 'yuv420p', out]);
clip(['-c:v', 'libx264'], path.join(folder, 'a-clip.mp4'));
const unturned = path.join(work, 'unturned.mov');
clip(['-c:v', 'libx265', '-x265-params', 'log-level=error', '-tag:v', 'hvc1'], unturned);
run('ffmpeg', ['-v', 'error', '-y', '-i', unturned, '-c', 'copy', '-metadata:s:v:0', 'rotate=90',
  path.join(folder, 'c-phone.MOV')]);
run('ffmpeg', ['-v', 'error', '-y', '-i', frame, path.join(folder, 'b-still.jpg')]);
run(cli, ['--photos', '-q', '-y', folder]);

const VIDEOS = [
  { name: 'a-clip.mp4', source: '../a-clip.mp4', upright: [400, 200] },
  { name: 'c-phone.MOV', source: 'c-phone.MOV.web.mp4', upright: [200, 400] },
];
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

// The colours a third of the way in from each side of a frame, at its
// middle: which way up a frame of two bands is drawn.
const probes = ([w, h]) => [[w >> 1, Math.floor(h / 6)], [w >> 1, h - 1 - Math.floor(h / 6)],
  [Math.floor(w / 6), h >> 1], [w - 1 - Math.floor(w / 6), h >> 1]];

// The size of the first frame of `file` (a video, or a picture) as ffmpeg
// shows it, turned as its stream says, and its colours at the probes.
function frameColours(file) {
  const size = execFileSync('ffprobe', ['-v', 'error', '-select_streams', 'v:0', '-show_entries',
    'stream=width,height:stream_side_data=rotation', '-of', 'json', file], { encoding: 'utf8' });
  const stream = JSON.parse(size).streams[0];
  const turned = Math.abs(stream.side_data_list?.[0]?.rotation ?? 0) % 180 === 90;
  const [w, h] = turned ? [stream.height, stream.width] : [stream.width, stream.height];
  const raw = execFileSync('ffmpeg', ['-v', 'error', '-i', file, '-frames:v', '1', '-f', 'rawvideo',
    '-pix_fmt', 'rgb24', '-'], { maxBuffer: 64 << 20 });
  if (raw.length !== w * h * 3) return { size: [w, h], colours: [] };
  return {
    size: [w, h],
    colours: probes([w, h]).map(([x, y]) => Array.from(raw.subarray((y * w + x) * 3, (y * w + x) * 3 + 3))),
  };
}

const near = (a, b) => a.every((c, i) => Math.abs(c - b[i]) < 64);

async function checkWay(browser, way) {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  const requests = await refuseOtherOrigins(page, way.origin);
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  const base = way.base(ALBUM);
  await page.goto(`${base}DSC.htm`);
  const where = `(${way.name})`;
  const cells = await page.$$eval('li.video', (lis) => lis.map((li) => ({
    alt: li.querySelector('img').alt,
    play: !!li.querySelector('svg.play'),
    duration: li.querySelector('.dur')?.textContent,
    href: li.querySelector('a').getAttribute('href'),
  })));
  check(cells.length === VIDEOS.length, `two video cells ${where}: ${cells.length}`);
  for (const [i, video] of VIDEOS.entries()) {
    const cell = cells[i] ?? {};
    check(cell.alt === `${video.name} (video, 0:03)`, `${video.name}: its name says what it is ${where}: ${cell.alt}`);
    check(cell.play && cell.duration === '0:03', `${video.name}: play mark and length ${where}`);
    check(cell.href === `DSC_thumbs/${encodeURIComponent(video.name)}.html`, `${video.name}: opens its view page ${where}: ${cell.href}`);
  }
  const overflow = await page.evaluate(() => document.documentElement.scrollWidth > window.innerWidth);
  check(!overflow, `the album scrolls sideways on a phone ${where}`);
  for (const violation of await axeViolations(page)) check(false, `album ${where}: ${formatViolation(violation)}`);

  for (const video of VIDEOS) {
    await page.goto(`${base}DSC_thumbs/${encodeURIComponent(video.name)}.html`);
    const what = `${video.name} ${where}`;
    const player = await page.$eval('video', (v) => ({
      source: v.querySelector('source').getAttribute('src'),
      poster: v.poster,
      preload: v.preload,
      box: v.getBoundingClientRect().toJSON(),
      inner: [window.innerWidth, window.innerHeight],
      wide: document.documentElement.scrollWidth > window.innerWidth,
    }));
    check(player.source === video.source, `${what}: plays ${player.source}`);
    check(player.preload === 'none', `${what}: fetches nothing before it plays`);
    check(!player.wide && player.box.width <= player.inner[0] && player.box.bottom <= player.inner[1] + 1,
      `${what}: the player fits the phone's screen: ${JSON.stringify(player.box)}`);
    const posterFile = `${video.name}.1280.jpg`;
    check(player.poster === `${base}DSC_thumbs/${encodeURIComponent(posterFile)}`, `${what}: poster ${player.poster}`);
    const poster = frameColours(path.join(folder, 'DSC_thumbs', posterFile));
    check(poster.size.join() === video.upright.join(), `${what}: poster of ${poster.size}, not ${video.upright}`);
    const reference = frameColours(path.join(folder, video.name));
    check(reference.colours.length === 4 && poster.colours.every((c, i) => near(c, reference.colours[i])),
      `${what}: the poster is turned as ffmpeg turns the video: ${JSON.stringify(poster.colours)} `
      + `against ${JSON.stringify(reference)}`);
    // Played muted, as a browser lets a page play without a gesture.
    const played = await page.evaluate(async () => {
      const v = document.querySelector('video');
      v.muted = true;
      await v.play();
      const start = v.currentTime;
      await new Promise((resolve) => setTimeout(resolve, 1500));
      return { ready: v.readyState, start, now: v.currentTime, error: v.error?.code ?? 0 };
    }).catch((e) => ({ ready: 0, start: 0, now: 0, error: String(e) }));
    check(played.ready >= 2 && played.now > played.start && played.error === 0,
      `${what}: plays: ${JSON.stringify(played)}`);
    const original = await page.$eval('.links a', (a) => [a.getAttribute('href'), a.hasAttribute('download')]);
    check(original[0] === `../${encodeURIComponent(video.name)}` && original[1], `${what}: links its original: ${original}`);
    for (const violation of await axeViolations(page)) check(false, `${what}: ${formatViolation(violation)}`);
  }
  // The first video's page turns to the picture beside it.
  await page.goto(`${base}DSC_thumbs/a-clip.mp4.html`);
  await page.keyboard.press('ArrowRight');
  await page.waitForURL(/b-still\.jpg\.html$/);
  check(errors.length === 0, `errors ${where}: ${errors.join('; ')}`);
  check(requests.refused.length === 0, `asked another origin ${where}: ${requests.refused.join(', ')}`);
  await context.close();
}

const nginx = await startNginx(work);
try {
  await withBrowser(async (browser) => {
    for (const way of waysToOpen(work, nginx)) await checkWay(browser, way);
  });
} finally {
  await nginx.stop();
}
const pages = [path.join(folder, 'DSC.htm'), ...VIDEOS.map((v) => path.join(folder, 'DSC_thumbs', `${v.name}.html`))];
for (const m of nuCheckerErrors(pages)) check(false, `Nu HTML Checker: ${formatNuMessage(m)}`);
finish('videos: posters, players, web copy and audits pass');
