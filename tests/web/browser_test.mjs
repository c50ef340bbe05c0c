// The web build in a real browser, as a newcomer on a desktop meets it: headless Chromium,
// driven with playwright-core, plays the page served by tools/serve_web.py and compares what its
// canvas shows with the headless game's screenshots of the same moments, pixel for pixel.
//
//   node browser_test.mjs SITE_DIR VEXAR_BINARY OUT_DIR [first | pauses | more]
//
// A part runs alone, so that the three can run side by side: `first` the first visit (credits,
// menu, the end, offline), `pauses` every way to pause, `more` the other ways in (a key, the
// port menu, a slow line, no WebAssembly).
//
// SITE_DIR is the folder to serve (./web --build-only makes build/web/site); VEXAR_BINARY is the
// native game, for the headless screenshots. Screenshots of each state go to OUT_DIR. Prints what
// it measured and exits 0 when every check passed.
import {spawnSync} from 'node:child_process';
import {readFileSync, statSync, writeFileSync} from 'node:fs';
import {deflateSync} from 'node:zlib';
import {join} from 'node:path';

import {check, clickToStart, creditsRegion, differences, finish, gameState, headlessReference, inBrowser, kWidth, root, menuRegion, menuShown, pace, pageReady, parseArguments, pressKeys, readCanvas, savePicture, scene, sleep, waitFor, waitForCreditsPrompt, watchPage} from './harness.mjs';

const {site, binary, out} =
    parseArguments('node browser_test.mjs SITE_DIR VEXAR_BINARY OUT_DIR [first | pauses | more | saves | share | controls]');
const part = process.argv[5] ?? 'all';
if (!['all', 'first', 'pauses', 'more', 'saves', 'share', 'controls'].includes(part)) {
  console.error(`browser_test.mjs: no part "${part}" (first, pauses, more, saves, share, controls)`);
  process.exit(2);
}
const kSiteFiles = ['index.html', 'vexar.js', 'vexar.wasm', 'sw.js', 'manifest.webmanifest'];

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
          layout.height.toFixed(0)} in ${layout.pageWidth} x ${layout.pageHeight})`);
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
    // The browser's own shortcuts and keys.
    [{key: 'ArrowLeft', altKey: true}, {}],  // back
    [{key: 'ArrowRight', altKey: true}, {}],
    [{key: 'r', ctrlKey: true}, {}],  // reload
    [{key: 'w', ctrlKey: true}, {}],  // close the tab
    [{key: 'l', ctrlKey: true}, {}],  // the address bar
    [{key: 'F5'}, {port: 'F5'}],  // the port's while a game runs, the browser's before
    [{key: 'F9'}, {port: 'F9'}],
    [{key: 'F8'}, {port: 'F8'}],
    [{key: 'F12'}, {port: 'screenshot'}],
    [{key: 'Tab'}, {}],
    [{key: 'é'}, {}],  // not a character of the PC's game
    [{key: 'Shift'}, {}],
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
  const wrong =
      cases.filter(([, expected], i) => JSON.stringify(results[i]) !== JSON.stringify(expected));
  check(
      wrong.length === 0,
      `the key table (${cases.length} keys)${
          wrong.length ? ': wrong for ' + wrong.map(([init]) => JSON.stringify(init)).join(', ') :
                         ''}`);
}

// Real key presses: which the page keeps from the browser. The test's own listener, registered
// after the page's, sees whether the page prevented the default, and then prevents it itself so
// that the shortcut does not leave or reload the page under the test.
async function keysPrevented(page, keys) {
  await page.evaluate(() => {
    if (!window.prevented) {
      window.addEventListener('keydown', (event) => {
        if (!window.guarding) return;
        window.prevented.push(event.defaultPrevented);
        event.preventDefault();
      });
    }
    window.prevented = [];
    window.guarding = true;
  });
  await pressKeys(page, ...keys);
  return page.evaluate(() => {
    window.guarding = false;
    return window.prevented;
  });
}

// The CPU the tab's renderer process spends over `ms`.
async function rendererCpu(browserSession, ms) {
  const cpu = async () => {
    const {processInfo} = await browserSession.send('SystemInfo.getProcessInfo');
    return processInfo.filter((p) => p.type === 'renderer').reduce((sum, p) => sum + p.cpuTime, 0);
  };
  const cpu0 = await cpu();
  const wall0 = Date.now();
  await sleep(ms);
  return (await cpu() - cpu0) / ((Date.now() - wall0) / 1000);
}

const overlay = (page) => page.evaluate(() => {
  const element = document.getElementById('overlay');
  return element.hidden ? '' : document.getElementById('overlay-title').textContent;
});

const setHidden = (page, hidden) => page.evaluate((value) => {
  Object.defineProperty(document, 'hidden', {configurable: true, get: () => value});
  document.dispatchEvent(new Event('visibilitychange'));
}, hidden);

// The canvas's colours as RGB numbers, the distinct ones of the whole picture.
const canvasColours = (page) =>
    page.evaluate(() => [...new Set(VexarPage.readRgb())].sort((a, b) => a - b));

// The credits screen drawn: more than one colour on the canvas, within `seconds`.
const creditsDrawn = (page, seconds) =>
    waitFor('the credits drawn', seconds, async () => (await canvasColours(page)).length > 1);

// Waits up to `seconds` for the canvas to show `expected` inside `region`, pixel for pixel, and
// checks that it did as `what`; a canvas that never does is saved as `savedAs` in OUT_DIR.
async function expectCanvas(page, expected, region, what, savedAs, seconds = 10) {
  let canvas = null;
  await waitFor(what, seconds, async () => {
    canvas = await readCanvas(page);
    return differences(canvas, expected, region).count === 0;
  });
  const diff = differences(canvas, expected, region);
  if (!check(diff.count === 0, `${what} (${diff.count} pixels differ)`)) {
    console.log(`  first difference ${JSON.stringify(diff.first)}; canvas: ${
        savePicture(out, canvas, savedAs)}`);
  }
}

// Waits until the page holds the game for `why` (a reason of VexarPage.state().paused), or plays
// it when `why` is '', and the game's clock shows as much: standing still, or moving on.
async function settled(page, why) {
  let last = null;
  return waitFor(`the page ${why ? `holding the game (${why})` : 'playing'}`, 5, async () => {
    const [state, time] =
        await page.evaluate(() => [VexarPage.state().paused, Module._vexar_game_time_ms()]);
    const seen = last !== null;
    const moved = seen && time !== last;
    last = time;
    return state === why && seen && (why === '' ? moved : !moved);
  });
}

// F1's port menu over the picture, the game held under it; its palette kept in localStorage
// across a reload.
async function checkPortMenu(browser, server, errors, out) {
  const context = await browser.newContext({viewport: {width: 640, height: 480}});
  const page = await context.newPage();
  watchPage(page, errors);
  const start = async () => {
    await clickToStart(page);
    return waitFor(
        'a frame', 10, () => page.evaluate(() => VexarPage.stats.firstFrame_ms > 0));
  };
  await page.goto(server.url);
  check(await start(), 'the page starts for the port menu');
  await creditsDrawn(page, 5);
  const cga1 = [0x000000, 0x00aaaa, 0xaa00aa, 0xaaaaaa];
  const bright = [0x000000, 0x55ffff, 0xff55ff, 0xffffff];
  const within = (colours, palette) => colours.every((c) => palette.includes(c));

  await page.keyboard.press('F1');
  const opened = await waitFor(
      'the menu drawn', 3, async () => (await canvasColours(page)).includes(0xaaaaaa) &&
          await page.evaluate(() => VexarPage.state().paused === 'portmenu'));
  await settled(page, 'portmenu');
  const held = await pace(page, 800);
  check(
      opened && held.game_s < 0.05 && await overlay(page) === '',
      `F1 opens the menu in the canvas and holds the game (${held.game_s.toFixed(3)} s)`);
  await page.screenshot({path: join(out, 'desktop-7-port-menu.png')});
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  await page.screenshot({path: join(out, 'desktop-8-port-menu-display.png')});
  await page.keyboard.press('ArrowDown');   // Scaling, then Palette
  await page.keyboard.press('ArrowRight');  // cga1 -> cga1-bright
  await page.keyboard.press('Escape');
  await page.keyboard.press('Escape');
  await settled(page, '');
  const going = await pace(page, 800);
  const after = await canvasColours(page);
  check(
      Math.abs(going.game_s / going.page_s - 1) < 0.15 && within(after, bright) &&
          after.some((c) => c !== 0) &&
          await page.evaluate(() => VexarPage.state().paused === ''),
      `ESC ESC closes it, the game goes on in the new palette (${
          after.map((c) => c.toString(16)).join(' ')})`);
  const kept = await page.evaluate(() => localStorage.getItem('vexar.toml'));
  check(
      kept === 'version = 1\n\n[display]\npalette = "cga1-bright"\n',
      `the palette is kept in vexar.toml (${JSON.stringify(kept)})`);

  await page.reload();
  check(await start(), 'the page starts again after a reload');
  const reloaded = await waitFor(
      'the kept palette', 5, async () => {
        const colours = await canvasColours(page);
        return colours.some((c) => c !== 0) && within(colours, bright);
      });
  check(reloaded, 'after a reload the picture is in the kept palette');
  check(!within(await canvasColours(page), cga1), 'and not in the first one');
  const menuState = () => page.evaluate(() => VexarPage.state().paused);
  await page.mouse.move(600, 30);  // the toolbar shows when the mouse moves
  await page.click('#menu-button');
  const byButton = await waitFor('the menu by its button', 3, async () => await menuState() === 'portmenu');
  await page.keyboard.press('F1');
  check(
      byButton && await waitFor('F1 closing it', 3, async () => await menuState() === ''),
      'the menu button opens the menu and F1 closes it');
  // Sound: volume down a step, mute on; kept beside the palette.
  await pressKeys(page, 'F1', 'ArrowDown', 'ArrowDown', 'Enter', 'ArrowLeft', 'ArrowDown', 'Enter',
                  'Escape', 'Escape');
  const sound = await page.evaluate(() => localStorage.getItem('vexar.toml'));
  check(
      sound ===
              'version = 1\n\n[display]\npalette = "cga1-bright"\n\n[sound]\nvolume = 90\nmute = true\n' &&
          await menuState() === '',
      `the Sound page's volume and mute are kept beside the palette (${JSON.stringify(sound)})`);
  await context.close();
}

