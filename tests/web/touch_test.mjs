// The page on a phone and with a gamepad, in headless Chromium: touches through the DevTools
// protocol (Input.dispatchTouchEvent) in a 390 x 844 viewport, portrait and landscape, and a
// synthetic gamepad (the page's navigator.getGamepads replaced). Each passes the credits, starts
// a game from the menu, walks and jumps, as the game's own state record shows.
//
//   node touch_test.mjs SITE_DIR VEXAR_BINARY OUT_DIR [portrait | landscape | pad]
//
// A part names one of the three to run alone, so that they can run side by side.
import {join} from 'node:path';

import {centre, check, finish, gameState, headlessReference, inBrowser, menuShown, pageReady, parseArguments, scene, sleep, touchpad, waitFor, waitForCreditsPrompt, watchPage} from './harness.mjs';

const {site, binary, out} =
    parseArguments('node touch_test.mjs SITE_DIR VEXAR_BINARY OUT_DIR [portrait | landscape | pad]');
const kParts = ['portrait', 'landscape', 'pad'];
const parts = process.argv[5] ? [process.argv[5]] : kParts;
if (!kParts.includes(parts[0])) {
  console.error(`touch_test.mjs: no part "${parts[0]}" (${kParts.join(', ')})`);
  process.exit(2);
}
const kFloorY = 184;  // the hero's y standing on sector 1's floor

// --- Touch ---

// Where each shown touch button is, the canvas, and the page.
async function layoutOf(page) {
  return page.evaluate(() => {
    const box = (element) => {
      const b = element.getBoundingClientRect();
      return {x: b.x, y: b.y, width: b.width, height: b.height};
    };
    const buttons = {};
    for (const button of document.querySelectorAll('.pad button')) {
      if (button.hidden || button.offsetParent === null) continue;
      buttons[button.dataset.key] = {
        ...box(button),
        colour: getComputedStyle(button).backgroundColor
      };
    }
    return {
      canvas: box(document.getElementById('screen')),
      buttons,
      width: innerWidth,
      height: innerHeight
    };
  });
}

function checkLayout(layout, orientation, shown) {
  const {canvas, buttons} = layout;
  check(
      Math.abs(canvas.width / canvas.height - 4 / 3) < 0.01 && canvas.width >= 300,
      `${orientation}: the picture is 4:3 (${canvas.width.toFixed(0)} x ${
          canvas.height.toFixed(0)})`);
  const names = Object.keys(buttons).sort();
  check(
      JSON.stringify(names) === JSON.stringify([...shown].sort()),
      `${orientation}: the buttons of the scene (${names.join(' ')})`);
  const overlaps = (a, b) =>
      a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  const bad = names.filter((name) => {
    const b = buttons[name];
    return b.width < 48 || b.height < 48 || overlaps(b, canvas) || b.x < 0 || b.y < 0 ||
        b.x + b.width > layout.width + 0.5 || b.y + b.height > layout.height + 0.5 ||
        !/rgba\(.*, 0?\.\d+\)/.test(b.colour);
  });
  check(
      bad.length === 0,
      `${orientation}: every button at least 48 px, translucent, on the page and off the picture${
          bad.length ? ' (not ' + bad.join(' ') + ')' : ''}`);
  const beside = names.every((name) => {
    const b = buttons[name];
    return orientation === 'portrait' ?
        b.y >= canvas.y + canvas.height - 0.5 :
        b.x + b.width <= canvas.x + 0.5 || b.x >= canvas.x + canvas.width - 0.5;
  });
  check(
      beside,
      `${orientation}: the buttons are ${
          orientation === 'portrait' ? 'below' : 'beside'} the picture`);
}


// Waits until the hero has left x `fromX` and then stood at one x over three looks (a step
// takes a few frames), and gives that x.
async function heroSettles(page, what, fromX) {
  let x = fromX;
  let same = 0;
  await waitFor(what, 5, async () => {
    const now = (await gameState(page)).heroX;
    same = now === x ? same + 1 : 0;
    x = now;
    return x !== fromX && same >= 3;
  });
  return x;
}

