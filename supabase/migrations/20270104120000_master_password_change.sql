-- A change of the master password (docs/vault-format.md): the change in progress and the
-- keys before the last change beside the salt, and the rows re-encrypted under the new
-- keys, kept apart until the one switch of the salt. The staged rows are not streamed.
alter table public.preferencies add column rekey text;
alter table public.preferencies add column previous text;

create table public.rekey_rows (
  id bigint generated always as identity primary key,
  uid uuid not null default auth.uid() references auth.users (id) on delete cascade,
  entry bigint not null,
  salt text not null,
  source text not null,
  fields text not null,
  creato timestamptz not null default now()
);
create index rekey_rows_uid on public.rekey_rows (uid);

revoke all on public.rekey_rows from anon, authenticated;
grant select, insert, update, delete on public.rekey_rows to authenticated;
grant select, insert, update, delete on public.rekey_rows to service_role;
alter table public.rekey_rows enable row level security;
create policy "own rows" on public.rekey_rows for all to authenticated
  using ((select auth.uid()) = uid) with check ((select auth.uid()) = uid);
