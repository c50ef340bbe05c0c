// What the browser tests share: the checks and their tally, waiting for a condition, the page's
// server (tools/serve_web.py, as ./web runs it), headless Chromium, the canvas read back as the
// game's colour indices, and the headless game's screenshots to compare it with.
import {spawn, spawnSync} from 'node:child_process';
import {mkdirSync, readFileSync, writeFileSync} from 'node:fs';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';
import {chromium} from 'playwright-core';

import {readPngIndices} from './png_indices.mjs';

export const here = dirname(fileURLToPath(import.meta.url));
export const root = resolve(here, '../..');
export const kWidth = 320;
export const kHeight = 200;

const failures = [];
export function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
  return ok;
}

export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Polls `test` until it holds; a check that fails after `seconds`.
export async function waitFor(what, seconds, test) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    if (await test()) return true;
    if (Date.now() > deadline) return check(false, `${what} within ${seconds} s`);
    await sleep(50);
  }
}

// The arguments every test takes: SITE_DIR VEXAR_BINARY OUT_DIR.
export function parseArguments(usage) {
  const [siteArg, binaryArg, outArg] = process.argv.slice(2);
  if (!siteArg || !binaryArg || !outArg) {
    console.error(`usage: ${usage}`);
    process.exit(2);
  }
  const out = resolve(outArg);
  mkdirSync(out, {recursive: true});
  return {site: resolve(siteArg), binary: resolve(binaryArg), out};
}

// The site served by the project's own server on a free loopback port.
export function serve(site) {
  const server = spawn(
      'python3', [join(root, 'tools/serve_web.py'), site, '--port', '0', '--quiet'],
      {stdio: ['ignore', 'pipe', 'inherit']});
  return new Promise((done, fail) => {
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const match = text.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (match) done({url: match[0], close: () => server.kill()});
    });
    server.on('exit', (code) => fail(new Error(`the server ended (${code})`)));
  });
}

export function launchBrowser() {
  return chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: [
      '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'
    ],
  });
}

// Serves the site and launches Chromium for `run(browser, server, errors)`, then checks that no
// page had an error, and closes both; gives what `run` gave.
export async function inBrowser(site, run) {
  const server = await serve(site);
  const browser = await launchBrowser();
  const errors = [];
  try {
    const result = await run(browser, server, errors);
    check(
        errors.length === 0,
        `no errors in the page${errors.length ? ': ' + errors.join('; ') : ''}`);
    return result;
  } finally {
    await browser.close();
    server.close();
  }
}

// Errors of the page, kept for one check at the end.
export function watchPage(page, errors) {
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => {
    const text = message.text();
    if (text.includes('willReadFrequently')) return;  // the test's own readbacks
    if (message.type() === 'error' || message.type() === 'warning') console.log(`page: ${text}`);
  });
}

// Waits until the page has loaded the game and waits for a gesture to start it.
export async function pageReady(page) {
  await page.waitForFunction(() => VexarPage.stats.ready_ms > 0, null, {timeout: 30000});
}
// Once the page is ready: the player's click on the picture, which starts the game.
export async function clickToStart(page) {
  await pageReady(page);
  await page.click('#screen');
}
// Presses each key in turn, as the player does.
export async function pressKeys(page, ...keys) {
  for (const key of keys) await page.keyboard.press(key);
}

export async function readCanvas(page) { return page.evaluate(() => VexarPage.readScreen()); }

export async function gameTime_s(page) {
  return page.evaluate(() => Module._vexar_game_time_ms() / 1000);
}

// Game time and page time over `ms` of page time.
export async function pace(page, ms) {
  const before = await page.evaluate(() => [Module._vexar_game_time_ms(), performance.now()]);
  await sleep(ms);
  const after = await page.evaluate(() => [Module._vexar_game_time_ms(), performance.now()]);
  return {game_s: (after[0] - before[0]) / 1000, page_s: (after[1] - before[1]) / 1000};
}

// Fingers on the touch screen, through the DevTools protocol: each held point is one touch, so
// several fingers hold several buttons at once.
export function touchpad(session) {
  let id = 0;
  const held = new Map();  // name -> touch point
  const send = (type) =>
      session.send('Input.dispatchTouchEvent', {type, touchPoints: [...held.values()]});
  return {
    async down(name, point) {
      held.set(name, {x: point.x, y: point.y, id: ++id, radiusX: 4, radiusY: 4, force: 1});
      await send('touchStart');
    },
    async up(name) {
      held.delete(name);
      await send('touchEnd');
    },
    async tap(name, point) {
      await this.down(name, point);
      await sleep(60);  // a finger's tap lasts this long
      await this.up(name);
    },
  };
}

