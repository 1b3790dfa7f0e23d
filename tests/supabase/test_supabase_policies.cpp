// The hosted kit's migrations on a real PostgreSQL, met the way a hosted project meets
// them: each request runs in a transaction of its own as the role PostgREST switches to,
// with the access token's claims in request.jwt.claims. User B and a caller without a
// session try every way at user A's rows on every table (the table velandra-server's
// authorization suite walks); each attempt finds nothing or is refused.
#include "support/owned_table_cases.h"
#include "support/test_database.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace {
using json = nlohmann::json;
namespace fs = std::filesystem;

// Reads the whole file as one string. Throwing when it can't be opened makes a missing script stop
// the test during setup.
std::string readFile(const fs::path &path)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    // An empty file gives an empty string, which admin() then rejects, because PostgreSQL reports
    // an empty query with a status that admin() doesn't accept.
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The migrations in the order the Supabase CLI applies them: by file name.
std::vector<fs::path> migrations()
{
    std::vector<fs::path> files;
    // directory_iterator yields entries in no defined order, so the list must be sorted before it
    // is used.
    for (const fs::directory_entry &entry : fs::directory_iterator(fs::path(VELANDRA_SUPABASE_DIR) / "migrations")) {
        if (entry.path().extension() == ".sql")
            files.push_back(entry.path());
    }
    // The paths share one parent folder, so the file name decides. The comparison is by
    // characters, not numbers: "10_x.sql" would come before "9_x.sql", so numeric prefixes need
    // equal width.
    std::sort(files.begin(), files.end());
    return files;
}

// Who sends a request: the role PostgREST switches to, and the claims of the access token.
struct Caller
{
    std::string role;
    json claims;
};

// The role appears twice: `role` is what request() switches the database session to, while the
// copy inside the claims is what SQL can read from the token.
Caller signedIn(const std::string &userId)
{
    return {"authenticated", {{"sub", userId}, {"role", "authenticated"}, {"aud", "authenticated"}}};
}

// These claims carry no "sub", so there is no user id for a policy to match against a row's owner.
const Caller kAnonymous {"anon", {{"role", "anon"}}};

// One request's result: the rows it returned, or the SQLSTATE it failed with.
struct Outcome
{
    // Stays an empty array when the request fails, so a row count can be checked without looking
    // at sqlstate first.
    json rows = json::array();
    // Empty means the statement succeeded, even if it touched no rows.
    std::string sqlstate;
};

