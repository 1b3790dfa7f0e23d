// The storage on each engine (SQLite; PostgreSQL when the run names a cluster), one list
// of cases: migrations, owner scoping of every row statement, uniqueness, cascading
// deletes, one-time codes, the compare-and-set of refresh rotation, and committed changes
// reaching the realtime hub.
#include "common/clock.h"
#include "realtime/change_hub.h"
#include "store/postgres/pg_connection.h"
#include "store/postgres/postgres_storage.h"
#include "store/sqlite/sqlite_connection.h"
#include "store/sqlite/sqlite_storage.h"
#include "support/server_process.h"
#include "support/test_database.h"

#include <condition_variable>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <set>

namespace {
// The pointer is dereferenced unchecked, so the name has to be that of a table in the schema.
const TableSchema &table(const char *name)
{
    return *findTable(name);
}

// Sets the owner and the provider and leaves out all other columns, so the tests that insert it
// also depend on those having defaults.
RowValues entryFor(const std::string &uid, const std::string &provider)
{
    const TableSchema &passwords = table("passwords");
    return {{passwords.column("uid"), uid}, {passwords.column("provider"), provider}};
}

// The address is derived from the id, so creating the same id twice also asks for the same address
// twice, as the first test does.
UserRecord user(const std::string &id)
{
    UserRecord record;
    record.id = id;
    record.email = id + "@example.org";
    record.passwordHash = "hash";
    return record;
}

// Runs each case on whichever engine this run has. With a cluster the storage lives in a database
// of its own, otherwise in a SQLite file inside the temporary directory. In both cases opening
// again within a test finds the same data, which the migration tests need.
class StorageTest : public ::testing::Test
{
protected:
    // The body runs before the members are destroyed, so the directory whose name is the database
    // key still exists. Storages are local to the test bodies and are gone by then, leaving no
    // connection of theirs on the database to be dropped.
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
        // The connection is a temporary and closes when the statement is done, so it does not
        // linger beside a storage opened afterwards.
        if (cluster)
            PgConnection(ensureTestDatabase(*cluster, databaseKey())).execute(sql);
        else
            SqliteConnection(file).execute(sql);
    }

    // The temporary directory's name doubles as the database's key: it stays the same for one
    // test, so reopening works, and differs between tests.
    std::string databaseKey() const { return std::filesystem::path(dir.path()).filename().string(); }

    // Declared before the file path, whose initialiser reads it; members are initialised in this
    // order.
    TempDir dir;
    std::filesystem::path file = std::filesystem::path(dir.path()) / "test.sqlite3";
    const std::optional<std::string> cluster = testClusterUrl();
};

TEST_F(StorageTest, ReopeningKeepsDataAndANewerSchemaIsRefused)
{
    {
        // The inner block destroys the storage, so the next one has to read what was really stored
        // and not what the first still held.
        const auto storage = open();
        ASSERT_TRUE(storage->users.create(user("u1")));
        EXPECT_FALSE(storage->users.create(user("u1"))) << "the address is taken";
    }
    {
        const auto storage = open();
        EXPECT_TRUE(storage->users.byEmail("u1@example.org"));
    }
    // Version 999 stands for a migration this build does not know, as a later server would have
    // left behind.
    executeRaw("INSERT INTO schema_migrations (version, applied_at) VALUES (999, 0)");
    try {
        // Opening has to throw. If it returns, FAIL ends the test, and the message is checked so
        // that an unrelated error does not pass for the refusal.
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
    // Rows come back in the order they were given, so index 1 is b's. Its first column is the id.
    const CellValue theirId = inserted[1][0].second;

    const ColumnSchema *id = passwords.column("id");
    const ColumnSchema *provider = passwords.column("provider");
    // Names b's row exactly. Used as owner a, it must match nothing in each of the three
    // statements below, so an empty result can only come from the owner condition being added to
    // the filter.
    const RowFilter byTheirId {id, FilterOp::Eq, false, {theirId}};
    const auto visible = storage.rows.select({&passwords, {provider}, {}, {}, {}, {}}, "a");
    ASSERT_EQ(visible.size(), 1u);
    EXPECT_EQ(visible[0][0].second, CellValue {std::string("mine")});
    EXPECT_TRUE(storage.rows.select({&passwords, {provider}, {byTheirId}, {}, {}, {}}, "a").empty());
    EXPECT_TRUE(storage.rows.update(passwords, {byTheirId}, "a", {{provider, std::string("stolen")}}, 2).empty());
    EXPECT_TRUE(storage.rows.remove(passwords, {byTheirId}, "a").empty());
    // Empty results alone would not prove that nothing was changed, so b's row is read back and
    // must still have its first provider.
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
        // The kind is checked as well, since a constraint error of another sort would not show
        // that the second row was refused as a duplicate.
        EXPECT_EQ(e.kind(), StorageConstraintError::Kind::Unique);
    }
    storage.rows.insert(table("passwords"), {entryFor("a", "p")}, 1);
    storage.sessions.create({"s", "a", 1, 0, "password"}, 1);
    storage.codes.save({"a", CodePurpose::Recovery, "h", 10, 0, {}, {}});

    EXPECT_TRUE(storage.users.remove("a"));
    EXPECT_FALSE(storage.sessions.find("s"));
    // The time 0 is before the expiry of 10 and no guess has been used, so the code being gone is
    // the only reason left for getting none.
    EXPECT_FALSE(storage.codes.takeAttempt("a", CodePurpose::Recovery, 5, 0));
    // Goes through the schema's own list and not through fixed names, so a table added later is
    // covered here without a change to the test.
    for (const TableSchema &t : applicationTables()) {
        std::vector<const ColumnSchema *> all;
        for (const ColumnSchema &c : t.columns)
            all.push_back(&c);
        EXPECT_TRUE(storage.rows.select({&t, all, {}, {}, {}, {}}, "a").empty()) << t.name;
    }
}