// The first visit on a desktop, through the credits, the menu, every pause, the end and
// another game, then offline from the service worker. Gives what it measured.
async function playOnDesktop(browser, server, reference, errors) {
  const context = await browser.newContext({viewport: {width: 1000, height: 640}});
  const page = await context.newPage();
  watchPage(page, errors);
  const browserSession = await browser.newBrowserCDPSession();

  // --- A newcomer arrives: the title, the icon, the prompt ---
  await page.goto(server.url);
  await pageReady(page);
  const prompt = await page.textContent('#message');
  check(
      prompt === 'Click or press a key to start' && await page.isVisible('#message'),
      `the page asks for a gesture first ("${prompt}")`);
  check(await page.title() === 'VEXAR', 'the title says VEXAR');
  const icon = await page.evaluate(async () => {
    const link = document.querySelector('link[rel="icon"][sizes="32x32"]');
    const response = await fetch(link.href);
    const bitmap = await createImageBitmap(await response.blob());
    return {type: response.headers.get('Content-Type'), width: bitmap.width};
  });
  check(
      icon.type === 'image/png' && icon.width === 32,
      `the favicon is the game's 32 px icon (${JSON.stringify(icon)})`);
  const manifest = await page.evaluate(async () => {
    const response = await fetch(document.querySelector('link[rel="manifest"]').href);
    return {type: response.headers.get('Content-Type'), body: await response.json()};
  });
  check(
      manifest.type === 'application/manifest+json' && manifest.body.name === 'VEXAR' &&
          manifest.body.icons.some((i) => i.sizes === '256x256') &&
          manifest.body.display === 'fullscreen',
      'the manifest makes the page an installable app');
  await page.screenshot({path: join(out, 'desktop-1-prompt.png')});
  check(await page.evaluate(() => VexarPage.stats.started_ms === 0), 'the game waits for it');
  await checkLayout(page);
  await checkKeyTranslation(page);

  // Browser shortcuts neither start the game nor are kept from the browser.
  const shortcuts =
      ['Alt+ArrowLeft', 'Alt+ArrowRight', 'Control+r', 'Control+w', 'Control+l', 'F5'];
  const shortcutPrevented = await keysPrevented(page, shortcuts);
  check(
      shortcutPrevented.length >= shortcuts.length && shortcutPrevented.every((p) => !p) &&
          await page.evaluate(() => VexarPage.stats.started_ms === 0),
      `the browser keeps its shortcuts (${shortcuts.join(' ')}) and they start nothing (${
          JSON.stringify(shortcutPrevented)})`);

  // --- The start: a click, then the credits as the headless game draws them ---
  await page.click('#screen');
  await page.waitForFunction(() => VexarPage.stats.firstFrame_ms > 0, null, {timeout: 10000});
  check(!(await page.isVisible('#message')), 'the prompt is gone once the game starts');
  const times = await page.evaluate(() => VexarPage.stats);
  console.log(`audio output: ${times.audio}`);
  await expectCanvas(
      page, reference.credits, creditsRegion, 'the credits appear as headless',
      'credits-canvas.ppm');
  check(await scene(page) === 'credits', 'the page knows the game is on its credits');
  await page.screenshot({path: join(out, 'desktop-2-credits.png')});

  // The title tune reaches the sound output: the square wave at its height of 0.25.
  await waitFor(
      'the title tune at the sound output', 3,
      () => page.evaluate(() => VexarPage.stats.peak > 0));
  const peak = await page.evaluate(() => VexarPage.stats.peak);
  check(
      times.audio === 'none' || (peak > 0.2 && peak <= 0.26),
      `the title tune sounds (${times.audio}, peak ${peak.toFixed(3)})`);
  const tunePace = await pace(page, 2000);
  check(
      Math.abs(tunePace.game_s / tunePace.page_s - 1) < 0.1,
      `game time keeps pace with the page: ${tunePace.game_s.toFixed(3)} s in ${
          tunePace.page_s.toFixed(3)} s`);

  // The game's keys are the page's: SPACE, the arrows and Enter do not scroll or submit.
  const gamePrevented = await keysPrevented(page, ['Space', 'ArrowDown', 'x']);
  check(gamePrevented.every((p) => p), 'the game\'s keys are kept from the browser');

  // Enter once the tune has played: the menu. (Only one Enter: a second would toggle the
  // menu's sound row.)
  check(await waitForCreditsPrompt(page, reference), 'the prompt for Enter shows after the tune');
  await page.keyboard.press('Enter');
  check(await menuShown(page, 'Enter'), 'Enter after the tune opens the menu');
  check(
      await waitFor(
          'the sound output asleep', 5,
          () => page.evaluate(() => VexarPage.stats.audioIdle > 0)),
      'the sound output sleeps while the menu is silent');
  await page.screenshot({path: join(out, 'desktop-3-menu.png')});

  // The tab's CPU while the menu animates (bench/web_cpu.mjs measures it properly).
  const cpu = await rendererCpu(browserSession, 2000);
  check(cpu < 0.3, `no busy loop: the renderer uses ${(cpu * 100).toFixed(1)} % of a core`);

  // The canvas is the picture the game last presented, pixel for pixel, its walkers and
  // chevron too: the page draws only the rectangle that changed since the picture before, so
  // a rectangle one pixel short would leave a trail. Sampled over two chevron colours.
  const trails = [];
  for (let i = 0; i < 8; ++i) {
    trails.push(await page.evaluate(() => {
      const picture = Module._vexar_canvas_picture();
      const given = HEAPU8.subarray(picture, picture + 320 * 200);
      return VexarPage.readScreen().filter((index, i) => index !== given[i]).length;
    }));
    await sleep(170);  // the samples spread over 1.4 s of the menu's animation
  }
  check(
      trails.every((count) => count === 0),
      `the canvas shows each picture the game gave it, whole (${trails.join(' ')} pixels off)`);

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

  // Tab puts the focus on the (faded) pause button; the game's keys are the game's all the
  // same: Enter chooses the menu's first row, which turns the sound effects off, and the menu
  // then matches the headless one pixel for pixel, as it did not before.
  await page.keyboard.press('Tab');
  const focused = await page.evaluate(() => document.activeElement.id);
  await page.keyboard.press('Enter');
  await expectCanvas(
      page, reference.menuSoundOff, menuRegion,
      `with the focus on a button (${focused}), Enter reaches the game's menu`, 'menu-canvas.ppm',
      5);
  check(
      await page.evaluate(() => VexarPage.state().paused === ''),
      'and it does not press the focused button');
  check(await page.evaluate(() => scrollX === 0 && scrollY === 0), 'the page did not scroll');
  const stats = await page.evaluate(() => VexarPage.stats);
  const rebases = await page.evaluate(() => Module._vexar_rebases());

  // --- The end: ESC in the menu, thanks, and another game ---
  await page.keyboard.press('Escape');
  const thanked = await waitFor(
      'the thanks after ESC', 5, async () => await overlay(page) === 'Thanks for playing');
  check(
      thanked && (await readCanvas(page)).every((c) => c === 0) &&
          await page.isVisible('#play-again'),
      'ESC in the menu ends the game: a black screen, "Thanks for playing" and "Play again"');
  await page.screenshot({path: join(out, 'desktop-5-thanks.png')});
  await page.keyboard.press('Enter');  // on the focused button
  const again = await waitFor('a new game', 10, async () => await scene(page) === 'credits');
  const newGameTime = await page.evaluate(() => Module._vexar_game_time_ms() / 1000);
  check(
      again && await overlay(page) === '' && newGameTime < 5 &&
          await page.evaluate(() => VexarPage.stats.games === 2),
      `"Play again" starts the program afresh (credits, game time ${newGameTime.toFixed(1)} s)`);
  await expectCanvas(
      page, reference.credits, creditsRegion, 'the new game shows the credits as the first did',
      'credits-again-canvas.ppm');

  // --- A second visit works offline, from the service worker's copy ---
  const version = await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    return registration.active ? registration.active.scriptURL : '';
  });
  check(version.endsWith('/sw.js'), 'the service worker is installed');
  // The app's icons are not fetched on a first visit; one asked for (as installing the app
  // does) is kept from then on.
  const workerCache = () => page.evaluate(async () => {
    const names = await caches.keys();
    const cache = await caches.open(names.find((n) => n.startsWith('vexar-')));
    return (await cache.keys()).map((r) => new URL(r.url).pathname.slice(1)).sort();
  });
  const keptAtFirst = await workerCache();
  const iconFetched = await page.evaluate(async () => (await fetch('icon-256.png')).ok);
  const keptAfter = await waitFor(
      'the icon kept', 3, async () => (await workerCache()).includes('icon-256.png'));
  check(
      keptAtFirst.includes('index.html') && keptAtFirst.includes('vexar.wasm') &&
          !keptAtFirst.includes('icon-256.png') && iconFetched && keptAfter,
      `the worker keeps the game's files at once and the app's icons once asked for (${
          keptAtFirst.join(' ')})`);
  await context.setOffline(true);
  check(
      await page.evaluate(async () => (await fetch('icon-256.png')).ok),
      'offline, a kept icon comes from the worker');
  const fromWorker = [];
  page.on('response', (response) => fromWorker.push(response.fromServiceWorker()));
  await page.reload();
  await clickToStart(page);
  const offlineFrame = await waitFor(
      'a frame offline', 10, () => page.evaluate(() => VexarPage.stats.firstFrame_ms > 0));
  check(
      offlineFrame && fromWorker.length >= 3 && fromWorker.every((f) => f),
      `offline, the page reloads from the service worker and plays (${
          fromWorker.filter((f) => f).length} of ${fromWorker.length} responses)`);
  await page.screenshot({path: join(out, 'desktop-6-offline.png')});
  await context.setOffline(false);
  await context.close();
  return {stats, cpu, rebases};
}

