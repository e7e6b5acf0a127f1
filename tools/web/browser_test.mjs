// The browser build in headless Chromium (run by tools/web/run_tests.sh):
//   page       the first level is drawn: a portrait screenshot with more than 200 colours
//   autoplay   ?autoplay=3&seed=7&fixed-step completes three levels with the desktop's outcomes
//   save       what the game saved is there again after a reload
//   pour       two touches held at once pour from both pipes
//   paint      a touch drag over the object paints it (the bot pours, then lets go)
//   settings   the profile exported as a download and imported from a picked file
//   two tabs   the second tab on one save says so instead of playing
//   ratio 3    a dense phone screen is drawn at ratio 2, and taps land where they were made
//   no WebGL 2 a clear message instead of the game
// Usage: node browser_test.mjs URL OUTDIR DESKTOP_DIR (its report.json and profile.json)
// Every wait is bounded; a case that runs out of time fails with what it was waiting for.
import fs from 'node:fs';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const [base, outDir, desktopDir] = process.argv.slice(2);
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const WIDTH = 540, HEIGHT = 960;
let passed = 0, failed = 0;

function check(condition, message) {
  if (!condition) throw new Error(message);
}

// Decodes a PNG screenshot in the page itself (the browser decodes it) and runs `body` there
// on the RGBA pixels of `rect` (the whole image when null): body(px, width, height, arg), where
// width and height are the image's. `body` is sent as source, so it sees only its arguments.
async function inScreenshot(page, file, rect, body, arg) {
  const data = fs.readFileSync(file).toString('base64');
  return page.evaluate(async (b64, r, bodySource, a) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const box = r || { x: 0, y: 0, w: img.width, h: img.height };
    const px = g.getImageData(box.x, box.y, box.w, box.h).data;
    return new Function('return (' + bodySource + ')')()(px, img.width, img.height, a);
  }, data, rect, body.toString(), arg);
}

// Colours in a PNG screenshot, and its size.
const countColours = (page, file) => inScreenshot(page, file, null, (px, width, height) => {
  const seen = new Set();
  for (let i = 0; i < px.length; i += 4) seen.add((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]);
  return { colours: seen.size, width, height };
});

// Pixels of a colour family (`test`, an expression in r, g, b) in a rectangle of a screenshot.
const countPixels = (page, file, rect, test) => inScreenshot(page, file, rect, (px, w, h, t) => {
  const f = new Function('r', 'g', 'b', 'return ' + t);
  let n = 0;
  for (let i = 0; i < px.length; i += 4) if (f(px[i], px[i + 1], px[i + 2])) n++;
  return n;
}, test);

const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,  // puppeteer's "new" headless mode
  args: ['--headless=new', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
         '--no-sandbox', '--disable-dev-shm-usage', '--autoplay-policy=no-user-gesture-required',
         '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
         '--disable-backgrounding-occluded-windows'],
  protocolTimeout: 240000,
});

// A fresh profile per case unless a context is passed: the browser's storage is the save.
async function openPage(query, { context, log } = {}) {
  const ctx = context || (await browser.createBrowserContext());
  const page = await ctx.newPage();
  await page.setViewport({ width: WIDTH, height: HEIGHT, deviceScaleFactor: 1, hasTouch: true,
                           isMobile: true });
  const lines = log || [];
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => lines.push('pageerror: ' + e.message));
  await page.goto(base + query, { waitUntil: 'load', timeout: 120000 });
  return { ctx, page, lines };
}

async function waitFor(page, lines, what, fn, timeout, ...args) {
  try {
    await page.waitForFunction(fn, { timeout, polling: 100 }, ...args);
  } catch (e) {
    const failure = await page.evaluate(() => window.tintoryFailed || '').catch(() => '');
    throw new Error(`timed out waiting for ${what}${failure ? ' (page: ' + failure + ')' : ''}; ` +
                    `last console lines:\n    ${lines.slice(-8).join('\n    ')}`);
  }
}

const firstFrame = (page, lines) =>
  waitFor(page, lines, 'the first frame', () => window.tintoryFirstFrame !== undefined, 120000);

// Frames the game has run, read from the world through the bridge the page keeps.
const frames = (page) => page.evaluate(() => window.tintoryFrames || 0);

