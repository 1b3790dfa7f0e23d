// Field texts written by Node's built-in crypto must decrypt with ours, and ours with
// Node's, in every format: "v3" (with the count written and another one), "v2" and the
// unversioned form. Node shares no code with the product; only the format is common.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import crypto from 'node:crypto';

const tool = process.env.VELANDRA_FIELD_TOOL;
assert.ok(tool, 'VELANDRA_FIELD_TOOL must name the field tool');

const password = 'pässwörd € master';
const salt = crypto.randomBytes(16);
const plains = ['', 'x', 'sixteen bytes!!!', 'pàss 😀 日本語 wörd', 'n'.repeat(200), 'a:b:c'];

const keyCache = new Map();
function keysFor(format, iterations) {
  const id = `${format}/${iterations}`;
  if (!keyCache.has(id)) {
    const bytes = format === 'unversioned'
      ? crypto.createHash('sha512')
          .update(Buffer.concat([Buffer.from(password, 'utf8'), Buffer.from(salt.toString('base64'), 'latin1')]))
          .digest()
      : crypto.pbkdf2Sync(Buffer.from(password, 'utf8'), salt, iterations, 64, 'sha256');
    keyCache.set(id, { enc: bytes.subarray(0, 32), mac: bytes.subarray(32, 64) });
  }
  return keyCache.get(id);
}

function macOf(keys, iv, ciphertext) {
  return crypto.createHmac('sha256', keys.mac).update(iv).update(ciphertext).digest();
}

function nodeEncrypt(plain, format, iterations) {
  const keys = keysFor(format, iterations);
  const iv = crypto.randomBytes(16);
  const cipher = crypto.createCipheriv('aes-256-cbc', keys.enc, iv);
  const ciphertext = Buffer.concat([cipher.update(plain, 'utf8'), cipher.final()]);
  const parts = [iv, ciphertext, macOf(keys, iv, ciphertext)].map((b) => b.toString('base64'));
  if (format === 'v3') return ['v3', String(iterations), ...parts].join(':');
  if (format === 'v2') return ['v2', ...parts].join(':');
  return parts.join(':');
}

function nodeDecrypt(text) {
  const parts = text.split(':');
  let format, iterations, rest;
  if (parts.length === 5 && parts[0] === 'v3') [format, iterations, rest] = ['v3', Number(parts[1]), parts.slice(2)];
  else if (parts.length === 4 && parts[0] === 'v2') [format, iterations, rest] = ['v2', 210000, parts.slice(1)];
  else if (parts.length === 3) [format, iterations, rest] = ['unversioned', 0, parts];
  else throw new Error('invalid');
  const keys = keysFor(format, iterations);
  const [iv, ciphertext, mac] = rest.map((p) => Buffer.from(p, 'base64'));
  const expected = macOf(keys, iv, ciphertext);
  if (mac.length !== expected.length || !crypto.timingSafeEqual(mac, expected)) throw new Error('wrong');
  const decipher = crypto.createDecipheriv('aes-256-cbc', keys.enc, iv);
  const plain = Buffer.concat([decipher.update(ciphertext), decipher.final()]);
  return new TextDecoder('utf-8', { fatal: true, ignoreBOM: true }).decode(plain);
}

function runTool(request) {
  const run = spawnSync(tool, [], { input: JSON.stringify({ ...request, password, salt: salt.toString('base64') }) });
  assert.equal(run.status, 0, `field tool failed: ${run.stderr}`);
  return JSON.parse(run.stdout.toString('utf8'));
}

// Flips one character of the ciphertext part to another Base64 character.
function tamper(text) {
  const parts = text.split(':');
  const at = parts.length - 2;
  parts[at] = (parts[at][0] === 'A' ? 'B' : 'A') + parts[at].slice(1);
  return parts.join(':');
}

const nodeFormats = [
  { name: 'v3 with 600000 iterations', format: 'v3', iterations: 600000 },
  { name: 'v3 with another count', format: 'v3', iterations: 1500 },
  { name: 'v2', format: 'v2', iterations: 210000 },
  { name: 'unversioned', format: 'unversioned', iterations: 0 },
];

for (const { name, format, iterations } of nodeFormats) {
  test(`Node writes ${name}, ours reads`, () => {
    const texts = plains.map((plain) => nodeEncrypt(plain, format, iterations));
    texts.push(tamper(texts[3]));
    const { results } = runTool({ op: 'decrypt', texts });
    assert.deepEqual(results, [...plains.map((plain) => ({ plain })), { error: 'wrong' }]);
  });
}

for (const format of ['v3', 'v2', 'unversioned']) {
  test(`ours writes ${format}, Node reads`, () => {
    const { texts } = runTool({ op: 'encrypt', format, plains });
    assert.equal(texts.length, plains.length);
    texts.forEach((text, i) => assert.equal(nodeDecrypt(text), plains[i]));
    if (format === 'v3') texts.forEach((text) => assert.match(text, /^v3:600000:/));
    assert.throws(() => nodeDecrypt(tamper(texts[3])), /wrong/);
  });
}
