-- Velandra on a hosted Supabase project: the three tables, row-level security that lets
-- each user reach only their own rows (the same scoping velandra-server applies), one
-- preferences row per user, and the live row stream. Run once in the SQL editor.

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
  uid uuid references auth.users (id) on delete cascade,
  descrizione text,
  creato timestamptz not null default now()
);
create index log_uid on public.log (uid);

-- Row-level security: a signed-in user reads and writes only rows whose uid is their id;
-- the anonymous role reaches nothing.
alter table public.passwords enable row level security;
alter table public.preferencies enable row level security;
alter table public.log enable row level security;

create policy "own rows" on public.passwords for all to authenticated
  using ((select auth.uid()) = uid) with check ((select auth.uid()) = uid);
create policy "own rows" on public.preferencies for all to authenticated
  using ((select auth.uid()) = uid) with check ((select auth.uid()) = uid);
create policy "own rows" on public.log for all to authenticated
  using ((select auth.uid()) = uid) with check ((select auth.uid()) = uid);

revoke all on public.passwords, public.preferencies, public.log from anon;

-- Live rows: deletes must carry the whole old row so a subscription filtered on uid
-- receives them.
alter table public.passwords replica identity full;
alter table public.preferencies replica identity full;
alter publication supabase_realtime add table public.passwords, public.preferencies;
