// The extension's end of the channel to the Velandra app, through velandra-browser-host.
// Pairing makes a key pair that never leaves this browser's extension storage; every later
// message is a crypto_box (TweetNaCl, the same construction the app's libsodium uses)
// bound to the session the app chose for this connection and to a sequence number, so a
// reply answers exactly one request.
'use strict';

const HOST_NAME = 'velandra_browser_host';
const api = globalThis.browser ?? globalThis.chrome;

function toBase64(bytes) {
  let text = '';
  for (const byte of bytes) text += String.fromCharCode(byte);
  return btoa(text);
}

function fromBase64(text) {
  const raw = atob(text);
  const bytes = new Uint8Array(raw.length);
  for (let i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
  return bytes;
}

// The six digits the app shows beside "Collegare il browser ...?".
function pairingCode(browserPublicKey, appPublicKey) {
  const label = new TextEncoder().encode('velandra-pairing');
  const input = new Uint8Array(label.length + browserPublicKey.length + appPublicKey.length);
  input.set(label, 0);
  input.set(browserPublicKey, label.length);
  input.set(appPublicKey, label.length + browserPublicKey.length);
  const digest = nacl.hash(input);
  const number = ((digest[0] << 24) >>> 0) + (digest[1] << 16) + (digest[2] << 8) + digest[3];
  const digits = String(number % 1000000).padStart(6, '0');
  return digits.slice(0, 3) + ' ' + digits.slice(3);
}

// The browser's own name, from its brands where it gives them (Chromium's user agent text
// says "Chrome" like Chrome's).
function browserName() {
  const agent = navigator.userAgent;
  if (agent.includes('Firefox/')) return 'Firefox';
  const brands = (navigator.userAgentData?.brands ?? []).map(entry => entry.brand);
  if (brands.includes('Microsoft Edge') || agent.includes('Edg/')) return 'Edge';
  if (brands.includes('Brave') || navigator.brave) return 'Brave';
  if (brands.includes('Google Chrome')) return 'Chrome';
  if (brands.includes('Chromium') || agent.includes('Chromium/') || agent.includes('HeadlessChrome/')) return 'Chromium';
  return 'Chrome';
}

class ChannelError extends Error {
  constructor(code, message) {
    super(message);
    this.code = code;
  }
}

class VelandraChannel {
  constructor() {
    this.port = null;
    this.session = null;
    this.sequence = 0;
    this.pending = new Map();
    this.opening = null;
    this.pairing = null; // { code, state: 'waiting' | 'refused' | 'done' }
    this.listeners = new Set();
  }

  onChange(listener) {
    this.listeners.add(listener);
  }

  notify() {
    for (const listener of this.listeners) listener();
  }

  async stored() {
    const { velandra } = await api.storage.local.get('velandra');
    return velandra ?? null;
  }

  async identity() {
    const saved = await this.stored();
    if (saved?.secretKey) return saved;
    const keys = nacl.box.keyPair();
    const fresh = { secretKey: toBase64(keys.secretKey), publicKey: toBase64(keys.publicKey) };
    await api.storage.local.set({ velandra: fresh });
    return fresh;
  }

  async status() {
    const saved = await this.stored();
    return {
      paired: Boolean(saved?.browserId),
      connected: Boolean(this.session),
      pairing: this.pairing,
    };
  }

  // Starts a connection; `onFrame` gets each message until it ends.
  openPort(onFrame) {
    this.close();
    const port = api.runtime.connectNative(HOST_NAME);
    this.port = port;
    port.onMessage.addListener(message => {
      if (this.port === port) onFrame(message);
    });
    port.onDisconnect.addListener(() => {
      if (this.port !== port) return;
      this.port = null;
      this.session = null;
      for (const { reject } of this.pending.values())
        reject(new ChannelError('closed', 'Velandra non è raggiungibile: apri l\'app e riprova.'));
      this.pending.clear();
      this.notify();
    });
    return port;
  }

  // Ends the connection from this side (the browser then reports no disconnection): the
  // requests still waiting are told, so that no page waits for an answer for ever.
  close() {
    if (this.port) this.port.disconnect();
    this.port = null;
    this.session = null;
    for (const { reject } of this.pending.values())
      reject(new ChannelError('closed', 'Il collegamento con Velandra si è interrotto: riprova.'));
    this.pending.clear();
  }

  // Asks the app to pair; resolves with the code to show while the user decides in the app.
  async pair() {
    const me = await this.identity();
    const secretKey = fromBase64(me.secretKey);
    const publicKey = fromBase64(me.publicKey);
    return new Promise((resolve, reject) => {
      let appPublicKey = null;
      const port = this.openPort(message => {
        // Once paired, the same connection carries requests.
        if (this.session && message.type === 'reply') return this.receive(message, () => {}, () => {});
        if (message.type === 'pair-pending' && !appPublicKey) {
          appPublicKey = fromBase64(message.publicKey);
          this.pairing = { code: pairingCode(publicKey, appPublicKey), state: 'waiting' };
          this.notify();
          resolve(this.pairing.code);
        } else if (message.type === 'paired' && appPublicKey) {
          const plain = nacl.box.open(fromBase64(message.box), fromBase64(message.nonce), appPublicKey, secretKey);
          const paired = plain && JSON.parse(new TextDecoder().decode(plain));
          if (!paired || paired.from !== 'app' || !paired.browserId) return this.close();
          api.storage.local.set({
            velandra: { ...me, browserId: paired.browserId, appPublicKey: toBase64(appPublicKey) },
          });
          this.session = paired.session;
          this.sequence = 0;
          this.keys = { secretKey, appPublicKey };
          this.pairing = { code: this.pairing.code, state: 'done' };
          this.notify();
        } else if (message.type === 'pair-refused') {
          this.pairing = { code: this.pairing?.code ?? '', state: 'refused' };
          this.notify();
        } else {
          this.close();
        }
      });
      port.postMessage({ type: 'pair', name: browserName(), publicKey: me.publicKey });
      port.onDisconnect.addListener(() => {
        if (!appPublicKey) reject(new ChannelError('closed', 'Velandra non è raggiungibile: apri l\'app e riprova.'));
      });
    });
  }

  async ensureOpen() {
    if (this.port && this.session) return;
    if (!this.opening) this.opening = this.greet().finally(() => (this.opening = null));
    return this.opening;
  }

  async greet() {
    const saved = await this.stored();
    if (!saved?.browserId)
      throw new ChannelError('not-paired', 'Collega prima il browser a Velandra dal pulsante dell\'estensione.');
    this.keys = { secretKey: fromBase64(saved.secretKey), appPublicKey: fromBase64(saved.appPublicKey) };
    await new Promise((resolve, reject) => {
      const port = this.openPort(message => this.receive(message, resolve, reject, saved));
      port.onDisconnect.addListener(() =>
        reject(new ChannelError('closed', 'Velandra non è raggiungibile: apri l\'app e riprova.')));
      port.postMessage({ type: 'hello', browserId: saved.browserId });
    });
  }

  receive(message, greeted, refused, saved) {
    if (message.type === 'challenge' && !this.session) {
      this.session = message.session;
      this.sequence = 0;
      this.notify();
      greeted();
      return;
    }
    if (message.type === 'error' && message.code === 'not-paired') {
      // Revoked in the app: this key is worth nothing now.
      api.storage.local.remove('velandra');
      refused(new ChannelError('not-paired', 'Questo browser non è più collegato a Velandra: collegalo di nuovo.'));
      this.close();
      return;
    }
    if (message.type !== 'reply' || !this.keys) return this.close();
    const plain = nacl.box.open(fromBase64(message.box), fromBase64(message.nonce), this.keys.appPublicKey,
      this.keys.secretKey);
    const reply = plain && JSON.parse(new TextDecoder().decode(plain));
    const waiting = reply && this.pending.get(reply.seq);
    if (!reply || reply.from !== 'app' || reply.session !== this.session || !waiting) return this.close();
    this.pending.delete(reply.seq);
    waiting.resolve(reply);
  }

  async request(action, fields = {}) {
    await this.ensureOpen();
    const seq = ++this.sequence;
    const plain = new TextEncoder().encode(
      JSON.stringify({ ...fields, action, seq, from: 'browser', session: this.session }));
    const nonce = nacl.randomBytes(nacl.box.nonceLength);
    const box = nacl.box(plain, nonce, this.keys.appPublicKey, this.keys.secretKey);
    const answer = new Promise((resolve, reject) => this.pending.set(seq, { resolve, reject }));
    this.port.postMessage({ type: 'request', nonce: toBase64(nonce), box: toBase64(box) });
    return answer;
  }
}
