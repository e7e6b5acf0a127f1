// The browser's frame time while both pipes pour, as docs/PERFORMANCE.md gives it: the page
// `?autopour&seed=7&mute` in a 540×960 viewport at device pixel ratio 1, timed over game
// frames 100–400 (WebGL's glFinish does not wait for the GPU process, so the game's own
// --perf would show only its part of a frame).
//
//   node tools/web/frame_time.mjs URL      prints the milliseconds a game frame takes
import puppeteer from 'puppeteer-core';

const [base] = process.argv.slice(2);
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--headless=new', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
         '--no-sandbox', '--disable-dev-shm-usage', '--autoplay-policy=no-user-gesture-required',
         // Frames as fast as they are drawn, not held to a 60 Hz beat that rounds every gap
         // up to a multiple of 16.7 ms.
         '--disable-gpu-vsync', '--disable-frame-rate-limit'],
  protocolTimeout: 240000,
});
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 540, height: 960, deviceScaleFactor: 1, hasTouch: true,
                           isMobile: true });
  await page.goto(base + '?autopour&seed=7&mute', { waitUntil: 'load', timeout: 120000 });
  await page.waitForFunction(() => (window.tintoryFrames || 0) >= 100,
                             { timeout: 120000, polling: 50 });
  // Game frames over wall time: with the frame-rate limit off an animation frame can come
  // without a game frame having been drawn, so single gaps say little; the game's frames
  // over the time they took are its pace.
  const ms = await page.evaluate(() => new Promise((done) => {
    const from = window.tintoryFrames, t0 = performance.now();
    const tick = () => {
      const n = window.tintoryFrames - from;
      if (n >= 300) done((performance.now() - t0) / n);
      else requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  }));
  console.log(`browser: ${ms.toFixed(1)} ms a frame over game frames 100-400`);
} finally {
  await browser.close();
}