// Every way the page pauses: a hidden tab, a lost focus, the Pause key, the button; and how
// each goes on. In the menu, where a key that resumes must not reach the game.
async function pausesOnDesktop(browser, server, reference, errors) {
  const context = await browser.newContext({viewport: {width: 1000, height: 640}});
  const page = await context.newPage();
  watchPage(page, errors);
  await page.goto(server.url);
  await clickToStart(page);
  check(await waitForCreditsPrompt(page, reference), 'pauses: the credits\' prompt');
  await page.keyboard.press('Enter');
  check(await menuShown(page, 'pauses'), 'pauses: the menu');

  // --- Pause: a hidden tab, a lost focus, the Pause key, the button ---
  // The menu drawn whole first (its walkers' floor at y 196 is the last it draws): what differs
  // from the menu with the sound off is then the sound row's word alone.
  await waitFor(
      'the menu drawn whole', 5, async () => (await readCanvas(page))[196 * kWidth + 200] === 2);
  const soundOnMenu = differences(await readCanvas(page), reference.menuSoundOff, menuRegion);
  await setHidden(page, true);
  await settled(page, 'away');
  const hidden = await pace(page, 1500);
  check(
      hidden.game_s < 0.05,
      `hidden, the game stands still (${hidden.game_s.toFixed(3)} s of game time in ${
          hidden.page_s.toFixed(3)} s)`);
  await setHidden(page, false);
  await settled(page, 'away');
  const stillPaused = await pace(page, 1000);
  check(
      stillPaused.game_s < 0.05 && await overlay(page) === 'Paused',
      'shown again, it waits under "Paused" for the player');
  await page.screenshot({path: join(out, 'desktop-4-paused.png')});
  // "E" would turn the sound row off: as the key that resumes, it must not reach the game.
  await page.keyboard.press('E');
  await settled(page, '');
  const resumed = await pace(page, 1500);
  const afterResume = differences(await readCanvas(page), reference.menuSoundOff, menuRegion);
  check(
      Math.abs(resumed.game_s / resumed.page_s - 1) < 0.15 && await overlay(page) === '' &&
          afterResume.count === soundOnMenu.count && soundOnMenu.count > 0,
      `a key resumes it, and only resumes (${resumed.game_s.toFixed(3)} s of game time in ${
          resumed.page_s.toFixed(3)} s)`);

  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  await settled(page, 'away');
  const away = await pace(page, 1000);
  check(
      away.game_s < 0.05 && await overlay(page) === 'Paused' &&
          await page.title() === 'VEXAR (paused)',
      `the page losing the focus pauses the game (${away.game_s.toFixed(3)} s of game time)`);
  await page.mouse.click(500, 320);
  await settled(page, '');
  const clicked = await pace(page, 1000);
  check(
      Math.abs(clicked.game_s / clicked.page_s - 1) < 0.15 && await overlay(page) === '' &&
          await page.title() === 'VEXAR',
      `a click resumes it (${clicked.game_s.toFixed(3)} s of game time in ${
          clicked.page_s.toFixed(3)} s)`);

  await page.keyboard.press('Pause');
  await settled(page, 'pause');
  const paused = await pace(page, 1000);
  check(
      paused.game_s < 0.05 && await overlay(page) === 'Paused',
      `Pause stops the game (${paused.game_s.toFixed(3)} s of game time)`);
  await page.keyboard.press('Pause');
  await settled(page, '');
  check(
      Math.abs((await pace(page, 1000)).game_s - 1) < 0.15 && await overlay(page) === '',
      'Pause again, and it goes on');
  await page.mouse.move(900, 100);  // the toolbar shows when the mouse moves
  await page.click('#pause-button');
  await settled(page, 'pause');
  const buttonPaused = (await pace(page, 800)).game_s;
  await page.click('#pause-button');
  await settled(page, '');
  const buttonResumed = (await pace(page, 800)).game_s;
  check(
      buttonPaused < 0.05 && buttonResumed > 0.6,
      `the pause button pauses and resumes (${buttonPaused.toFixed(3)} s, then ${
          buttonResumed.toFixed(3)} s of game time)`);

  await context.close();
}

