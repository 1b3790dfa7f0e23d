// The official Supabase JavaScript client against velandra-server: every call the
// application makes, with the answers the client library expects.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createClient } from '@supabase/supabase-js';
import WebSocket from 'ws';
import { startServer } from './server.mjs';

let server;
before(async () => { server = await startServer(); });
after(async () => { await server?.stop(); });

function client() {
  return createClient(server.url, server.key, {
    auth: { persistSession: false, autoRefreshToken: false, detectSessionInUrl: false },
    realtime: { transport: WebSocket },
  });
}

async function confirmedUser(email, password = 'correct horse') {
  const supabase = client();
  const { error } = await supabase.auth.signUp({ email, password, options: { data: { displayName: 'Ada' } } });
  assert.equal(error, null);
  const { data, error: verifyError } = await supabase.auth.verifyOtp({ email, token: server.latestCodeFor(email), type: 'signup' });
  assert.equal(verifyError, null);
  return { supabase, user: data.user, session: data.session, password };
}

test('sign-up, confirmation by code, sign-in, refresh and user updates', async () => {
  const supabase = client();
  const email = 'ada@example.org';
  const signUp = await supabase.auth.signUp({ email, password: 'first password', options: { data: { displayName: 'Ada' } } });
  assert.equal(signUp.error, null);
  assert.equal(signUp.data.session, null);
  assert.equal(signUp.data.user.email, email);
  assert.equal(signUp.data.user.identities.length, 1);

  const unconfirmed = await supabase.auth.signInWithPassword({ email, password: 'first password' });
  assert.equal(unconfirmed.error.code, 'email_not_confirmed');

  const wrong = await supabase.auth.verifyOtp({ email, token: '000000' === server.latestCodeFor(email) ? '111111' : '000000', type: 'signup' });
  assert.equal(wrong.error.code, 'otp_invalid'); // hosted Supabase: otp_expired
  assert.equal(wrong.error.status, 403);

  const verified = await supabase.auth.verifyOtp({ email, token: server.latestCodeFor(email), type: 'signup' });
  assert.equal(verified.error, null);
  assert.ok(verified.data.session.access_token);
  assert.equal(verified.data.user.user_metadata.displayName, 'Ada');

  const again = await client().auth.signUp({ email, password: 'whatever it is' });
  assert.deepEqual(again.data.user.identities, [], 'an existing account is reported by empty identities');

  const badPassword = await supabase.auth.signInWithPassword({ email, password: 'not it' });
  assert.equal(badPassword.error.code, 'invalid_credentials');
  assert.equal(badPassword.error.status, 400);

  const signIn = await supabase.auth.signInWithPassword({ email, password: 'first password' });
  assert.equal(signIn.error, null);
  const before = signIn.data.session;
  const refreshed = await supabase.auth.refreshSession();
  assert.equal(refreshed.error, null);
  assert.notEqual(refreshed.data.session.refresh_token, before.refresh_token);

  const renamed = await supabase.auth.updateUser({ data: { displayName: 'Ada L.' } });
  assert.equal(renamed.error, null);
  assert.equal(renamed.data.user.user_metadata.displayName, 'Ada L.');
  const same = await supabase.auth.updateUser({ password: 'first password' });
  assert.equal(same.error.code, 'same_password');
  const weak = await supabase.auth.updateUser({ password: '123' });
  assert.equal(weak.error.code, 'weak_password');
  const changed = await supabase.auth.updateUser({ password: 'second password' });
  assert.equal(changed.error, null);

  const { data: { user } } = await supabase.auth.getUser();
  assert.equal(user.email, email);
  const resend = await supabase.auth.resend({ type: 'signup', email });
  assert.equal(resend.error, null);
  const signOut = await supabase.auth.signOut();
  assert.equal(signOut.error, null);
  assert.equal((await client().auth.signInWithPassword({ email, password: 'second password' })).error, null);
});

test('passwords: insert, select with eq, update and delete returning rows', async () => {
  const { supabase, user } = await confirmedUser('rows@example.org');
  const entry = { username: 'u', provider: 'p', password: 'x', notes: 'n', category: 'c' };

  const minimal = await supabase.from('passwords').insert({ ...entry, uid: user.id });
  assert.equal(minimal.error, null);
  assert.equal(minimal.status, 201);

  const inserted = await supabase.from('passwords').insert({ ...entry, provider: 'with select', uid: user.id }).select();
  assert.equal(inserted.error, null);
  assert.equal(inserted.data.length, 1);
  const row = inserted.data[0];
  assert.equal(typeof row.id, 'number');
  assert.match(row.creato, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?\+00:00$/);

  const all = await supabase.from('passwords').select('*').eq('uid', user.id);
  assert.equal(all.error, null);
  assert.equal(all.data.length, 2);
  const probe = await supabase.from('passwords').select('provider').eq('uid', user.id).limit(1);
  assert.deepEqual(Object.keys(probe.data[0]), ['provider']);

  const updated = await supabase.from('passwords').update({ notes: 'changed' }).eq('id', row.id).eq('uid', user.id).select();
  assert.equal(updated.error, null);
  assert.equal(updated.data.length, 1);
  assert.equal(updated.data[0].notes, 'changed');

  const missing = await supabase.from('passwords').update({ notes: 'x' }).eq('id', 999999).eq('uid', user.id).select();
  assert.deepEqual(missing.data, []);

  const deleted = await supabase.from('passwords').delete().eq('id', row.id).eq('uid', user.id).select();
  assert.equal(deleted.error, null);
  assert.equal(deleted.data.length, 1);

  const unfiltered = await supabase.from('passwords').delete();
  assert.equal(unfiltered.error.code, '21000');
});