async function runCase(name, body) {
  // ONLY=REGEX runs just the cases whose names match, while working on them.
  if (process.env.ONLY && !new RegExp(process.env.ONLY).test(name)) return;
  const started = Date.now();
  try {
    await body();
    passed++;
    console.log(`[ OK ] ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (e) {
    failed++;
    console.log(`[FAIL] ${name}: ${e.message}`);
  }
}

await runCase('page: the first level is drawn in portrait', async () => {
  const { ctx, page, lines } = await openPage('?seed=7');
  await firstFrame(page, lines);
  console.log(`       first frame ${Math.round(await page.evaluate(() => window.tintoryFirstFrame))}` +
              ' ms after navigation');
  // Some frames into the level: the HUD and the object are up.
  await waitFor(page, lines, '30 frames', () => (window.tintoryFrames || 0) >= 30, 60000);
  const shot = path.join(outDir, 'first-level.png');
  await page.screenshot({ path: shot });
  const { colours, width, height } = await countColours(page, shot);
  check(height > width, `screenshot ${width}x${height} is not portrait`);
  check(colours > 200, `only ${colours} colours in the first frame (${shot})`);
  const errors = lines.filter((l) => /error|abort/i.test(l) && !/analytics/i.test(l));
  check(errors.length === 0, 'errors on the console: ' + errors.slice(0, 3).join(' | '));
  await ctx.close();
});

// The profile as `tintory save export` prints it, read by a page opened with ?save=export in
// the same browser profile (so from what IndexedDB kept).
async function exportProfile(ctx, what) {
  const lines = [];
  const { page } = await openPage('?save=export', { context: ctx, log: lines });
  await waitFor(page, lines, `the export (${what})`, () => window.tintoryExitCode !== undefined,
                60000);
  const code = await page.evaluate(() => window.tintoryExitCode);
  await page.close();
  const json = lines.find((l) => l.startsWith('{'));
  check(code === 0 && json, `export (${what}) failed with ${code}: ${lines.slice(-3).join(' | ')}`);
  return json;
}

const withoutDay = (json) => {  // the daily reward's day depends on when the run was
  const o = JSON.parse(json);
  delete o.lastRewardTime;
  return JSON.stringify(o);
};

// SKIP_AUTOPLAY=1 leaves out the longest case while working on the others.
if (!process.env.SKIP_AUTOPLAY) await runCase('autoplay: three levels with the desktop outcomes, the save kept over a reload',
              async () => {
  // The bot's levels are drawn at a smaller size: the outcome does not depend on it, and a
  // software renderer takes a quarter of the time.
  const ctx = await browser.createBrowserContext();
  const page = await ctx.newPage();
  await page.setViewport({ width: 270, height: 480, deviceScaleFactor: 1 });
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => lines.push('pageerror: ' + e.message));
  await page.goto(base + '?autoplay=3&seed=7&fixed-step&report=/tmp/r.json',
                  { waitUntil: 'load', timeout: 120000 });
  await waitFor(page, lines, 'the end of the run', () => window.tintoryExitCode !== undefined,
                420000);
  const code = await page.evaluate(() => window.tintoryExitCode);
  const summary = lines.find((l) => l.startsWith('Autoplay:')) || '(no summary)';
  check(code === 0, `exit code ${code}: ${summary}`);
  const report = JSON.parse(
      await page.evaluate(() => FS.readFile('/tmp/r.json', { encoding: 'utf8' })));
  fs.writeFileSync(path.join(outDir, 'autoplay-report.json'), JSON.stringify(report, null, 1));
  const desktop = JSON.parse(fs.readFileSync(path.join(desktopDir, 'report.json'), 'utf8'));
  const outcomes = (r) => r.levels.map((l) => `${l.levelNumber}:${l.kind}:${l.outcome}`);
  check(JSON.stringify(outcomes(report)) === JSON.stringify(outcomes(desktop)),
        `browser ${outcomes(report).join(', ')} != desktop ${outcomes(desktop).join(', ')}`);
  check(report.run.succeeded === true, 'the run did not succeed');
  // Every save has been written through to IndexedDB by now.
  await waitFor(page, lines, 'the save reaching IndexedDB', () => (window.tintorySaved || 0) > 0,
                30000);
  await page.close();
  // A new page (a reload of the game) finds the profile the run left: the desktop's, exactly.
  const profile = await exportProfile(ctx, 'after a reload');
  const desktopProfile = fs.readFileSync(path.join(desktopDir, 'profile.json'), 'utf8').trim();
  fs.writeFileSync(path.join(outDir, 'browser-profile.json'), profile + '\n');
  check(withoutDay(profile) === withoutDay(desktopProfile),
        `the profile after a reload differs from the desktop's:\n  ${profile}\n  ${desktopProfile}`);
  await ctx.close();
});

// Stores a profile in the browser profile of `ctx` as `tintory save import` does.
async function importProfile(ctx, text) {
  const page = await ctx.newPage();
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  await page.evaluateOnNewDocument((t) => { window.tintoryImport = t; }, text);
  await page.goto(base + '?save=import', { waitUntil: 'load', timeout: 120000 });
  await waitFor(page, lines, 'the import', () => window.tintoryExitCode !== undefined, 60000);
  check(await page.evaluate(() => window.tintoryExitCode) === 0,
        'import failed: ' + lines.slice(-3).join(' | '));
  await waitFor(page, lines, 'the import reaching IndexedDB', () => (window.tintorySaved || 0) > 0,
                30000);
  await page.close();
}

await runCase('save: a desktop export imports into the browser and exports unchanged', async () => {
  const desktopProfile = fs.readFileSync(path.join(desktopDir, 'profile.json'), 'utf8').trim();
  const ctx = await browser.createBrowserContext();
  await importProfile(ctx, desktopProfile);
  const back = await exportProfile(ctx, 'after the import');
  check(back === desktopProfile, `exported back differently:\n  ${back}\n  ${desktopProfile}`);
  await ctx.close();
});

// Touches through the DevTools protocol: real multi-touch, as a phone's browser sends it.
const sessions = new WeakMap();
async function touch(page, type, points) {
  if (!sessions.has(page)) sessions.set(page, await page.createCDPSession());
  await sessions.get(page).send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([x, y], id) => ({ x, y, id, radiusX: 4, radiusY: 4, force: 1 })),
  });
}

