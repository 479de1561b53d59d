// The access layer on real database files in a temporary drive root.
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/Text.h"
#include "support/DriveRoot.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <thread>

using namespace tpv;
using db::DbError;
using db::LockType;
using db::Value;
using test::DriveRoot;

namespace {

// The provider prefix of every connection string; the tests append a drive path.
const std::string kJet = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=";

// Runs f and returns the number of the DbError it throws, or 0 if nothing is thrown. Any other
// exception propagates.
long errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const DbError& e) {
        return e.number();
    }
    return 0;
}

// Each test gets an empty system file holding table t, whose name column is declared at 10
// characters.
class SqliteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file must exist before the open, because opening never creates one.
        drives.database(test::kSystemDb);
        cn.open(kJet + test::kSystemDb);
        cn.execute("CREATE TABLE t (id INT, name VARCHAR(10))");
    }
    DriveRoot drives;
    db::Connection cn;
};

} // namespace

TEST(SqliteOpen, FailsAsCannotOpenAndNeverCreatesTheFile)
{
    DriveRoot drives;
    // A text file and an empty file, both under database names.
    drives.file("C:\\quorvane\\tpv\\notes.MDB", "this is a text file, not a database, and a long one at that");
    drives.file("C:\\quorvane\\tpv\\empty.MDB", "");
    struct Case {
        const char* connection;
        long number;
    } cases[] = {
        { "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\quorvane\\tpv\\missing.MDB", db::err::CannotOpen },
        { "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\quorvane\\tpv\\notes.MDB", db::err::CannotOpen },
        { "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=quorvane.MDB", db::err::CannotOpen },
        { "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=", db::err::CannotOpen },
        { "Provider=Nobody.Knows;Data Source=C:\\x.MDB", db::err::ProviderNotFound },
    };
    // A fresh connection per case, which must stay closed after the failed open.
    for (const auto& c : cases) {
        db::Connection cn;
        EXPECT_EQ(errorOf([&] { cn.open(c.connection); }), c.number) << c.connection;
        EXPECT_FALSE(cn.isOpen());
    }
    // The failed open of a missing file left no file behind.
    EXPECT_FALSE(std::filesystem::exists(drives.path("C:\\quorvane\\tpv\\missing.MDB")));
}

