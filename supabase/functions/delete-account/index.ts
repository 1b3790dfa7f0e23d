// Deletes the calling user's account: see handler.ts for what it decides.
//
// Deploy: supabase functions deploy delete-account
// The function checks the caller's token with the auth service itself, so the platform's
// own JWT check stays off (supabase/config.toml): that check cannot read tokens signed
// with a project's JWT signing keys.
import { createClient } from "jsr:@supabase/supabase-js@2";
import { deleteAccountHandler } from "./handler.ts";

Deno.serve(
  deleteAccountHandler(
    (name) => Deno.env.get(name),
    (url, secretKey) => createClient(url, secretKey, { auth: { persistSession: false, autoRefreshToken: false } }),
  ),
);
