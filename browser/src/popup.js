// The toolbar popup: whether this browser is connected to Velandra, pairing, and a fill of
// the page in front.
'use strict';

const ext = globalThis.browser ?? globalThis.chrome;
const statusLine = document.getElementById('status');
const codeLine = document.getElementById('code');
const pairButton = document.getElementById('pair');
const fillButton = document.getElementById('fill');
// Why the last pairing did not start ("open the app first"), kept until the next try: the
// status shown every second must not wipe it before it is read.
let problem = '';

function show(status) {
  const focused = document.activeElement;
  const pairing = status?.pairing;
  codeLine.hidden = true;
  pairButton.hidden = true;
  fillButton.hidden = true;
  if (pairing?.state === 'waiting') {
    statusLine.textContent = 'Conferma in Velandra che il codice mostrato è questo:';
    codeLine.textContent = pairing.code;
    codeLine.hidden = false;
  } else if (pairing?.state === 'refused') {
    statusLine.textContent = 'Il collegamento è stato rifiutato in Velandra.';
    pairButton.hidden = false;
  } else if (status?.paired) {
    statusLine.textContent = 'Questo browser è collegato a Velandra.';
    fillButton.hidden = false;
  } else {
    statusLine.textContent = problem
      || 'Questo browser non è ancora collegato a Velandra. Apri l\'app, poi collega il browser.';
    pairButton.hidden = false;
  }
  // The action at hand has the keyboard, so the popup works without a mouse (it opens with
  // Alt+Shift+L too); a control the user moved to keeps it.
  if (!focused || focused === document.body || focused.hidden) (pairButton.hidden ? fillButton : pairButton).focus();
}

async function refresh() {
  show(await ext.runtime.sendMessage({ type: 'status' }));
}

pairButton.addEventListener('click', async () => {
  problem = '';
  statusLine.textContent = 'Collegamento in corso…';
  pairButton.hidden = true;
  const answer = await ext.runtime.sendMessage({ type: 'pair' });
  problem = answer?.error ?? '';
  refresh();
});

fillButton.addEventListener('click', async () => {
  await ext.runtime.sendMessage({ type: 'fill-active-tab' });
  window.close();
});

refresh();
setInterval(refresh, 1000);
