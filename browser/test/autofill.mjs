// Drives headless Chromium with the real Velandra extension against login pages served on
// 127.0.0.1 under several host names, while the real app (run by tst_browser_autofill)
// answers through the real velandra-browser-host. Each step that makes the app ask the
// user first prints "ANSWER n" (the choice to make, -1 to decline); the app's test side
// writes "ANSWERED" back once it has answered. Exits non-zero on the first failed check.
//
// With VELANDRA_SCREENSHOTS set to a folder, the extension's popup and the save offer are
// saved there as PNGs for looking at.
//
// Environment: VELANDRA_BROWSER ("chromium", the default, or "firefox"), VELANDRA_EXTENSION
// (the built extension folder), VELANDRA_HOST (the host binary), VELANDRA_PAGE_PORT (the
// port the app's entries name), VELANDRA_PROFILE (an empty folder for the browser
// profile), VELANDRA_PASSWORD (the saved login's password now), VELANDRA_NEW_PASSWORD
// (the one to change it to), VELANDRA_SIGNUP (the new login's username) and
// VELANDRA_TOTP_SECRET (the saved login's one-time-code secret, Base32). The browser runs
// with a window on the X server in DISPLAY: its toolbar popup, the popup's shortcut and key
// presses from the X server are the browser's own, which a headless browser does not have.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import readline from 'node:readline';
import puppeteer from 'puppeteer-core';

const EXTENSION_ID = 'lkoimpidfjapjakeoedeambegcaeefih';
const FIREFOX_ID = 'browser@velandra.app';
// Firefox names an add-on's pages by a random UUID per profile; a preference pins it.
const FIREFOX_UUID = '6f1d7c1e-5b7a-4c36-9a51-0c4b7f0e2a11';
const firefox = process.env.VELANDRA_BROWSER === 'firefox';
const port = Number(process.env.VELANDRA_PAGE_PORT);
const profile = process.env.VELANDRA_PROFILE;
const password = process.env.VELANDRA_PASSWORD;
const newPassword = process.env.VELANDRA_NEW_PASSWORD;
const signup = process.env.VELANDRA_SIGNUP;
const totpSecret = process.env.VELANDRA_TOTP_SECRET;
const extensionPages = firefox ? `moz-extension://${FIREFOX_UUID}` : `chrome-extension://${EXTENSION_ID}`;

const loginForm = (action = '/welcome') => `
  <form id="login" action="${action}" method="get">
    <input id="user" name="username" autocomplete="username">
    <input id="pass" name="password" type="password" autocomplete="current-password">
    <button id="go" type="submit">Accedi</button>
  </form>`;
// A login form inside a custom element's open shadow root.
const shadowLogin = `<login-box></login-box><script>
  customElements.define('login-box', class extends HTMLElement {
    constructor() { super(); this.attachShadow({ mode: 'open' }).innerHTML = ${JSON.stringify(loginForm())}; }
  });</script>`;
const pages = {
  '/login': loginForm(),
  '/shadow': shadowLogin,
  // A form the page builds only when asked, as single-page apps do.
  '/late': `<button id="show" type="button">Accedi</button><div id="place"></div><script>
      document.getElementById('show').onclick = () => {
        document.getElementById('place').innerHTML = ${JSON.stringify(loginForm())};
      };</script>`,
  // A two-step login: the username on one page, the password on the next.
  '/step1': `<form action="/step2" method="get"><input id="user" name="username" autocomplete="username">
      <button id="next" type="submit">Avanti</button></form>`,
  '/step2': `<form action="/welcome" method="get"><input id="pass" name="password" type="password"
      autocomplete="current-password"><button id="go" type="submit">Accedi</button></form>`,
  '/code': `<form action="/welcome" method="get"><input id="code" name="otp" inputmode="numeric"
      autocomplete="one-time-code"><button type="submit">Verifica</button></form>`,
  '/hidden': `<div style="opacity:0">${loginForm()}</div>`,
  '/frame': `<h1>Con riquadro</h1><iframe id="inner" style="width:600px;height:300px"
      src="http://evil.test:${port}/login"></iframe>`,
  '/signup': `<form id="signup" action="/welcome" method="get">
      <input id="newuser" name="email" type="email" autocomplete="email">
      <input id="newpass" name="password" type="password" autocomplete="new-password">
      <button id="create" type="submit">Registrati</button>
    </form>`,
  '/welcome': '<h1>Benvenuto</h1>',
};
const server = http.createServer((request, response) => {
  const body = pages[new URL(request.url, 'http://x').pathname];
  response.writeHead(body ? 200 : 404, { 'content-type': 'text/html; charset=utf-8' });
  response.end(`<!doctype html><html><body>${body ?? ''}</body></html>`);
});
await new Promise(resolve => server.listen(port, '127.0.0.1', resolve));

