// The delete-account function's decisions, with the auth service's calls stood in: who gets
// 401, when the account is deleted, and what the application reads back.
import assert from "node:assert/strict";
import { test } from "node:test";
import {
  type AccountAdmin,
  type AuthAnswer,
  deleteAccountHandler,
  secretKey,
} from "../../supabase/functions/delete-account/handler.ts";

const userId = "0b6f3c2e-8d0a-4b9e-9f5e-3f1c2d4a5b6c";
const goodToken = "header.payload.signature";

// The auth service: knows one live session, and records what it was asked.
class AuthServiceStandIn {
  calls: string[] = [];
  deleteFails = false;

  admin(): AccountAdmin {
    return {
      auth: {
        getUser: async (jwt: string): Promise<AuthAnswer> => {
          this.calls.push(`getUser ${jwt}`);
          return jwt === goodToken
            ? { data: { user: { id: userId } }, error: null }
            : { data: { user: null }, error: { message: "invalid JWT" } };
        },
        admin: {
          deleteUser: async (id: string): Promise<AuthAnswer> => {
            this.calls.push(`deleteUser ${id}`);
            return this.deleteFails
              ? { data: { user: null }, error: { message: "database error" } }
              : { data: { user: { id } }, error: null };
          },
        },
      },
    };
  }
}

const configured: Record<string, string> = {
  SUPABASE_URL: "https://project.supabase.co",
  SUPABASE_SECRET_KEYS: '{"default":"sb_secret_current"}',
};

async function call(init: RequestInit, options: { env?: Record<string, string>; deleteFails?: boolean } = {}) {
  const service = new AuthServiceStandIn();
  service.deleteFails = options.deleteFails ?? false;
  const env = options.env ?? configured;
  const keysUsed: string[] = [];
  const handle = deleteAccountHandler(
    (name) => env[name],
    (_url, key) => {
      keysUsed.push(key);
      return service.admin();
    },
  );
  const response = await handle(new Request("https://project.supabase.co/functions/v1/delete-account", init));
  const text = await response.text();
  return { status: response.status, body: text.startsWith("{") ? JSON.parse(text) : text, calls: service.calls, keysUsed };
}

const cases: {
  name: string;
  init: RequestInit;
  env?: Record<string, string>;
  deleteFails?: boolean;
  status: number;
  body: unknown;
  calls: string[];
}[] = [
  {
    name: "a live session's token deletes its own account",
    init: { method: "POST", headers: { Authorization: `Bearer ${goodToken}` } },
    status: 200,
    body: { success: true },
    calls: [`getUser ${goodToken}`, `deleteUser ${userId}`],
  },
  {
    name: "no token",
    init: { method: "POST" },
    status: 401,
    body: { error: "Missing authorization header" },
    calls: [],
  },
  {
    name: "a header that is not a bearer token",
    init: { method: "POST", headers: { Authorization: `Basic ${goodToken}` } },
    status: 401,
    body: { error: "Missing authorization header" },
    calls: [],
  },
  {
    name: "a token the auth service refuses",
    init: { method: "POST", headers: { Authorization: "Bearer forged.or.expired" } },
    status: 401,
    body: { error: "Invalid or expired session" },
    calls: ["getUser forged.or.expired"],
  },
  {
    name: "the auth service fails to delete",
    init: { method: "POST", headers: { Authorization: `Bearer ${goodToken}` } },
    deleteFails: true,
    status: 500,
    body: { error: "Could not delete the account" },
    calls: [`getUser ${goodToken}`, `deleteUser ${userId}`],
  },
  {
    name: "no admin key in the function's environment",
    init: { method: "POST", headers: { Authorization: `Bearer ${goodToken}` } },
    env: { SUPABASE_URL: "https://project.supabase.co" },
    status: 500,
    body: { error: "Function is not configured" },
    calls: [],
  },
  {
    name: "another method",
    init: { method: "GET", headers: { Authorization: `Bearer ${goodToken}` } },
    status: 405,
    body: { error: "Method not allowed" },
    calls: [],
  },
  {
    name: "a browser's preflight",
    init: { method: "OPTIONS" },
    status: 200,
    body: "ok",
    calls: [],
  },
];

for (const c of cases) {
  test(c.name, async () => {
    const answer = await call(c.init, { env: c.env, deleteFails: c.deleteFails });
    assert.equal(answer.status, c.status);
    assert.deepEqual(answer.body, c.body);
    assert.deepEqual(answer.calls, c.calls);
  });
}

test("acts with the project's current secret key, or the legacy service_role key", () => {
  const keys: [Record<string, string>, string | undefined][] = [
    [{ SUPABASE_SECRET_KEYS: '{"default":"sb_secret_current"}', SUPABASE_SERVICE_ROLE_KEY: "legacy" }, "sb_secret_current"],
    [{ SUPABASE_SERVICE_ROLE_KEY: "legacy" }, "legacy"],
    [{ SUPABASE_SECRET_KEYS: "not json", SUPABASE_SERVICE_ROLE_KEY: "legacy" }, "legacy"],
    [{ SUPABASE_SECRET_KEYS: '{"other":"sb_secret_x"}', SUPABASE_SERVICE_ROLE_KEY: "legacy" }, "legacy"],
    [{ SUPABASE_SECRET_KEYS: "null" }, undefined],
    [{}, undefined],
  ];
  for (const [env, expected] of keys) assert.equal(secretKey((name) => env[name]), expected, JSON.stringify(env));
});

test("the admin client is made with the secret key, never with the caller's token", async () => {
  const answer = await call({ method: "POST", headers: { Authorization: `Bearer ${goodToken}` } });
  assert.deepEqual(answer.keysUsed, ["sb_secret_current"]);
});