async function playByTouch(browser, url, reference, orientation, errors) {
  const viewport =
      orientation === 'portrait' ? {width: 390, height: 844} : {width: 844, height: 390};
  const context =
      await browser.newContext({viewport, hasTouch: true, isMobile: true, deviceScaleFactor: 2});
  const page = await context.newPage();
  watchPage(page, errors);
  const session = await context.newCDPSession(page);
  const fingers = touchpad(session);
  const button = async (name) => centre((await layoutOf(page)).buttons[name]);
  try {
    await page.goto(url);
    await pageReady(page);
    const prompt = await page.textContent('#message');
    check(prompt === 'Press a key or tap to start', `${orientation}: "${prompt}"`);
    const frontEnd = ['up', 'down', 'enter', 'escape', 'menu', 'fullscreen'];
    const frontEndLayout = await layoutOf(page);
    checkLayout(frontEndLayout, orientation, frontEnd);
    const canvas = centre((await layoutOf(page)).canvas);

    // A tap starts the game; once the tune has played, a tap on the picture is Enter.
    await fingers.tap('start', canvas);
    check(
        await waitFor(
            `${orientation}: the game after a tap`, 10,
            async () => await scene(page) === 'credits'),
        `${orientation}: a tap starts the game`);
    check(await waitForCreditsPrompt(page, reference), `${orientation}: the credits' prompt`);
    await page.screenshot({path: join(out, `touch-${orientation}-1-credits.png`)});
    await fingers.tap('picture', canvas);
    check(
        await menuShown(page, orientation),
        `${orientation}: a tap on the picture passes the credits`);
    await page.screenshot({path: join(out, `touch-${orientation}-2-menu.png`)});

    // Up (from Sound Effects round to Play), then Enter: a new game.
    await fingers.tap('up', await button('up'));
    await waitFor(
        `${orientation}: the pointer on Play`, 3,
        async () => (await gameState(page)).menuCursorRow === 15);
    await fingers.tap('enter', await button('enter'));
    check(
        await waitFor(
            `${orientation}: sector 1`, 10, async () => await scene(page) === 'sector1') &&
            await waitFor(
                `${orientation}: play`, 10, async () => (await gameState(page)).frame > 2),
        `${orientation}: up and Enter start a game`);
    const playButtons =
        ['walk-left', 'walk-right', 'step-left', 'step-right', 'space', 'enter', 'escape', 'menu',
         'fullscreen'];
    const playLayout = await layoutOf(page);
    checkLayout(playLayout, orientation, playButtons);
    // The buttons both have stay where they were; in portrait they are at the bottom, within
    // reach of the thumbs.
    const moved = ['enter', 'escape', 'menu', 'fullscreen'].filter((name) => {
      const [a, b] = [frontEndLayout.buttons[name], playLayout.buttons[name]];
      return Math.abs(a.x - b.x) > 0.5 || Math.abs(a.y - b.y) > 0.5;
    });
    check(moved.length === 0, `${orientation}: the buttons stay put from the menu to play${
        moved.length ? ' (not ' + moved.join(' ') + ')' : ''}`);
    if (orientation === 'portrait') {
      const lowest = Math.max(...Object.values(playLayout.buttons).map((b) => b.y + b.height));
      check(
          playLayout.height - lowest < 40,
          `portrait: the buttons at the bottom (${(playLayout.height - lowest).toFixed(0)} px below)`);
    }

    // Walk right (P keeps the hero walking), then stop with a step left (Q).
    const start = await gameState(page);
    await fingers.tap('walk', await button('walk-right'));
    await waitFor(
        `${orientation}: walking`, 3, async () => (await gameState(page)).heroX >= start.heroX + 8);
    await fingers.tap('stop', await button('step-left'));
    await waitFor(
        `${orientation}: stopped`, 3, async () => (await gameState(page)).walkingRight === 0);
    const walked = await gameState(page);
    check(
        walked.heroX > start.heroX,
        `${orientation}: walked right from x ${start.heroX} to ${walked.heroX}`);

    // A held step button repeats, as a held key does: more steps than one tap makes. (To the
    // left: the floor has a gap at x 100 to 125 on the right, and steps stop at x 70.)
    const beforeTap = (await gameState(page)).heroX;
    await fingers.tap('step', await button('step-left'));
    const afterTap = await heroSettles(page, `${orientation}: one step`, beforeTap);
    const oneStep = beforeTap - afterTap;
    await fingers.down('step', await button('step-left'));
    await sleep(1500);  // how long the player holds the button
    await fingers.up('step');
    const heldSteps =
        afterTap - await heroSettles(page, `${orientation}: the held steps`, afterTap);
    check(
        oneStep > 0 && heldSteps >= 4 * oneStep,
        `${orientation}: one tap steps ${oneStep} px, a held button ${
            heldSteps} px (the typematic)`);

    // Walk and jump at once: two fingers.
    await fingers.down('walk', await button('walk-left'));
    await fingers.down('jump', await button('space'));
    let lowest = kFloorY;
    let walkingLeft = false;
    await waitFor(`${orientation}: a jump`, 3, async () => {
      const state = await gameState(page);
      lowest = Math.min(lowest, state.heroY);
      walkingLeft = walkingLeft || state.walkingLeft === 1;
      return lowest < kFloorY - 4 && walkingLeft;
    });
    await page.screenshot({path: join(out, `touch-${orientation}-3-jump.png`)});
    await fingers.up('jump');
    await fingers.up('walk');
    check(
        lowest < kFloorY - 4 && walkingLeft,
        `${orientation}: two fingers walk left and jump at once (the hero up to y ${lowest})`);
    await page.screenshot({path: join(out, `touch-${orientation}-4-play.png`)});

    // Menu: the port menu. A tap on a row chooses it (Sound), the touch buttons work it (Enter on
    // Volume does nothing, the walk button left turns it down), Esc goes back, Menu closes it.
    await fingers.tap('menu', await button('menu'));
    await waitFor(
        `${orientation}: the port menu`, 3,
        () => page.evaluate(() => VexarPage.state().paused === 'portmenu'));
    await page.screenshot({path: join(out, `touch-${orientation}-5-menu.png`)});
    const screen = (await layoutOf(page)).canvas;
    const rowY = (row) => screen.y + (row - 0.5) * screen.height / 25;
    await fingers.tap('sound', {x: screen.x + screen.width / 2, y: rowY(6)});  // the third row
    await fingers.tap('quieter', await button('walk-left'));
    await page.screenshot({path: join(out, `touch-${orientation}-6-sound.png`)});
    await fingers.tap('back', await button('escape'));
    await fingers.tap('close', await button('menu'));
    const kept = await page.evaluate(() => localStorage.getItem('vexar.toml'));
    check(
        await waitFor(
            `${orientation}: going on`, 3,
            () => page.evaluate(() => VexarPage.state().paused === '')) &&
            /volume = 90/.test(kept),
        `${orientation}: the Menu button opens the port menu, taps and buttons work it (${
            JSON.stringify(kept)})`);
  } finally {
    await context.close();
  }
}