await runCase('pour: two touches held at once pour from both pipes', async () => {
  const { ctx, page, lines } = await openPage('?seed=7');
  await firstFrame(page, lines);
  await waitFor(page, lines, '30 frames', () => (window.tintoryFrames || 0) >= 30, 60000);
  // The two pour buttons, one thumb each, held together.
  const left = [115, 830], right = [425, 830];
  await touch(page, 'touchStart', [left, right]);
  const from = await frames(page);
  await waitFor(page, lines, '40 frames of pouring',
                (n) => (window.tintoryFrames || 0) >= n + 40, 60000, from);
  const shot = path.join(outDir, 'pouring.png');
  await page.screenshot({ path: shot });
  await touch(page, 'touchEnd', []);
  // Below each pipe a stream of its colour: red on the left, yellow on the right.
  const red = await countPixels(page, shot, { x: 150, y: 150, w: 50, h: 250 },
                                'r > 180 && g < 90 && b < 90');
  const yellow = await countPixels(page, shot, { x: 345, y: 150, w: 50, h: 250 },
                                   'r > 180 && g > 170 && b < 100');
  check(red > 200 && yellow > 200,
        `streams: ${red} red pixels under the left pipe, ${yellow} yellow under the right (${shot})`);
  await ctx.close();
});

// A console line matching `re`, waited for in the lines the page has printed so far.
async function waitForLine(lines, what, re, timeout) {
  for (const end = Date.now() + timeout; Date.now() < end;) {
    if (lines.some((l) => re.test(l))) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`timed out waiting for ${what}; last console lines:\n    ` +
                  lines.slice(-8).join('\n    '));
}

// The second level without ads (an interstitial follows the mix otherwise), as the contact
// sheet's profiles have it.
const paintingProfile = JSON.stringify({
  sound: true, music: true, vibration: false, noAds: true, failOnOverflow: false,
  compareColorsManually: true, curLevel: 1, lastLevel: 1, selectedVessel: 0, skipsCount: 3,
  buildType: 3, money: 120, levelsCompleted: Array.from({ length: 70 }, (_, i) => i < 1),
  vesselsPurchased: [true].concat(Array(8).fill(false)), galleryItemProgress: Array(10).fill(0),
  lastRewardTime: 3000000000000000000,
});

