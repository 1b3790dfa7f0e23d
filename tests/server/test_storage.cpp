// The storage on each engine (SQLite; PostgreSQL when the run names a cluster), one list
// of cases: migrations, owner scoping of every row statement, uniqueness, cascading
// deletes, one-time codes and the compare-and-set of refresh rotation.
#include "store/postgres/pg_connection.h"
#include "store/postgres/postgres_storage.h"
#include "store/sqlite/sqlite_connection.h"
#include "store/sqlite/sqlite_storage.h"
#include "support/server_process.h"
#include "support/test_database.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {
const TableSchema &table(const char *name)
{
    return *findTable(name);
}

RowValues entryFor(const std::string &uid, const std::string &provider)
{
    const TableSchema &passwords = table("passwords");
    return {{passwords.column("uid"), uid}, {passwords.column("provider"), provider}};
}

UserRecord user(const std::string &id)
{
    UserRecord record;
    record.id = id;
    record.email = id + "@example.org";
    record.passwordHash = "hash";
    return record;
}

class StorageTest : public ::testing::Test
{
protected:
    ~StorageTest() override
    {
        if (cluster)
            dropTestDatabase(*cluster, databaseKey());
    }

    std::unique_ptr<Storage> open()
    {
        if (cluster)
            return std::make_unique<PostgresStorage>(ensureTestDatabase(*cluster, databaseKey()), 2);
        return std::make_unique<SqliteStorage>(file);
    }

    // Statements the storage itself never runs, straight to the engine.
    void executeRaw(const std::string &sql)
    {
        if (cluster)
            PgConnection(ensureTestDatabase(*cluster, databaseKey())).execute(sql);
        else
            SqliteConnection(file).execute(sql);
    }

    std::string databaseKey() const { return std::filesystem::path(dir.path()).filename().string(); }

    TempDir dir;
    std::filesystem::path file = std::filesystem::path(dir.path()) / "test.sqlite3";
    const std::optional<std::string> cluster = testClusterUrl();
};

TEST_F(StorageTest, ReopeningKeepsDataAndANewerSchemaIsRefused)
{
    {
        const auto storage = open();
        ASSERT_TRUE(storage->users.create(user("u1")));
        EXPECT_FALSE(storage->users.create(user("u1"))) << "the address is taken";
    }
    {
        const auto storage = open();
        EXPECT_TRUE(storage->users.byEmail("u1@example.org"));
    }
    executeRaw("INSERT INTO schema_migrations (version, applied_at) VALUES (999, 0)");
    try {
        open();
        FAIL() << "a database from a newer server was opened";
    } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find("newer"), std::string::npos) << e.what();
    }
}

TEST_F(StorageTest, EveryRowStatementIsScopedToItsOwner)
{
    const auto owned = open();
    Storage &storage = *owned;
    storage.users.create(user("a"));
    storage.users.create(user("b"));
    const TableSchema &passwords = table("passwords");
    const auto inserted = storage.rows.insert(passwords, {entryFor("a", "mine"), entryFor("b", "theirs")}, 1);
    ASSERT_EQ(inserted.size(), 2u);
    const CellValue theirId = inserted[1][0].second;

    const ColumnSchema *id = passwords.column("id");
    const ColumnSchema *provider = passwords.column("provider");
    const RowFilter byTheirId {id, FilterOp::Eq, false, {theirId}};
    const auto visible = storage.rows.select({&passwords, {provider}, {}, {}, {}, {}}, "a");
    ASSERT_EQ(visible.size(), 1u);
    EXPECT_EQ(visible[0][0].second, CellValue {std::string("mine")});
    EXPECT_TRUE(storage.rows.select({&passwords, {provider}, {byTheirId}, {}, {}, {}}, "a").empty());
    EXPECT_TRUE(storage.rows.update(passwords, {byTheirId}, "a", {{provider, std::string("stolen")}}).empty());
    EXPECT_TRUE(storage.rows.remove(passwords, {byTheirId}, "a").empty());
    const auto theirs = storage.rows.select({&passwords, {provider}, {}, {}, {}, {}}, "b");
    ASSERT_EQ(theirs.size(), 1u);
    EXPECT_EQ(theirs[0][0].second, CellValue {std::string("theirs")});
}