// --- A gamepad ---

// The page's pads, replaced: one standard pad whose buttons and stick the test sets.
function installPad() {
  const buttons = Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}));
  window.testPad = {
    id: 'test pad',
    index: 0,
    connected: true,
    mapping: 'standard',
    timestamp: 0,
    buttons,
    axes: [0, 0, 0, 0]
  };
  window.testPadPlugged = false;
  navigator.getGamepads = () => [window.testPadPlugged ? window.testPad : null, null, null, null];
}

async function playByPad(browser, url, reference, errors) {
  const context = await browser.newContext({viewport: {width: 1000, height: 640}});
  await context.addInitScript(installPad);
  // The player's pad binding, as the window reads it: X jumps as well (port/input decides).
  await context.addInitScript(() => {
    if (!localStorage.getItem('vexar.toml')) {
      localStorage.setItem('vexar.toml', 'version = 1\n[controls]\npad_jump = ["X"]\n');
    }
  });
  const page = await context.newPage();
  watchPage(page, errors);
  const A = 0, B = 1, X = 2, START = 9, UP = 12, DOWN = 13, RIGHT = 15;
  const setButton = (index, down) => page.evaluate(([i, d]) => {
    window.testPad.buttons[i] = {pressed: d, touched: d, value: d ? 1 : 0};
  }, [index, down]);
  // A press as a player's thumb makes it: down and up for long enough that the page's polling,
  // once a frame, sees each.
  const press = async (index) => {
    await setButton(index, true);
    await sleep(120);
    await setButton(index, false);
    await sleep(120);
  };
  const setStick = (x) => page.evaluate((value) => {
    window.testPad.axes[0] = value;
  }, x);
  try {
    await page.goto(url);
    await pageReady(page);
    check(await page.evaluate(() => !VexarGamepad.polling()), 'pad: no polling without a pad');
    await page.evaluate(() => {
      window.testPadPlugged = true;
      window.dispatchEvent(new Event('gamepadconnected'));
    });
    check(
        await waitFor('pad: polling', 2, () => page.evaluate(() => VexarGamepad.polling())),
        'pad: polled once it is connected');

    await press(A);  // starts the game, and is used up
    check(
        await waitFor('pad: the game', 10, async () => await scene(page) === 'credits'),
        'pad: A starts the game');
    check(await waitForCreditsPrompt(page, reference), 'pad: the credits\' prompt');
    await press(A);
    check(await menuShown(page, 'pad'), 'pad: A passes the credits');
    await press(UP);
    check(
        await waitFor(
            'pad: the pointer on Play', 3,
            async () => (await gameState(page)).menuCursorRow === 15),
        'pad: D-pad up moves the menu\'s pointer');
    await press(A);
    check(
        await waitFor('pad: sector 1', 10, async () => await scene(page) === 'sector1') &&
            await waitFor('pad: play', 10, async () => (await gameState(page)).frame > 2),
        'pad: A chooses Play');

    const start = await gameState(page);
    await press(RIGHT);
    check(
        await waitFor(
            'pad: walking right', 3, async () => (await gameState(page)).heroX >= start.heroX + 8),
        'pad: D-pad right walks right');
    await setStick(-1);
    check(
        await waitFor(
            'pad: walking left', 3, async () => (await gameState(page)).walkingLeft === 1),
        'pad: the stick left walks left');
    await setStick(0);
    let lowest = kFloorY;
    await setButton(A, true);
    await waitFor('pad: a jump', 3, async () => {
      lowest = Math.min(lowest, (await gameState(page)).heroY);
      return lowest < kFloorY - 4;
    });
    await setButton(A, false);
    check(lowest < kFloorY - 4, `pad: A jumps (the hero up to y ${lowest})`);
    await waitFor('pad: landed', 5, async () => (await gameState(page)).heroY === kFloorY);
    let bound = kFloorY;
    await setButton(X, true);
    await waitFor('pad: a jump by X', 3, async () => {
      bound = Math.min(bound, (await gameState(page)).heroY);
      return bound < kFloorY - 4;
    });
    await setButton(X, false);
    check(bound < kFloorY - 4, `pad: X, bound to jump in vexar.toml, jumps (y ${bound})`);
    await page.screenshot({path: join(out, 'pad-1-play.png')});

    // Start: the port menu, driven by the pad (Display, Palette one on), B back and B closes.
    await press(START);
    const menuOpen = await waitFor(
        'pad: Start', 3, () => page.evaluate(() => VexarPage.state().paused === 'portmenu'));
    for (const button of [DOWN, A, DOWN, RIGHT, B, B]) await press(button);
    const closed = await waitFor(
        'pad: the menu closed', 3, () => page.evaluate(() => VexarPage.state().paused === ''));
    const kept = await page.evaluate(() => localStorage.getItem('vexar.toml'));
    check(
        menuOpen && closed && /palette = "cga1-bright"/.test(kept) && /pad_jump = \["X"\]/.test(kept),
        `pad: Start opens the port menu, which the pad drives (${JSON.stringify(kept)})`);
    await press(B);
    check(
        await waitFor('pad: back to the menu', 10, async () => await scene(page) === 'menu'),
        'pad: B leaves the game for the menu');

    await page.evaluate(() => {
      window.testPadPlugged = false;
    });
    check(
        await waitFor('pad: polling ends', 2, () => page.evaluate(() => !VexarGamepad.polling())),
        'pad: polling ends when the pad is gone');
    check(
        await page.evaluate(() => VexarPage.state().paused === 'pad') &&
            /gamepad is gone/.test(await page.textContent('#overlay-text')),
        'pad: unplugged, the game pauses and says why');
  } finally {
    await context.close();
  }
}

async function main() {
  const reference = headlessReference(binary, out);
  await inBrowser(site, async (browser, server, errors) => {
    for (const part of parts) {
      if (part === 'pad') {
        await playByPad(browser, server.url, reference, errors);
      } else {
        await playByTouch(browser, server.url, reference, part, errors);
      }
    }
  });
}

finish(main);
