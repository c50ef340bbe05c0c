// The web build in a real browser: headless Chromium, driven with playwright-core, plays the
// page served on loopback and compares what its canvas shows with the headless game's
// screenshots of the same moments, pixel for pixel.
//
//   node browser_test.mjs SITE_DIR VEXAR_BINARY OUT_DIR
//
// SITE_DIR holds index.html, vexar.js and vexar.wasm (./web --build-only makes them in
// build/web); VEXAR_BINARY is the native game, for the headless screenshots. Prints what it
// measured (file sizes, start-up times, the tab's CPU use while the menu animates) and exits 0
// when every check passed.
import {spawnSync} from 'node:child_process';
import {mkdirSync, readFileSync, statSync, writeFileSync} from 'node:fs';
import {createServer} from 'node:http';
import {dirname, extname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';
import {chromium} from 'playwright-core';

import {readPngIndices} from './png_indices.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const [siteArg, binaryArg, outArg] = process.argv.slice(2);
if (!siteArg || !binaryArg || !outArg) {
  console.error('usage: node browser_test.mjs SITE_DIR VEXAR_BINARY OUT_DIR');
  process.exit(2);
}
const site = resolve(siteArg);
const out = resolve(outArg);
mkdirSync(out, {recursive: true});

const kWidth = 320;
const kHeight = 200;
const kSiteFiles = ['index.html', 'vexar.js', 'vexar.wasm'];

const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
  return ok;
}
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// --- What the screens are compared on ---

// The credits screen's texts and bands (text rows 5 to 23), which stand still while the title
// tune plays; the hopping heroes above them and the prompt below are left out.
const creditsRegion = (x, y) => y >= 32 && y < 184;
// Its prompt for Enter (text row 24), shown once the tune has played.
const promptRegion = (x, y) => y >= 184 && y < 192;
// The options menu but its two animations: the chevron in the status column (it cycles its
// colours) and the band where the hero and the bug walk. What is left is the frame, the banner
// and every row of the menu, which change only on a key.
const menuRegion = (x, y) => !(x <= 36 && y >= 48 && y <= 183) && y < 184;

function differences(actual, expected, region) {
  let count = 0;
  let first = null;
  for (let y = 0; y < kHeight; ++y) {
    for (let x = 0; x < kWidth; ++x) {
      if (!region(x, y)) continue;
      const i = y * kWidth + x;
      if (actual[i] !== expected[i]) {
        count += 1;
        if (!first) first = {x, y, actual: actual[i], expected: expected[i]};
      }
    }
  }
  return {count, first};
}

// A picture of the canvas for a failed comparison (PPM: any image viewer reads it).
function savePicture(indices, name) {
  const palette = [[0, 0, 0], [0, 0xaa, 0xaa], [0xaa, 0, 0xaa], [0xaa, 0xaa, 0xaa]];
  const body = Buffer.alloc(kWidth * kHeight * 3);
  indices.forEach((c, i) => body.set(c >= 0 ? palette[c] : [0xff, 0, 0], 3 * i));
  const path = join(out, name);
  writeFileSync(path, Buffer.concat([Buffer.from(`P6 ${kWidth} ${kHeight} 255\n`), body]));
  return path;
}

// --- The headless game's screenshots ---

function headlessReference() {
  const result = spawnSync(
      resolve(binaryArg), ['--headless', '--script', join(here, 'reference.vxs')],
      {cwd: out, encoding: 'utf8', env: {...process.env, ASAN_OPTIONS: 'detect_leaks=0'}});
  if (result.status !== 0) {
    throw new Error(`the headless run failed (${result.status}): ${result.stderr}`);
  }
  return {
    credits: readPngIndices(join(out, 'credits.png')),
    creditsPrompt: readPngIndices(join(out, 'credits-prompt.png')),
    menuSoundOff: readPngIndices(join(out, 'menu-sound-off.png')),
  };
}

// --- A static server on loopback ---

function serve(directory) {
  const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm'};
  const server = createServer((request, response) => {
    const name = new URL(request.url, 'http://localhost').pathname.slice(1) || 'index.html';
    if (name === 'favicon.ico') {
      response.writeHead(204).end();
      return;
    }
    if (!kSiteFiles.includes(name)) {
      response.writeHead(404).end();
      return;
    }
    const body = readFileSync(join(directory, name));
    response.writeHead(200, {'Content-Type': types[extname(name)], 'Cache-Control': 'no-store'});
    response.end(body);
  });
  return new Promise((done) => server.listen(0, '127.0.0.1', () => done(server)));
}

// --- The page ---

async function readCanvas(page) { return page.evaluate(() => VexarPage.readScreen()); }

async function gameTime_s(page) { return page.evaluate(() => Module._vexar_game_time_ms() / 1000); }