// The app's side, line by line on stdin: "ANSWERED" after each answer, "LOCKED" once it
// has locked the vault when asked to with "LOCK".
const lines = readline.createInterface({ input: process.stdin });
const heard = new Map();
function heardOf(line) {
  if (!heard.has(line)) heard.set(line, { count: 0, waiting: [] });
  return heard.get(line);
}
lines.on('line', line => {
  const entry = heardOf(line);
  const next = entry.waiting.shift();
  if (next) next();
  else entry.count += 1;
});
function until(line) {
  const entry = heardOf(line);
  if (entry.count > 0) {
    entry.count -= 1;
    return Promise.resolve();
  }
  return new Promise(resolve => entry.waiting.push(resolve));
}
const untilAnswered = () => until('ANSWERED');
function willAnswer(choice) {
  process.stdout.write(`ANSWER ${choice}\n`);
}

// The browser starts the host from its own folder of host manifests: Chromium's is in the
// profile, Firefox's in the home folder.
const hostManifest = {
  name: 'velandra_browser_host',
  description: 'Velandra',
  path: process.env.VELANDRA_HOST,
  type: 'stdio',
  ...(firefox ? { allowed_extensions: [FIREFOX_ID] } : { allowed_origins: [`chrome-extension://${EXTENSION_ID}/`] }),
};
const home = path.join(profile, 'home');
const hostFolder = firefox ? path.join(home, '.mozilla', 'native-messaging-hosts')
  : path.join(profile, 'NativeMessagingHosts');
fs.mkdirSync(hostFolder, { recursive: true });
fs.writeFileSync(path.join(hostFolder, 'velandra_browser_host.json'), JSON.stringify(hostManifest));

const hostNames = ['login.velandra.test', 'login.firefox.test', 'other.test', 'evil.test'];
const browser = firefox
  ? await puppeteer.launch({
    browser: 'firefox',
    executablePath: '/usr/bin/firefox-esr',
    headless: false,
    userDataDir: path.join(profile, 'firefox'),
    env: { ...process.env, HOME: home },
    extraPrefsFirefox: {
      'extensions.webextensions.uuids': JSON.stringify({ [FIREFOX_ID]: FIREFOX_UUID }),
      // The test's host names, answered as localhost.
      'network.dns.localDomains': hostNames.join(','),
    },
  })
  : await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: false,
    pipe: true,
    userDataDir: profile,
    enableExtensions: [process.env.VELANDRA_EXTENSION],
    args: ['--no-sandbox', `--host-resolver-rules=MAP *.test 127.0.0.1`],
  });
if (firefox) await browser.installExtension(process.env.VELANDRA_EXTENSION);
async function shot(target, name) {
  if (process.env.VELANDRA_SCREENSHOTS)
    await target.screenshot({ path: path.join(process.env.VELANDRA_SCREENSHOTS, `${name}.png`) });
}

const results = [];
async function step(name, run) {
  try {
    await run();
    results.push(`ok ${name}`);
    process.stdout.write(`STEP ok ${name}\n`);
  } catch (error) {
    process.stdout.write(`STEP failed ${name}: ${error.stack}\n`);
    await browser.close();
    process.exit(1);
  }
}

// Clicks the fill button the extension draws at the right end of a field (its closed
// shadow root cannot be reached from the page, so by its place, as a user would). The
// frame first starts keeping a record of what the click brings: where the press landed,
// and each note the extension shows (a note goes away by itself after a few seconds, so
// looking for it only later could miss it).
async function clickFillButton(frame, selector) {
  const field = await frame.waitForSelector(selector);
  await frame.waitForFunction(() => document.querySelector('velandra-fill')?.style.display === 'block');
  await frame.evaluate(() => {
    window.velandraTest = { presses: [], notes: 0 };
    document.addEventListener('mousedown', event => window.velandraTest.presses.push(event.target.localName), true);
    new MutationObserver(records => {
      for (const record of records)
        window.velandraTest.notes += [...record.addedNodes].filter(node => node.localName === 'velandra-note').length;
    }).observe(document.documentElement, { childList: true });
  });
  const box = await field.boundingBox();
  await frame.page().mouse.click(box.x + box.width - 13, box.y + box.height / 2);
}

