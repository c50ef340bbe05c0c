// What the page has of the window's play, in headless Chromium: the verified high scores in the
// browser's storage (a run entered once it verifies, on the High scores page, kept over a reload,
// an edited entry refused), and practice: the timer with its splits against the best kept in the
// storage, the ghost of that best drawn where its hero is, F6's slow motion and F7's frames.
//
//   node play_test.mjs SITE_DIR VEXAR_BINARY OUT_DIR [scores | practice]
//
// Screenshots of each state go to OUT_DIR (play-*.png).
import {spawnSync} from 'node:child_process';
import {readFileSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {deflateSync} from 'node:zlib';

import {check, clickToStart, routeAsBest, finish, gameState, headlessReference, kWidth, inBrowser, menuShown, pageReady, parseArguments, pressKeys, readCanvas, root, scene, sleep, waitFor, waitForCreditsPrompt, watchPage} from './harness.mjs';

const {site, binary, out} =
    parseArguments('node play_test.mjs SITE_DIR VEXAR_BINARY OUT_DIR [scores | practice]');
const part = process.argv[5] ?? 'all';
if (!['all', 'scores', 'practice'].includes(part)) {
  console.error(`play_test.mjs: no part "${part}" (scores, practice)`);
  process.exit(2);
}
const native = (args) => spawnSync(
    binary, args, {cwd: out, encoding: 'utf8', env: {...process.env, ASAN_OPTIONS: 'detect_leaks=0'}});
const play = (page) => page.evaluate(() => VexarPage.play());
const stored = (page, name) => page.evaluate((key) => localStorage.getItem(key), 'vexar.' + name);

// From the credits to a new game at Fast speed, in sector 1.
async function newFastGame(page, reference, what) {
  await clickToStart(page);
  check(await waitForCreditsPrompt(page, reference), `${what}: the credits' prompt`);
  await pressKeys(page, 'Enter');
  check(await menuShown(page, what), `${what}: the menu`);
  await pressKeys(page, 's', 'p');  // Fast, Play
  return waitFor(`${what}: sector 1`, 10, async () =>
      await scene(page) === 'sector1' && (await gameState(page)).frame > 5);
}

// A run that scores 1000 (a disk code just left of the start) and goes back to the menu: its
// check after "Checking score 1000...", its entry and capsule kept, the High scores page; a
// reload keeps it; an entry edited in the storage is refused.
async function scores(browser, server, reference, errors) {
  const context = await browser.newContext({viewport: {width: 800, height: 600}});
  const page = await context.newPage();
  watchPage(page, errors);
  await page.goto(server.url);
  check(await newFastGame(page, reference, 'scores'), 'scores: a game at Fast speed');
  await pressKeys(page, 'o');  // walk left, onto the disk code
  check(await waitFor('scores: the disk code', 10, async () => (await gameState(page)).score === 1000),
        'the run scores 1000');
  await pressKeys(page, 'Escape');
  const listed = ' 1     1000  sector 1';
  const entered = await waitFor('scores: the run entered', 10, async () =>
      (await play(page)).scores.includes(listed));
  await page.screenshot({path: join(out, 'play-1-score-verified.png')});
  const table = await stored(page, 'scores.toml') || '';
  const capsuleName = (table.match(/capsule = '([^']+)'/) || [])[1] || '';
  const capsule = await stored(page, capsuleName) || '';
  check(entered && /score = 1000\n/.test(table) && /speed = 'Fast'/.test(table) &&
            /assisted = false/.test(table),
        `a verified run is entered in vexar.scores.toml (${JSON.stringify(table.slice(-160))})`);
  check(capsule.startsWith('# vexar capsule 1\n') && /\n# save states: not used\n/.test(capsule),
        `its capsule is kept with it (${capsuleName}, ${capsule.length} bytes)`);
  // The capsule kept verifies with the window's --verify too.
  const file = join(out, 'page-score.vxs');
  writeFileSync(file, capsule);
  const verified = native(['--verify', file]);
  check(verified.status === 0 && /^verified: score 1000, sector 1/.test(verified.stdout),
        `the kept capsule verifies with vexar --verify (${verified.stdout.trim()}${verified.stderr.trim()})`);
  // F1, High scores (Resume, Display, Sound, Controls, Save / Load / Rewind, High scores).
  await pressKeys(page, 'F1', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'Enter');
  await page.screenshot({path: join(out, 'play-2-high-scores.png')});
  await pressKeys(page, 'F1');

  // A reload: the entry stands, its capsule replayed again.
  await page.reload();
  await pageReady(page);
  const afterReload = (await play(page)).scores;
  check(afterReload.includes(listed) && !afterReload.includes('Not verified'),
        `after a reload the High scores page lists the run (${JSON.stringify(afterReload.slice(0, 4))})`);
  // The entry edited to claim more: refused, listed as not verified.
  await page.evaluate(() => localStorage.setItem(
      'vexar.scores.toml', localStorage.getItem('vexar.scores.toml').replace('score = 1000', 'score = 1100')));
  await page.reload();
  await clickToStart(page);
  const tampered = (await play(page)).scores;
  check(!tampered.includes(listed) && tampered.includes('Not verified') &&
            tampered.includes(' -     1100  sector 1'),
        `an entry edited in the storage is refused (${JSON.stringify(tampered.slice(-3))})`);
  await waitFor('scores: the credits', 10, async () => await scene(page) === 'credits');
  await pressKeys(page, 'F1', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'Enter');
  await page.screenshot({path: join(out, 'play-3-not-verified.png')});
  await context.close();
}

// The best at Fast is the winning route (its splits and capsule in the storage), the timer on
// and the ghost "Your best": live, the ghost runs off while the hero stands, drawn where the
// page says it is; F6 steps the speed; F7 advances a paused game a frame at a time. The route
// watched at 4x: its splits against itself, and its ghost where its hero is.
async function practice(browser, server, reference, errors) {
  const {route, splits, problem} = routeAsBest(binary, out);
  check(!problem && splits.names.length === 4,
        `the Fast winning route as the best (${problem || splits.names.join(', ')})`);
  const context = await browser.newContext({viewport: {width: 800, height: 600}});
  await context.addInitScript(([splitsText, capsule]) => {
    if (localStorage.getItem('vexar.toml') === null) {
      localStorage.setItem('vexar.toml', '[play]\ntimer = true\nghost = "best"\n');
    }
    localStorage.setItem('vexar.splits.toml', splitsText);
    localStorage.setItem('vexar.splits/best-fast.vxs', capsule);
  }, [splits.text, route]);
  const page = await context.newPage();
  watchPage(page, errors);
  await page.goto(server.url);
  check(await newFastGame(page, reference, 'practice'), 'practice: a game at Fast speed');
  // The hero stands; the ghost of the route walks on.
  const first = await waitFor('the ghost', 5, async () => !!(await play(page)).ghost) && (await play(page)).ghost;
  await sleep(800);  // the ghost's run goes on
  const state = await play(page);
  const hero = await gameState(page);
  check(first && state.ghost && state.ghost.x !== first.x && state.ghost.x !== hero.heroX,
        `the ghost of your best moves on while the hero stands (x ${first && first.x}, then ${
            state.ghost && state.ghost.x}; the hero at ${hero.heroX})`);
  check(state.timer.length === 1 && state.timer[0].label === 'Time' && /^0:0\d\.\d\d$/.test(state.timer[0].time),
        `the timer counts from Play (${JSON.stringify(state.timer)})`);
  // Paused: the canvas against the game's own screen (the pixels it last gave the canvas):
  // what differs is the overlay, the ghost where the page says it is and the timer in its
  // corner.
  await pressKeys(page, 'Pause');
  await waitFor('practice: paused', 5, () => page.evaluate(() => VexarPage.state().paused !== ''));
  const ghost = (await play(page)).ghost;
  const canvas = await readCanvas(page);
  const screen = await page.evaluate(() => {
    const at = Module._vexar_canvas_picture();
    return Array.from(Module.HEAPU8.subarray(at, at + 320 * 200));
  });
  let inGhost = 0;
  let elsewhere = 0;
  for (let y = 24; y < 200; ++y) {  // below the timer's rows
    for (let x = 0; x < kWidth; ++x) {
      if (canvas[y * kWidth + x] === screen[y * kWidth + x]) continue;
      // (The picture was drawn at the last present, a step or two of the ghost before now.)
      const inside = ghost && x >= ghost.x - 8 && x < ghost.x + 40 && y >= ghost.y - 8 && y < ghost.y + 40;
      if (inside) {
        inGhost += 1;
      } else {
        elsewhere += 1;
        if (elsewhere <= 3) console.log(`differs at ${x}, ${y}: ${canvas[y * kWidth + x]} over ${screen[y * kWidth + x]}`);
      }
    }
  }
  await page.screenshot({path: join(out, 'play-4-ghost-and-timer.png')});
  check(inGhost > 20 && elsewhere === 0,
        `the ghost is drawn over the picture where its hero is (${inGhost} pixels at ${ghost && ghost.x}, ${
            ghost && ghost.y}; ${elsewhere} elsewhere)`);
  // F7 while paused: the game runs on to its next picture and stands again; twice.
  const seen = () => page.evaluate(() => ({presents: VexarPage.stats.presents, time_ms: Module._vexar_game_time_ms(),
                                           paused: VexarPage.state().paused}));
  const steps = [await seen()];
  for (let i = 1; i <= 2; ++i) {
    await pressKeys(page, 'F7');
    await waitFor(`frame advance ${i}`, 5, async () => (await seen()).presents === steps[0].presents + i);
    await sleep(300);  // it stands there
    steps.push(await seen());
  }
  check(steps[1].presents === steps[0].presents + 1 && steps[2].presents === steps[0].presents + 2 &&
            steps[2].time_ms > steps[0].time_ms && steps[2].time_ms - steps[0].time_ms < 200 &&
            steps.every((step) => step.paused !== ''),
        `F7 advances the paused game a picture at a time and it stands there (${JSON.stringify(steps)})`);
  await pressKeys(page, 'Pause');
  await waitFor('practice: going on', 5, () => page.evaluate(() => VexarPage.state().paused === ''));
  // F6: 75 %, kept in vexar.toml, the clock at three quarters of the page's.
  await pressKeys(page, 'F6');
  const toml = await stored(page, 'toml') || '';
  await sleep(200);
  const before = await page.evaluate(() => [Module._vexar_game_time_ms(), performance.now()]);
  await sleep(2000);  // a span to measure the clock over
  const after = await page.evaluate(() => [Module._vexar_game_time_ms(), performance.now()]);
  const ratio = (after[0] - before[0]) / (after[1] - before[1]);
  await page.screenshot({path: join(out, 'play-5-slow-motion.png')});
  check(/speed_percent = 75/.test(toml) && ratio > 0.6 && ratio < 0.9,
        `F6 slows the game to 75 % (kept: ${/speed_percent = 75/.test(toml)}; clock ${ratio.toFixed(2)} of the page's; ${
            JSON.stringify(await page.evaluate(() => VexarPage.state()))})`);
  await pressKeys(page, 'F6', 'F6', 'F6');  // 50, 25, back to 100
  check(/speed_percent = 100/.test(await stored(page, 'toml') || ''), 'F6 steps round to 100 %');
  // The run's capsule names what helped it.
  // F1, Download recording (after Settings file and Share this run).
  await pressKeys(page, 'F1', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown',
                  'ArrowDown');
  const [download] = await Promise.all([page.waitForEvent('download'), pressKeys(page, 'Enter')]);
  await download.saveAs(join(out, 'play-assisted.vxs'));
  const helped = readFileSync(join(out, 'play-assisted.vxs'), 'utf8');
  check(/\n# assisted: slow motion, frame advance\n/.test(helped),
        `the run's capsule names its helps (${(helped.match(/\n# (assisted|save states).*\n/) || [''])[0].trim()})`);
  await context.close();

  // The route shared and watched at 4x, the best being the route itself: each split against the
  // best is even, and the ghost stands where the hero stands.
  const watch = await browser.newContext({viewport: {width: 800, height: 600}});
  await watch.addInitScript(([splitsText, capsule]) => {
    localStorage.setItem('vexar.toml', '[play]\ntimer = true\nghost = "best"\n');
    localStorage.setItem('vexar.splits.toml', splitsText);
    localStorage.setItem('vexar.splits/best-fast.vxs', capsule);
  }, [splits.text, route]);
  const look = await watch.newPage();
  watchPage(look, errors);
  await look.goto(server.url + '#run=' + deflateSync(Buffer.from(route)).toString('base64url'));
  await waitFor('the route verified', 30, () => look.evaluate(() => !!VexarPage.stats.verdict));
  await look.click('#overlay-watch-4');
  let together = 0;
  let apart = 0;
  const split = await waitFor('the first split', 60, async () => {
    // Both at one moment: the page's calls run between two of the game's steps.
    const [now, game] = await look.evaluate(() => [VexarPage.play(), VexarPage.gameState()]);
    if (now.ghost) {
      if (now.ghost.x === game.heroX) together += 1; else apart += 1;
    }
    return now.timer.length >= 2;
  });
  await look.screenshot({path: join(out, 'play-6-watched-split.png')});
  const lines = (await play(look)).timer;
  check(split && lines[1].label === 'Sector 1' && lines[1].time === '0:20.48' &&
            /^[+-]0:00\.00$/.test(lines[1].difference),
        `watched, the route splits at sector 1 even with its best (${JSON.stringify(lines[1])})`);
  check(together > 10 && apart === 0,
        `the ghost of the same run stands where its hero stands (${together} looks together, ${apart} apart)`);
  await watch.close();
}

async function main() {
  const reference = headlessReference(binary, out);
  await inBrowser(site, async (browser, server, errors) => {
    if (part === 'all' || part === 'scores') await scores(browser, server, reference, errors);
    if (part === 'all' || part === 'practice') await practice(browser, server, reference, errors);
  });
}

finish(main);
