// Starts a throw-away velandra-server on a free loopback port with its own data folder,
// the way a person would run it, and reads mail from its outbox.
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';

// With VELANDRA_TEST_POSTGRES_URL_FILE (CTest's PostgreSQL pass) the server runs on a
// database of the throw-away cluster named after its data folder, so a restart over the
// same folder finds its data again.
function postgresArgs(dataDir) {
  const file = process.env.VELANDRA_TEST_POSTGRES_URL_FILE;
  if (!file) return [];
  const cluster = readFileSync(file, 'utf8').trim();
  const name = `velandra_${basename(dataDir).toLowerCase().replace(/[^a-z0-9]/g, '_')}`;
  const created = spawnSync('psql', [cluster, '-qc', `CREATE DATABASE ${name}`], { encoding: 'utf8' });
  if (created.status !== 0 && !created.stderr.includes('already exists')) throw new Error(created.stderr);
  return ['--database', cluster.replace(/\/[^/]*$/, `/${name}`)];
}

// `dataDir` and `port` start it again over the data and address of an earlier run; `args`
// are further settings.
export async function startServer({ dataDir = mkdtempSync(join(tmpdir(), 'velandra-compat-')), port = 0, args = [] } = {}) {
  const binary = process.env.VELANDRA_SERVER_BINARY;
  if (!binary) throw new Error('VELANDRA_SERVER_BINARY is not set (CTest sets it)');
  const child = spawn(binary, [
    '--listen', `127.0.0.1:${port}`, '--data-dir', dataDir,
    '--password-hash-cost', 'minimal', '--email-interval-seconds', '0',
    '--auth-rate-limit', '100000', '--refresh-rate-limit', '100000',
    ...postgresArgs(dataDir), ...args,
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
    dataDir,
    port: Number(new URL(url).port),
    latestCodeFor(email) {
      const outbox = join(dataDir, 'outbox');
      for (const name of readdirSync(outbox).filter((n) => n.endsWith('.eml')).sort().reverse()) {
        const text = readFileSync(join(outbox, name), 'utf8');
        if (text.includes(`\r\nTo: ${email}\r\n`)) return text.match(/: (\d{6})\r?\n/)[1];
      }
      throw new Error(`no mail for ${email}`);
    },
    // An operator's command (`users invite EMAIL`, ...) on this server's database.
    command(...words) {
      const run = spawnSync(binary, [...words, '--data-dir', dataDir, ...postgresArgs(dataDir)], { encoding: 'utf8' });
      if (run.status !== 0) throw new Error(`velandra-server ${words.join(' ')}: ${run.stderr}`);
      return run.stdout;
    },
    async stop({ keepData = false } = {}) {
      child.kill('SIGTERM');
      await new Promise((resolve) => child.once('exit', resolve));
      if (!keepData) rmSync(dataDir, { recursive: true, force: true });
    },
  };
}
