// Drives headless Chromium with the real Velandra extension against login pages served on
// 127.0.0.1 under several host names, while the real app (run by tst_browser_autofill)
// answers through the real velandra-browser-host. Each step that makes the app ask the
// user first prints "ANSWER n" (the choice to make, -1 to decline); the app's test side
// writes "ANSWERED" back once it has answered. Exits non-zero on the first failed check.
//
// With VELANDRA_SCREENSHOTS set to a folder, the extension's popup and the save offer are
// saved there as PNGs for looking at.
//
// Environment: VELANDRA_EXTENSION (the built extension folder), VELANDRA_HOST (the host
// binary), VELANDRA_PAGE_PORT (the port the app's entries name), VELANDRA_PROFILE (an
// empty folder for the browser profile).
import assert from 'node:assert/strict';
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import readline from 'node:readline';
import puppeteer from 'puppeteer-core';

const EXTENSION_ID = 'lkoimpidfjapjakeoedeambegcaeefih';
const port = Number(process.env.VELANDRA_PAGE_PORT);
const profile = process.env.VELANDRA_PROFILE;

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

// The app's answers, line by line on stdin.
const lines = readline.createInterface({ input: process.stdin });
const answered = [];
const waiting = [];
lines.on('line', line => {
  if (line !== 'ANSWERED') return;
  const next = waiting.shift();
  if (next) next();
  else answered.push(line);
});
function untilAnswered() {
  if (answered.length) return Promise.resolve(answered.shift());
  return new Promise(resolve => waiting.push(resolve));
}
function willAnswer(choice) {
  process.stdout.write(`ANSWER ${choice}\n`);
}

// The browser starts the host from the profile's own folder of host manifests.
fs.mkdirSync(path.join(profile, 'NativeMessagingHosts'), { recursive: true });
fs.writeFileSync(path.join(profile, 'NativeMessagingHosts', 'velandra_browser_host.json'), JSON.stringify({
  name: 'velandra_browser_host',
  description: 'Velandra',
  path: process.env.VELANDRA_HOST,
  type: 'stdio',
  allowed_origins: [`chrome-extension://${EXTENSION_ID}/`],
}));

const browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  pipe: true,
  userDataDir: profile,
  enableExtensions: [process.env.VELANDRA_EXTENSION],
  args: ['--no-sandbox', `--host-resolver-rules=MAP *.test 127.0.0.1`],
});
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

const worker = await (await browser.waitForTarget(target => target.type() === 'service_worker')).worker();
assert.ok(worker.url().startsWith(`chrome-extension://${EXTENSION_ID}/`));
const page = await browser.newPage();

await step('the extension pairs after the app confirms', async () => {
  const popup = await browser.newPage();
  await popup.goto(`chrome-extension://${EXTENSION_ID}/popup.html`);
  await popup.waitForSelector('#pair:not([hidden])');
  willAnswer(0);
  await popup.click('#pair');
  await popup.waitForSelector('#code:not([hidden])');
  const code = await popup.$eval('#code', element => element.textContent);
  assert.match(code, /^\d{3} \d{3}$/);
  process.stdout.write(`CODE ${code}\n`);
  await shot(popup, 'extension-popup-code');
  await untilAnswered();
  await popup.waitForFunction(() => document.querySelector('#status').textContent.includes('è collegato'));
  await shot(popup, 'extension-popup-paired');
  await popup.close();
});

await step('a confirmed fill fills the login', async () => {
  await page.goto(`http://login.velandra.test:${port}/login`);
  willAnswer(0);
  await clickFillButton(page.mainFrame(), '#user');
  await untilAnswered();
  await page.waitForFunction(() => document.querySelector('#pass').value !== '');
  await shot(page, 'filled-login');
  assert.deepEqual(await fieldValues(page.mainFrame()), ['anna@esempio.it', 'Segreta-1']);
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

await step('a new login from a sign-up form is saved', async () => {
  await page.goto(`http://login.velandra.test:${port}/signup`);
  await page.type('#newuser', 'nuovo@esempio.it');
  await page.type('#newpass', 'Nuova-Password-7');
  await Promise.all([page.waitForNavigation(), page.click('#create')]);
  const offer = await page.waitForSelector('velandra-offer', { timeout: 15000 });
  await shot(page, 'save-offer');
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
