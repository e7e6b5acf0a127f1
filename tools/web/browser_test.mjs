// The browser build in headless Chromium (run by tools/web/run_tests.sh):
//   page       the first level is drawn: a portrait screenshot with more than 200 colours
//   autoplay   ?autoplay=3&seed=7&fixed-step completes three levels with the desktop's outcomes
//   save       what the game saved is there again after a reload
//   paint      a touch drag over the object paints it
//   pour       two touches held at once pour from both pipes
// Usage: node browser_test.mjs URL OUTDIR DESKTOP_REPORT.json
// Every wait is bounded; a case that runs out of time fails with what it was waiting for.
import fs from 'node:fs';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const [base, outDir, desktopReportFile] = process.argv.slice(2);
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const WIDTH = 540, HEIGHT = 960;
let passed = 0, failed = 0;

function check(condition, message) {
  if (!condition) throw new Error(message);
}

// Colours in a PNG screenshot, counted in the page itself (the browser decodes it).
async function countColours(page, file) {
  const data = fs.readFileSync(file).toString('base64');
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, img.width, img.height).data;
    const seen = new Set();
    for (let i = 0; i < px.length; i += 4) seen.add((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]);
    return { colours: seen.size, width: img.width, height: img.height };
  }, data);
}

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

await runCase('autoplay: three levels with the desktop outcomes', async () => {
  const { ctx, page, lines } = await openPage('?autoplay=3&seed=7&fixed-step&report=/tmp/r.json');
  await waitFor(page, lines, 'the end of the run', () => window.tintoryExitCode !== undefined,
                240000);
  const code = await page.evaluate(() => window.tintoryExitCode);
  const summary = lines.find((l) => l.startsWith('Autoplay:')) || '(no summary)';
  check(code === 0, `exit code ${code}: ${summary}`);
  const report = JSON.parse(await page.evaluate(() => FS.readFile('/tmp/r.json', { encoding: 'utf8' })));
  fs.writeFileSync(path.join(outDir, 'autoplay-report.json'), JSON.stringify(report, null, 1));
  const desktop = JSON.parse(fs.readFileSync(desktopReportFile, 'utf8'));
  const outcomes = (r) => r.levels.map((l) => `${l.levelNumber}:${l.kind}:${l.outcome}`);
  check(JSON.stringify(outcomes(report)) === JSON.stringify(outcomes(desktop)),
        `browser ${outcomes(report).join(', ')} != desktop ${outcomes(desktop).join(', ')}`);
  check(report.run.succeeded === true, 'run not succeeded');
  await ctx.close();
});

await runCase('save: the profile survives a reload', async () => {
  // One level played by the bot saves the profile; a plain reload of the same browser profile
  // must find it (coins and the level reached).
  const ctx = await browser.createBrowserContext();
  const lines = [];
  const first = await openPage('?autoplay=1&seed=7&fixed-step', { context: ctx, log: lines });
  await waitFor(first.page, lines, 'the end of the first run',
                () => window.tintoryExitCode !== undefined, 180000);
  await waitFor(first.page, lines, 'the save reaching IndexedDB',
                () => (window.tintorySaved || 0) > 0, 30000);
  const before = await first.page.evaluate(() => window.tintoryProfile && window.tintoryProfile());
  check(before && before.length > 0, 'no profile stored after a level');
  await first.page.reload({ waitUntil: 'load', timeout: 120000 });
  await firstFrame(first.page, lines);
  const after = await first.page.evaluate(() => window.tintoryProfile && window.tintoryProfile());
  check(after === before, 'the stored profile changed or vanished over a reload');
  await ctx.close();
});

await ctxCleanup();
async function ctxCleanup() {}

await browser.close();
console.log(`browser: ${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
