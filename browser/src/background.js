// The extension's background: the only part that talks to Velandra. A page's origin and
// frame come from the browser's own sender information, never from what the page or the
// content script claims; the app decides what to fill, after the user confirms in the app.
'use strict';

if (typeof importScripts === 'function') importScripts('nacl-fast.min.js', 'channel.js');

const channel = new VelandraChannel();
const ext = globalThis.browser ?? globalThis.chrome;

// Logins submitted on a tab that the app does not know yet, offered on that tab's next page.
const offers = new Map();
// The app's answer about a tab's submitted login, while it is on its way: the next page
// may well ask for the offer before the app has answered.
const checks = new Map();

function originOf(sender) {
  if (sender.origin && sender.origin !== 'null') return sender.origin;
  try {
    return new URL(sender.url).origin;
  } catch {
    return null;
  }
}

async function tell(tabId, frameId, message) {
  try {
    await ext.tabs.sendMessage(tabId, message, { frameId });
  } catch {
    // The frame went away meanwhile: nothing to fill.
  }
}

async function fill(sender) {
  const origin = originOf(sender);
  if (!origin || !sender.tab) return { ok: false, message: 'Questa pagina non può essere compilata.' };
  try {
    const reply = await channel.request('fill', { url: sender.url, origin, topUrl: sender.tab.url });
    if (!reply.ok) return { ok: false, message: reply.message ?? 'Nessun accesso compilato.' };
    // The app answers for the origin it was asked about; the content script checks again
    // that its frame still shows that origin before it writes anything.
    await tell(sender.tab.id, sender.frameId, {
      type: 'fill',
      origin: reply.origin,
      username: reply.username,
      password: reply.password,
      totp: reply.totp ?? '',
    });
    return { ok: true };
  } catch (error) {
    return { ok: false, message: error.message };
  }
}

function offerSave(sender, login) {
  const origin = originOf(sender);
  if (!origin || !sender.tab || !login.password) return null;
  const tabId = sender.tab.id;
  offers.delete(tabId);
  const check = (async () => {
    try {
      const reply = await channel.request('check-login', { origin, username: login.username, password: login.password });
      if (reply.offer === 'save' || reply.offer === 'update')
        offers.set(tabId, { origin, offer: reply.offer, username: login.username, password: login.password });
    } catch {
      // Not paired or the app is closed: nothing to offer.
    }
  })();
  checks.set(tabId, check);
  check.finally(() => {
    if (checks.get(tabId) === check) checks.delete(tabId);
  });
  return null;
}

async function pendingOffer(sender) {
  if (!sender.tab) return null;
  await checks.get(sender.tab.id);
  const pending = offers.get(sender.tab.id);
  return pending && pending.origin === originOf(sender) ? { offer: pending.offer, username: pending.username } : null;
}

async function save(sender) {
  const pending = sender.tab && offers.get(sender.tab.id);
  // Only the site the login was sent to may take up the offer.
  if (!pending || pending.origin !== originOf(sender)) return { ok: false };
  offers.delete(sender.tab.id);
  try {
    const reply = await channel.request('save-login', {
      origin: pending.origin,
      username: pending.username,
      password: pending.password,
    });
    return { ok: Boolean(reply.ok), message: reply.message };
  } catch (error) {
    return { ok: false, message: error.message };
  }
}

async function generate(sender) {
  const origin = originOf(sender);
  if (!origin) return { ok: false };
  try {
    const reply = await channel.request('generate-password', { origin });
    return { ok: Boolean(reply.ok), password: reply.password };
  } catch (error) {
    return { ok: false, message: error.message };
  }
}

ext.runtime.onMessage.addListener((message, sender, respond) => {
  const answer = (async () => {
    switch (message?.type) {
    case 'fill-request':
      return fill(sender);
    case 'login-submitted':
      return offerSave(sender, message);
    case 'pending-offer':
      return pendingOffer(sender);
    case 'dismiss-offer':
      if (sender.tab) offers.delete(sender.tab.id);
      return null;
    case 'save-offer':
      return save(sender);
    case 'generate-password':
      return generate(sender);
    // From the toolbar popup (an extension page: no tab of its own).
    case 'status':
      return channel.status();
    case 'pair':
      return channel.pair().then(code => ({ code }), error => ({ error: error.message }));
    case 'fill-active-tab':
      return triggerFill({ fromToolbar: true });
    default:
      return null;
    }
  })();
  answer.then(respond, () => respond(null));
  return true;
});

// The shortcut: the frame that has the keyboard focus asks to fill. The toolbar button:
// its popup has the focus then, so the tab's top page asks.
async function triggerFill({ fromToolbar = false } = {}) {
  const [tab] = await ext.tabs.query({ active: true, lastFocusedWindow: true });
  if (tab) {
    const message = { type: 'fill-trigger', focusedOnly: !fromToolbar };
    await ext.tabs.sendMessage(tab.id, message, fromToolbar ? { frameId: 0 } : undefined).catch(() => {});
  }
  return { ok: Boolean(tab) };
}

ext.commands?.onCommand.addListener(command => {
  if (command === 'fill') triggerFill();
});