test('preferencies: a second row for one user is refused', async () => {
  const { supabase, user } = await confirmedUser('prefs@example.org');
  const row = { uid: user.id, color: 'orange', first: true, dark: true, salt: 'AAAAAAAAAAAAAAAAAAAAAA==' };
  assert.equal((await supabase.from('preferencies').insert(row)).error, null);
  const second = await supabase.from('preferencies').insert({ ...row, salt: 'BBBBBBBBBBBBBBBBBBBBBB==' });
  assert.equal(second.error.code, '23505');
  assert.equal(second.status, 409);
  const salts = await supabase.from('preferencies').select('salt').eq('uid', user.id).limit(1);
  assert.deepEqual(salts.data, [{ salt: 'AAAAAAAAAAAAAAAAAAAAAA==' }]);
  assert.equal((await supabase.from('preferencies').update({ first: false }).eq('uid', user.id)).error, null);
  const first = await supabase.from('preferencies').select('first').eq('uid', user.id);
  assert.deepEqual(first.data, [{ first: false }]);
  assert.equal((await supabase.from('log').insert({ descrizione: 'Nuovo accesso', uid: user.id })).error, null);
});

test('password recovery by code', async () => {
  const email = 'lost@example.org';
  await confirmedUser(email, 'forgotten one');
  const supabase = client();
  assert.equal((await supabase.auth.resetPasswordForEmail(email)).error, null);
  const recovered = await supabase.auth.verifyOtp({ email, token: server.latestCodeFor(email), type: 'recovery' });
  assert.equal(recovered.error, null);
  assert.ok(recovered.data.session);
  assert.equal((await supabase.auth.updateUser({ password: 'remembered one' })).error, null);
  assert.equal((await client().auth.signInWithPassword({ email, password: 'remembered one' })).error, null);
});

test('delete-account removes the account', async () => {
  const email = 'leaving@example.org';
  const { supabase, user } = await confirmedUser(email);
  await supabase.from('passwords').insert({ username: 'u', provider: 'p', password: 'x', notes: 'n', category: 'c', uid: user.id });
  const { data, error, response } = await supabase.functions.invoke('delete-account');
  assert.equal(error, null);
  assert.equal(response.status, 200);
  assert.deepEqual(data, { success: true });
  const signIn = await client().auth.signInWithPassword({ email, password: 'correct horse' });
  assert.equal(signIn.error.code, 'invalid_credentials');

  const anonymous = await client().functions.invoke('delete-account');
  assert.ok(anonymous.error);
  assert.equal(anonymous.error.context.status, 401);
});

// What supabase-js makes of a refused sign-up: the hosted service's answer when sign-ups
// are off, the same for every address the policy refuses.
test('sign-up policies: refusals as the client sees them', async () => {
  const refused = async (target, email) => {
    const supabase = createClient(target.url, target.key, {
      auth: { persistSession: false, autoRefreshToken: false, detectSessionInUrl: false },
      realtime: { transport: WebSocket },
    });
    const { data, error } = await supabase.auth.signUp({ email, password: 'correct horse battery' });
    return error ? { status: error.status, code: error.code, name: error.name } : { user: data.user?.email };
  };
  const closed = await startServer({ args: ['--signups', 'closed'] });
  const invite = await startServer({ args: ['--signups', 'invite'] });
  try {
    const disabled = { status: 422, code: 'signup_disabled', name: 'AuthApiError' };
    assert.deepEqual(await refused(closed, 'anyone@example.org'), disabled);
    invite.command('users', 'invite', 'invited@example.org');
    assert.deepEqual(await refused(invite, 'stranger@example.org'), disabled);
    assert.deepEqual(await refused(invite, 'invited@example.org'), { user: 'invited@example.org' });
  } finally {
    await closed.stop();
    await invite.stop();
  }
});

test('an account past its row bound: the refusal as the client sees it', async () => {
  const bounded = await startServer({ args: ['--max-rows-per-user', '2'] });
  try {
    const supabase = createClient(bounded.url, bounded.key, {
      auth: { persistSession: false, autoRefreshToken: false, detectSessionInUrl: false },
      realtime: { transport: WebSocket },
    });
    const email = 'full@example.org';
    assert.equal((await supabase.auth.signUp({ email, password: 'correct horse' })).error, null);
    const { data } = await supabase.auth.verifyOtp({ email, token: bounded.latestCodeFor(email), type: 'signup' });
    const row = { uid: data.user.id, username: 'v3:u', provider: 'v3:p', password: 'v3:x' };
    assert.equal((await supabase.from('passwords').insert([row, row])).error, null);
    const refused = await supabase.from('passwords').insert(row);
    assert.equal(refused.status, 403);
    assert.equal(refused.error.code, '54000');
    assert.equal(typeof refused.error.message, 'string');
    assert.equal(typeof refused.error.hint, 'string');
    const held = await supabase.from('passwords').select('id');
    assert.equal(held.data.length, 2);
  } finally {
    await bounded.stop();
  }
});
