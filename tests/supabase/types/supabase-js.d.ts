// The part of @supabase/supabase-js 2 the edge function calls, with the shapes the
// library declares (auth-js: GoTrueClient.getUser, GoTrueAdminApi.deleteUser, UserResponse).
declare module "jsr:@supabase/supabase-js@2" {
  export interface AuthError extends Error {
    code: string | undefined;
    status: number | undefined;
  }

  export interface User {
    id: string;
    email?: string;
    user_metadata: { [key: string]: unknown };
  }

  export type UserResponse = { data: { user: User }; error: null } | { data: { user: null }; error: AuthError };

  export interface SupabaseClientOptions {
    auth?: { persistSession?: boolean; autoRefreshToken?: boolean; detectSessionInUrl?: boolean };
    global?: { headers?: Record<string, string> };
  }

  export interface SupabaseClient {
    auth: {
      getUser(jwt?: string): Promise<UserResponse>;
      admin: { deleteUser(id: string, shouldSoftDelete?: boolean): Promise<UserResponse> };
    };
  }

  export function createClient(supabaseUrl: string, supabaseKey: string, options?: SupabaseClientOptions): SupabaseClient;
}