// The login's two fields; `inside` names the element whose open shadow root holds them.
async function fieldValues(frame, inside = '') {
  const prefix = inside ? `${inside} >>> ` : '';
  return [await frame.$eval(`${prefix}#user`, input => input.value),
    await frame.$eval(`${prefix}#pass`, input => input.value)];
}

// Clicks the fill button of `selector`'s field, has the app accept, and gives the login's
// two fields once the password is in; `inside` names the element whose open shadow root
// holds the form.
async function acceptedFill(selector, { frame = page.mainFrame(), inside = '' } = {}) {
  const prefix = inside ? `${inside} >>> ` : '';
  willAnswer(0);
  await clickFillButton(frame, prefix + selector);
  await untilAnswered();
  const pass = await frame.waitForSelector(`${prefix}#pass`);
  await frame.waitForFunction(input => input.value !== '', {}, pass);
  return fieldValues(frame, inside);
}

// The one-time codes of the saved secret now and one period either side (RFC 6238:
// HMAC-SHA-1, six digits, 30 seconds), for a code the app made a moment ago.
function totpCodes(secret) {
  const alphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ234567';
  let bits = '';
  for (const char of secret.replace(/=+$/, '')) bits += alphabet.indexOf(char).toString(2).padStart(5, '0');
  const key = Buffer.from(bits.match(/.{8}/g).map(byte => parseInt(byte, 2)));
  const step = Math.floor(Date.now() / 30000);
  return [step - 1, step, step + 1].map(counter => {
    const message = Buffer.alloc(8);
    message.writeBigUInt64BE(BigInt(counter));
    const digest = crypto.createHmac('sha1', key).update(message).digest();
    const offset = digest[19] & 15;
    return String((digest.readUInt32BE(offset) & 0x7fffffff) % 1000000).padStart(6, '0');
  });
}

// The browser's windows on the X server, its main window first.
function browserWindows() {
  try {
    return execFileSync('xdotool', ['search', '--onlyvisible', '--pid', String(browser.process().pid)],
      { encoding: 'utf8' }).trim().split('\n');
  } catch {
    return []; // none shown yet
  }
}

// Where a window of the X server is, and its size.
function geometryOf(window) {
  const shell = execFileSync('xdotool', ['getwindowgeometry', '--shell', window], { encoding: 'utf8' });
  const value = key => Number(shell.match(new RegExp(`^${key}=(\\d+)`, 'm'))[1]);
  return { x: value('X'), y: value('Y'), width: value('WIDTH'), height: value('HEIGHT') };
}

// A key press as the X server delivers it to the browser's window, so that the browser's
// own shortcuts see it (keys sent through DevTools go to the page only).
function pressKeysInBrowser(keys) {
  execFileSync('xdotool', ['windowfocus', '--sync', browserWindows()[0]]);
  execFileSync('xdotool', ['key', '--clearmodifiers', keys]);
}

// The note the content script shows when the app answers without filling, since the last
// click. Looked for on a timer rather than on animation frames, which a busy machine may
// hold back in a frame of another site.
async function noteShown(frame) {
  try {
    await frame.waitForFunction(() => window.velandraTest?.notes > 0, { timeout: 15000, polling: 100 });
  } catch (error) {
    const presses = await frame.evaluate(() => JSON.stringify(window.velandraTest?.presses));
    throw new Error(`${error.message}; presses that reached the frame: ${presses}`);
  }
}

const worker = firefox ? null
  : await (await browser.waitForTarget(target => target.type() === 'service_worker')).worker();
if (worker) assert.ok(worker.url().startsWith(`chrome-extension://${EXTENSION_ID}/`));
const page = await browser.newPage();