::testing::AssertionResult findsNothingOrIsRefused(const Outcome &outcome)
{
    // 42501 is PostgreSQL's insufficient_privilege, raised both for a missing grant and for a new
    // row that breaks a row policy. Another error, such as 42P01 for an unknown table, counts as a
    // failure, so a broken statement can't pass for a refusal.
    if (outcome.sqlstate == "42501" || (outcome.sqlstate.empty() && outcome.rows.empty()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "reached "
                                         << (outcome.sqlstate.empty() ? outcome.rows.dump()
                                                                      : "SQLSTATE " + outcome.sqlstate);
}

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// Holds one connection that serves both the admin calls and the requests. Only request() changes
// the role, and it does so inside a transaction, so the session is the admin's again as soon as
// that transaction ends.
class Database
{
public:
    // m_conn already owns the connection when the status is checked, so throwing from here still
    // runs PQfinish, which libpq requires even after a failed connect.
    explicit Database(const std::string &url)
        : m_conn(PQconnectdb(url.c_str()), &PQfinish)
    {
        if (PQstatus(m_conn.get()) != CONNECTION_OK)
            throw std::runtime_error(std::string("cannot connect: ") + PQerrorMessage(m_conn.get()));
        // Notices (a database not there to drop, a publication without logical decoding) are
        // not what the test looks at.
        PQsetNoticeProcessor(
            m_conn.get(), [](void *, const char *) {}, nullptr);
    }

    // Runs a script as the cluster's admin (the stand-in, the migrations); throws on failure.
    void admin(const std::string &script)
    {
        // PQexec takes several statements in one string, which whole scripts need. Unless the
        // script controls transactions itself, they run as one, so an error undoes the statements
        // before it. The result is that of the last statement run.
        const Result result(PQexec(m_conn.get(), script.c_str()), &PQclear);
        const ExecStatusType status = PQresultStatus(result.get());
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            throw std::runtime_error(PQresultErrorMessage(result.get()));
    }

    // One value of a query run as the admin.
    std::string adminValue(const std::string &query, const std::vector<std::string> &params = {})
    {
        const Result result = run(query, params);
        // Exactly one row is required, so a statement that matched nothing throws here instead of
        // reading a value that isn't there.
        if (PQresultStatus(result.get()) != PGRES_TUPLES_OK || PQntuples(result.get()) != 1)
            throw std::runtime_error(query + ": " + PQresultErrorMessage(result.get()));
        // The text belongs to `result`; building the returned string copies it before the result
        // is cleared.
        return PQgetvalue(result.get(), 0, 0);
    }

    // Runs one statement as `caller`, the way PostgREST runs a request.
    Outcome request(const Caller &caller, const std::string &statement, const std::vector<std::string> &params)
    {
        admin("begin");
        // The third argument, true, limits both settings to this transaction, so commit or
        // rollback restores the admin role. The result isn't checked here: if the switch fails,
        // the transaction is aborted and the next statement reports 25P02, which no test takes for
        // a refusal.
        run("select set_config('role', $1, true), set_config('request.jwt.claims', $2, true)",
            {caller.role, caller.claims.dump()});
        // Wrapping the statement turns whatever it returns into one JSON value, for a select and
        // for an insert, update or delete with "returning" alike. json_agg over no rows is null,
        // hence the coalesce to '[]'. The wrapper adds no parameters, so the statement's $1 and $2
        // keep their numbers.
        const Result result
            = run("with result as (" + statement + ") select coalesce(json_agg(result), '[]') from result", params);
        Outcome outcome;
        if (PQresultStatus(result.get()) == PGRES_TUPLES_OK) {
            outcome.rows = json::parse(PQgetvalue(result.get(), 0, 0));
            admin("commit");
        } else {
            // The field is null when the error arose in libpq, for instance on a lost connection.
            // The placeholder keeps sqlstate non-empty, so such a failure isn't read as success.
            const char *state = PQresultErrorField(result.get(), PG_DIAG_SQLSTATE);
            outcome.sqlstate = state ? state : "?????";
            // After an error PostgreSQL refuses further statements until the transaction ends. The
            // rollback also gives the session its admin role back for the next call.
            admin("rollback");
        }
        return outcome;
    }

private:
    Result run(const std::string &query, const std::vector<std::string> &params)
    {
        // Holds pointers into `params`, which stay valid because the strings outlive the call.
        std::vector<const char *> values;
        for (const std::string &p : params)
            values.push_back(p.c_str());
        // No parameter types are given, so the server infers them from the context, such as the
        // column compared with $1. PQexecParams accepts a single statement, which is why scripts
        // go through admin() instead. The final 0 asks for results as text.
        return Result(PQexecParams(m_conn.get(), query.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                          nullptr, nullptr, 0),
            &PQclear);
    }

    std::unique_ptr<PGconn, decltype(&PQfinish)> m_conn;
};

// The statements PostgREST builds for the requests the application sends to one table.
// Parameters are texts, so a uuid travels in its text form as in a REST filter.
class TableRequests
{
public:
    explicit TableRequests(std::string_view table)
        : m_table("\"" + std::string(table) + "\"")
    { }

    std::string selectWhere(const char *column) const
    {
        return "select * from public." + m_table + " where \"" + column + "\" = $1";
    }
    // Row policies silently filter out rows a caller may not delete. "returning *" makes the
    // difference visible: an empty result means that nothing was deleted.
    std::string deleteWhere(const char *column) const
    {
        return "delete from public." + m_table + " where \"" + column + "\" = $1 returning *";
    }
    // $1: the row as JSON.
    std::string insert(const json &row) const
    {
        // Naming just the columns present in the row lets the others take their defaults;
        // json_populate_record would otherwise supply nulls for them. For {"username": "u",
        // "notes": ""} the list is "notes", "username", as the JSON object keeps its keys sorted.
        const std::string columns = columnList(row);
        return "insert into public." + m_table + " (" + columns + ") select " + columns
            + " from json_populate_record(null::public." + m_table + ", $1::json) returning *";
    }
    // $1: the id, $2: the change as JSON.
    std::string updateById(const json &change) const
    {
        // The change {"uid": ...} becomes "uid" = given."uid"; columns it doesn't name are left
        // alone. The change must name at least one column, or the set clause would be empty.
        std::string assignments;
        for (const auto &[column, value] : change.items())
            assignments += (assignments.empty() ? "\"" : ", \"") + column + "\" = given.\"" + column + "\"";
        // json_populate_record gives the values their column types and yields the single row
        // `given`. Returning the table's own columns matters, since a bare * would include those
        // of `given` too.
        return "update public." + m_table + " set " + assignments + " from json_populate_record(null::public." + m_table
            + ", $2::json) given where " + m_table + ".id = $1 returning " + m_table + ".*";
    }

private:
    static std::string columnList(const json &row)
    {
        std::string list;
        for (const auto &[column, value] : row.items())
            list += (list.empty() ? "\"" : ", \"") + column + "\"";
        return list;
    }

    std::string m_table;
};

// Turns the numeric id into the text a parameter needs, so 7 becomes "7". at() throws when no row
// came back, so check sqlstate before calling this.
std::string idOf(const Outcome &stored)
{
    return std::to_string(stored.rows.at(0).at("id").get<long long>());
}

struct ProjectKind
{
    // Used in the database key and as the suffix of the test name, so it must be unique and hold
    // just letters, digits and underscores.
    const char *name;
    bool grantsNewTables; // projects created before new tables stopped being exposed by default
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ProjectKind.
void PrintTo(const ProjectKind &kind, std::ostream *out)
{
    *out << kind.name;
}

// Each test gets a freshly built database and two new users, so rows stored by one test can't
// affect another.
class HostedKitPolicies : public ::testing::TestWithParam<ProjectKind>
{
protected:
    void SetUp() override
    {
        const std::optional<std::string> cluster = testClusterUrl();
        // A failure here leaves m_cluster empty, which TearDown checks, since it runs even after
        // SetUp has failed.
        ASSERT_TRUE(cluster) << "runs on the throw-away cluster of the postgres_cluster fixture";
        m_cluster = *cluster;
        m_key = std::string("hosted_kit_") + GetParam().name;
        dropTestDatabase(m_cluster, m_key); // left over by an interrupted run
        m_db.emplace(ensureTestDatabase(m_cluster, m_key));

        const fs::path here(VELANDRA_SUPABASE_TEST_DIR);
        m_db->admin(readFile(here / "hosted-project-stand-in.sql"));
        // Has to come before the migrations: PostgreSQL applies default privileges to tables
        // created afterwards, not to existing ones.
        if (GetParam().grantsNewTables)
            m_db->admin(readFile(here / "older-project-default-grants.sql"));
        for (const fs::path &migration : migrations()) {
            SCOPED_TRACE(migration.filename().string());
            // Stops at the first migration that fails, and the trace above names its file.
            ASSERT_NO_THROW(m_db->admin(readFile(migration)));
        }
        m_a = createUser("a@example.org");
        m_b = createUser("b@example.org");
    }

    void TearDown() override
    {
        // Closes the connection first, because PostgreSQL won't normally drop a database that
        // still has sessions.
        m_db.reset();
        if (!m_cluster.empty())
            dropTestDatabase(m_cluster, m_key);
    }

    std::string createUser(const std::string &email)
    {
        return m_db->adminValue(
            "insert into auth.users (id, email) values (gen_random_uuid(), $1) returning id", {email});
    }

    Outcome store(const Caller &caller, const OwnedTableCase &c, const json &row)
    {
        return m_db->request(caller, TableRequests(c.table).insert(row), {row.dump()});
    }

    // Returns what `caller` can see of the owner's rows, which may be less than the table holds.
    Outcome rowsOf(const Caller &caller, const char *table, const std::string &owner)
    {
        return m_db->request(caller, TableRequests(table).selectWhere("uid"), {owner});
    }

    std::string m_cluster;
    std::string m_key;
    std::optional<Database> m_db;
    // User ids in text form, used both as the "sub" claim and as the value for uid filters.
    std::string m_a;
    std::string m_b;
};

TEST_P(HostedKitPolicies, AnotherUserAndTheAnonymousRoleReachNothing)
{
    const Caller a = signedIn(m_a);
    for (const OwnedTableCase &c : ownedTableCases()) {
        SCOPED_TRACE(c.table);
        const TableRequests sql(c.table);
        // The same c.row is stored for A here and for B below, so the owner comes from the
        // database and not from the row.
        const Outcome stored = store(a, c, c.row);
        ASSERT_EQ(stored.sqlstate, "");
        const std::string id = idOf(stored);
        const Outcome before = rowsOf(a, c.table, m_a);
        // Shows that A's row exists and is visible to A; without it, the empty results below could
        // just mean an empty table.
        ASSERT_EQ(before.rows.size(), 1u);

        for (const auto &[name, caller] : {std::pair {"user B", signedIn(m_b)}, std::pair {"anonymous", kAnonymous}}) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(findsNothingOrIsRefused(m_db->request(caller, sql.selectWhere("id"), {id})));
            EXPECT_TRUE(findsNothingOrIsRefused(m_db->request(caller, sql.selectWhere("uid"), {m_a})));
            EXPECT_TRUE(
                findsNothingOrIsRefused(m_db->request(caller, sql.updateById(c.change), {id, c.change.dump()})));
            EXPECT_TRUE(findsNothingOrIsRefused(m_db->request(caller, sql.deleteWhere("id"), {id})));
            EXPECT_TRUE(findsNothingOrIsRefused(m_db->request(caller, sql.deleteWhere("uid"), {m_a})));

            json forged = c.row;
            forged["uid"] = m_a;
            // An insert has no existing row to filter out, so an empty result isn't accepted here:
            // it must fail with 42501.
            EXPECT_EQ(store(caller, c, forged).sqlstate, "42501");
        }

        // B moving its own row over to A is refused the same way.
        const Caller b = signedIn(m_b);
        // B needs a row of its own, because an update aimed at A's row would match nothing and
        // leave the change of owner untested.
        const Outcome own = store(b, c, c.row);
        ASSERT_EQ(own.sqlstate, "");
        const json handOver {{"uid", m_a}};
        EXPECT_EQ(m_db->request(b, sql.updateById(handOver), {idOf(own), handOver.dump()}).sqlstate, "42501");

        // Catches a change that took effect even though the caller's own result didn't show it.
        EXPECT_EQ(rowsOf(a, c.table, m_a).rows, before.rows) << "A's rows are unchanged";
    }
}

TEST_P(HostedKitPolicies, OwnerReadsAndWritesOwnRowsButAuditLinesStay)
{
    const Caller a = signedIn(m_a);
    for (const OwnedTableCase &c : ownedTableCases()) {
        SCOPED_TRACE(c.table);
        const TableRequests sql(c.table);
        json row = c.row;
        row["uid"] = m_a; // as the application sends it
        const Outcome stored = store(a, c, row);
        ASSERT_EQ(stored.sqlstate, "");
        EXPECT_EQ(stored.rows.at(0).at("uid"), m_a);
        const std::string id = idOf(stored);
        EXPECT_EQ(m_db->request(a, sql.selectWhere("id"), {id}).rows, stored.rows);

        const Outcome changed = m_db->request(a, sql.updateById(c.change), {id, c.change.dump()});
        // Runs after the update in both cases; for an append-only table neither may have any
        // effect.
        const Outcome deleted = m_db->request(a, sql.deleteWhere("id"), {id});
        if (c.appendOnly) {
            EXPECT_TRUE(findsNothingOrIsRefused(changed));
            EXPECT_TRUE(findsNothingOrIsRefused(deleted));
            EXPECT_EQ(rowsOf(a, c.table, m_a).rows, stored.rows) << "the audit line is as written";
        } else {
            ASSERT_EQ(changed.rows.size(), 1u) << changed.sqlstate;
            // Compares just the columns that were sent, since the database may change others, such
            // as a stamp, by itself.
            for (const auto &[column, value] : c.change.items())
                EXPECT_EQ(changed.rows.at(0).at(column), value);
            EXPECT_EQ(deleted.rows.size(), 1u) << deleted.sqlstate;
        }
    }
}

// An entry's extra data beside its five fields: a client that writes only the five never
// changes it, and the project itself stamps every change, whatever the client sends.
TEST_P(HostedKitPolicies, FiveFieldWritesKeepAnEntrysExtraDataAndEveryWriteIsStamped)
{
    const Caller a = signedIn(m_a);
    const TableRequests sql("passwords");
    const json full {{"username", "u"}, {"provider", "p"}, {"password", "x"}, {"notes", ""}, {"category", "c"},
        {"extra", "v3:600000:document"}, {"eliminato", "2027-01-04T09:46:10.123+00:00"},
        {"modificato", "2000-01-01T00:00:00+00:00"}};
    const Outcome stored = m_db->request(a, sql.insert(full), {full.dump()});
    ASSERT_EQ(stored.sqlstate, "");
    const json &row = stored.rows.at(0);
    // The client sent a date in 2000, so the two columns could not match if that value had been
    // kept.
    EXPECT_EQ(row.at("modificato"), row.at("creato")) << "stamped on insert, not taken from the client";
    const std::string id = idOf(stored);

    const json fiveFields {
        {"username", "u2"}, {"provider", "renamed"}, {"password", "y"}, {"notes", "n"}, {"category", "c"}};
    const Outcome changed = m_db->request(a, sql.updateById(fiveFields), {id, fiveFields.dump()});
    ASSERT_EQ(changed.rows.size(), 1u) << changed.sqlstate;
    EXPECT_EQ(changed.rows.at(0).at("extra"), "v3:600000:document");
    EXPECT_EQ(changed.rows.at(0).at("eliminato"), row.at("eliminato"));
    // Compares timestamps as text, which follows time order while the offset is the same.
    // Fractions of different length work too: "05.12+00:00" sorts before "05.123+00:00" because
    // '+' precedes the digits.
    EXPECT_GT(changed.rows.at(0).at("modificato").get<std::string>(), row.at("modificato").get<std::string>());

    const Outcome other = m_db->request(a, sql.insert(fiveFields), {fiveFields.dump()});
    ASSERT_EQ(other.sqlstate, "");
    EXPECT_TRUE(other.rows.at(0).at("extra").is_null());
    EXPECT_TRUE(other.rows.at(0).at("eliminato").is_null());
    EXPECT_EQ(m_db->request(a, sql.deleteWhere("id"), {idOf(other)}).rows.size(), 1u);
    // Adding and deleting the second entry must leave the first exactly as the update returned it.
    EXPECT_EQ(m_db->request(a, sql.selectWhere("id"), {id}).rows, changed.rows);
}

TEST_P(HostedKitPolicies, SecondPreferencesRowOfAUserIsRefused)
{
    const Caller a = signedIn(m_a);
    // Taking begin() and end() from two calls relies on ownedTableCases() returning the same
    // container each time. The result is dereferenced unchecked, so the list must contain
    // "preferencies".
    const OwnedTableCase &preferencies = *std::find_if(ownedTableCases().begin(), ownedTableCases().end(),
        [](const OwnedTableCase &c) { return std::string_view(c.table) == "preferencies"; });
    ASSERT_EQ(store(a, preferencies, preferencies.row).sqlstate, "");
    json otherSalt = preferencies.row;
    // A different salt makes the second row differ in content, so the refusal must come from the
    // user already having a row.
    otherSalt["salt"] = "YmJiYmJiYmJiYmJiYmJiYg==";
    // 23505 is PostgreSQL's unique_violation.
    EXPECT_EQ(store(a, preferencies, otherSalt).sqlstate, "23505");
    EXPECT_EQ(store(signedIn(m_b), preferencies, preferencies.row).sqlstate, "") << "B's first row is B's own";
}

TEST_P(HostedKitPolicies, DeletingTheAccountRemovesItsRows)
{
    for (const OwnedTableCase &c : ownedTableCases()) {
        ASSERT_EQ(store(signedIn(m_a), c, c.row).sqlstate, "") << c.table;
        ASSERT_EQ(store(signedIn(m_b), c, c.row).sqlstate, "") << c.table;
    }
    // What the auth service does when the delete-account function removes the user.
    m_db->adminValue("delete from auth.users where id = $1 returning id", {m_a});

    for (const OwnedTableCase &c : ownedTableCases()) {
        SCOPED_TRACE(c.table);
        // Counted as the admin, not through request(), so that the result doesn't depend on what A
        // or B may see.
        const std::string count = std::string("select count(*) from public.\"") + c.table + "\" where uid = $1";
        EXPECT_EQ(m_db->adminValue(count, {m_a}), "0");
        EXPECT_EQ(m_db->adminValue(count, {m_b}), "1") << "another user's rows stay";
    }
}

TEST_P(HostedKitPolicies, LiveRowTablesArePublishedWithTheWholeOldRow)
{
    // Compares the complete list, so an additional published table fails the test as much as a
    // missing one. The "order by" keeps the text stable.
    EXPECT_EQ(m_db->adminValue("select string_agg(tablename, ',' order by tablename) from pg_publication_tables "
                               "where pubname = 'supabase_realtime' and schemaname = 'public'"),
        "passwords,preferencies");
    for (const char *table : {"passwords", "preferencies"}) {
        // "f" stands for replica identity full. With the default, a delete logs just the old row's
        // primary key, leaving no uid to filter on.
        EXPECT_EQ(m_db->adminValue(
                      "select relreplident from pg_class where oid = $1::regclass", {std::string("public.") + table}),
            "f")
            << table << ": a delete reaches a subscription filtered on uid only with the whole old row";
    }
}

// Runs every test above once for each kind. The last argument supplies the suffix, giving names
// such as Projects/HostedKitPolicies.DeletingTheAccountRemovesItsRows/grants_new_tables.
INSTANTIATE_TEST_SUITE_P(Projects, HostedKitPolicies,
    ::testing::Values(ProjectKind {"grants_nothing_by_default", false}, ProjectKind {"grants_new_tables", true}),
    [](const ::testing::TestParamInfo<ProjectKind> &info) { return std::string(info.param.name); });
} // namespace