TEST(SqliteOpen, OneFileWhateverTheSpellingAndTheBlankAfterDataSource)
{
    DriveRoot drives;
    drives.database(
        "C:\\quorvane\\tpv\\QRVNSYS.MDB", { "CREATE TABLE con (ConTipo VARCHAR(1))", "INSERT INTO con VALUES ('8')" });
    // Three spellings of one path: a blank after "=", different letter case, and forward slashes
    // with blanks around "=".
    for (const char* source : { "Data Source= C:\\quorvane\\tpv\\QRVNSYS.MDB",
             "Data Source=c:\\QUORVANE\\Tpv\\QRVNSYS.mdb", "data source = C:/quorvane/tpv/qrvnsys.MDB" }) {
        db::Connection cn;
        cn.open(std::string("Provider=Microsoft.Jet.OLEDB.4.0;") + source);
        db::Recordset rs;
        rs.open("SELECT * FROM con", cn);
        ASSERT_FALSE(rs.eof()) << source;
        // Field names are looked up without regard to case.
        EXPECT_EQ(rs.field("contipo").toText(), "8") << source;
    }
    // Exactly one entry in the folder: no spelling made a second file.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(drives.path("C:\\quorvane\\tpv")))
        ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(SqliteTest, ErrorNumbersOfFailedStatements)
{
    // A yes/no column and a one-character text column, for the size checks on flags.
    cn.execute("CREATE TABLE flags (f BIT, c TEXT(1))");
    struct Case {
        const char* statement;
        long number;
    } cases[] = {
        { "SELECT * FROM ghost", db::err::NoSuchTable },
        { "SELECT ghost FROM t", db::err::NoSuchColumn },
        { "SELECT * FROM t WHERE ghost = 1", db::err::NoSuchColumn },
        { "CREATE TABLE t (x INT)", db::err::TableExists },
        { "INSERT INTO t (id, name) VALUES (1, 'eleven char')", db::err::ValueTooLong },
        { "INSERT INTO flags (c) VALUES ('ab')", db::err::ValueTooLong },
        { "SELEC oops", db::err::StatementFailed },
    };
    // Every statement goes through execute; those starting with SELECT also go through
    // Recordset::open, which must report the same number.
    for (const auto& c : cases) {
        EXPECT_EQ(errorOf([&] { cn.execute(c.statement); }), c.number) << c.statement;
        db::Recordset rs;
        if (std::string(c.statement).rfind("SELECT", 0) == 0) {
            EXPECT_EQ(errorOf([&] { rs.open(c.statement, cn); }), c.number) << c.statement;
        }
    }
    // None of the refused inserts left a row.
    EXPECT_TRUE(drives.rows(test::kSystemDb, "SELECT * FROM t").empty());
}

TEST_F(SqliteTest, JetStatementsAsWritten)
{
    cn.execute("INSERT INTO t (id, name) VALUES (1, 'a')");
    cn.execute("INSERT INTO t (id, name) VALUES (2, 'b')");
    // DELETE with a star between DELETE and FROM is accepted.
    cn.execute("DELETE * FROM t WHERE id = 1");
    EXPECT_EQ(drives.rows(test::kSystemDb, "SELECT id FROM t"), (std::vector<std::vector<std::string>> { { "2" } }));

    // A yes/no column added to a table with rows starts false, and a
    // declared size added later is enforced as well.
    cn.execute("ALTER TABLE t ADD COLUMN flag BIT");
    cn.execute("ALTER TABLE t ADD COLUMN lang TEXT(1)");
    EXPECT_EQ(drives.rows(test::kSystemDb, "SELECT flag FROM t"), (std::vector<std::vector<std::string>> { { "0" } }));
    // 'es' is two characters against a declared size of 1.
    EXPECT_EQ(errorOf([&] { cn.execute("UPDATE t SET lang = 'es'"); }), db::err::ValueTooLong);
    // -1 is the stored form of true, as the reads below show.
    cn.execute("UPDATE t SET flag = -1, lang = '0'");
    db::Recordset rs;
    rs.open("SELECT * FROM t", cn);
    // The kind comes from the declared BIT type, and the field name may be given in any case.
    EXPECT_EQ(rs.field("FLAG").kind(), Value::Kind::YesNo);
    EXPECT_TRUE(rs.field("Flag").toBool());
    EXPECT_EQ(rs.field("flag").toInt(), -1);
}

TEST_F(SqliteTest, RecordsetAddsAndChangesRows)
{
    db::Recordset rs;
    // Optimistic locking makes the recordset updatable; without it, addNew is refused (see
    // RecordsetRulesOfUse).
    rs.open("SELECT * FROM t", cn, LockType::Optimistic);
    EXPECT_TRUE(rs.eof());
    for (const char* name : { "first", "second" }) {
        rs.addNew();
        rs.setField("ID", Value::integer(7)); // two rows share a code
        rs.setField("name", Value::text(name));
        rs.update();
        // After update, the added row is the current one.
        EXPECT_EQ(rs.field("name").toText(), name);
    }
    rs.close();

    // Changing the second row of code 7 leaves the first alone.
    rs.open("SELECT * FROM t WHERE id = 7", cn, LockType::Optimistic);
    // Moves to the second of the two id-7 rows. The update must reach that row alone, although id
    // cannot tell the two apart.
    rs.moveNext();
    rs.setField("name", Value::text("changed"));
    rs.update();
    rs.close();
    // Rowid order is insertion order, so "changed" must be in the second row.
    EXPECT_EQ(drives.rows(test::kSystemDb, "SELECT id, name FROM t ORDER BY rowid"),
        (std::vector<std::vector<std::string>> { { "7", "first" }, { "7", "changed" } }));

    // A value too long is refused and ghost is stored.
    rs.open("SELECT * FROM t", cn, LockType::Optimistic);
    rs.addNew();
    rs.setField("name", Value::text("much too long"));
    EXPECT_EQ(errorOf([&] { rs.update(); }), db::err::ValueTooLong);
    rs.close();
    // Still two rows: the refused add stored nothing.
    EXPECT_EQ(drives.rows(test::kSystemDb, "SELECT count(*) FROM t")[0][0], "2");
}

TEST_F(SqliteTest, AChangeableRecordsetSortsAsAReadOnlyOne)
{
    cn.execute("INSERT INTO t (id, name) VALUES (1, 'b')");
    cn.execute("INSERT INTO t (id, name) VALUES (2, 'a')");
    // ORDER BY 1 is the first column of the list, whatever the recordset keeps beside it.
    db::Recordset rs;
    // ORDER BY 1 sorts by name, so the first row is 'a', which belongs to id 2.
    rs.open("SELECT name, id FROM t ORDER BY 1", cn, LockType::Optimistic);
    EXPECT_EQ(rs.field("name").toText(), "a");
    rs.setField("name", Value::text("c"));
    rs.update();
    rs.close();
    // The change landed on id 2 and left id 1 alone.
    EXPECT_EQ(drives.rows(test::kSystemDb, "SELECT id, name FROM t ORDER BY id"),
        (std::vector<std::vector<std::string>> { { "1", "b" }, { "2", "c" } }));
}

TEST_F(SqliteTest, DeclaredSizesHoldWhateverTheColumnsAreCalled)
{
    // The column names contain a comma, a parenthesis, a quote, a reserved word, a non-ASCII
    // letter, a dollar sign, a form feed before "(1)", and a doubled quote. Column e has a default
    // that contains a comma. Every declared size must still be found.
    cn.execute("CREATE TABLE odd (\"a,b\" TEXT(1), [c(] TEXT(1), [d\"]TEXT(1), [check] TEXT(1), Año TEXT(1), "
               "w$x TEXT\f(1), \"q\"\"r\"TEXT(1), e TEXT(3) DEFAULT 'x,y')");
    for (const char* column : { "\"a,b\"", "[c(]", "[d\"]", "[check]", "Año", "w$x", "\"q\"\"r\"" }) {
        EXPECT_EQ(errorOf([&] { cn.execute(std::string("INSERT INTO odd (") + column + ") VALUES ('xx')"); }),
            db::err::ValueTooLong)
            << column;
    }
    // One character fits. Column e takes its three-character default 'x,y' whole, without being
    // split at the comma.
    cn.execute("INSERT INTO odd ([check]) VALUES ('x')");
    EXPECT_EQ(drives.rows(test::kSystemDb, "SELECT \"check\", e FROM odd"),
        (std::vector<std::vector<std::string>> { { "x", "x,y" } }));
}

TEST_F(SqliteTest, ARowAddedIsCurrentUntilTheCursorMovesAndIsNotKept)
{
    cn.execute("INSERT INTO t (id, name) VALUES (1, 'one')");
    db::Recordset rs;
    rs.open("SELECT * FROM t", cn, LockType::Optimistic);
    rs.addNew();
    rs.setField("id", Value::integer(2));
    rs.update();
    // The row just added is the current one, and can be changed again.
    EXPECT_FALSE(rs.eof());
    EXPECT_EQ(rs.field("id").toInt(), 2);
    rs.setField("name", Value::text("two"));
    rs.update();
    EXPECT_EQ(rs.field("name").toText(), "two");
    // Moving on leaves it: the recordset holds the rows it read.
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    rs.moveFirst();
    // moveFirst returns to the one row read at open.
    EXPECT_EQ(rs.field("id").toInt(), 1);
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    rs.close();
    // Both rows are stored, the second with its name changed after it was added.
    EXPECT_EQ(drives.rows(test::kSystemDb, "SELECT id, name FROM t ORDER BY rowid"),
        (std::vector<std::vector<std::string>> { { "1", "one" }, { "2", "two" } }));
}

TEST_F(SqliteTest, AProbeLearnsWhetherAQueryRunsWithoutReadingIt)
{
    // 1000 rows, so the probe has plenty of rows it could read if it stepped through them.
    for (int i = 0; i < 1000; ++i)
        cn.execute("INSERT INTO t (id, name) VALUES (" + std::to_string(i) + ", 'x')");
    EXPECT_EQ(errorOf([&] { cn.probe("SELECT * FROM t WHERE id = 1"); }), 0);
    EXPECT_EQ(errorOf([&] { cn.probe("SELECT * FROM t WHERE id = -5"); }), 0); // no row is no error
    // A condition that fails on the first row it is given: no row is.
    const std::string failsOnARow = "SELECT * FROM t WHERE abs(id * 0 - 9223372036854775807 - 1) > 0";
    db::Recordset rs;
    EXPECT_EQ(errorOf([&] { rs.open(failsOnARow, cn); }), db::err::StatementFailed);
    // The probe still reports nothing, so it checks that the query can be prepared without
    // evaluating a row.
    EXPECT_EQ(errorOf([&] { cn.probe(failsOnARow); }), 0);
    // Preparing alone is enough to catch a missing table or column.
    EXPECT_EQ(errorOf([&] { cn.probe("SELECT * FROM ghost WHERE id = 1"); }), db::err::NoSuchTable);
    EXPECT_EQ(errorOf([&] { cn.probe("SELECT ghost FROM t"); }), db::err::NoSuchColumn);
    db::Connection closed;
    // Probing on a closed connection fails rather than opening it.
    EXPECT_EQ(errorOf([&] { closed.probe("SELECT * FROM t"); }), db::err::ConnectionClosed);
}

TEST_F(SqliteTest, TextSortsAndMatchesWithoutRegardToCase)
{
    cn.execute("CREATE TABLE printer (prnCod INT, prnDes VARCHAR(255))");
    cn.execute("INSERT INTO printer VALUES (1, 'Epson TM-U295'), (2, 'Star TSP700II'), (3, 'Epson TM-m30'), "
               "(4, 'Star mC-Print3'), (5, 'árbol térmico'), (6, 'Árbol 80'), (7, 'ñandú'), (8, 'nube'), "
               "(9, 'oca'), (10, NULL), (11, '100% algodón'), (12, 'ARBOL sin tilde')");
    // Collects prnCod from each row, in the order the query returns them.
    const auto codes = [&](const std::string& statement) {
        std::vector<int> found;
        db::Recordset rs;
        rs.open(statement, cn);
        for (; !rs.eof(); rs.moveNext())
            found.push_back(rs.field("prnCod").toInt());
        return found;
    };
    // Numbers sort as numbers, texts as the catalogue's reader expects.
    EXPECT_EQ(codes("SELECT * FROM printer ORDER BY prnCod DESC"),
        (std::vector<int> { 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1 }));
    // NULL sorts first (10), then digits (11). Letters are compared first while case and accents
    // are ignored: "Árbol 80" (6) comes before "ARBOL sin" (12) and "árbol térmico" (5). m comes
    // before U (3, then 1). n is followed by ñ (8, 7), then oca (9), and m before T again (4, 2).
    EXPECT_EQ(codes("SELECT * FROM printer ORDER BY prnDes, prnCod"),
        (std::vector<int> { 10, 11, 6, 12, 5, 3, 1, 8, 7, 9, 4, 2 }));
    // A recordset that can change its rows sorts the same.
    db::Recordset changeable;
    // Descending by description, the first row is the TSP description, code 2.
    changeable.open("SELECT prnDes, prnCod FROM printer ORDER BY 1 DESC", cn, LockType::Optimistic);
    EXPECT_EQ(changeable.field("prnCod").toInt(), 2);

    struct Like {
        const char* where;
        std::vector<int> codes;
    } likes[] = {
        { "prnDes LIKE 'ÁRBOL%'", { 5, 6 } }, // the prefix as the help window upper-cases it
        { "prnDes LIKE 'árbol%'", { 5, 6 } },
        { "prnDes LIKE 'arbol%'", { 12 } }, // accents count
        { "prnDes LIKE 'ÑANDÚ%'", { 7 } },
        { "prnDes LIKE '_and_'", { 7 } }, // "_" takes the two bytes of ñ as one character
        { "prnDes LIKE 'epson tm-%'", { 1, 3 } },
        { "prnDes LIKE '100\\%%' ESCAPE '\\'", { 11 } },
        { "prnDes NOT LIKE '%o%'", { 2, 4, 7, 8 } },
        { "prnDes LIKE '%DÓN'", { 11 } },
        { "prnDes LIKE '%DON'", {} },
        { "prnCod LIKE '1%'", { 1, 10, 11, 12 } },
    };
    // Each case is ordered by prnCod, so the expected lists are in code order. NOT LIKE leaves out
    // row 10, whose NULL matches neither way. A number matches as text, so '1%' finds 1, 10, 11
    // and 12.
    for (const auto& like : likes) {
        EXPECT_EQ(codes(std::string("SELECT * FROM printer WHERE ") + like.where + " ORDER BY prnCod"), like.codes)
            << like.where;
    }
    db::Recordset rs;
    // An escape of two characters fails the statement.
    EXPECT_EQ(errorOf([&] { rs.open("SELECT * FROM printer WHERE prnDes LIKE 'a' ESCAPE 'ab'", cn); }),
        db::err::StatementFailed);
    // The files keep no trace of it: another program reads and sorts them.
    EXPECT_EQ(drives.rows(test::kSystemDb, "SELECT prnCod FROM printer WHERE prnDes LIKE 'epson%' ORDER BY prnDes"),
        (std::vector<std::vector<std::string>> { { "1" }, { "3" } }));
}

TEST_F(SqliteTest, ATextIsReadNoFurtherThanItsColumnsSize)
{
    // Another program wrote past the declared sizes, with the sqlite3
    // library itself: 10 MB into the 255 characters of a description.
    drives.exec(test::kSystemDb, "CREATE TABLE printer (prnCod INT, prnDes VARCHAR(255), prnTipo CHAR ( 1 ))");
    // note has no declared size; size is declared at 3.
    drives.exec(test::kSystemDb, "CREATE TABLE notes (note TEXT, size TEXT(3))");
    // hex of 5,242,880 zero bytes is 10,485,760 '0' characters. For row 2, each '0' of 2,000
    // becomes "ñ€", so the text alternates two- and three-byte characters.
    drives.exec(test::kSystemDb,
        "INSERT INTO printer VALUES (1, hex(zeroblob(5242880)), 'serie'), "
        "(2, replace(hex(zeroblob(1000)), '0', 'ñ€'), '€uro'), (3, 'Epson', '1')");
    // 50,000 zero bytes give 100,000 '0's, each replaced by "áb", so the note far exceeds 65,535
    // characters.
    drives.exec(test::kSystemDb,
        "INSERT INTO notes VALUES (replace(hex(zeroblob(50000)), '0', 'áb'), 'ñandú'), ('corta', 'ab')");
    // Counts bytes that are not continuation bytes (10xxxxxx), which is one per UTF-8 character.
    const auto characters = [](const std::string& text) {
        return std::count_if(
            text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    };
    struct Case {
        const char* query;
        const char* column;
        std::string expected;
    } cases[] = {
        { "SELECT * FROM printer WHERE prnCod = 1", "prnDes", std::string(255, '0') },
        { "SELECT * FROM printer WHERE prnCod = 1", "prnTipo", "s" },
        { "SELECT * FROM printer WHERE prnCod = 2", "prnTipo", "€" },
        { "SELECT * FROM printer WHERE prnCod = 3", "prnDes", "Epson" },
        { "SELECT * FROM notes WHERE size = 'ab'", "note", "corta" },
        { "SELECT size FROM notes WHERE note = 'corta'", "size", "ab" },
        { "SELECT * FROM notes WHERE size <> 'ab'", "size", "ñan" },
    };
    // CHAR ( 1 ) with blanks still counts as size 1. 'serie' is cut to 's', '€uro' to the whole
    // three-byte '€', and 'ñandú' to 'ñan' under size 3. The WHERE clauses compare the stored
    // values; only the reading is cut.
    for (const auto& c : cases) {
        db::Recordset rs;
        rs.open(c.query, cn);
        EXPECT_EQ(rs.field(c.column).toText(), c.expected) << c.query;
    }

    // Two- and three-byte characters are kept whole: the first 255.
    db::Recordset rs;
    rs.open("SELECT * FROM printer WHERE prnCod = 2", cn);
    std::string cut = rs.field("prnDes").toText();
    // 255 characters make 127 "ñ€" pairs plus one ñ, which is 127 × 5 + 2 = 637 bytes.
    EXPECT_EQ(characters(cut), 255);
    EXPECT_TRUE(db::isUtf8(cut));
    std::string whole;
    while (whole.size() < cut.size())
        whole += "ñ€";
    // Matching the same-length prefix of an uncut run shows the cut fell on a character boundary.
    EXPECT_EQ(cut, whole.substr(0, cut.size()));
    rs.close();

    // A column without a size, or an expression, gives at most 65,535.
    for (const char* query :
        { "SELECT note FROM notes WHERE size = 'ñandú'", "SELECT note || '' AS note FROM notes" }) {
        rs.open(query, cn);
        cut = rs.field("note").toText();
        // Both the unsized column and the concatenation are capped at 65,535 characters.
        EXPECT_EQ(characters(cut), 65535) << query;
        EXPECT_TRUE(db::isUtf8(cut)) << query;
        // "áb" is three bytes, so six bytes are two whole pairs.
        EXPECT_EQ(cut.substr(0, 6), "ábáb") << query;
        rs.close();
    }
}

TEST_F(SqliteTest, RecordsetRulesOfUse)
{
    cn.execute("INSERT INTO t (id, name) VALUES (1, 'one')");
    db::Recordset rs;
    // Any use before open fails as closed.
    EXPECT_EQ(errorOf([&] { rs.eof(); }), db::err::ObjectClosed);
    rs.open("SELECT * FROM t", cn);
    EXPECT_TRUE(rs.isOpen());
    // Opening an already open recordset is refused, not reopened.
    EXPECT_EQ(errorOf([&] { rs.open("SELECT * FROM t", cn); }), db::err::ObjectOpen);
    EXPECT_EQ(errorOf([&] { rs.field("missing"); }), db::err::ItemNotFound);
    EXPECT_EQ(errorOf([&] { rs.addNew(); }), db::err::NotUpdatable); // read-only
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    // Past the last row there is no current record to read.
    EXPECT_EQ(errorOf([&] { rs.field("id"); }), db::err::NoCurrentRecord);
    rs.moveFirst();
    EXPECT_EQ(rs.field("id").toInt(), 1);
    rs.close();
    EXPECT_FALSE(rs.isOpen());

    // Reused with another statement.
    rs.open("SELECT name FROM t WHERE id = 1", cn);
    EXPECT_EQ(rs.field("NAME").toText(), "one");
    // Only the selected columns can be read, even though t has an id column.
    EXPECT_EQ(errorOf([&] { rs.field("id"); }), db::err::ItemNotFound);
    rs.close();

    db::Connection closed;
    EXPECT_EQ(errorOf([&] { rs.open("SELECT * FROM t", closed); }), db::err::ConnectionClosed);
    EXPECT_EQ(errorOf([&] { closed.execute("DELETE * FROM t"); }), db::err::ConnectionClosed);
}

TEST_F(SqliteTest, ATransactionRolledBackLeavesNothing)
{
    // Even the CREATE TABLE inside the transaction is undone by the rollback.
    cn.beginTrans();
    cn.execute("CREATE TABLE printer (prnCod INT)");
    cn.execute("INSERT INTO printer VALUES (1)");
    cn.rollbackTrans();
    EXPECT_FALSE(drives.hasTable(test::kSystemDb, "printer"));
}

TEST_F(SqliteTest, WaitsForAnotherProgramThatIsWriting)
{
    sqlite3* other = nullptr;
    // A second connection to the same file, made directly through the sqlite3 library and outside
    // the access layer.
    ASSERT_EQ(sqlite3_open_v2(drives.path(test::kSystemDb).c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock and holds it while the insert stays uncommitted.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO t VALUES (1, 'other')", nullptr, nullptr, nullptr),
        SQLITE_OK);
    // Commits after 300 ms, which releases the lock.
    std::thread writer([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    const auto start = std::chrono::steady_clock::now();
    // Blocks until the other connection commits.
    cn.execute("INSERT INTO t (id, name) VALUES (2, 'mine')");
    const auto waited = std::chrono::steady_clock::now() - start;
    writer.join();
    // 250 ms rather than 300 allows for timer slack.
    EXPECT_GE(waited, std::chrono::milliseconds(250));
    // The other program's row plus this one.
    EXPECT_EQ(drives.rows(test::kSystemDb, "SELECT count(*) FROM t")[0][0], "2");

    // A writer that never lets go: the wait is bounded and ends as a
    // database that cannot be used.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The wait ends with CannotOpen once its bound runs out.
    EXPECT_EQ(errorOf([&] { cn.execute("INSERT INTO t (id, name) VALUES (3, 'late')"); }), db::err::CannotOpen);
    // Releases the lock and closes the second handle, so the file is not left locked after the
    // test.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(other);
}

TEST(Values, ConversionsTheScreensRelyOn)
{
    // Blanks around a number in text do not prevent the conversion.
    EXPECT_EQ(Value::text(" 12 ").toInt(), 12);
    // Any nonzero integer reads as true.
    EXPECT_EQ(Value::integer(-1).toBool(), true);
    // True converts to -1, the stored form of yes.
    EXPECT_EQ(Value::yesNo(true).toInt(), -1);
    EXPECT_EQ(Value::yesNo(false).toNumber(), 0.0);
    EXPECT_EQ(Value::integer(42).toText(), "42");
    // Reading a null as text throws rather than giving an empty string.
    EXPECT_EQ(errorOf([] { Value().toText(); }), db::err::InvalidUseOfNull);
    EXPECT_EQ(errorOf([] { Value::text("x").toInt(); }), db::err::TypeMismatch);
    // Empty text is a type mismatch, not zero.
    EXPECT_EQ(errorOf([] { Value::text("").toNumber(); }), db::err::TypeMismatch);
}
