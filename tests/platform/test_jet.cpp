// The Jet dialect as SQLite takes it.
#include "platform/db/backend/JetDialect.h"

#include <gtest/gtest.h>

using namespace tpv::db;

// Each case gives a Jet statement and the exact text jet::toSqlite must return, so spacing and
// letter case count. Rewritten heads such as DELETE, CREATE TABLE and ALTER TABLE ... ADD come out
// in upper case with single blanks. Column definitions, WHERE clauses and statements with nothing
// to translate keep their own spelling, as varchar( 10 ) and the UPDATE and INSERT cases show.
TEST(JetDialect, StatementsTranslatedForSqlite)
{
    struct Case {
        // Jet forms the cases rely on: DELETE * loses its star, and ADD without COLUMN gains it,
        // with a final semicolon dropped, as the pconfig case shows.
        const char* jet;
        // A sized text column named c of size n gains CONSTRAINT "tpv_size_c" CHECK (length("c")
        // <= n), with brackets removed and a quote doubled inside the quoted name, so [d"]CHAR(1)
        // gives tpv_size_d"" and <= 1. A BIT column gains NOT NULL DEFAULT 0 instead.
        const char* sqlite;
    } cases[] = {
        { "DELETE * FROM printer WHERE prnCod = 5", "DELETE FROM printer WHERE prnCod = 5" },
        { "  delete   *  from hartv", "DELETE FROM hartv" },
        { "DELETE FROM t", "DELETE FROM t" },
        { "CREATE TABLE printer (prnCod INT,prnDes VARCHAR(255),prnTipo VARCHAR(1))",
            "CREATE TABLE printer (prnCod INT, prnDes VARCHAR(255) CONSTRAINT \"tpv_size_prnDes\" CHECK "
            "(length(\"prnDes\") <= 255), prnTipo VARCHAR(1) CONSTRAINT \"tpv_size_prnTipo\" CHECK "
            "(length(\"prnTipo\") <= 1))" },
        { "CREATE TABLE bascula (BasCod INT,BasBd  INT,flag BIT)",
            "CREATE TABLE bascula (BasCod INT, BasBd  INT, flag BIT NOT NULL DEFAULT 0)" },
        { "create table hartv(wcodigo long, wNombre varchar(255), wtipo varchar( 10 ))",
            "CREATE TABLE hartv (wcodigo long, wNombre varchar(255) CONSTRAINT \"tpv_size_wNombre\" CHECK "
            "(length(\"wNombre\") <= 255), wtipo varchar( 10 ) CONSTRAINT \"tpv_size_wtipo\" CHECK "
            "(length(\"wtipo\") <= 10))" },
        { "CREATE TABLE [my table] ([a b] TEXT(3), PRIMARY KEY (x))",
            "CREATE TABLE [my table] ([a b] TEXT(3) CONSTRAINT \"tpv_size_a b\" CHECK (length(\"a b\") <= 3), "
            "PRIMARY KEY (x))" },
        { "ALTER TABLE con ADD COLUMN catalogo TEXT(20)",
            "ALTER TABLE con ADD COLUMN catalogo TEXT(20) CONSTRAINT \"tpv_size_catalogo\" CHECK "
            "(length(\"catalogo\") <= 20)" },
        { "alter table pconfig add Enviarsp BIT;", "ALTER TABLE pconfig ADD COLUMN Enviarsp BIT NOT NULL DEFAULT 0" },
        // Commas, parentheses and quotes inside names and texts are not
        // the statement's own; a keyword in brackets is a column's name.
        { "CREATE TABLE t (\"a,b\" TEXT(3),[c(] TEXT(2),[d\"]CHAR(1),[check] TEXT(4),e TEXT(5) DEFAULT 'x,y')",
            "CREATE TABLE t (\"a,b\" TEXT(3) CONSTRAINT \"tpv_size_a,b\" CHECK (length(\"a,b\") <= 3), "
            "[c(] TEXT(2) CONSTRAINT \"tpv_size_c(\" CHECK (length(\"c(\") <= 2), "
            "[d\"]CHAR(1) CONSTRAINT \"tpv_size_d\"\"\" CHECK (length(\"d\"\"\") <= 1), "
            "[check] TEXT(4) CONSTRAINT \"tpv_size_check\" CHECK (length(\"check\") <= 4), "
            "e TEXT(5) DEFAULT 'x,y' CONSTRAINT \"tpv_size_e\" CHECK (length(\"e\") <= 5))" },
        { "SELECT * FROM con", "SELECT * FROM con" },
        // Each term of a SELECT's own ORDER BY sorts text as Jet does;
        // ASC, DESC and a collation of the term's own stay where they are.
        { "SELECT * FROM hartv ORDER BY wNombre", "SELECT * FROM hartv ORDER BY wNombre COLLATE tpv_text" },
        { "SELECT * FROM printer WHERE PrnDes LIKE 'A%' ORDER BY PrnCod",
            "SELECT * FROM printer WHERE PrnDes LIKE 'A%' ORDER BY PrnCod COLLATE tpv_text" },
        { "select a, b from t order by a desc, 2 ASC NULLS LAST limit 3",
            "select a, b from t order by a COLLATE tpv_text desc, 2 COLLATE tpv_text ASC NULLS LAST limit 3" },
        { "SELECT * FROM t ORDER BY x COLLATE NOCASE, y",
            "SELECT * FROM t ORDER BY x COLLATE NOCASE, y COLLATE tpv_text" },
        { "SELECT [order by] FROM t ORDER BY [desc];", "SELECT [order by] FROM t ORDER BY [desc] COLLATE tpv_text;" },
        { "SELECT * FROM t ORDER BY t.desc", "SELECT * FROM t ORDER BY t.desc COLLATE tpv_text" },
        { "SELECT * FROM t ORDER BY desc", "SELECT * FROM t ORDER BY desc COLLATE tpv_text" },
        { "SELECT * FROM t ORDER BY (a + b)DESC", "SELECT * FROM t ORDER BY (a + b) COLLATE tpv_text DESC" },
        { "SELECT * FROM (SELECT * FROM t ORDER BY a) WHERE b = 'ORDER BY c'",
            "SELECT * FROM (SELECT * FROM t ORDER BY a) WHERE b = 'ORDER BY c'" },
        { "SELECT a FROM t ORDER BY a; SELECT b FROM u ORDER BY b",
            "SELECT a FROM t ORDER BY a COLLATE tpv_text; SELECT b FROM u ORDER BY b" },
        { "SELECT a FROM t ORDER BY a -- b", "SELECT a FROM t ORDER BY a -- b" },
        { "UPDATE con SET catalogo = 'QRVN001'", "UPDATE con SET catalogo = 'QRVN001'" },
        { "INSERT INTO t VALUES ('DELETE * FROM x')", "INSERT INTO t VALUES ('DELETE * FROM x')" },
        { "", "" },
    };
    // The Jet text is streamed on failure so the failing case can be found among the rows. The
    // ORDER BY cases show that only the first statement's own ORDER BY gains COLLATE tpv_text. It
    // goes after each term and before its ASC or DESC, while a term with its own COLLATE is left
    // alone. An ORDER BY inside a subquery, a text, a second statement or a statement with a --
    // comment is not touched.
    for (const auto& c : cases)
        EXPECT_EQ(jet::toSqlite(c.jet), c.sqlite) << c.jet;
}

