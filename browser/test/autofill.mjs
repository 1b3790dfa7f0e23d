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
// (the one to change it to) and VELANDRA_SIGNUP (the new login's username).
import assert from 'node:assert/strict';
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
const extensionPages = firefox ? `moz-extension://${FIREFOX_UUID}` : `chrome-extension://${EXTENSION_ID}`;

const loginForm = (action = '/welcome') => `
  <form id="login" action="${action}" method="get">
    <input id="user" name="username" autocomplete="username">
    <input id="pass" name="password" type="password" autocomplete="current-password">
    <button id="go" type="submit">Accedi</button>
  </form>`;
const pages = {
  '/login': loginForm(),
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

const hostNames = ['login.velandra.test', 'other.test', 'evil.test'];
const browser = firefox
  ? await puppeteer.launch({
    browser: 'firefox',
    executablePath: '/usr/bin/firefox-esr',
    headless: true,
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
    headless: true,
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
// shadow root cannot be reached from the page, so by its place, as a user would).
async function clickFillButton(frame, selector) {
  const field = await frame.waitForSelector(selector);
  await frame.waitForFunction(() => document.querySelector('velandra-fill')?.style.display === 'block');
  const box = await field.boundingBox();
  await frame.page().mouse.click(box.x + box.width - 13, box.y + box.height / 2);
}

async function fieldValues(frame) {
  return frame.evaluate(() => [document.querySelector('#user').value, document.querySelector('#pass').value]);
}

// The note the content script shows when the app answers without filling.
async function noteShown(frame) {
  await frame.waitForFunction(() => document.querySelector('velandra-note') !== null, { timeout: 15000 });
}

if (!firefox) {
  const worker = await (await browser.waitForTarget(target => target.type() === 'service_worker')).worker();
  assert.ok(worker.url().startsWith(`chrome-extension://${EXTENSION_ID}/`));
}
const page = await browser.newPage();

// Firefox refuses to let WebDriver open an add-on's own pages, where pairing starts: there
// the extension is checked as far as it goes unpaired.
if (firefox) {
  await step('unpaired, the fill button asks to pair first and fills nothing', async () => {
    await page.goto(`http://login.velandra.test:${port}/login`);
    await clickFillButton(page.mainFrame(), '#user');
    await noteShown(page.mainFrame());
    assert.deepEqual(await fieldValues(page.mainFrame()), ['', '']);
  });
  await shot(page, 'firefox-unpaired');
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
  willAnswer(0);
  await clickFillButton(page.mainFrame(), '#user');
  await untilAnswered();
  await page.waitForFunction(() => document.querySelector('#pass').value !== '');
  await shot(page, `${firefox ? 'firefox' : 'chromium'}-filled-login`);
  assert.deepEqual(await fieldValues(page.mainFrame()), ['anna@esempio.it', password]);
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
  willAnswer(0);
  await clickFillButton(page.mainFrame(), '#user');
  await untilAnswered();
  await page.waitForFunction(() => document.querySelector('#pass').value !== '');
  assert.deepEqual(await fieldValues(page.mainFrame()), ['anna@esempio.it', password]);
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
