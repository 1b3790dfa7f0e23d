// Starts a throw-away velandra-server on a free loopback port with its own data folder,
// the way a person would run it, and reads mail from its outbox.
import { spawn } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export async function startServer() {
  const binary = process.env.VELANDRA_SERVER_BINARY;
  if (!binary) throw new Error('VELANDRA_SERVER_BINARY is not set (CTest sets it)');
  const dataDir = mkdtempSync(join(tmpdir(), 'velandra-compat-'));
  const child = spawn(binary, [
    '--listen', '127.0.0.1:0', '--data-dir', dataDir,
    '--password-hash-cost', 'minimal', '--email-interval-seconds', '0',
    '--auth-rate-limit', '100000', '--refresh-rate-limit', '100000',
  ], { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    let output = '';
    child.stdout.on('data', (chunk) => {
      output += chunk;
      const match = output.match(/listening on (http:\/\/127\.0\.0\.1:\d+)/);
      if (match) resolve(match[1]);
    });
    child.on('exit', (code) => reject(new Error(`velandra-server exited (${code}) before listening:\n${output}`)));
  });
  const key = readFileSync(join(dataDir, 'publishable-key'), 'utf8').trim();
  return {
    url,
    key,
    latestCodeFor(email) {
      const outbox = join(dataDir, 'outbox');
      for (const name of readdirSync(outbox).filter((n) => n.endsWith('.eml')).sort().reverse()) {
        const text = readFileSync(join(outbox, name), 'utf8');
        if (text.includes(`\r\nTo: ${email}\r\n`)) return text.match(/: (\d{6})\r?\n/)[1];
      }
      throw new Error(`no mail for ${email}`);
    },
    async stop() {
      child.kill('SIGTERM');
      await new Promise((resolve) => child.once('exit', resolve));
      rmSync(dataDir, { recursive: true, force: true });
    },
  };
}