// An entry's extra document, last change and trash time arrived with this migration.
constexpr int kEntryExtraMigration = 6;

// A row from before the migration reads with none of the new data and was last changed
// when made; a client that writes only the five fields (insert, update, delete) never
// touches the new columns of a row, and every write stamps the change time.
TEST_F(StorageTest, RowsFromBeforeTheEntryDataAndFiveFieldWritersKeepIt)
{
    const TableSchema &passwords = table("passwords");
    // The cell is dereferenced unchecked, so the row must contain the column; the selects below
    // ask for all of them for that reason.
    const auto cell = [&](const RowValues &row, const char *name) { return *cellOf(row, name); };
    const auto all = [&] {
        std::vector<const ColumnSchema *> columns;
        for (const ColumnSchema &c : passwords.columns)
            columns.push_back(&c);
        return columns;
    }();
    {
        // The storage has to be closed before the schema is taken apart underneath it, hence the
        // block.
        const auto storage = open();
        storage->users.create(user("a"));
        storage->rows.insert(passwords, {entryFor("a", "old")}, 1000000);
    }
    // Back to the schema before it: the later migrations are undone too, so that all of
    // them apply again in order.
    executeRaw(cluster ? "DROP TABLE account_rows; DROP FUNCTION velandra_count_held() CASCADE;"
                       : "DROP TRIGGER passwords_held_insert; DROP TRIGGER passwords_held_delete; "
                         "DROP TRIGGER rekey_rows_held_insert; DROP TRIGGER rekey_rows_held_delete; "
                         "DROP TRIGGER log_held_insert; DROP TRIGGER log_held_delete; DROP TABLE account_rows;");
    // Undoing the columns and tables is not enough: the records of migrations 6 and above are
    // deleted too, because opening would otherwise take them as already applied and leave the
    // columns missing.
    executeRaw(
        "ALTER TABLE preferencies DROP COLUMN nome; DROP TABLE invitations; ALTER TABLE users DROP COLUMN disabled_at; "
        "ALTER TABLE preferencies DROP COLUMN rekey; ALTER TABLE preferencies DROP COLUMN previous; "
        "DROP TABLE rekey_rows; "
        "ALTER TABLE passwords DROP COLUMN extra; ALTER TABLE passwords DROP COLUMN modificato; "
        "ALTER TABLE passwords DROP COLUMN eliminato; DELETE FROM schema_migrations WHERE version >= "
        + std::to_string(kEntryExtraMigration));

    // Opening applies the undone migrations again, this time over a table that already holds a
    // row.
    const auto owned = open();
    Storage &storage = *owned;
    auto rows = storage.rows.select({&passwords, all, {}, {}, {}, {}}, "a");
    ASSERT_EQ(rows.size(), 1u);
    // The limit is one row for account a, which has its old one already. Being refused shows that
    // the migration counted the existing rows and did not start from zero.
    EXPECT_FALSE(storage.rows.insertWithin(passwords, {entryFor("a", "more")}, 2000000, {"a", 1}))
        << "a row from before the per-account count is counted";
    const CellValue oldId = cell(rows[0], "id");
    EXPECT_EQ(cell(rows[0], "extra"), CellValue {});
    EXPECT_EQ(cell(rows[0], "eliminato"), CellValue {});
    // The old row has no recorded change, so the migration has to fill the time in from its
    // creation.
    EXPECT_EQ(cell(rows[0], "modificato"), cell(rows[0], "creato"));

    const RowFilter byOldId {passwords.column("id"), FilterOp::Eq, false, {oldId}};
    const RowValues extraData {{passwords.column("extra"), std::string("v3:600000:document")},
        {passwords.column("eliminato"), std::string("2027-01-04T09:46:10.123Z")}};
    rows = storage.rows.update(passwords, {byOldId}, "a", extraData, 5000000);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(cell(rows[0], "modificato"), CellValue {isoTimestamp(5000000)});

    // The five-field client: a new row, an edit of the row with extra data, a deletion.
    const auto added = storage.rows.insert(passwords, {entryFor("a", "new")}, 7000000);
    EXPECT_EQ(cell(added[0], "extra"), CellValue {});
    EXPECT_EQ(cell(added[0], "modificato"), CellValue {isoTimestamp(7000000)});
    // Names only provider and password, as such a client would. The checks at the end show that
    // columns left out of an update keep their values and are not reset to null.
    rows = storage.rows.update(passwords, {byOldId}, "a",
        {{passwords.column("provider"), std::string("renamed")}, {passwords.column("password"), std::string("p")}},
        9000000);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(cell(rows[0], "modificato"), CellValue {isoTimestamp(9000000)});
    const RowFilter byNewId {passwords.column("id"), FilterOp::Eq, false, {cell(added[0], "id")}};
    EXPECT_EQ(storage.rows.remove(passwords, {byNewId}, "a").size(), 1u);

    rows = storage.rows.select({&passwords, all, {}, {}, {}, {}}, "a");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(cell(rows[0], "provider"), CellValue {std::string("renamed")});
    EXPECT_EQ(cell(rows[0], "extra"), CellValue {std::string("v3:600000:document")});
    EXPECT_EQ(cell(rows[0], "eliminato"), CellValue {std::string("2027-01-04T09:46:10.123Z")});
    // After two updates the creation time is still that of the first insert, and only the change
    // time has moved.
    EXPECT_EQ(cell(rows[0], "creato"), CellValue {isoTimestamp(1000000)});
}