// The settings file in the page: a vexar.toml kept in the browser, read as the window reads
// it (a warning for a key it does not know, the rest taken), edited a line at a time from the
// menu (the comment and the unknown key stay), shown, downloaded for the window (which reads
// it: --show-settings), and replaced by a file the player chooses (a broken one refused).
async function checkSettingsFile(browser, server, errors, out) {
  const context = await browser.newContext({viewport: {width: 800, height: 600}, acceptDownloads: true});
  const start = '# mine\nversion = 1\n\n[display]\npalette = "amber"  # warm\nglow = 3\n';
  await context.addInitScript((text) => {
    if (!sessionStorage.getItem('seeded')) {
      localStorage.setItem('vexar.toml', text);
      sessionStorage.setItem('seeded', '1');
    }
  }, start);
  const page = await context.newPage();
  watchPage(page, errors);
  await page.goto(server.url);
  await clickToStart(page);
  await creditsDrawn(page, 10);
  const amber = await page.evaluate(() => VexarPage.readRgb().some((c) => c !== 0 && (c >> 16) > (c & 0xff) * 2));
  check(amber, 'the kept vexar.toml is applied at the start (the amber palette)');
  const keys = (...list) => pressKeys(page, ...list);
  // Display: Scaling to square, then Scanlines on (Scaling, Palette, Scanlines).
  await keys('F1', 'ArrowDown', 'Enter', 'ArrowRight', 'ArrowRight', 'ArrowDown', 'ArrowDown', 'Enter');
  await page.screenshot({path: join(out, 'desktop-9-display-scanlines.png')});
  const look = await page.evaluate(() => {
    const box = document.getElementById('screen').getBoundingClientRect();
    const lines = document.getElementById('scanlines').getBoundingClientRect();
    return {ratio: box.width / box.height, lines: !document.getElementById('scanlines').hidden &&
        Math.abs(lines.width - box.width) < 1 && Math.abs(lines.top - box.top) < 1};
  });
  check(
      Math.abs(look.ratio - 1.6) < 0.01 && look.lines,
      `square scaling (${look.ratio.toFixed(3)}) and scanlines over the picture`);
  const edited = await page.evaluate(() => localStorage.getItem('vexar.toml'));
  check(
      edited ===
          '# mine\nversion = 1\n\n[display]\npalette = "amber"  # warm\nglow = 3\nscaling = "square"\nscanlines = true\n',
      `the menu's changes edit the kept file a line at a time (${JSON.stringify(edited)})`);

  // Settings file (after Sound, Controls, Save / Load / Rewind and High scores): Show it, with its
  // warning.
  await keys('Escape', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'Enter', 'Enter');
  const shown = await page.evaluate(() => ({
    open: !document.getElementById('text-view').hidden,
    text: document.getElementById('text-body').textContent,
  }));
  await page.screenshot({path: join(out, 'desktop-10-settings-file.png')});
  check(
      shown.open && shown.text.startsWith(edited) &&
          /vexar\.toml:6: unknown key display\.glow/.test(shown.text),
      `"Show it" shows the file and its warning (${JSON.stringify(shown.text.slice(-120))})`);
  await keys('Escape');
  // Download it: the window reads the same settings from it.
  const [downloaded] = await Promise.all([page.waitForEvent('download'), keys('ArrowDown', 'Enter')]);
  const path = join(out, 'downloaded-vexar.toml');
  await downloaded.saveAs(path);
  const shownByWindow = spawnSync(binary, ['--config', path, '--show-settings'], {encoding: 'utf8'});
  check(
      downloaded.suggestedFilename() === 'vexar.toml' && readFileSync(path, 'utf8') === edited &&
          /scaling = "square"/.test(shownByWindow.stdout) && /scanlines = true/.test(shownByWindow.stdout) &&
          /palette = "amber"/.test(shownByWindow.stdout),
      `"Download it" saves vexar.toml, and the window reads it (${
          shownByWindow.stdout.split('\n').filter((l) => /scaling|scanlines|palette/.test(l)).join('; ')})`);
  // Replace it with a file: a broken one is refused, a good one taken.
  const replace = async (text) => {
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), keys('ArrowDown', 'Enter')]);
    await chooser.setFiles({name: 'vexar.toml', mimeType: 'text/plain', buffer: Buffer.from(text)});
    await keys('ArrowUp');  // back on Download, for the next round
  };
  await replace('[display\npalette = "green"\n');
  await sleep(300);  // the file is read asynchronously; nothing must change
  check(
      await page.evaluate(() => localStorage.getItem('vexar.toml')) === edited,
      'a file that does not parse is refused, and the kept file stays');
  const mine = 'version = 1\n[display]\npalette = "cga1-bright"\n';
  await replace(mine);
  check(
      await waitFor('the file taken', 3, async () => await page.evaluate(() => localStorage.getItem('vexar.toml')) === mine),
      'a file the player chooses replaces the settings');
  await keys('F1');
  const square = await page.evaluate(() => {
    const box = document.getElementById('screen').getBoundingClientRect();
    return box.width / box.height;
  });
  const colours = await canvasColours(page);
  check(
      Math.abs(square - 4 / 3) < 0.01 && colours.every((c) => [0, 0x55ffff, 0xff55ff, 0xffffff].includes(c)),
      `and is applied whole: sharp 4:3 again, the bright palette (${square.toFixed(3)})`);
  await context.close();
}

