// Gamepads, through the Gamepad API: read once per display frame, and only while a pad is
// connected. A button held is a key held (key down into the backend when it goes down, key up
// when it comes up), so it repeats as a held key does. What a button types depends on where the
// game is, read from the game's scene:
//   - front end (credits, menu, information pages): D-pad or left stick up/down = cursor up/down,
//     A = Enter, B = ESC; on a screen that waits for Enter any other button is Enter;
//   - play: D-pad or left stick left/right = the walk keys O/P, left/right shoulder = the step
//     keys Q/W, A = SPACE, B or Back = ESC; Start = the menu (in play and in the front end).
// The first button pressed starts the game, or resumes it after a pause, and is used up. A pad
// unplugged mid-game pauses it.

var VexarGamepad = (function() {
  // The standard mapping's button numbers.
  const A = 0, B = 1, X = 2, Y = 3, LB = 4, RB = 5, BACK = 8, START = 9;
  const UP = 12, DOWN = 13, LEFT = 14, RIGHT = 15;
  const kButtons = 17;
  // The left stick past this is its direction held, like the D-pad.
  const kDeadZone = 0.5;
  const kFirstHostKey = 2000;
  const kHostKeysPerPad = 32;
  // In the port menu, as port::MenuKey numbers: the D-pad moves and changes values, A chooses,
  // B goes back.
  const kMenuKeys = {[UP]: 0, [DOWN]: 1, [LEFT]: 2, [RIGHT]: 3, [A]: 4, [B]: 6};

  const pads = new Map();  // gamepad index -> {held: Map(button -> key or 'used')}
  let polling = false;

  // The buttons of `pad` held now: the standard buttons, the left stick as the D-pad.
  function heldButtons(pad) {
    const held = new Set();
    pad.buttons.forEach((button, i) => {
      if (i < kButtons && (button.pressed || button.value > 0.5)) held.add(i);
    });
    const x = pad.axes.length > 0 ? pad.axes[0] : 0;
    const y = pad.axes.length > 1 ? pad.axes[1] : 0;
    if (x < -kDeadZone) held.add(LEFT);
    if (x > kDeadZone) held.add(RIGHT);
    if (y < -kDeadZone) held.add(UP);
    if (y > kDeadZone) held.add(DOWN);
    return held;
  }

  // The game key a button types where the game is now, or '' for none.
  function keyOf(button) {
    if (VexarPage.inFrontEnd()) {
      if (button === UP) return '\0H';
      if (button === DOWN) return '\0P';
      if (button === A) return '\r';
      if (button === B || button === BACK) return '\x1b';
      if (VexarPage.waitsForEnter() && button !== LEFT && button !== RIGHT) return '\r';
      return '';
    }
    switch (button) {
      case LEFT:
        return 'o';
      case RIGHT:
        return 'p';
      case LB:
        return 'q';
      case RB:
        return 'w';
      case A:
        return ' ';
      case B:
      case BACK:
        return '\x1b';
      default:
        return '';
    }
  }

  function poll() {
    const list = navigator.getGamepads ? navigator.getGamepads() : [];
    const seen = new Set();
    for (const pad of list) {
      if (!pad || !pad.connected) continue;
      seen.add(pad.index);
      if (!pads.has(pad.index)) pads.set(pad.index, {held: new Map()});
      update(pad, pads.get(pad.index));
    }
    // (No destructuring in for-of: Emscripten's optimizer of this version cannot read it.)
    pads.forEach((state, index) => {
      if (!seen.has(index)) {  // unplugged: its buttons are up, and a game waits for the player
        release(index, state);
        pads.delete(index);
        VexarPage.padGone();
      }
    });
    if (pads.size > 0) {
      requestAnimationFrame(poll);
    } else {
      polling = false;
    }
  }

  function update(pad, state) {
    const now = heldButtons(pad);
    for (const button of now) {
      if (state.held.has(button)) continue;
      // A new press: Start is the menu; the first press starts or resumes; else its key.
      if (button === START) {
        VexarPage.openMenu();
        state.held.set(button, 'used');
      } else if (VexarPage.menuOpen()) {
        const code = kMenuKeys[button];
        if (code !== undefined) VexarPage.menuInput(code);
        state.held.set(button, 'used');
      } else if (!VexarPage.gesture()) {
        state.held.set(button, 'used');
      } else {
        const key = keyOf(button);
        if (key) VexarPage.keyDown(hostKey(pad.index, button), key);
        state.held.set(button, key || 'used');
      }
    }
    state.held.forEach((key, button) => {
      if (now.has(button)) return;
      if (key !== 'used') VexarPage.keyUp(hostKey(pad.index, button));
      state.held.delete(button);
    });
  }

  function release(index, state) {
    state.held.forEach((key, button) => {
      if (key !== 'used') VexarPage.keyUp(hostKey(index, button));
    });
    state.held.clear();
  }

  function hostKey(index, button) { return kFirstHostKey + index * kHostKeysPerPad + button; }

  function startPolling() {
    if (polling) return;
    polling = true;
    requestAnimationFrame(poll);
  }

  window.addEventListener('gamepadconnected', startPolling);
  // A pad already connected before the page loaded shows up at its first button press, with a
  // gamepadconnected event; nothing else to do.

  return {keyOf, startPolling, polling: () => polling};
})();