// singleTableSelect returns a value only for a plain list read FROM one table. DISTINCT, a call
// such as count(*), a comma or JOIN after FROM, a statement that is not a SELECT, a keyword run
// into a name (FROMAGE), a comment, a semicolon before the end, or UNION or EXCEPT in any letter
// case give none.
TEST(JetDialect, SingleTableSelects)
{
    struct Case {
        const char* statement;
        // Whether a value must come back; when false, the three texts below are not checked.
        bool single;
        // The bare table name: brackets are removed and a doubled quote inside a quoted name reads
        // as one, so the quoted name "a""b" gives a"b.
        const char* table;
        // Exactly the text between SELECT and its own FROM, found outside texts and bracketed
        // names.
        const char* list;
        // Everything from the table as written to the end, less trailing blanks and one final
        // semicolon, as the pconfig and [my table] cases show.
        const char* rest;
    } cases[] = {
        { "SELECT * FROM printer", true, "printer", "*", "printer" },
        { "SELECT * FROM printer WHERE prnCod = 12", true, "printer", "*", "printer WHERE prnCod = 12" },
        { "select Nomtpv, telecomanda from icierre where cierreCod = '1'", true, "icierre", "Nomtpv, telecomanda",
            "icierre where cierreCod = '1'" },
        { "SELECT * FROM hartv ORDER BY wNombre", true, "hartv", "*", "hartv ORDER BY wNombre" },
        { "SELECT * FROM [my table] WHERE x = 1;", true, "my table", "*", "[my table] WHERE x = 1" },
        { "SELECT a FROM t WHERE b = 'x FROM y'", true, "t", "a", "t WHERE b = 'x FROM y'" },
        { "SELECT * FROM pconfig ", true, "pconfig", "*", "pconfig" },
        { "SELECT DISTINCT a FROM t", false, "", "", "" },
        { "SELECT count(*) FROM t", false, "", "", "" },
        { "SELECT * FROM a, b", false, "", "", "" },
        { "SELECT * FROM a JOIN b ON a.x = b.x", false, "", "", "" },
        { "UPDATE t SET a = 1", false, "", "", "" },
        { "SELECT * FROMAGE", false, "", "", "" },
        // FROM inside a text or a name in the list is not the list's end.
        { "SELECT 'a FROM b' FROM t", true, "t", "'a FROM b'", "t" },
        { "SELECT [x FROM y] FROM t WHERE a = 'UNION'", true, "t", "[x FROM y]", "t WHERE a = 'UNION'" },
        // Jet SQL has no comments; a compound SELECT is not one table's rows.
        { "SELECT * FROM \"a\"\"b\" WHERE x = 1", true, "a\"b", "*", "\"a\"\"b\" WHERE x = 1" },
        { "SELECT a -- FROM b WHERE\n FROM t", false, "", "", "" },
        { "SELECT a FROM t /* x */", false, "", "", "" },
        { "SELECT a; b FROM t", false, "", "", "" }, // two statements
        { "SELECT a FROM t WHERE b = 1 UNION SELECT c FROM u", false, "", "", "" },
        { "SELECT a FROM t WHERE b = 1 except SELECT c FROM u", false, "", "", "" },
    };
    for (const auto& c : cases) {
        const auto select = jet::singleTableSelect(c.statement);
        EXPECT_EQ(select.has_value(), c.single) << c.statement;
        // The fields are read only when both the case and the result expect a match, so a wrong
        // has_value is reported once and an empty optional is never dereferenced.
        if (select && c.single) {
            EXPECT_EQ(select->table, c.table) << c.statement;
            EXPECT_EQ(select->selectList, c.list) << c.statement;
            EXPECT_EQ(select->rest, c.rest) << c.statement;
        }
    }
}