// A laptop with a touch screen (its main pointer the mouse): the toolbar first, the touch
// buttons once a finger touches the screen, the toolbar again when the mouse moves. A tap
// while the game loads is kept, and the loading line says the game will start.
async function touchLaptop(browser, server, errors) {
  const context = await browser.newContext({viewport: {width: 1000, height: 640}, hasTouch: true});
  await context.addInitScript(() => {
    const media = window.matchMedia.bind(window);
    window.matchMedia = (query) => query === '(pointer: coarse)' ? {matches: false} : media(query);
  });
  const page = await context.newPage();
  watchPage(page, errors);
  const shown = () => page.evaluate(() => ({
    toolbar: getComputedStyle(document.getElementById('toolbar')).display !== 'none',
    pad: getComputedStyle(document.getElementById('pad-act')).display !== 'none',
  }));
  // The wasm held back, so that the tap comes while the page loads.
  let release = null;
  const held = new Promise((done) => release = done);
  await page.route('**/vexar.wasm', async (route) => {
    await held;
    await route.continue();
  });
  await page.goto(server.url);
  await waitFor('the loading line', 10, async () => /^Loading/.test(await page.textContent('#message')));
  const first = await shown();
  await page.touchscreen.tap(500, 320);
  const loading = await page.textContent('#message');
  const touched = await shown();
  check(
      first.toolbar && !first.pad && !touched.toolbar && touched.pad,
      `a touch laptop: the toolbar, then the touch buttons after a tap (${JSON.stringify(first)}, ${
          JSON.stringify(touched)})`);
  check(
      /the game starts once it is loaded/.test(loading),
      `a tap while loading says the game will start ("${loading}")`);
  release();
  check(
      await waitFor(
          'the kept tap starting the game', 30,
          () => page.evaluate(() => VexarPage.stats.firstFrame_ms > 0)),
      'the tap made while loading starts the game once it is loaded');
  await page.mouse.move(300, 200);
  await page.mouse.move(320, 210);
  const moused = await shown();
  check(
      moused.toolbar && !moused.pad,
      `the mouse moving brings the toolbar back (${JSON.stringify(moused)})`);
  await page.click('#fullscreen-button');
  check(
      await waitFor(
          'fullscreen by the button', 3,
          () => page.evaluate(() => document.fullscreenElement !== null)),
      'the toolbar\'s fullscreen button goes fullscreen');
  await context.close();
}

