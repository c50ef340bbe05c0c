// A phone plays the whole game by touch, in headless Chromium at 390 x 844: the Fast winning
// route (tests/e2e/route_fast_win.vxs, the window's and the headless game's fixture) from the
// credits through the three sectors to the ending, every key of it a tap on a touch button,
// and then the run shared by a link, which a fresh profile verifies with the route's score.
//
//   node touch_route_test.mjs SITE_DIR VEXAR_BINARY OUT_DIR
//
// The route is exact to the pass: each key must be in the PC's keyboard buffer when the pass that
// reads it reads the keyboard, and not before its read before. A finger cannot aim that well on
// a busy machine, so the test has the game stand still in the checkpoint of that read (the
// page's probe, test_probe.cpp: the keyboard's reads are counted), taps the button, waits until
// the key is in the buffer and lets the game go on to the next stand, where the route's checks
// of that pass are made as the script makes them.
import {readFileSync} from 'node:fs';
import {join} from 'node:path';

import {check, finish, gameState, headlessReference, inBrowser, menuShown, parseArguments, root, scene, waitFor, waitForCreditsPrompt, watchPage, touchpad, centre} from './harness.mjs';

const {site, binary, out} = parseArguments('node touch_route_test.mjs SITE_DIR VEXAR_BINARY OUT_DIR');
const kRoute = join(root, 'tests/e2e/route_fast_win.vxs');
// The route's keys as the touch buttons type them.
const kButtons = {o: 'walk-left', p: 'walk-right', q: 'step-left', w: 'step-right', SPACE: 'space',
                  ENTER: 'enter', ESC: 'escape'};
// The state record's fields the route checks (the scene, the text and the screenshots aside).
const kFields = ['sector', 'room', 'score', 'lives', 'diskCodes', 'power', 'heroX', 'heroY',
                 'outcome', 'quitToMenu', 'frame', 'gameSpeed', 'soundEffectsOn'];
// The keyboard's reads as a sector's power meter fills (power.cpp: a read for each of its 26
// stripes).
const kRefill = 26;

// The play of the route: from the first pass of sector 1 to the key before the ending, each key
// with the pass that reads it (the script types it once that pass has begun), and the checks of
// the state the script makes at a pass. What comes before (the credits, the menu) is played by
// the test's own taps; what comes after (the ending) is waited for.
function routeOf(text) {
  const lines = text.split('\n').map((line) => line.trim());
  const play = lines.indexOf('key p', lines.indexOf('key S'));
  const end = lines.findIndex((line, i) => i > play && line.startsWith('until scene = ending'));
  check(play > 0 && end > play, 'the route: its play from "key p" in the menu to the ending');
  const keys = [];
  const checks = new Map();  // pass -> {field: value}
  let pass = 0;
  for (const line of lines.slice(play + 1, end)) {
    const words = line.split(/\s+/);
    if (words[0] === 'frames') {
      pass += Number(words[1]);
    } else if (words[0] === 'key') {
      keys.push({pass, key: words[1]});
    } else if (words[0] === 'expect' && kFields.includes(words[1]) && words[2] === '=') {
      if (!checks.has(pass)) checks.set(pass, {});
      checks.get(pass)[words[1]] = Number(words[3]);
    }
  }
  const after = {};
  for (const line of lines.slice(end + 1)) {
    const words = line.split(/\s+/);
    if (words[0] !== 'expect') break;
    if (kFields.includes(words[1])) after[words[1]] = Number(words[3]);
  }
  return {keys, checks, ending: after};
}

const waiting = (page) => page.evaluate(() => Module._vexar_keys_waiting());
// The game goes on from its stand, to stand next in read `read` (0: nowhere); once there it
// stands until told again.
const standAt = (page, read) => page.evaluate((n) => Module._vexar_stand_at_read(n), read);
async function standsIn(page, read, what) {
  let at = -1;
  const stood = await waitFor(what, 60, async () => {
    [at] = await page.evaluate(() => [Module._vexar_keyboard_reads(), Module._vexar_standing()]);
    return at > read || (at === read && await page.evaluate(() => Module._vexar_standing() === 1));
  });
  return stood && at === read;
}

