-- The display name as the last rename wrote it (a copy of the user's metadata): a rename
-- then reaches the account's other devices on the preferences row's live stream. Null
-- until the first rename; clients that do not know it leave it alone.
alter table public.preferencies add column nome text;