// The counter moves only if it still has the value the caller names. The first call takes it from
// 0 to 1, so the second, also naming 0, finds 1 and loses. Of two clients using the same refresh
// token, just one can win.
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
    // The issue time of the earlier counter is kept, here the time the session was created, and
    // the failed attempt at 300 has left no trace in either.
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
    // A resend: the hash and the expiry are replaced, while the empty password and data leave the
    // stored ones alone.
    storage.codes.save({"a", CodePurpose::Signup, "h2", 200, 0, {}, {}});
    // Time 150 is past the first code's expiry of 100 but before the second's 200, so getting a
    // code at all shows that the new expiry is in force. The limit is two guesses.
    const auto code = storage.codes.takeAttempt("a", CodePurpose::Signup, 2, 150);
    ASSERT_TRUE(code);
    EXPECT_EQ(code->codeHash, "h2");
    EXPECT_EQ(code->passwordHash, "first password");
    EXPECT_EQ(code->userMetadata, R"({"n":1})");
    // The count returned already includes this guess, so the second call reaches the limit of 2
    // and the third gets nothing.
    EXPECT_EQ(code->failedAttempts, 1);
    EXPECT_TRUE(storage.codes.takeAttempt("a", CodePurpose::Signup, 2, 150));
    EXPECT_FALSE(storage.codes.takeAttempt("a", CodePurpose::Signup, 2, 150)) << "out of guesses";

    storage.codes.save({"a", CodePurpose::Signup, "h3", 300, 0, "second password", {}});
    // The time equals the expiry of 300, and that already counts as expired. At 250 the same code
    // is still good.
    EXPECT_FALSE(storage.codes.takeAttempt("a", CodePurpose::Signup, 5, 300)) << "expired";
    const auto replaced = storage.codes.takeAttempt("a", CodePurpose::Signup, 5, 250);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->passwordHash, "second password");
    // The new sign-up brought a password but no data, so only the password was replaced; each of
    // the two is kept or replaced on its own.
    EXPECT_EQ(replaced->userMetadata, R"({"n":1})");
    EXPECT_FALSE(storage.codes.takeAttempt("a", CodePurpose::Recovery, 5, 0)) << "another purpose";
    storage.codes.removeAll("a");
    EXPECT_FALSE(storage.codes.takeAttempt("a", CodePurpose::Signup, 5, 250));
}

