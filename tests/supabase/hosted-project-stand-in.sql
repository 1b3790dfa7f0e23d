-- What a hosted Supabase project provides before its first migration, as far as the
-- kit's migrations and policies meet it: the roles PostgREST switches to, the auth
-- schema with its users and auth.uid(), and the realtime publication.

-- Roles belong to the cluster, not the database: a second project in the same cluster
-- finds them already there.
do $$
begin
  if not exists (select from pg_roles where rolname = 'anon') then
    create role anon nologin noinherit;
  end if;
  if not exists (select from pg_roles where rolname = 'authenticated') then
    create role authenticated nologin noinherit;
  end if;
  if not exists (select from pg_roles where rolname = 'service_role') then
    create role service_role nologin noinherit bypassrls;
  end if;
end
$$;

grant usage on schema public to anon, authenticated, service_role;

create schema auth;
grant usage on schema auth to anon, authenticated, service_role;

-- The auth service's table of accounts, reduced to what the kit refers to.
create table auth.users (
  id uuid primary key,
  email text unique
);

-- PostgREST puts the access token's claims in request.jwt.claims for the transaction of
-- each request; older versions set one setting per claim.
create function auth.uid() returns uuid language sql stable as $$
  select nullif(
    coalesce(
      current_setting('request.jwt.claim.sub', true),
      (current_setting('request.jwt.claims', true)::jsonb ->> 'sub')
    ),
    ''
  )::uuid
$$;

create publication supabase_realtime;