// The sessions: F5 saves without reloading the page, F9 goes back there, F8 held rewinds, and
// a slot of the Save / Load page survives a reload and loads the game where it was saved.
async function savesOnDesktop(browser, server, reference, errors) {
  const context = await browser.newContext({viewport: {width: 800, height: 600}});
  const page = await context.newPage();
  watchPage(page, errors);
  const state = () => gameState(page);
  const keys = (...list) => pressKeys(page, ...list);
  const play = async (what) => {
    await clickToStart(page);
    check(await waitForCreditsPrompt(page, reference), `${what}: the credits' prompt`);
    await keys('Enter');
    check(await menuShown(page, what), `${what}: the menu`);
    await keys('p');  // Play
    return waitFor(`${what}: sector 1`, 10, async () =>
        await scene(page) === 'sector1' && (await state()).frame > 5);
  };
  await page.goto(server.url);
  check(await play('saves'), 'saves: a game in sector 1');
  // The hero standing still first: the place saved is then the place read.
  const still = async (what) => {
    let last = null;
    let same = 0;
    await waitFor(what, 5, async () => {
      const x = (await state()).heroX;
      same = x === last ? same + 1 : 0;
      last = x;
      return same >= 4;
    });
    return state();
  };
  await page.evaluate(() => window.notReloaded = true);
  const saved = await still('saves: the hero standing');
  await keys('F5');
  await sleep(300);  // the player reads "Saved"
  await keys('w', 'w', 'w');
  await waitFor('saves: steps', 5, async () => (await state()).heroX >= saved.heroX + 3);
  const moved = await still('saves: the steps made');
  await keys('F9');
  await waitFor('saves: the quick load', 5, async () => (await state()).heroX === saved.heroX);
  check(
      (await state()).heroX === saved.heroX && moved.heroX > saved.heroX &&
          await page.evaluate(() => window.notReloaded === true),
      `F5 saves without reloading the page, F9 goes back there (x ${saved.heroX}, ${moved.heroX}, ${
          (await state()).heroX})`);
  // F12: the screen as vexar-YYYYMMDD-HHMMSS.png, 320 x 200.
  const [shot] = await Promise.all([page.waitForEvent('download'), keys('F12')]);
  const shotPath = join(out, 'f12.png');
  await shot.saveAs(shotPath);
  const png = readFileSync(shotPath);
  check(
      /^vexar-\d{8}-\d{6}\.png$/.test(shot.suggestedFilename()) &&
          png.readUInt32BE(16) === 320 && png.readUInt32BE(20) === 200,
      `F12 downloads the screen (${shot.suggestedFilename()}, ${png.readUInt32BE(16)} x ${
          png.readUInt32BE(20)})`);
  // F8 held: game time goes back.
  await sleep(1500);  // a second and a half of play to go back over
  const before = await page.evaluate(() => Module._vexar_game_time_ms());
  await page.keyboard.down('F8');
  await sleep(600);  // how long the player holds it
  await page.keyboard.up('F8');
  const after = await page.evaluate(() => Module._vexar_game_time_ms());
  check(after < before - 500, `F8 held rewinds (game time ${(before / 1000).toFixed(2)} s to ${(after / 1000).toFixed(2)} s)`);
  await waitFor('saves: playing on after the rewind', 5, async () =>
      await page.evaluate(() => Module._vexar_game_time_ms()) > after + 300);

  // Slot 1: Save / Load / Rewind, Slot 1, Save here.
  await keys('w', 'w');
  await waitFor('saves: more steps', 5, async () => (await state()).heroX !== saved.heroX);
  const inSlot = await still('saves: the hero standing again');
  await keys('F1', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'Enter', 'ArrowDown', 'ArrowDown', 'Enter', 'Enter');
  await page.screenshot({path: join(out, 'desktop-11-slot-saved.png')});
  await keys('Escape');
  await page.screenshot({path: join(out, 'desktop-12-saves-page.png')});
  await keys('Escape', 'Escape');
  const kept = await page.evaluate(() => new Promise((done) => {
    const request = indexedDB.open('vexar', 1);
    request.onsuccess = () => {
      const get = request.result.transaction('slots').objectStore('slots').get(1);
      get.onsuccess = () => done(typeof get.result === 'string' ? get.result.split('\n')[0] : '');
    };
  }));
  check(kept === '# vexar save 1', `the slot is kept in IndexedDB ("${kept}")`);

  // A reload: a new game, and slot 1 takes it back to where it was saved.
  await page.reload();
  check(await play('saves after a reload'), 'saves: a new game after a reload');
  await keys('F1', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'Enter', 'ArrowDown', 'ArrowDown', 'Enter');
  await page.screenshot({path: join(out, 'desktop-13-slot-page.png')});
  await keys('Enter');  // Load this save
  const loaded = await waitFor(
      'saves: the slot loaded', 10, async () => (await state()).heroX === inSlot.heroX &&
          await page.evaluate(() => VexarPage.state().paused === ''));
  check(loaded, `after a reload, slot 1 loads the game where it was saved (x ${inSlot.heroX})`);
  await context.close();
}

// A run shared by a link: made in the page and opened in a fresh profile (verified), its
// recording verified by the window's --verify; the window's own capsule (the Fast winning
// route) dropped onto the page; a tampered link not verified; a malformed, a truncated and a
// huge link each one line and nothing else.
async function shareOnDesktop(browser, server, reference, errors) {
  const route = join(out, 'route-fast-win.vxs');
  const recorded = spawnSync(
      binary, ['--headless', '--script', join(root, 'tests/e2e/route_fast_win.vxs'), '--record', route],
      {cwd: out, encoding: 'utf8', env: {...process.env, ASAN_OPTIONS: 'detect_leaks=0'}});
  check(recorded.status === 0, `the window's capsule of the Fast winning route (${recorded.stderr.trim()})`);
  const windowCapsule = readFileSync(route, 'utf8');

  const context = await browser.newContext({viewport: {width: 800, height: 600}});
  const page = await context.newPage();
  watchPage(page, errors);
  const keys = (...list) => pressKeys(page, ...list);
  await page.goto(server.url);
  await clickToStart(page);
  check(await waitForCreditsPrompt(page, reference), 'share: the credits\' prompt');
  await keys('Enter');
  check(await menuShown(page, 'share'), 'share: the menu');
  await keys('p');
  await waitFor('share: sector 1', 10, async () => await scene(page) === 'sector1');
  await keys('w', 'w', 'p');
  await sleep(1500);  // some play
  // F1, Share this run (Resume, Display, Sound, Controls, Save / Load, High scores, Settings
  // file, Share).
  await keys('F1', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'Enter');
  const link = await waitFor('share: the link', 5, () => page.evaluate(() => !!VexarPage.stats.sharedLink)) &&
      await page.evaluate(() => VexarPage.stats.sharedLink);
  await page.screenshot({path: join(out, 'desktop-14-share.png')});
  check(typeof link === 'string' && link.startsWith(server.url + '#run='), `Share this run gives a link (${String(link).length} characters)`);
  await keys('Escape');
  // Download recording: the window's --verify accepts it.
  const [download] = await Promise.all([page.waitForEvent('download'), keys('ArrowDown', 'Enter')]);
  const pagePath = join(out, 'page-run.vxs');
  await download.saveAs(pagePath);
  const verified = spawnSync(binary, ['--verify', pagePath], {encoding: 'utf8', env: {...process.env, ASAN_OPTIONS: 'detect_leaks=0'}});
  check(
      verified.status === 0 && /^verified: score \d+, sector 1/.test(verified.stdout),
      `the page's recording verifies with vexar --verify (${verified.stdout.trim()}${verified.stderr.trim()})`);
  const fastLink = await page.evaluate((text) => VexarPage.linkOf(text), windowCapsule);
  console.log(`link for the Fast winning route: ${fastLink.length} characters (capsule ${windowCapsule.length} bytes)`);
  check(fastLink.length < 2000, `the Fast winning route's link is under 2,000 characters (${fastLink.length})`);
  await context.close();

  // A fresh profile opens the link: the run replays and verifies, then the page offers to play.
  const verdictOf = async (url, what) => {
    const fresh = await browser.newContext({viewport: {width: 800, height: 600}});
    const look = await fresh.newPage();
    watchPage(look, errors);
    await look.goto(url);
    await waitFor(`${what}: a verdict or a line`, 30, () => look.evaluate(() =>
        !!VexarPage.stats.verdict || !!VexarPage.stats.linkProblem));
    const result = await look.evaluate(() => ({
      verdict: VexarPage.stats.verdict || null,
      problem: VexarPage.stats.linkProblem || '',
      title: document.getElementById('overlay').hidden ? '' : document.getElementById('overlay-title').textContent,
      message: document.getElementById('message').hidden ? '' : document.getElementById('message').textContent,
      started: VexarPage.stats.started_ms > 0,
    }));
    return {result, look, fresh};
  };
  {
    const {result, look, fresh} = await verdictOf(link, 'the link');
    await look.screenshot({path: join(out, 'desktop-15-verified.png')});
    check(
        result.verdict && result.verdict.verified && /^Verified: score \d+, sector 1$/.test(result.title) && !result.started,
        `the link in a fresh profile: "${result.title}"`);
    // Watched at 4x: the run's own keys play it again (to sector 1), four times as fast, and its
    // verdict shows again at its end.
    await look.click('#overlay-watch-4');
    await waitFor('the watched run on its credits', 10, async () => await scene(look) === 'credits');
    const watchPace = await pace(look, 500);  // the credits last 9.6 s of game time
    const watched = await waitFor('the watched run in sector 1', 30, async () => await scene(look) === 'sector1');
    await waitFor('the watched run\'s end', 30, () => look.evaluate(() =>
        !document.getElementById('overlay').hidden &&
        /^Verified/.test(document.getElementById('overlay-title').textContent)));
    await look.screenshot({path: join(out, 'desktop-17-watched.png')});
    check(
        watched && watchPace.game_s / watchPace.page_s > 3 &&
            /^Verified/.test(await look.evaluate(() => document.getElementById('overlay-title').textContent)),
        `"Watch it (4x)" replays the run at ${(watchPace.game_s / watchPace.page_s).toFixed(1)} x and says its verdict again`);
    await look.click('#overlay-play');
    await look.click('#screen');
    check(
        await waitFor('play after the verdict', 10, () => look.evaluate(() => VexarPage.stats.firstFrame_ms > 0)),
        'then "Play VEXAR" and a click start the game');
    await fresh.close();
  }
  // Tampered: the closing score changed.
  const tampered = windowCapsule.replace(/expect score = (\d+)/, (all, n) => `expect score = ${Number(n) + 100}`);
  const tamperedLink = server.url + '#run=' + deflateSync(Buffer.from(tampered)).toString('base64url');
  {
    const {result, look, fresh} = await verdictOf(tamperedLink, 'the tampered link');
    await look.screenshot({path: join(out, 'desktop-16-not-verified.png')});
    check(
        result.verdict && !result.verdict.verified && /^Not verified: .*expected score = \d+, got 89500/.test(result.title),
        `a tampered link: "${result.title}"`);
    await fresh.close();
  }
  // Malformed, truncated, huge: one line, no verdict, no game.
  const cases = [
    ['malformed', server.url + '#run=*not*a*run*', /not written as one/],
    ['truncated', link.slice(0, Math.floor(link.length / 2)), /damaged or cut short/],
    ['1 MB', server.url + '#run=' + 'A'.repeat(1 << 20), /too long/],
  ];
  for (const [what, url, line] of cases) {
    const {result, fresh} = await verdictOf(url, what);
    check(
        !result.verdict && line.test(result.message) && result.title === '' && !result.started,
        `a ${what} link is one line: "${result.message}"`);
    await fresh.close();
  }
  // The window's capsule dropped onto the page.
  const dropContext = await browser.newContext({viewport: {width: 800, height: 600}});
  const dropPage = await dropContext.newPage();
  watchPage(dropPage, errors);
  await dropPage.goto(server.url);
  await pageReady(dropPage);
  await dropPage.evaluate((text) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([text], 'route-fast-win.vxs', {type: 'text/plain'}));
    window.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));
  }, windowCapsule);
  await waitFor('the dropped capsule checked', 30, () => dropPage.evaluate(() => !!VexarPage.stats.verdict));
  const dropped = await dropPage.evaluate(() => document.getElementById('overlay-title').textContent);
  check(dropped === 'Verified: score 89500, sector 1', `the window's capsule dropped onto the page: "${dropped}"`);
  await dropContext.close();
}