TEST_F(StorageTest, OnePreferencesRowPerUserAndDeletionCascades)
{
    const auto owned = open();
    Storage &storage = *owned;
    storage.users.create(user("a"));
    const TableSchema &prefs = table("preferencies");
    const RowValues row {{prefs.column("uid"), std::string("a")}, {prefs.column("salt"), std::string("s1")}};
    storage.rows.insert(prefs, {row}, 1);
    try {
        storage.rows.insert(prefs, {row}, 2);
        FAIL() << "a second preferences row was stored";
    } catch (const StorageConstraintError &e) {
        EXPECT_EQ(e.kind(), StorageConstraintError::Kind::Unique);
    }
    storage.rows.insert(table("passwords"), {entryFor("a", "p")}, 1);
    storage.sessions.create({"s", "a", 1, 0, "password"}, 1);
    storage.codes.save({"a", CodePurpose::Recovery, "h", 10, 0, {}, {}});

    EXPECT_TRUE(storage.users.remove("a"));
    EXPECT_FALSE(storage.sessions.find("s"));
    EXPECT_FALSE(storage.codes.takeAttempt("a", CodePurpose::Recovery, 5, 0));
    for (const TableSchema &t : applicationTables()) {
        std::vector<const ColumnSchema *> all;
        for (const ColumnSchema &c : t.columns)
            all.push_back(&c);
        EXPECT_TRUE(storage.rows.select({&t, all, {}, {}, {}, {}}, "a").empty()) << t.name;
    }
}

TEST_F(StorageTest, OnlyOneRotationWinsFromAGivenCounter)
{
    const auto owned = open();
    Storage &storage = *owned;
    storage.users.create(user("a"));
    storage.sessions.create({"s", "a", 1, 0, "password"}, 100);
    EXPECT_TRUE(storage.sessions.advanceRefreshCounter("s", 0, 200));
    EXPECT_FALSE(storage.sessions.advanceRefreshCounter("s", 0, 300));
    EXPECT_EQ(storage.sessions.find("s")->refreshCounter, 1);
    EXPECT_EQ(storage.sessions.refreshIssuedAt("s", 1), 200);
    EXPECT_EQ(storage.sessions.refreshIssuedAt("s", 0), 100);
}
// A resend (a code with no password and data of its own) keeps those of the sign-up that
// asked first; a new sign-up's code replaces them. Every guess counts, in one step.
TEST_F(StorageTest, ACodeCountsItsGuessesAndAResendKeepsItsSignup)
{
    const auto owned = open();
    Storage &storage = *owned;
    storage.users.create(user("a"));
    storage.codes.save({"a", CodePurpose::Signup, "h1", 100, 0, "first password", R"({"n":1})"});
    storage.codes.save({"a", CodePurpose::Signup, "h2", 200, 0, {}, {}});
    const auto code = storage.codes.takeAttempt("a", CodePurpose::Signup, 2, 150);
    ASSERT_TRUE(code);
    EXPECT_EQ(code->codeHash, "h2");
    EXPECT_EQ(code->passwordHash, "first password");
    EXPECT_EQ(code->userMetadata, R"({"n":1})");
    EXPECT_EQ(code->failedAttempts, 1);
    EXPECT_TRUE(storage.codes.takeAttempt("a", CodePurpose::Signup, 2, 150));
    EXPECT_FALSE(storage.codes.takeAttempt("a", CodePurpose::Signup, 2, 150)) << "out of guesses";

    storage.codes.save({"a", CodePurpose::Signup, "h3", 300, 0, "second password", {}});
    EXPECT_FALSE(storage.codes.takeAttempt("a", CodePurpose::Signup, 5, 300)) << "expired";
    const auto replaced = storage.codes.takeAttempt("a", CodePurpose::Signup, 5, 250);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->passwordHash, "second password");
    EXPECT_EQ(replaced->userMetadata, R"({"n":1})");
    EXPECT_FALSE(storage.codes.takeAttempt("a", CodePurpose::Recovery, 5, 0)) << "another purpose";
    storage.codes.removeAll("a");
    EXPECT_FALSE(storage.codes.takeAttempt("a", CodePurpose::Signup, 5, 250));
}
} // namespace
