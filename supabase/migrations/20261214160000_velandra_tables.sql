-- Velandra on a hosted Supabase project: the three tables, row-level security that lets
-- each user reach only their own rows (the scoping velandra-server applies in every
-- query), one preferences row per user, and the live row stream.
-- Apply with `supabase db push`, or paste the whole file into the SQL editor once.

create table public.passwords (
  id bigint generated always as identity primary key,
  uid uuid not null default auth.uid() references auth.users (id) on delete cascade,
  username text,
  provider text,
  password text,
  notes text,
  category text,
  creato timestamptz not null default now()
);
create index passwords_uid on public.passwords (uid);

create table public.preferencies (
  id bigint generated always as identity primary key,
  uid uuid not null default auth.uid() references auth.users (id) on delete cascade,
  color text,
  dark boolean,
  first boolean,
  salt text,
  creato timestamptz default now(),
  -- One row per user, so two provisionings running at once can never leave a user with
  -- two different salts: the second insert fails with 23505.
  constraint preferencies_uid_key unique (uid)
);

create table public.log (
  id bigint generated always as identity primary key,
  uid uuid default auth.uid() references auth.users (id) on delete cascade,
  descrizione text,
  creato timestamptz not null default now()
);
create index log_uid on public.log (uid);

-- Who may call what. Older projects grant every new table to anon and authenticated,
-- newer ones grant nothing: say it either way. The anonymous role reaches nothing, and
-- audit lines can be added and read but never changed or removed by their user.
revoke all on public.passwords, public.preferencies, public.log from anon, authenticated;
grant select, insert, update, delete on public.passwords, public.preferencies to authenticated;
grant select, insert on public.log to authenticated;
grant select, insert, update, delete on public.passwords, public.preferencies, public.log to service_role;

-- Row-level security: a signed-in user reaches only rows whose uid is their id.
alter table public.passwords enable row level security;
alter table public.preferencies enable row level security;
alter table public.log enable row level security;

create policy "own rows" on public.passwords for all to authenticated
  using ((select auth.uid()) = uid) with check ((select auth.uid()) = uid);
create policy "own rows" on public.preferencies for all to authenticated
  using ((select auth.uid()) = uid) with check ((select auth.uid()) = uid);
create policy "own lines are read" on public.log for select to authenticated
  using ((select auth.uid()) = uid);
create policy "own lines are added" on public.log for insert to authenticated
  with check ((select auth.uid()) = uid);

-- Live rows: deletes must carry the whole old row so a subscription filtered on uid
-- receives them.
alter table public.passwords replica identity full;
alter table public.preferencies replica identity full;
alter publication supabase_realtime add table public.passwords, public.preferencies;