TEST_F(StorageTest, WhichSessionsAreStillOpenAmongMoreThanOneStatementHolds)
{
    const auto owned = open();
    Storage &storage = *owned;
    storage.users.create(user("a"));
    std::vector<std::string> asked;
    for (int i = 0; i < 1200; ++i)
        asked.push_back("s" + std::to_string(i));
    const std::set<std::string> created {"s0", "s499", "s500", "s1199"}; // each end of each statement
    for (const std::string &id : created)
        storage.sessions.create({id, "a", 1, 0, "password"}, 1);
    // Open but not in the list, so it must be missing from the result: the answer is limited to
    // the ids asked about.
    storage.sessions.create({"unasked", "a", 1, 0, "password"}, 1);
    EXPECT_EQ(storage.sessions.stillOpen(asked), created);
    // An empty list must give an empty result, not an error and not every open session.
    EXPECT_TRUE(storage.sessions.stillOpen({}).empty());
}

// Keeps what the hub delivered. It reads the storage on each delivery, as a realtime socket
// checking a token does: delivering with the storage held would deadlock it.
class RecordingSubscriber final : public ChangeSubscriber
{
public:
    explicit RecordingSubscriber(Storage &storage)
        : m_storage(storage)
    { }

    struct Delivery
    {
        std::string owner;
        std::shared_ptr<const std::string> frame;
    };

    void deliver(const RowChange &, const std::string &owner, ChangeFrames &frames) override
    {
        // The result does not matter, only that the read can finish. It is done before the mutex
        // is taken, so a slow read does not hold up a test waiting in deliveries.
        m_storage.sessions.find("any");
        // All subscribers ask with the same version, topic and ids, which is what lets the test
        // expect one shared frame.
        const auto frame = frames.frame(PhoenixVersion::V2, "realtime:vault", {7});
        std::lock_guard lock(m_mutex);
        m_deliveries.push_back({owner, frame});
        m_changed.notify_all();
    }

    // What came, once at least `count` deliveries have (or after a generous wait).
    std::vector<Delivery> deliveries(std::size_t count = 0)
    {
        std::unique_lock lock(m_mutex);
        // With the default count of 0 the condition holds at once and the call just takes a
        // snapshot. After a timeout it returns whatever has come, so callers check the size.
        m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_deliveries.size() >= count; });
        return m_deliveries;
    }

private:
    Storage &m_storage;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Delivery> m_deliveries;
};

TEST_F(StorageTest, ACommittedChangeReachesOnlyItsOwnersFollowersBuiltOnce)
{
    ChangeHub hub; // outlives the storage's change stream, as in the server
    const auto owned = open();
    Storage &storage = *owned;
    storage.setChangeListener([&hub](const RowChange &change) { hub.publish(change); });
    for (const char *id : {"a", "b"})
        storage.users.create(user(id));
    const auto deviceA1 = std::make_shared<RecordingSubscriber>(storage);
    const auto deviceA2 = std::make_shared<RecordingSubscriber>(storage);
    const auto deviceB = std::make_shared<RecordingSubscriber>(storage);
    hub.follow("a", deviceA1);
    hub.follow("a", deviceA1); // following twice is following once
    hub.follow("a", deviceA2);
    hub.follow("b", deviceB);

    // Changes come in order: once B has its row, A's earlier one has gone wherever it went.
    storage.rows.insert(table("passwords"), {entryFor("a", "p")}, 1);
    storage.rows.insert(table("passwords"), {entryFor("b", "p")}, 2);
    ASSERT_EQ(deviceB->deliveries(1).size(), 1u);
    EXPECT_EQ(deviceB->deliveries()[0].owner, "b");
    // No wait is needed here: B's later row has arrived, so A's earlier one has already been
    // delivered, and a missing or doubled delivery would show in the sizes.
    const auto toA1 = deviceA1->deliveries();
    const auto toA2 = deviceA2->deliveries();
    ASSERT_EQ(toA1.size(), 1u);
    ASSERT_EQ(toA2.size(), 1u);
    EXPECT_EQ(toA1[0].owner, "a");
    // Compares the pointers and not the text, so two equal frames built separately would fail.
    EXPECT_EQ(toA1[0].frame, toA2[0].frame) << "one frame, built once, for both devices";
    EXPECT_NE(toA1[0].frame, deviceB->deliveries()[0].frame);

    hub.unfollow("a", deviceA2.get());
    storage.rows.insert(table("passwords"), {entryFor("a", "q")}, 3);
    storage.rows.insert(table("passwords"), {entryFor("b", "q")}, 4);
    // B's second row again marks the point up to which everything has been delivered, which makes
    // the absence of a second delivery to the unfollowed device meaningful.
    ASSERT_EQ(deviceB->deliveries(2).size(), 2u);
    EXPECT_EQ(deviceA1->deliveries().size(), 2u);
    EXPECT_EQ(deviceA2->deliveries().size(), 1u) << "nothing after unfollowing";
    hub.stop(); // before the storage goes: a delivery reads it
}
} // namespace
