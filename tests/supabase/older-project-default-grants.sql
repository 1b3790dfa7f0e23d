-- Projects created before the Data API stopped exposing new tables by default grant
-- every new table in public to the API roles; the migrations must hold there too.
alter default privileges in schema public grant all on tables to anon, authenticated, service_role;
alter default privileges in schema public grant all on sequences to anon, authenticated, service_role;
alter default privileges in schema public grant all on functions to anon, authenticated, service_role;