// Game time and page time over `ms` of page time.
async function pace(page, ms) {
  const before = await page.evaluate(() => [Module._vexar_game_time_ms(), performance.now()]);
  await sleep(ms);
  const after = await page.evaluate(() => [Module._vexar_game_time_ms(), performance.now()]);
  return {game_s: (after[0] - before[0]) / 1000, page_s: (after[1] - before[1]) / 1000};
}

async function waitFor(what, seconds, test) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    if (await test()) return true;
    if (Date.now() > deadline) return check(false, `${what} within ${seconds} s`);
    await sleep(100);
  }
}

// The canvas is 4:3 on the page, its pixels drawn crisp.
async function checkLayout(page) {
  const layout = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const box = canvas.getBoundingClientRect();
    return {
      width: box.width,
      height: box.height,
      rendering: getComputedStyle(canvas).imageRendering,
      pageWidth: innerWidth,
      pageHeight: innerHeight
    };
  });
  check(
      Math.abs(layout.width / layout.height - 4 / 3) < 0.01 &&
          (Math.abs(layout.width - layout.pageWidth) < 1 ||
           Math.abs(layout.height - layout.pageHeight) < 1),
      `the canvas fills the page at 4:3 (${layout.width.toFixed(0)} x ${
          layout.height.toFixed(0)} ` +
          `in ${layout.pageWidth} x ${layout.pageHeight})`);
  check(layout.rendering === 'pixelated', `crisp pixels (image-rendering: ${layout.rendering})`);
}

// The translation of key events, as the window's: a table of events and the game keys they type.
async function checkKeyTranslation(page) {
  const cases = [
    [{key: 'a'}, {game: 'a'}],
    [{key: 'A', shiftKey: true}, {game: 'A'}],
    [{key: '8'}, {game: '8'}],
    [{key: ' '}, {game: ' '}],
    [{key: '~'}, {game: '~'}],
    [{key: 'Enter'}, {game: '\r'}],
    [{key: 'Escape'}, {game: '\x1b'}],
    [{key: 'ArrowUp'}, {game: '\0H'}],
    [{key: 'ArrowDown'}, {game: '\0P'}],
    [{key: 'ArrowLeft'}, {game: '\0K'}],
    [{key: 'ArrowRight'}, {game: '\0M'}],
    [{key: 'Enter', altKey: true}, {port: 'fullscreen'}],
    [{key: 'F11'}, {port: 'fullscreen'}],
    [{key: 'Pause'}, {port: 'pause'}],
    [{key: 'r', ctrlKey: true}, {}],  // the browser's reload, not a key of the game
    [{key: 'é'}, {}],                 // not a character of the PC's game
    [{key: 'Shift'}, {}],
    [{key: 'F5'}, {}],
    [{key: '@', ctrlKey: true, altKey: true, altGraph: true}, {game: '@'}],
  ];
  const results = await page.evaluate(
      (table) => table.map(([init]) => {
        const event = new KeyboardEvent('keydown', init);
        const probe = {
          key: event.key,
          altKey: event.altKey,
          ctrlKey: event.ctrlKey,
          metaKey: event.metaKey,
          getModifierState: (m) => m === 'AltGraph' && !!init.altGraph
        };
        return VexarPage.translateKey(probe);
      }),
      cases);
  cases.forEach(([init, expected], i) => {
    check(
        JSON.stringify(results[i]) === JSON.stringify(expected),
        `key ${JSON.stringify(init)} gives ${JSON.stringify(expected)} (got ${
            JSON.stringify(results[i])})`);
  });
}

// The CPU the tab's renderer process and its main thread spend over `ms`.
async function measureCpu(browserSession, pageSession, ms) {
  const rendererCpu = async () => {
    const {processInfo} = await browserSession.send('SystemInfo.getProcessInfo');
    return processInfo.filter((p) => p.type === 'renderer').reduce((sum, p) => sum + p.cpuTime, 0);
  };
  const taskTime = async () => {
    const {metrics} = await pageSession.send('Performance.getMetrics');
    return metrics.find((m) => m.name === 'TaskDuration').value;
  };
  const cpu0 = await rendererCpu();
  const task0 = await taskTime();
  const wall0 = Date.now();
  await sleep(ms);
  const wall_s = (Date.now() - wall0) / 1000;
  return {
    renderer: (await rendererCpu() - cpu0) / wall_s,
    mainThread: (await taskTime() - task0) / wall_s
  };
}

