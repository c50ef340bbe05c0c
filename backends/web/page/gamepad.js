// Gamepads, through the Gamepad API: read once per display frame, and only while a pad is
// connected. The page hands the game raw input, the standard mapping's button numbers and the
// left stick's axes; what they type is the port's decision (port/input, in page_pads.cpp), as in
// the window: the PC key of a button where the game is, the stick as a second D-pad, the pad in
// the port menu, Start the port menu's own. A button held is a key held, so it repeats as a held
// key does. The first press starts the game, or resumes it after a pause, and is used up. A pad
// unplugged mid-game pauses it.

var VexarGamepad = (function() {
  const kButtons = 17;  // the standard mapping's

  const pads = new Map();  // gamepad index -> {held: Map(button -> 'key' or 'used')}
  let polling = false;

  // The standard buttons of `pad` held now.
  function heldButtons(pad) {
    const held = new Set();
    pad.buttons.forEach((button, i) => {
      if (i < kButtons && (button.pressed || button.value > 0.5)) held.add(i);
    });
    return held;
  }

  function poll() {
    const list = navigator.getGamepads ? navigator.getGamepads() : [];
    const seen = new Set();
    for (const pad of list) {
      if (!pad || !pad.connected) continue;
      seen.add(pad.index);
      if (!pads.has(pad.index)) pads.set(pad.index, {held: new Map(), stick: new Set()});
      update(pad, pads.get(pad.index));
    }
    // (No destructuring in for-of: Emscripten's optimizer of this version cannot read it.)
    pads.forEach((state, index) => {
      if (!seen.has(index)) {  // unplugged: its buttons are up, and a game waits for the player
        release(index, state);
        pads.delete(index);
        if (VexarPage.ready()) name(index, '');
        VexarPage.padGone(pads.size);
      }
    });
    if (pads.size > 0) {
      requestAnimationFrame(poll);
    } else {
      polling = false;
    }
  }

  // A button newly down: the menu's while it is open; Start opens it; the first press starts or
  // resumes; else the game's.
  function press(index, state, button) {
    if (VexarPage.menuOpen()) {
      Module['_vexar_pad_menu'](button);
      state.held.set(button, 'used');
    } else if (Module['_vexar_pad_opens_menu'](button)) {
      VexarPage.openMenu();
      state.held.set(button, 'used');
    } else if (!VexarPage.gesture()) {
      state.held.set(button, 'used');
    } else {
      state.held.set(button, Module['_vexar_pad_down'](index, button) ? 'key' : 'used');
    }
  }

  function lift(index, state, button) {
    if (state.held.get(button) === 'key') Module['_vexar_pad_up'](index, button);
    state.held.delete(button);
  }

  // The pad's name for the game (the Controls page lists the pads); '' when it is gone.
  function name(index, id) {
    const size = lengthBytesUTF8(id) + 1;
    const pointer = Module['_malloc'](size);
    stringToUTF8(id, pointer, size);
    Module['_vexar_pad_named'](index, pointer);
    Module['_free'](pointer);
  }

  function update(pad, state) {
    const now = heldButtons(pad);
    if (!VexarPage.ready()) {  // the game is not loaded yet: a press only asks for the start
      for (const button of now) {
        if (!state.held.has(button)) VexarPage.gesture();
        state.held.set(button, 'used');
      }
      state.held.forEach((kind, button) => {
        if (!now.has(button)) state.held.delete(button);
      });
      return;
    }
    if (!state.named) {
      name(pad.index, pad.id || 'Gamepad');
      state.named = true;
    }
    // The stick: the D-pad button it holds, as the game decides it (its dead zone).
    const x = pad.axes.length > 0 ? pad.axes[0] : 0;
    const y = pad.axes.length > 1 ? pad.axes[1] : 0;
    const change = Module['_vexar_pad_stick'](
        pad.index, Math.round(Math.max(-1, Math.min(1, x)) * 32767),
        Math.round(Math.max(-1, Math.min(1, y)) * 32767));
    if ((change >> 8) > 0) state.stick.delete((change >> 8) - 1);
    if ((change & 0xff) > 0) state.stick.add((change & 0xff) - 1);
    state.stick.forEach((button) => now.add(button));
    for (const button of now) {
      if (!state.held.has(button)) press(pad.index, state, button);
    }
    state.held.forEach((kind, button) => {
      if (!now.has(button)) lift(pad.index, state, button);
    });
  }

  function release(index, state) {
    state.held.forEach((kind, button) => lift(index, state, button));
    state.stick.clear();
  }

  function startPolling() {
    if (polling) return;
    polling = true;
    requestAnimationFrame(poll);
  }

  window.addEventListener('gamepadconnected', startPolling);
  // A pad already connected before the page loaded shows up at its first button press, with a
  // gamepadconnected event; nothing else to do.

  return {startPolling, polling: () => polling};
})();