await runCase('paint: a touch drag over the object paints it', async () => {
  const ctx = await browser.createBrowserContext();
  await importProfile(ctx, paintingProfile);
  // The bot pours to the line and matches, then lets go: the painting stage is the player's.
  const { page, lines } = await openPage(
      '?autoplay=1&autoplay-stop=match&autoplay-handover&seed=7&fixed-step', { context: ctx });
  await waitForLine(lines, 'the bot handing over', /^Autoplay: stopped at match/, 240000);
  // The brush flies in and painting opens.
  const from = await frames(page);
  await waitFor(page, lines, 'the brush arriving', (n) => (window.tintoryFrames || 0) >= n + 120,
                60000, from);
  // This level's paint is yellow, the object white under a blue sky: yellow pixels over the
  // object are paint (and the brush's tip, which is there before as after).
  const object = { x: 80, y: 400, w: 380, h: 230 };
  const painted = async (name) => {
    const shot = path.join(outDir, name);
    await page.screenshot({ path: shot });
    return countPixels(page, shot, object, 'r > 170 && g > 150 && b < r - 60');
  };
  const before = await painted('paint-before.png');
  // The paint lands a fifth of the screen above the finger: three rows under the object's top,
  // zig-zag, a frame for each step so that every one is painted.
  await touch(page, 'touchStart', [[110, 640]]);
  for (let row = 0; row < 3; ++row) {
    for (let i = 1; i <= 8; ++i) {
      const x = row % 2 === 0 ? 110 + 40 * i : 430 - 40 * i;
      await touch(page, 'touchMove', [[x, 640 + 20 * row]]);
      const at = await frames(page);
      await waitFor(page, lines, 'a frame of the drag', (n) => (window.tintoryFrames || 0) > n,
                    20000, at);
    }
  }
  const after = await painted('paint-after.png');
  await touch(page, 'touchEnd', []);
  check(after > before + 4000,
        `${before} yellow pixels over the object before the drag, ${after} after ` +
        `(${outDir}/paint-*.png)`);
  await ctx.close();
});

// A finger down on (x, y) for a few frames, then up, then `after` frames for what it did.
async function tap(page, lines, [x, y], after = 20) {
  await touch(page, 'touchStart', [[x, y]]);
  let n = await frames(page);
  await waitFor(page, lines, 'a press', (m) => (window.tintoryFrames || 0) >= m + 3, 20000, n);
  await touch(page, 'touchEnd', []);
  n = await frames(page);
  await waitFor(page, lines, 'what a tap did', (m, k) => (window.tintoryFrames || 0) >= m + k,
                30000, n, after);
}

await runCase('settings: EXPORT SAVE downloads the profile, IMPORT SAVE refuses a bad file and ' +
              'takes a good one', async () => {
  const ctx = await browser.createBrowserContext();
  const { page, lines } = await openPage('?seed=7', { context: ctx });
  await firstFrame(page, lines);
  await waitFor(page, lines, '30 frames', () => (window.tintoryFrames || 0) >= 30, 60000);
  const downloads = path.join(outDir, 'downloads');
  fs.mkdirSync(downloads, { recursive: true });
  const cdp = await page.createCDPSession();
  await cdp.send('Page.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  const gear = [502, 47], exportButton = [180, 512], importButton = [360, 512];
  await tap(page, lines, gear);
  await page.screenshot({ path: path.join(outDir, 'settings.png') });
  await tap(page, lines, exportButton);
  const file = path.join(downloads, 'tintory-profile.json');
  for (const end = Date.now() + 20000; !fs.existsSync(file) && Date.now() < end;)
    await new Promise((r) => setTimeout(r, 100));
  check(fs.existsSync(file), 'no tintory-profile.json was downloaded');
  const exported = JSON.parse(fs.readFileSync(file, 'utf8'));
  check(exported.curLevel === 0 && Array.isArray(exported.levelsCompleted),
        'the download is not the new profile: ' + JSON.stringify(exported).slice(0, 200));

  // A file that is not a profile: the game's message, and the profile as it was.
  const pick = async (name, text) => {
    const picked = path.join(downloads, name);
    fs.writeFileSync(picked, text);
    const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: 20000 }),
                                         tap(page, lines, importButton, 5)]);
    await chooser.accept([picked]);
  };
  await pick('notes.json', '{"money": "lots"}');
  await waitForLine(lines, 'the refusal', /notes\.json is not a profile: .*nothing was changed/,
                    20000);
  await page.screenshot({ path: path.join(outDir, 'import-refused.png') });
  // A good one: stored, and the game plays on with it.
  await pick('phone.json', paintingProfile);
  await waitForLine(lines, 'the import', /Imported the profile from phone\.json/, 20000);
  const n = await frames(page);
  await waitFor(page, lines, 'the reloaded level', (m) => (window.tintoryFrames || 0) >= m + 30,
                30000, n);
  await waitFor(page, lines, 'the import reaching IndexedDB', () => (window.tintorySaved || 0) > 0,
                30000);
  await page.screenshot({ path: path.join(outDir, 'imported.png') });
  await page.close();
  const stored = JSON.parse(await exportProfile(ctx, 'after the import'));
  const wanted = JSON.parse(paintingProfile);
  for (const key of ['money', 'noAds', 'lastLevel', 'levelsCompleted'])
    check(JSON.stringify(stored[key]) === JSON.stringify(wanted[key]),
          `${key} is ${JSON.stringify(stored[key])} after the import, not ` +
          JSON.stringify(wanted[key]));
  await ctx.close();
});