async function main() {
  for (const name of kSiteFiles) statSync(join(site, name));
  const reference = headlessReference();
  const server = await serve(site);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: [
      '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'
    ],
  });
  try {
    const page = await browser.newPage({viewport: {width: 1000, height: 640}});
    const pageErrors = [];
    page.on('pageerror', (error) => pageErrors.push(String(error)));
    page.on('console', (message) => {
      const text = message.text();
      if (text.includes('willReadFrequently')) return;  // the test's own readbacks
      if (message.type() === 'error' || message.type() === 'warning') console.log(`page: ${text}`);
    });
    const pageSession = await page.context().newCDPSession(page);
    await pageSession.send('Performance.enable');
    const browserSession = await browser.newBrowserCDPSession();

    await page.goto(url);
    await page.waitForFunction(() => VexarPage.stats.ready_ms > 0, null, {timeout: 30000});
    const prompt = await page.textContent('#message');
    check(
        prompt === 'Click or press a key to start' && await page.isVisible('#message'),
        `the page asks for a gesture first ("${prompt}")`);
    check(
        await page.evaluate(
            () => VexarPage.stats.started_ms === 0 && VexarPage.stats.presents === 0),
        'the game waits for it');
    await checkLayout(page);
    await checkKeyTranslation(page);

    await page.click('#screen');
    await page.waitForFunction(() => VexarPage.stats.firstFrame_ms > 0, null, {timeout: 10000});
    check(!(await page.isVisible('#message')), 'the prompt is gone once the game starts');
    const times = await page.evaluate(() => VexarPage.stats);
    console.log(`audio output: ${times.audio}`);

    // The credits screen: its texts and bands as the headless game draws them.
    let credits = null;
    await waitFor('the credits screen', 10, async () => {
      credits = await readCanvas(page);
      return differences(credits, reference.credits, creditsRegion).count === 0;
    });
    const creditsDiff = differences(credits, reference.credits, creditsRegion);
    if (!check(
            creditsDiff.count === 0,
            `the credits appear as headless (${creditsDiff.count} pixels differ)`)) {
      console.log(`  first difference ${JSON.stringify(creditsDiff.first)}; canvas: ${
          savePicture(credits, 'credits-canvas.ppm')}`);
    }

    // The title tune reaches the sound output: the square wave at its height of 0.25.
    await sleep(600);  // the worklet reports twice a second
    const peak = await page.evaluate(() => VexarPage.stats.peak);
    check(
        times.audio === 'none' || (peak > 0.2 && peak <= 0.26),
        `the title tune sounds (${times.audio}, peak ${peak.toFixed(3)})`);

    // Game time keeps pace with the page's clock while the title tune plays.
    const tunePace = await pace(page, 2000);
    check(
        Math.abs(tunePace.game_s / tunePace.page_s - 1) < 0.1,
        `game time keeps pace with the page: ${tunePace.game_s.toFixed(3)} s in ${
            tunePace.page_s.toFixed(3)} s`);

    // Enter once the tune has played and the prompt shows: the menu, whose title is underlined
    // in magenta at y 64. (Only one Enter: a second would toggle the menu's sound row.)
    const prompted = await waitFor(
        'the prompt after the tune', 20,
        async () =>
            differences(await readCanvas(page), reference.creditsPrompt, promptRegion).count === 0);
    check(prompted, 'the prompt for Enter shows after the tune');
    await page.keyboard.press('Enter');
    const menuShown = await waitFor(
        'the menu after Enter', 10, async () => (await readCanvas(page))[64 * kWidth + 200] === 2);
    check(menuShown, 'Enter after the tune opens the menu');
    await sleep(1000);

    // The tab's CPU while the menu animates.
    const cpu = await measureCpu(browserSession, pageSession, 5000);
    check(
        cpu.renderer < 0.6,
        `no busy loop: the renderer uses ${(cpu.renderer * 100).toFixed(1)} % of a core`);

    // A hidden tab stops the game; shown again, it goes on without racing to catch up.
    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', {configurable: true, get: () => true});
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await sleep(300);
    const hidden = await pace(page, 1500);
    check(
        hidden.game_s < 0.05,
        `hidden, the game stands still (${hidden.game_s.toFixed(3)} s of game time in ${
            hidden.page_s.toFixed(3)} s)`);
    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', {configurable: true, get: () => false});
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await sleep(300);
    const shown = await pace(page, 1500);
    check(
        Math.abs(shown.game_s / shown.page_s - 1) < 0.15,
        `shown again, it keeps pace (${shown.game_s.toFixed(3)} s of game time in ${
            shown.page_s.toFixed(3)} s)`);

    // Pause freezes the game until pressed again; then it goes on at the page's pace.
    await page.keyboard.press('Pause');
    await sleep(300);
    const paused = await pace(page, 1000);
    check(
        paused.game_s < 0.05 && await page.title() === 'VEXAR (paused: press Pause)',
        `Pause stops the game (${paused.game_s.toFixed(3)} s of game time in ${
            paused.page_s.toFixed(3)} s)`);
    await page.keyboard.press('Pause');
    await sleep(300);
    const unpaused = await pace(page, 1000);
    check(
        Math.abs(unpaused.game_s / unpaused.page_s - 1) < 0.15 && await page.title() === 'VEXAR',
        `Pause again, and it goes on (${unpaused.game_s.toFixed(3)} s of game time in ${
            unpaused.page_s.toFixed(3)} s)`);

    // F11 and Alt+Enter toggle fullscreen (the Fullscreen API, not the browser's own), and the
    // canvas then fills the screen at 4:3.
    const fullscreen = () => page.evaluate(() => document.fullscreenElement !== null);
    await page.keyboard.press('F11');
    const wentFull = await waitFor('fullscreen after F11', 3, fullscreen);
    check(wentFull, 'F11 goes fullscreen');
    if (wentFull) await checkLayout(page);
    await page.keyboard.press('Alt+Enter');
    check(
        await waitFor('a window after Alt+Enter', 3, async () => !(await fullscreen())),
        'Alt+Enter leaves fullscreen');

    // "E" turns the sound effects off: the menu then matches the headless one pixel for pixel,
    // as it did not before.
    const before = differences(await readCanvas(page), reference.menuSoundOff, menuRegion);
    check(
        before.count > 0,
        `before "E" the sound row differs from the headless "Off" (${before.count} pixels)`);
    await page.keyboard.press('E');
    await sleep(500);
    const menu = await readCanvas(page);
    const after = differences(menu, reference.menuSoundOff, menuRegion);
    if (!check(
            after.count === 0,
            `after "E" the menu matches the headless one (${after.count} pixels differ)`)) {
      console.log(`  first difference ${JSON.stringify(after.first)}; canvas: ${
          savePicture(menu, 'menu-canvas.ppm')}`);
    }
    // The keys the game uses do not scroll the page.
    check(await page.evaluate(() => scrollX === 0 && scrollY === 0), 'the page did not scroll');

    const rebases = await page.evaluate(() => Module._vexar_rebases());

    // ESC in the menu ends the game: the screen is cleared and the page says so.
    await page.keyboard.press('Escape');
    const endText = 'VEXAR has ended. Reload the page to play again.';
    await waitFor(
        'the end of the game after ESC', 5,
        async () =>
            (await page.textContent('#message')) === endText && await page.isVisible('#message'));
    check(
        (await readCanvas(page)).every((c) => c === 0) && await page.isVisible('#message'),
        'ESC in the menu ends the game, with a black screen and a word to the player');

    // A key starts the game as well as a click does.
    const second = await browser.newPage({viewport: {width: 640, height: 480}});
    second.on('pageerror', (error) => pageErrors.push(String(error)));
    await second.goto(url);
    await second.waitForFunction(() => VexarPage.stats.ready_ms > 0, null, {timeout: 30000});
    await second.keyboard.press('Space');
    const keyStarted = await waitFor(
        'a frame after a key', 10, () => second.evaluate(() => VexarPage.stats.firstFrame_ms > 0));
    check(keyStarted && !(await second.isVisible('#message')), 'a key starts the game too');
    await second.close();

    const stats = await page.evaluate(() => VexarPage.stats);
    check(
        pageErrors.length === 0,
        `no errors in the page${pageErrors.length ? ': ' + pageErrors.join('; ') : ''}`);

    console.log('--- measured');
    for (const name of kSiteFiles) console.log(`${name}: ${statSync(join(site, name)).size} bytes`);
    console.log(`page load to ready to start: ${stats.ready_ms.toFixed(0)} ms`);
    console.log(`click to first frame: ${(stats.firstFrame_ms - stats.started_ms).toFixed(0)} ms`);
    console.log(`page load to first frame (with the click): ${stats.firstFrame_ms.toFixed(0)} ms`);
    console.log(
        `CPU while the menu animates: renderer process ${(cpu.renderer * 100).toFixed(1)} %, ` +
        `its main thread's tasks ${(cpu.mainThread * 100).toFixed(1)} % of a core`);
    console.log(
        `presents: ${stats.presents}, sound: ${stats.audio}, underruns ${stats.underruns}, ` +
        `trims ${stats.trims}, peak ${stats.peak.toFixed(3)}, stalls rebased ` +
        `${rebases}`);
  } finally {
    await browser.close();
    server.close();
  }
}

main().then(
    () => {
      if (failures.length > 0) {
        console.log(`FAILED: ${failures.length} check(s)`);
        process.exit(1);
      }
      console.log('passed');
    },
    (error) => {
      console.log(`FAILED: ${error.stack || error}`);
      process.exit(1);
    });
