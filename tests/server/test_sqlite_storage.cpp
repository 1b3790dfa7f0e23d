// The SQLite engine: migrations, owner scoping of every row statement, uniqueness,
// cascading deletes and the compare-and-set of refresh rotation.
#include "store/sqlite/sqlite_connection.h"
#include "store/sqlite/sqlite_storage.h"
#include "support/server_process.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {
// The name must be one findTable knows, as its result is dereferenced at once.
const TableSchema &table(const char *name)
{
    return *findTable(name);
}

// Sets only the owner and the provider; the insert has to cope with the other columns being
// absent.
RowValues entryFor(const std::string &uid, const std::string &provider)
{
    const TableSchema &passwords = table("passwords");
    return {{passwords.column("uid"), uid}, {passwords.column("provider"), provider}};
}

// The address is derived from the id, so creating the same id twice also repeats the address.
UserRecord user(const std::string &id)
{
    UserRecord record;
    record.id = id;
    record.email = id + "@example.org";
    record.passwordHash = "hash";
    return record;
}

// Each test gets its own directory and so its own database. dir must stay declared before file,
// which is built from its path.
class SqliteStorageTest : public ::testing::Test
{
protected:
    TempDir dir;
    std::filesystem::path file = std::filesystem::path(dir.path()) / "test.sqlite3";
};

TEST_F(SqliteStorageTest, ReopeningKeepsDataAndANewerSchemaIsRefused)
{
    {
        // The block ends the first storage, so the next one has to read the user back from the
        // file.
        SqliteStorage storage(file);
        ASSERT_TRUE(storage.createUser(user("u1")));
        EXPECT_FALSE(storage.createUser(user("u1"))) << "the address is taken";
    }
    {
        SqliteStorage storage(file);
        EXPECT_TRUE(storage.userByEmail("u1@example.org"));
    }
    SqliteConnection raw(file);
    // Written past the storage, as it would never record a version it does not know. The number
    // only has to exceed every real migration.
    raw.execute("INSERT INTO schema_migrations (version, applied_at) VALUES (999, 0)");
    try {
        SqliteStorage storage(file);
        FAIL() << "a database from a newer server was opened";
    } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find("newer"), std::string::npos) << e.what();
    }
}

// User a tries to read, change and delete a row of user b by its exact id; the owner passed to
// each call must win over the filter.
TEST_F(SqliteStorageTest, EveryRowStatementIsScopedToItsOwner)
{
    SqliteStorage storage(file);
    storage.createUser(user("a"));
    storage.createUser(user("b"));
    const TableSchema &passwords = table("passwords");
    const auto inserted = storage.insertRows(passwords, {entryFor("a", "mine"), entryFor("b", "theirs")}, 1);
    ASSERT_EQ(inserted.size(), 2u);
    // Rows come back in the order they were given, and the first cell of each is the id.
    const CellValue theirId = inserted[1][0].second;

    const ColumnSchema *id = passwords.column("id");
    const ColumnSchema *provider = passwords.column("provider");
    const RowFilter byTheirId {id, FilterOp::Eq, false, {theirId}};
    const auto visible = storage.selectRows({&passwords, {provider}, {}, {}, {}, {}}, "a");
    ASSERT_EQ(visible.size(), 1u);
    EXPECT_EQ(visible[0][0].second, CellValue {std::string("mine")});
    EXPECT_TRUE(storage.selectRows({&passwords, {provider}, {byTheirId}, {}, {}, {}}, "a").empty());
    EXPECT_TRUE(storage.updateRows(passwords, {byTheirId}, "a", {{provider, std::string("stolen")}}).empty());
    EXPECT_TRUE(storage.deleteRows(passwords, {byTheirId}, "a").empty());
    // Read again as b: the empty results above could also come from a statement that changed the
    // row and merely did not report it.
    const auto theirs = storage.selectRows({&passwords, {provider}, {}, {}, {}, {}}, "b");
    ASSERT_EQ(theirs.size(), 1u);
    EXPECT_EQ(theirs[0][0].second, CellValue {std::string("theirs")});
}

TEST_F(SqliteStorageTest, OnePreferencesRowPerUserAndDeletionCascades)
{
    SqliteStorage storage(file);
    storage.createUser(user("a"));
    const TableSchema &prefs = table("preferencies");
    const RowValues row {{prefs.column("uid"), std::string("a")}, {prefs.column("salt"), std::string("s1")}};
    storage.insertRows(prefs, {row}, 1);
    // The same owner a second time has to surface as a unique violation, not as just any storage
    // error.
    try {
        storage.insertRows(prefs, {row}, 2);
        FAIL() << "a second preferences row was stored";
    } catch (const StorageConstraintError &e) {
        EXPECT_EQ(e.kind(), StorageConstraintError::Kind::Unique);
    }
    storage.insertRows(table("passwords"), {entryFor("a", "p")}, 1);
    // A password row, a session and a code are stored first, so that the deletion has something to
    // cascade to.
    storage.createSession({"s", "a", 1, 0, "password"}, 1);
    storage.saveCode({"a", CodePurpose::Recovery, "h", 10, 0, {}, {}});

    EXPECT_TRUE(storage.deleteUser("a"));
    EXPECT_FALSE(storage.findSession("s"));
    // The code would be valid until 10 and five guesses are allowed, so at time 0 only its absence
    // can refuse the attempt.
    EXPECT_FALSE(storage.takeCodeAttempt("a", CodePurpose::Recovery, 5, 0));
    // Goes through the schema itself, so a table added to it later is checked without touching
    // this test.
    for (const TableSchema &t : applicationTables()) {
        std::vector<const ColumnSchema *> all;
        for (const ColumnSchema &c : t.columns)
            all.push_back(&c);
        EXPECT_TRUE(storage.selectRows({&t, all, {}, {}, {}, {}}, "a").empty()) << t.name;
    }
}

TEST_F(SqliteStorageTest, OnlyOneRotationWinsFromAGivenCounter)
{
    SqliteStorage storage(file);
    storage.createUser(user("a"));
    storage.createSession({"s", "a", 1, 0, "password"}, 100);
    EXPECT_TRUE(storage.advanceRefreshCounter("s", 0, 200));
    // The counter already stands at 1, so a second rotation that still starts from 0 loses.
    EXPECT_FALSE(storage.advanceRefreshCounter("s", 0, 300));
    EXPECT_EQ(storage.findSession("s")->refreshCounter, 1);
    // Each counter keeps its own time: 0 that of the session's creation, 1 that of the winner, not
    // the loser's 300.
    EXPECT_EQ(storage.refreshIssuedAt("s", 1), 200);
    EXPECT_EQ(storage.refreshIssuedAt("s", 0), 100);
}
} // namespace