// The other ways in: a key for a start, the port menu, a slow line without Web Audio, and
// a browser without WebAssembly.
// A player of the page from before vexar.toml, whose old settings object is read into it once;
// then the Controls page: D bound to Step right steps the hero, after a reload too, and the
// window reads the same [controls].
async function controlsOnDesktop(browser, server, reference, errors) {
  const context = await browser.newContext({viewport: {width: 800, height: 600}});
  await context.addInitScript(() => {
    if (sessionStorage.getItem('seeded')) return;  // once, not again at the reload
    // (The palette the game's own: the test reads the picture in its colours.)
    localStorage.setItem('vexar.settings', '{"palette":"cga1","volume":70,"mute":true}');
    sessionStorage.setItem('seeded', 'yes');
  });
  const page = await context.newPage();
  watchPage(page, errors);
  const keys = (...list) => pressKeys(page, ...list);
  const state = () => gameState(page);
  const stored = () => page.evaluate(
      () => [localStorage.getItem('vexar.toml'), localStorage.getItem('vexar.settings')]);
  await page.goto(server.url);
  await clickToStart(page);
  await waitFor('controls: a frame', 10, () => page.evaluate(() => VexarPage.stats.firstFrame_ms > 0));
  const [migrated, old] = await stored();
  check(
      migrated === 'version = 1\n\n[display]\npalette = "cga1"\n\n[sound]\nvolume = 70\nmute = true\n' &&
          old === null,
      `the page's old settings are read into vexar.toml once and forgotten (${JSON.stringify([migrated, old])})`);

  // Controls (Resume, Display, Sound, Controls), Step right (the third action), then D.
  await keys('F1', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'Enter');
  await page.screenshot({path: join(out, 'desktop-15-controls.png')});
  await keys('ArrowDown', 'ArrowDown', 'Enter', 'd');
  await page.screenshot({path: join(out, 'desktop-16-controls-bound.png')});
  const [bound] = await stored();
  check(
      bound === migrated + '\n[controls]\nstep_right = ["D"]\n',
      `the Controls page binds D to Step right, kept in [controls] (${JSON.stringify(bound)})`);
  await keys('Escape', 'Escape');
  await waitFor('controls: the menu closed', 3, () => page.evaluate(() => VexarPage.state().paused === ''));

  const play = async (what) => {
    check(await waitForCreditsPrompt(page, reference), `${what}: the credits' prompt`);
    await keys('Enter');
    check(await menuShown(page, what), `${what}: the menu`);
    await keys('p');
    return waitFor(`${what}: sector 1`, 10, async () =>
        await scene(page) === 'sector1' && (await state()).frame > 5);
  };
  const stepsWithD = async (what) => {
    let last = null;
    let same = 0;
    await waitFor(`${what}: the hero standing`, 5, async () => {
      const x = (await state()).heroX;
      same = x === last ? same + 1 : 0;
      last = x;
      return same >= 4;
    });
    await keys('d', 'd', 'd');
    return waitFor(`${what}: D steps`, 5, async () => (await state()).heroX >= last + 3);
  };
  check(await play('controls') && await stepsWithD('controls'), 'D steps the hero right in play');
  await page.reload();
  await clickToStart(page);
  check(
      await play('controls after a reload') && await stepsWithD('controls after a reload'),
      'after a reload D still steps the hero');
  const [kept, oldAgain] = await stored();
  check(kept === bound && oldAgain === null, 'the reload kept vexar.toml as it was');

  // The window reads the same [controls]: the binding in effect, no warning.
  const path = join(out, 'controls-vexar.toml');
  writeFileSync(path, kept);
  const shown = spawnSync(binary, ['--config', path, '--show-settings'], {encoding: 'utf8'});
  check(
      shown.status === 0 && /step_right = \["D"\]/.test(shown.stdout) && !/ignored/.test(shown.stderr),
      `the window reads the page's [controls] (${
          shown.stdout.split('\n').filter((l) => /step_right/.test(l)).join('; ')}${shown.stderr})`);
  await context.close();
}