async function playRoute(browser, url, reference, errors) {
  const route = routeOf(readFileSync(kRoute, 'utf8'));
  const context = await browser.newContext(
      {viewport: {width: 390, height: 844}, hasTouch: true, isMobile: true, deviceScaleFactor: 2});
  const page = await context.newPage();
  watchPage(page, errors);
  const fingers = touchpad(await context.newCDPSession(page));
  const button = async (name) => {
    const box = await page.evaluate((key) => {
      const element = document.querySelector(`.pad button[data-key="${key}"]`);
      if (!element || element.hidden || element.offsetParent === null) return null;
      const b = element.getBoundingClientRect();
      return {x: b.x, y: b.y, width: b.width, height: b.height};
    }, name);
    if (!box) throw new Error(`the touch pad shows no "${name}" button`);
    return centre(box);
  };
  // A key at a stand: tapped, and in the keyboard's buffer (the game, standing, takes the
  // page's events every 100 ms). The next stand lets the game go on.
  const typeStanding = async (name, what) => {
    const before = await waiting(page);
    await fingers.tap(name, await button(name));
    return await waitFor(what, 10, async () => await waiting(page) > before);
  };
  try {
    await page.goto(url);
    await page.waitForFunction(() => VexarPage.stats.ready_ms > 0, null, {timeout: 30000});
    const picture = centre(await page.evaluate(() => {
      const b = document.getElementById('screen').getBoundingClientRect();
      return {x: b.x, y: b.y, width: b.width, height: b.height};
    }));
    await fingers.tap('start', picture);
    check(await waitFor('route: the credits', 10, async () => await scene(page) === 'credits'),
          'route: a tap starts the game');
    check(await waitForCreditsPrompt(page, reference), 'route: the credits\' prompt');
    await fingers.tap('picture', picture);
    check(await menuShown(page, 'route'), 'route: a tap on the picture passes the credits');

    // The menu: the pointer to Speed and Enter (the route's S), then to Play and Enter (its P).
    const pointTo = async (row) => {
      for (let taps = 0; taps < 8 && (await gameState(page)).menuCursorRow !== row; ++taps) {
        const from = (await gameState(page)).menuCursorRow;
        await fingers.tap('down', await button('down'));
        await waitFor('route: the pointer moves', 5,
                      async () => (await gameState(page)).menuCursorRow !== from);
      }
      return (await gameState(page)).menuCursorRow === row;
    };
    check(await pointTo(13), 'route: the pointer on Speed');
    await fingers.tap('enter', await button('enter'));
    check(await waitFor('route: Fast', 5, async () => (await gameState(page)).gameSpeed === 2),
          'route: Enter on Speed makes it Fast');
    check(await pointTo(15), 'route: the pointer on Play');
    // Enter on Play at a stand in a read of the menu's, with no key of the pointer's taps left
    // in the keyboard's buffer: that read takes it, and sector 1 begins.
    await waitFor('route: the pointer\'s keys read', 5, async () => await waiting(page) === 0);
    // (The next read, set while the game sleeps: it cannot read on meanwhile.)
    const enterRead = await page.evaluate(() => {
      const next = Module._vexar_keyboard_reads() + 1;
      Module._vexar_stand_at_read(next);
      return next;
    });
    check(await standsIn(page, enterRead, 'route: a stand in the menu') &&
              await typeStanding('enter', 'route: Play typed'),
          'route: Enter on Play');

    // The play. The key of a pass goes in just before the pass's read of the keyboard, read
    // `enterRead + kRefill * sector + pass`: a read a pass, and at each sector's start a read a
    // stripe of the power meter as it fills (a key typed meanwhile is swallowed: the script types
    // the first key of a sector once the meter is full, and so does the test).
    const latest = (field, pass) => {
      let value;
      for (const [at, fields] of route.checks) {
        if (at <= pass && fields[field] !== undefined) value = fields[field];
      }
      return value;
    };
    const readOf = (pass) => enterRead + kRefill * latest('sector', pass) + pass;
    // Each pass the route keys or checks, in turn: the game stands in its read, the checks are
    // made, the key is tapped.
    const passes = [...new Set([...route.keys.map((k) => k.pass), ...route.checks.keys()])]
                       .sort((a, b) => a - b);
    const keyOf = new Map(route.keys.map(({pass, key}) => [pass, key]));
    let done = 0;
    for (const pass of passes) {
      await standAt(page, readOf(pass));
      if (!await standsIn(page, readOf(pass), `route: pass ${pass}'s read`)) break;
      if (pass === passes[0]) {
        check(await scene(page) === 'sector1', 'route: Play starts sector 1');
        await page.screenshot({path: join(out, 'touch-route-1-sector1.png')});
      }
      const state = await gameState(page);
      const wrong = Object.entries(route.checks.get(pass) || {})
                        .filter(([field, value]) => state[field] !== value);
      if (wrong.length) {
        check(false, `route: pass ${pass} as the route has it (not ${
            wrong.map(([f, v]) => `${f} ${state[f]} but ${v}`).join(', ')})`);
        break;
      }
      const key = keyOf.get(pass);
      if (key !== undefined) {
        const name = kButtons[key];
        if (!name) {
          check(false, `route: the touch pad types ${key}`);
          break;
        }
        if (!await typeStanding(name, `route: ${key} for pass ${pass} typed`)) break;
      }
      ++done;
    }
    await standAt(page, 0);
    check(done === passes.length, `route: the ${route.keys.length} keys tapped and the checks of ${
        route.checks.size} passes made, each at its pass (${done} of ${passes.length})`);

    // The ending, with the route's score and lives.
    check(await waitFor('route: the ending', 60, async () => await scene(page) === 'ending'),
          'route: the ending reached by touch');
    const ending = await gameState(page);
    await page.screenshot({path: join(out, 'touch-route-3-ending.png')});
    const wrong = Object.entries(route.ending).filter(([field, value]) => ending[field] !== value);
    check(wrong.length === 0, `route: the ending as the route has it (score ${ending.score}, lives ${
        ending.lives}, sector ${ending.sector})`);

    // The run shared from the port menu (its eighth row: Resume, Display, Sound, Controls,
    // Save / Load, High scores, Settings file, Share this run), and verified in a fresh profile.
    await fingers.tap('menu', await button('menu'));
    check(await waitFor('route: the port menu', 5,
                        () => page.evaluate(() => VexarPage.state().paused === 'portmenu')),
          'route: the Menu button opens the port menu');
    const screen = await page.evaluate(() => {
      const b = document.getElementById('screen').getBoundingClientRect();
      return {x: b.x, y: b.y, width: b.width, height: b.height};
    });
    const rowY = (row) => screen.y + (row - 0.5) * screen.height / 25;
    await fingers.tap('share', {x: screen.x + screen.width / 2, y: rowY(11)});
    const link = await waitFor('route: the link', 10,
                               () => page.evaluate(() => !!VexarPage.stats.sharedLink)) &&
        await page.evaluate(() => VexarPage.stats.sharedLink);
    check(typeof link === 'string' && link.startsWith(url + '#run='),
          `route: a tap on Share this run gives a link (${String(link).length} characters)`);
    if (typeof link === 'string') {
      const fresh = await browser.newContext({viewport: {width: 390, height: 844}, hasTouch: true,
                                              isMobile: true});
      const look = await fresh.newPage();
      watchPage(look, errors);
      await look.goto(link);
      await waitFor('route: the verdict', 60,
                    () => look.evaluate(() => !!VexarPage.stats.verdict || !!VexarPage.stats.linkProblem));
      const title = await look.evaluate(() => document.getElementById('overlay-title').textContent);
      await look.screenshot({path: join(out, 'touch-route-4-verified.png')});
      check(title === `Verified: score ${ending.score}, sector ${ending.sector}`,
            `route: the shared run in a fresh profile: "${title}"`);
      await fresh.close();
    }
  } finally {
    await context.close();
  }
}

async function main() {
  const reference = headlessReference(binary, out);
  await inBrowser(site, (browser, server, errors) => playRoute(browser, server.url, reference, errors));
}

finish(main);
