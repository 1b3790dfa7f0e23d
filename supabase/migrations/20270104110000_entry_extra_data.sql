-- What an entry holds beyond its five fields: `extra` is one encrypted field text (the
-- same format and keys as the five fields) of a JSON document with the entry's web
-- addresses, one-time-code secret, custom fields, favourite flag and password history, so
-- the project never learns which sites a user has accounts on. `modificato` is the time of
-- the row's last change, set here on every insert and update whatever the client sends;
-- `eliminato` is when the entry went to the trash (null: not in the trash).
-- A client that knows only the five fields never names these columns, so its inserts
-- leave them empty and its updates leave them as they were.

alter table public.passwords
  add column extra text,
  add column modificato timestamptz,
  add column eliminato timestamptz;

update public.passwords set modificato = creato;
alter table public.passwords
  alter column modificato set default now(),
  alter column modificato set not null;

create function public.velandra_stamp_modificato() returns trigger
  language plpgsql
  set search_path = ''
as $$
begin
  new.modificato := now();
  return new;
end
$$;

create trigger passwords_modificato before insert or update on public.passwords
  for each row execute function public.velandra_stamp_modificato();

-- The live stream carries the new columns as it carries the others: the table is already
-- in the publication with its whole old row (replica identity full).
