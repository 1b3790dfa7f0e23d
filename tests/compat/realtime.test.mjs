// The official client's realtime channel against velandra-server: the row stream the
// application's live lists are built on, in both framings, across a server restart.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createClient } from '@supabase/supabase-js';
import WebSocket from 'ws';
import { startServer } from './server.mjs';

let server;
before(async () => { server = await startServer(); });
after(async () => { await server?.stop(); });

function client(vsn) {
  return createClient(server.url, server.key, {
    auth: { persistSession: false, autoRefreshToken: false, detectSessionInUrl: false },
    realtime: { transport: WebSocket, vsn },
  });
}

async function until(condition, what, timeoutMs = 15000) {
  const deadline = Date.now() + timeoutMs;
  while (!condition()) {
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

async function signedIn(email, vsn) {
  const supabase = client(vsn);
  assert.equal((await supabase.auth.signUp({ email, password: 'correct horse' })).error, null);
  const { data, error } = await supabase.auth.verifyOtp({ email, token: server.latestCodeFor(email), type: 'signup' });
  assert.equal(error, null);
  return { supabase, user: data.user };
}

// Subscribes to passwords rows under `filter`; the returned object collects the events
// and counts every SUBSCRIBED (a rejoin after a reconnect reports it again).
async function watch(supabase, name, filter) {
  const state = { events: [], subscribed: 0, statuses: [] };
  state.channel = supabase
    .channel(name)
    .on('postgres_changes', { event: '*', schema: 'public', table: 'passwords', filter }, (change) => state.events.push(change))
    .subscribe((status) => {
      state.statuses.push(status);
      if (status === 'SUBSCRIBED') state.subscribed += 1;
    });
  await until(() => state.subscribed > 0, `${name} to subscribe (${state.statuses})`);
  return state;
}

const entry = { username: 'u', provider: 'p', password: 'x', notes: 'n', category: 'c' };

for (const vsn of ['1.0.0', '2.0.0']) {
  test(`vsn ${vsn}: the owner sees insert, update and delete; another user sees nothing`, async () => {
    const a = await signedIn(`a-${vsn}@example.org`, vsn);
    const b = await signedIn(`b-${vsn}@example.org`, vsn);
    const mine = await watch(a.supabase, 'vault', `uid=eq.${a.user.id}`);
    const forged = await watch(b.supabase, 'forged', `uid=eq.${a.user.id}`);
    const own = await watch(b.supabase, 'own', `uid=eq.${b.user.id}`);

    // The writes come from another client signed in as A, as from A's other device.
    const writer = client(vsn);
    assert.equal((await writer.auth.signInWithPassword({ email: `a-${vsn}@example.org`, password: 'correct horse' })).error, null);
    const inserted = await writer.from('passwords').insert({ ...entry, uid: a.user.id }).select();
    assert.equal(inserted.error, null);
    const id = inserted.data[0].id;
    assert.equal((await writer.from('passwords').update({ notes: 'changed' }).eq('id', id).eq('uid', a.user.id)).error, null);
    assert.equal((await writer.from('passwords').delete().eq('id', id).eq('uid', a.user.id)).error, null);

    await until(() => mine.events.length === 3, 'three changes');
    assert.deepEqual(mine.events.map((e) => e.eventType), ['INSERT', 'UPDATE', 'DELETE']);
    assert.equal(mine.events[0].new.id, id);
    assert.equal(mine.events[0].new.provider, 'p');
    assert.equal(mine.events[1].new.notes, 'changed');
    assert.equal(mine.events[2].old.id, id);
    for (const e of mine.events) assert.equal(e.table, 'passwords');

    // B's socket carries both of B's channels in order: once B's own row arrives, any
    // of A's rows would have arrived before it.
    assert.equal((await b.supabase.from('passwords').insert({ ...entry, uid: b.user.id })).error, null);
    await until(() => own.events.length === 1, "B's own row");
    assert.deepEqual(forged.events, []);

    // A refreshed token reaches the channel and the stream goes on.
    const refreshed = await a.supabase.auth.refreshSession();
    assert.equal(refreshed.error, null);
    await a.supabase.realtime.setAuth(refreshed.data.session.access_token);
    assert.equal((await a.supabase.from('passwords').insert({ ...entry, uid: a.user.id })).error, null);
    await until(() => mine.events.length === 4, 'a change after the token refresh');

    // Leaving ends the stream.
    assert.equal(await a.supabase.removeChannel(mine.channel), 'ok');
    await Promise.all([b.supabase.removeAllChannels(), a.supabase.removeAllChannels()]);
  });
}

test('a subscription survives a server restart: the client reconnects and rejoins', async () => {
  const a = await signedIn('restart@example.org', '2.0.0');
  const mine = await watch(a.supabase, 'vault', `uid=eq.${a.user.id}`);

  await server.stop({ keepData: true });
  server = await startServer({ dataDir: server.dataDir, port: server.port });
  await until(() => mine.subscribed >= 2, 'the rejoin after the restart', 30000);

  assert.equal((await a.supabase.from('passwords').insert({ ...entry, uid: a.user.id })).error, null);
  await until(() => mine.events.length === 1, 'a change after the restart');
  assert.equal(mine.events[0].eventType, 'INSERT');
  await a.supabase.removeAllChannels();
});
