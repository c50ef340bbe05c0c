// The touch buttons (index.html's .pad): on a touch screen, beside the picture in landscape and
// below it in portrait, never over it. Each button is a key of the game: a finger down is the
// key down, a finger up the key up, so a held button repeats as a held key does (the backend's
// typematic, in game time). Several fingers at once (walk and jump) are several keys held.
//
// The left pad walks and steps in play and moves the cursor in the front end; the right pad has
// SPACE (in play), Enter, ESC and the menu.

var VexarTouch = (function() {
  const kFirstHostKey = 1000;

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
          VexarPage.touchMenu(name);
        } else if (VexarPage.gesture()) {  // starts or resumes first, else it is the key
          sent = VexarPage.touchDown(name, hostKey);
        }
      };
      const release = (event) => {
        if (!fingers.delete(event.pointerId) || fingers.size > 0) return;
        button.classList.remove('held');
        if (name === 'fullscreen' && event.type === 'pointerup') VexarPage.toggleFullscreen();
        if (sent) VexarPage.touchUp(hostKey);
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

  return {};
})();