export const centre = (box) => ({x: box.x + box.width / 2, y: box.y + box.height / 2});

export const scene = (page) => page.evaluate(() => VexarPage.scene());
export const gameState = (page) => page.evaluate(() => VexarPage.gameState());

// The options menu is up: the page says so, and its title's magenta underline at y 64 is drawn.
export async function menuShown(page, what) {
  return await waitFor(`${what}: the menu`, 10, async () => await scene(page) === 'menu') &&
      await waitFor(
          `${what}: the menu drawn`, 5,
          async () => (await readCanvas(page))[64 * kWidth + 200] === 2);
}

// The number of pixels that differ inside `region`, and the first of them.
export function differences(actual, expected, region) {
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
export function savePicture(out, indices, name) {
  const palette = [[0, 0, 0], [0, 0xaa, 0xaa], [0xaa, 0, 0xaa], [0xaa, 0xaa, 0xaa]];
  const body = Buffer.alloc(kWidth * kHeight * 3);
  indices.forEach((c, i) => body.set(c >= 0 ? palette[c] : [0xff, 0, 0], 3 * i));
  const path = join(out, name);
  writeFileSync(path, Buffer.concat([Buffer.from(`P6 ${kWidth} ${kHeight} 255\n`), body]));
  return path;
}

// The credits screen's texts and bands (text rows 5 to 23), which stand still while the title
// tune plays; the hopping heroes above them and the prompt below are left out.
export const creditsRegion = (x, y) => y >= 32 && y < 184;
// Its prompt for Enter (text row 24), shown once the tune has played.
export const promptRegion = (x, y) => y >= 184 && y < 192;
// The options menu but its two animations: the chevron in the status column (it cycles its
// colours) and the band where the hero and the bug walk. What is left is the frame, the banner
// and every row of the menu, which change only on a key.
export const menuRegion = (x, y) => !(x <= 36 && y >= 48 && y <= 183) && y < 184;

// The headless game's screenshots of the same moments (tests/web/reference.vxs).
export function headlessReference(binary, out) {
  const result = spawnSync(
      binary, ['--headless', '--script', join(here, 'reference.vxs')],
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

// The Fast winning route as the player's best at Fast, as the page keeps it: its capsule
// (recorded headless into `out`) and splits.toml's text of its splits (vexar --splits-of), for
// localStorage's vexar.splits/best-fast.vxs and vexar.splits.toml. `problem` says why not.
export function routeAsBest(binary, out) {
  const env = {...process.env, ASAN_OPTIONS: 'detect_leaks=0'};
  const path = join(out, 'route-fast-win.vxs');
  const recorded = spawnSync(
      binary, ['--headless', '--script', join(root, 'tests/e2e/route_fast_win.vxs'), '--record', path],
      {cwd: out, encoding: 'utf8', env});
  if (recorded.status !== 0) return {problem: `the route did not record: ${recorded.stderr}`};
  const listed = spawnSync(binary, ['--splits-of', path], {encoding: 'utf8', env}).stdout;
  const names = [];
  const times = [];
  for (const line of listed.trim().split('\n')) {
    const match = line.match(/^(.*\S)\s+\d+:\d\d\.\d\d\s+(\d+)\.(\d{9})$/);
    if (!match) continue;
    names.push(match[1]);
    times.push(`${match[2]}${match[3]}`.replace(/^0+/, ''));
  }
  const text = `version = 1\n\n[fast]\ncapsule = 'splits/best-fast.vxs'\ndate = '2027-01-05T00:00:00Z'\n` +
      `names = [ ${names.map((n) => `'${n}'`).join(', ')} ]\nsplits_ns = [ ${times.join(', ')} ]\n`;
  return {route: readFileSync(path, 'utf8'), splits: {names, text}, problem: ''};
}

// Waits for the credits screen's prompt, once the title tune has played (about 9 s of game
// time from the start).
export async function waitForCreditsPrompt(page, reference) {
  return waitFor(
      'the prompt after the tune', 25,
      async () =>
          differences(await readCanvas(page), reference.creditsPrompt, promptRegion).count === 0);
}

export function finish(main) {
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
}