await runCase('two tabs: the second says the game is open in the other and does not start',
              async () => {
  const ctx = await browser.createBrowserContext();
  const first = await openPage('?seed=7', { context: ctx });
  await firstFrame(first.page, first.lines);
  const second = await openPage('?seed=7', { context: ctx });
  await waitFor(second.page, second.lines, 'the second tab giving up',
                () => window.tintoryFailed !== undefined, 60000);
  const text = await second.page.evaluate(() => document.getElementById('status').textContent);
  check(/open in another tab/.test(text), `the second tab shows "${text}"`);
  check(await second.page.evaluate(() => window.tintoryFirstFrame === undefined),
        'the second tab started the game as well');
  await second.page.close();
  // Once the first tab is gone, a new one plays.
  await first.page.close();
  const third = await openPage('?seed=7', { context: ctx });
  await firstFrame(third.page, third.lines);
  await ctx.close();
});

await runCase('a phone of pixel ratio 3 is drawn at 2 device pixels a point, taps still land',
              async () => {
  const ctx = await browser.createBrowserContext();
  const page = await ctx.newPage();
  await page.setViewport({ width: 360, height: 800, deviceScaleFactor: 3, hasTouch: true,
                           isMobile: true });
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  await page.goto(base + '?seed=7', { waitUntil: 'load', timeout: 120000 });
  await firstFrame(page, lines);
  await waitFor(page, lines, '30 frames', () => (window.tintoryFrames || 0) >= 30, 60000);
  const size = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return [c.width, c.height, c.clientWidth, c.clientHeight];
  });
  check(size.join() === '720,1600,360,800', `canvas ${size[0]}x${size[1]} for ${size[2]}x${size[3]}`);
  // The gear, in CSS pixels: the settings open.
  await tap(page, lines, [335, 67]);
  const shot = path.join(outDir, 'ratio3-settings.png');
  await page.screenshot({ path: shot });
  // The card's cream face where the level shows otherwise.
  const cream = await countPixels(page, shot, { x: 300, y: 700, w: 300, h: 300 },
                                  'r > 240 && g > 235 && b > 220 && b < 245');
  check(cream > 60000, `the settings did not open (${cream} cream pixels, ${shot})`);
  await ctx.close();
});

await runCase('no WebGL 2: the page says so instead of starting', async () => {
  const plain = await puppeteer.launch({
    executablePath: chromium, headless: true,
    args: ['--headless=new', '--disable-webgl', '--no-sandbox', '--disable-dev-shm-usage'],
  });
  try {
    const page = await plain.newPage();
    await page.goto(base, { waitUntil: 'load', timeout: 60000 });
    await page.waitForFunction(() => window.tintoryFailed !== undefined, { timeout: 30000 });
    const text = await page.evaluate(() => document.getElementById('status').textContent);
    check(/WebGL 2/.test(text), `the page shows "${text}"`);
  } finally {
    await plain.close();
  }
});

await browser.close();
console.log(`browser: ${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
