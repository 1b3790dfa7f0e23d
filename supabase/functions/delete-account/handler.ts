// What delete-account decides, apart from the Deno entry point (index.ts), so that it runs
// under any JavaScript runtime with the auth service's calls stood in.

// The calls the function makes, as the Supabase client library types them.
export interface AuthAnswer {
  data: { user: { id: string } | null };
  error: { message: string } | null;
}

export interface AccountAdmin {
  auth: {
    getUser(jwt: string): Promise<AuthAnswer>;
    admin: { deleteUser(id: string): Promise<AuthAnswer> };
  };
}

export type Environment = (name: string) => string | undefined;
export type AdminClientFactory = (url: string, secretKey: string) => AccountAdmin;

const corsHeaders = {
  "Access-Control-Allow-Origin": "*",
  "Access-Control-Allow-Headers": "authorization, x-client-info, apikey, content-type",
  "Access-Control-Allow-Methods": "POST, OPTIONS",
};

function json(body: unknown, status: number): Response {
  return new Response(JSON.stringify(body), {
    status,
    headers: { ...corsHeaders, "Content-Type": "application/json" },
  });
}

function bearerToken(authorization: string | null): string | undefined {
  return authorization?.match(/^Bearer\s+(\S+)\s*$/i)?.[1];
}

// The key that lets the function act as admin. Projects on the current API keys hold them
// as a JSON map ({"default": "sb_secret_..."}); projects still on the legacy keys have the
// service_role key.
export function secretKey(env: Environment): string | undefined {
  const keys = env("SUPABASE_SECRET_KEYS");
  if (keys) {
    try {
      const parsed: unknown = JSON.parse(keys);
      const key = (parsed as { default?: unknown } | null)?.default;
      if (typeof key === "string" && key !== "") return key;
    } catch {
      // not a map: the legacy key may still be there
    }
  }
  return env("SUPABASE_SERVICE_ROLE_KEY") || undefined;
}

// Deletes the calling user's account. Answers 200 {"success": true}, or a JSON
// {"error": ...} that the application shows as the reason.
export function deleteAccountHandler(env: Environment, connect: AdminClientFactory) {
  return async (request: Request): Promise<Response> => {
    if (request.method === "OPTIONS") return new Response("ok", { headers: corsHeaders });
    if (request.method !== "POST") return json({ error: "Method not allowed" }, 405);

    const token = bearerToken(request.headers.get("Authorization"));
    if (!token) return json({ error: "Missing authorization header" }, 401);

    const url = env("SUPABASE_URL");
    const key = secretKey(env);
    if (!url || !key) return json({ error: "Function is not configured" }, 500);

    try {
      const admin = connect(url, key);
      // Who is asking: the auth service checks the token and that its session still exists.
      const { data, error } = await admin.auth.getUser(token);
      if (error || !data.user) return json({ error: "Invalid or expired session" }, 401);

      // The user's rows go with the account (on delete cascade), and so do their sessions.
      const { error: deleteError } = await admin.auth.admin.deleteUser(data.user.id);
      if (deleteError) throw new Error(deleteError.message);
    } catch (failure) {
      console.error("delete-account failed:", failure instanceof Error ? failure.message : failure);
      return json({ error: "Could not delete the account" }, 500);
    }
    return json({ success: true }, 200);
  };
}