// Firefox refuses to let WebDriver open or reach an add-on's own pages, where pairing
// starts: there the popup is opened with its shortcut and worked by the keyboard, as a
// user without a mouse would.
if (firefox) {
  await step('unpaired, the fill button asks to pair first and fills nothing', async () => {
    await page.goto(`http://login.velandra.test:${port}/login`);
    await clickFillButton(page.mainFrame(), '#user');
    await noteShown(page.mainFrame());
    assert.deepEqual(await fieldValues(page.mainFrame()), ['', '']);
  });
  await shot(page, 'firefox-unpaired');

  await step('the extension pairs from its popup after the app confirms', async () => {
    await page.bringToFront();
    // Away from the page's buttons, whose tooltips are windows of their own too.
    execFileSync('xdotool', ['mousemove', '5', '600']);
    const before = browserWindows();
    willAnswer(0);
    pressKeysInBrowser('alt+shift+l');
    // "Collega a Velandra" fills the popup's width at its bottom, above the page's 14-pixel
    // padding (popup.css); the popup is the new window as wide as its page (280 pixels and
    // more). It may show, and grow, before its page has loaded: looked for and clicked again
    // until the app has been asked (the button goes away at the first click).
    let answered = false;
    const answer = untilAnswered().then(() => (answered = true));
    while (!answered) {
      const popup = browserWindows().filter(window => !before.includes(window)).map(geometryOf)
        .find(box => box.width >= 280);
      if (popup)
        execFileSync('xdotool', ['mousemove', String(popup.x + popup.width / 2), String(popup.y + popup.height - 31),
          'click', '1']);
      await Promise.race([answer, new Promise(resolve => setTimeout(resolve, popup ? 1000 : 100))]);
    }
    execFileSync('xdotool', ['key', 'Escape']);
  });

  await step('a confirmed fill fills the login', async () => {
    await page.goto(`http://login.firefox.test:${port}/login`);
    const filled = await acceptedFill('#user');
    await shot(page, 'firefox-filled-login');
    assert.deepEqual(filled, ['anna@esempio.it', password]);
  });
  await browser.close();
  server.close();
  process.stdout.write(`${results.length} passed, 0 failed\n`);
  process.exit(0);
}

await step('the extension pairs after the app confirms', async () => {
  const popup = await browser.newPage();
  await popup.goto(`${extensionPages}/popup.html`);
  await popup.waitForSelector('#pair:not([hidden])');
  willAnswer(0);
  await popup.click('#pair');
  await popup.waitForSelector('#code:not([hidden])');
  const code = await popup.$eval('#code', element => element.textContent);
  assert.match(code, /^\d{3} \d{3}$/);
  process.stdout.write(`CODE ${code}\n`);
  await shot(popup, `${firefox ? 'firefox' : 'chromium'}-popup-code`);
  await untilAnswered();
  await popup.waitForFunction(() => document.querySelector('#status').textContent.includes('è collegato'));
  await shot(popup, `${firefox ? 'firefox' : 'chromium'}-popup-paired`);
  await popup.close();
});

await step('a confirmed fill fills the login', async () => {
  await page.goto(`http://login.velandra.test:${port}/login`);
  const filled = await acceptedFill('#user');
  await shot(page, 'chromium-filled-login');
  assert.deepEqual(filled, ['anna@esempio.it', password]);
});

await step('a declined fill fills nothing', async () => {
  await page.goto(`http://login.velandra.test:${port}/login`);
  willAnswer(-1);
  await clickFillButton(page.mainFrame(), '#pass');
  await untilAnswered();
  await noteShown(page.mainFrame());
  assert.deepEqual(await fieldValues(page.mainFrame()), ['', '']);
});

await step('another site gets no entry', async () => {
  await page.goto(`http://other.test:${port}/login`);
  await clickFillButton(page.mainFrame(), '#user');
  await noteShown(page.mainFrame());
  assert.deepEqual(await fieldValues(page.mainFrame()), ['', '']);
});

await step('a cross-origin frame gets nothing', async () => {
  await page.goto(`http://login.velandra.test:${port}/frame`);
  const frame = await (await page.waitForSelector('#inner')).contentFrame();
  await frame.waitForSelector('#user');
  await clickFillButton(frame, '#user');
  await noteShown(frame);
  assert.deepEqual(await fieldValues(frame), ['', '']);
});

await step('a see-through form gets no fill button and nothing filled', async () => {
  await page.goto(`http://login.velandra.test:${port}/hidden`);
  const field = await page.waitForSelector('#user');
  // Where the button would be: the click reaches the invisible field, not the extension.
  const box = await field.boundingBox();
  await page.mouse.click(box.x + box.width - 13, box.y + box.height / 2);
  assert.equal(await page.evaluate(() => {
    const host = document.querySelector('velandra-fill');
    return host === null || host.style.display === 'none';
  }), true);
  assert.deepEqual(await fieldValues(page.mainFrame()), ['', '']);
});

await step('a locked vault opens the popup to unlock first, then fills', async () => {
  process.stdout.write('LOCK\n');
  await until('LOCKED');
  await page.goto(`http://login.velandra.test:${port}/login`);
  assert.deepEqual(await acceptedFill('#user'), ['anna@esempio.it', password]);
});

await step('a login in an open shadow root is filled', async () => {
  await page.goto(`http://login.velandra.test:${port}/shadow`);
  assert.deepEqual(await acceptedFill('#user', { inside: 'login-box' }), ['anna@esempio.it', password]);
});

