// The touch buttons (index.html's .pad): on a touch screen, beside the picture in landscape and
// below it in portrait, never over it. Each button is a key of the game: a finger down is the
// key down, a finger up the key up, so a held button repeats as a held key does (the backend's
// typematic, in game time). Several fingers at once (walk and jump) are several keys held.
//
// The left pad walks and steps in play and moves the cursor in the front end; the right pad has
// SPACE (in play), Enter, ESC and the menu.

var VexarTouch = (function() {
  // The game key of each button, as typed on the PC's keyboard: the walk keys O and P, the step
  // keys Q and W, the cursor keys as code 0 + scan code.
  const kKeys = {
    'up': '\0H',
    'down': '\0P',
    'walk-left': 'o',
    'walk-right': 'p',
    'step-left': 'q',
    'step-right': 'w',
    'space': ' ',
    'enter': '\r',
    'escape': '\x1b',
  };
  const kFirstHostKey = 1000;
  // The buttons in the port menu, as port::MenuKey numbers: up and down move, the walk and step
  // buttons change a value, Enter and SPACE choose, Esc goes back.
  const kMenuKeys = {
    'up': 0, 'down': 1, 'walk-left': 2, 'step-left': 2, 'walk-right': 3, 'step-right': 3,
    'enter': 4, 'space': 5, 'escape': 6,
  };

  function attach() {
    const buttons = Array.from(document.querySelectorAll('.pad button'));
    buttons.forEach((button, index) => {
      const hostKey = kFirstHostKey + index;
      const name = button.dataset.key;
      const fingers = new Set();  // the pointers holding this button
      let sent = false;           // its key went down to the game

      const press = (event) => {
        event.preventDefault();
        VexarPage.useTouch();
        button.setPointerCapture(event.pointerId);
        fingers.add(event.pointerId);
        if (fingers.size > 1) return;
        button.classList.add('held');
        if (name === 'menu') {
          VexarPage.openMenu();
        } else if (name === 'fullscreen') {
          // on the finger's lift: a touch lets the page go fullscreen only then
        } else if (VexarPage.menuOpen()) {
          if (kMenuKeys[name] !== undefined) VexarPage.menuInput(kMenuKeys[name]);
        } else if (VexarPage.gesture()) {  // starts or resumes first, else it is the key
          VexarPage.keyDown(hostKey, kKeys[name]);
          sent = true;
        }
      };
      const release = (event) => {
        if (!fingers.delete(event.pointerId) || fingers.size > 0) return;
        button.classList.remove('held');
        if (name === 'fullscreen' && event.type === 'pointerup') VexarPage.toggleFullscreen();
        if (sent) VexarPage.keyUp(hostKey);
        sent = false;
      };
      button.addEventListener('pointerdown', press);
      button.addEventListener('pointerup', release);
      button.addEventListener('pointercancel', release);
      button.addEventListener('lostpointercapture', release);
      // No menu, no selection, no double-tap zoom on a held button.
      button.addEventListener('contextmenu', (event) => event.preventDefault());
    });

    // The buttons of the scene: the cursor keys in the front end, walking and jumping in play.
    const show = (scene) => {
      const frontEnd = scene === '' || VexarPage.inFrontEnd();
      for (const button of buttons) {
        const where = button.dataset.in;
        button.hidden = where === 'frontend' ? !frontEnd : where === 'play' ? frontEnd : false;
      }
    };
    VexarPage.onSceneChange(show);
    show('');
  }

  if (document.getElementById('screen'))
    attach();
  else
    document.addEventListener('DOMContentLoaded', attach);

  return {keys: kKeys};
})();