async function checkSlowMotion(browser, server, errors) {
  // The menu's Practice page: Game speed to 50 %, kept in vexar.toml, and the game's clock then
  // runs at half the page's.
  const context = await browser.newContext({viewport: {width: 800, height: 600}});
  const page = await context.newPage();
  watchPage(page, errors);
  await page.goto(server.url);
  await clickToStart(page);
  await creditsDrawn(page, 10);
  const keys = (...list) => pressKeys(page, ...list);
  // Resume, Display, Sound, Controls, Save / Load / Rewind, High scores, Settings file, Share
  // this run,
  // Download recording, Practice: its Game speed.
  await keys('F1', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown',
             'ArrowDown', 'ArrowDown', 'ArrowDown', 'Enter', 'ArrowRight', 'ArrowRight');
  const kept = await page.evaluate(() => localStorage.getItem('vexar.toml'));
  check(/\[play\]\nspeed_percent = 50\n/.test(kept || ''),
        `the game's speed is kept in vexar.toml (${JSON.stringify(kept)})`);
  await keys('Escape', 'Escape');
  const clocks = () => page.evaluate(() => [Module._vexar_game_time_ms(), performance.now()]);
  await settled(page, '');
  const [game0, wall0] = await clocks();
  await page.waitForTimeout(2000);  // a span to measure the clock over
  const [game1, wall1] = await clocks();
  const ratio = (game1 - game0) / (wall1 - wall0);
  check(ratio > 0.35 && ratio < 0.65, `at 50 % the game's clock runs at half the page's (${ratio.toFixed(2)})`);
  await context.close();
}

async function otherWaysIn(browser, server, errors) {
  // A key starts the game as well as a click does, and is not the game's.
  const second = await browser.newPage({viewport: {width: 640, height: 480}});
  watchPage(second, errors);
  await second.goto(server.url);
  await pageReady(second);
  await second.keyboard.press('Space');
  const keyStarted = await waitFor(
      'a frame after a key', 10, () => second.evaluate(() => VexarPage.stats.firstFrame_ms > 0));
  check(keyStarted && !(await second.isVisible('#message')), 'a key starts the game too');
  await second.close();

  await checkPortMenu(browser, server, errors, out);
  await checkSettingsFile(browser, server, errors, out);
  await checkSlowMotion(browser, server, errors);
  await touchLaptop(browser, server, errors);

  // A slow line: the loading bar counts up while the wasm arrives. No Web Audio: the game
  // plays and says it is silent. Integer scaling: rows of two pixels here, at 4:3.
  const slow = await browser.newContext({viewport: {width: 640, height: 480}});
  await slow.addInitScript(() => {
    delete window.AudioContext;
    delete window.webkitAudioContext;
  });
  const slowPage = await slow.newPage();
  watchPage(slowPage, errors);
  const slowSession = await slow.newCDPSession(slowPage);
  await slowSession.send('Network.enable');
  await slowSession.send(
      'Network.emulateNetworkConditions',
      {offline: false, latency: 20, downloadThroughput: 150000, uploadThroughput: 150000});
  const loading = [];
  slowPage.on('console', () => {});
  await slowPage.goto(server.url + '?integer');
  await waitFor('the page loaded', 30, async () => {
    loading.push(await slowPage.textContent('#message'));
    return slowPage.evaluate(() => VexarPage.stats.ready_ms > 0);
  });
  const counted = loading.filter((text) => /^Loading VEXAR… ([1-9]\d?) %$/.test(text));
  check(
      counted.length > 0,
      `the loading bar counts (${[...new Set(loading)].slice(0, 4).join(' | ')})`);
  await slowPage.click('#screen');
  check(
      await waitFor(
          'a silent game', 10,
          () => slowPage.evaluate(() => VexarPage.stats.firstFrame_ms > 0)) &&
          (await slowPage.textContent('#notice')) ===
              'No sound: this browser has no Web Audio.' &&
          await slowPage.isVisible('#notice'),
      'without Web Audio the game plays, and the page says it is silent');
  const integer = await slowPage.evaluate(() => {
    const box = document.getElementById('screen').getBoundingClientRect();
    return {width: box.width, height: box.height};
  });
  check(
      integer.height === 400 && Math.abs(integer.width - 400 * 4 / 3) < 0.5,
      `?integer scales the rows by a whole number, at 4:3 (${integer.width.toFixed(1)} x ${
          integer.height} in 640 x 480)`);
  await slow.close();

  const noWasm = await browser.newContext();
  await noWasm.addInitScript(() => {
    delete window.WebAssembly;
  });
  const noWasmPage = await noWasm.newPage();
  await noWasmPage.goto(server.url);
  check(
      await waitFor(
          'the word on WebAssembly', 5,
          async () => /needs WebAssembly/.test(await noWasmPage.textContent('#message'))),
      'without WebAssembly the page says what it needs');
  await noWasm.close();

}

async function main() {
  for (const name of kSiteFiles) statSync(join(site, name));
  const reference = part === 'more' ? null : headlessReference(binary, out);
  const figures = await inBrowser(site, async (browser, server, errors) => {
    let measured = null;
    if (part === 'all' || part === 'first') {
      measured = await playOnDesktop(browser, server, reference, errors);
    }
    if (part === 'all' || part === 'pauses') await pausesOnDesktop(browser, server, reference, errors);
    if (part === 'all' || part === 'more') await otherWaysIn(browser, server, errors);
    if (part === 'all' || part === 'saves') await savesOnDesktop(browser, server, reference, errors);
    if (part === 'all' || part === 'share') await shareOnDesktop(browser, server, reference, errors);
    if (part === 'all' || part === 'controls') {
      await controlsOnDesktop(browser, server, reference, errors);
    }
    return measured;
  });
  if (figures === null) return;

  const {stats, cpu, rebases} = figures;
  console.log('--- measured');
  for (const name of kSiteFiles) {
    const size = (suffix) => statSync(join(site, name + suffix)).size;
    console.log(`${name}: ${size('')} bytes, brotli ${size('.br')}, gzip ${size('.gz')}`);
  }
  console.log(`page load to ready to start: ${stats.ready_ms.toFixed(0)} ms`);
  console.log(`click to first frame: ${(stats.firstFrame_ms - stats.started_ms).toFixed(0)} ms`);
  console.log(`CPU while the menu animates: renderer process ${(cpu * 100).toFixed(1)} %`);
  console.log(`presents: ${stats.presents} (${stats.unchanged} unchanged, not drawn), sound: ${
      stats.audio}, underruns ${stats.underruns}, trims ${stats.trims}, peak ${
      stats.peak.toFixed(
          3)}, sound output asleep ${stats.audioIdle} times, stalls rebased ${rebases}`);
}

finish(main);