await step('a form the page adds later gets the button and is filled', async () => {
  await page.goto(`http://login.velandra.test:${port}/late`);
  await page.click('#show');
  assert.deepEqual(await acceptedFill('#user'), ['anna@esempio.it', password]);
});

await step('a two-step login gets the username, then the password on the next page', async () => {
  await page.goto(`http://login.velandra.test:${port}/step1`);
  willAnswer(0);
  await clickFillButton(page.mainFrame(), '#user');
  await untilAnswered();
  await page.waitForFunction(() => document.querySelector('#user').value !== '');
  assert.equal(await page.$eval('#user', input => input.value), 'anna@esempio.it');
  await Promise.all([page.waitForNavigation(), page.click('#next')]);
  willAnswer(0);
  await clickFillButton(page.mainFrame(), '#pass');
  await untilAnswered();
  await page.waitForFunction(() => document.querySelector('#pass').value !== '');
  assert.equal(await page.$eval('#pass', input => input.value), password);
});

await step('Ctrl+Shift+L fills the login of the focused page', async () => {
  await page.goto(`http://login.velandra.test:${port}/login`);
  await page.bringToFront();
  await page.waitForSelector('velandra-fill');
  await page.focus('#user');
  willAnswer(0);
  pressKeysInBrowser('ctrl+shift+l');
  await untilAnswered();
  await page.waitForFunction(() => document.querySelector('#pass').value !== '');
  assert.deepEqual(await fieldValues(page.mainFrame()), ['anna@esempio.it', password]);
});

await step('the toolbar button fills the one-time code', async () => {
  await page.goto(`http://login.velandra.test:${port}/code`);
  await page.bringToFront();
  await worker.evaluate(() => chrome.action.openPopup());
  const popup = await (await browser.waitForTarget(target => target.url().endsWith('/popup.html'))).asPage();
  await popup.waitForSelector('#fill:not([hidden])');
  await shot(popup, 'chromium-popup-fill');
  willAnswer(0);
  await popup.click('#fill');
  await untilAnswered();
  await page.waitForFunction(() => document.querySelector('#code').value !== '');
  assert.ok(totpCodes(totpSecret).includes(await page.$eval('#code', input => input.value)));
});

await step('a question the browser no longer waits for is withdrawn in the app', async () => {
  await page.goto(`http://login.velandra.test:${port}/login`);
  process.stdout.write('HOLD\n');
  await clickFillButton(page.mainFrame(), '#user');
  await until('SHOWN');
  // The extension's connection ends, as when the browser is closed.
  await worker.evaluate(() => channel.close());
  await until('WITHDRAWN');
  // The page's request is answered too, with a note, and nothing is filled.
  await noteShown(page.mainFrame());
  assert.deepEqual(await fieldValues(page.mainFrame()), ['', '']);
});

await step('a changed password is offered as an update', async () => {
  await page.goto(`http://login.velandra.test:${port}/login`);
  await page.type('#user', 'anna@esempio.it');
  await page.type('#pass', newPassword);
  await Promise.all([page.waitForNavigation(), page.click('#go')]);
  const offer = await page.waitForSelector('velandra-offer', { timeout: 15000 });
  willAnswer(0);
  const box = await offer.boundingBox();
  await page.mouse.click(box.x + 20, box.y + box.height / 2);
  await untilAnswered();
});

await step('a new-password field gets a generated password', async () => {
  await page.goto(`http://login.velandra.test:${port}/signup`);
  await clickFillButton(page.mainFrame(), '#newpass');
  await page.waitForFunction(() => document.querySelector('#newpass').value !== '');
  const generated = await page.$eval('#newpass', input => input.value);
  assert.equal(generated.length, 20);
});

await step('a new login from a sign-up form is saved', async () => {
  await page.goto(`http://login.velandra.test:${port}/signup`);
  await page.type('#newuser', signup);
  await page.type('#newpass', 'Nuova-Password-7');
  await Promise.all([page.waitForNavigation(), page.click('#create')]);
  const offer = await page.waitForSelector('velandra-offer', { timeout: 15000 });
  await shot(page, `${firefox ? 'firefox' : 'chromium'}-save-offer`);
  willAnswer(0);
  const box = await offer.boundingBox();
  // The bar's first control is "Salva in Velandra".
  await page.mouse.click(box.x + 20, box.y + box.height / 2);
  await untilAnswered();
});

await browser.close();
server.close();
process.stdout.write(`${results.length} passed, 0 failed\n`);
process.exit(0);
