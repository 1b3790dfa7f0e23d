-- The master password's check value: an encrypted field text of a fixed text under the
-- keys derived from the master password and the row's salt. It lets an empty vault refuse
-- a wrong master password; clients that do not know it leave it alone.
alter table public.preferencies add column verifier text;
