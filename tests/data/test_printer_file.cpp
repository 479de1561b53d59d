// Reading the compatible-printer file.
#include "data/PrinterFile.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>

using namespace tpv::data;
using Result = PrinterFileResult::Result;

namespace {

struct Read {
    PrinterFileResult result;
    std::vector<PrinterLine> printers;
};

Read read(std::string_view text)
{
    Read r;
    r.result = readPrinterText(text, [&r](const PrinterLine& p) { r.printers.push_back(p); });
    return r;
}

std::vector<PrinterLine> good(const std::string& text)
{
    Read r = read(text);
    EXPECT_EQ(r.result.result, Result::Read) << "line " << r.result.line << ": " << r.result.reason;
    EXPECT_EQ(r.result.rows, r.printers.size());
    return r.printers;
}

/// A folder of its own for files of every kind.
class Files : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tpvconf-pinf-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    Read readFile(const std::filesystem::path& path)
    {
        Read r;
        r.result = readPrinterFile(path, [&r](const PrinterLine& p) { r.printers.push_back(p); });
        return r;
    }

    std::filesystem::path dir;
};

} // namespace

TEST(PrinterFile, LinesAndTheirFields)
{
    struct Case {
        const char* line;
        int code;
        const char* description;
        const char* type;
    } cases[] = {
        { "7|Modelo A*0", 7, "Modelo A", "0" },
        { "12|Serie|Ticket*1", 12, "Serie|Ticket", "1" }, // only the first bar separates
        { "3|*2", 3, "", "2" },
        { "4| Epson TM-T88 *1", 4, " Epson TM-T88 ", "1" }, // blanks belong to the description
        { "+5|Signo*0", 5, "Signo", "0" },
        { "-2147483648|Min*0", -2147483648, "Min", "0" },
        { "2147483647|Max*", 2147483647, "Max", "" },
        { "6|Con\ttabulador*0", 6, "Con\ttabulador", "0" },
    };
    for (const auto& c : cases) {
        const auto printers = good(c.line);
        ASSERT_EQ(printers.size(), 1u) << c.line;
        EXPECT_EQ(printers[0].code, c.code) << c.line;
        EXPECT_EQ(printers[0].description, c.description) << c.line;
        EXPECT_EQ(printers[0].type, c.type) << c.line;
    }
}

TEST(PrinterFile, LineEndsEmptyLinesAndOrder)
{
    // CR LF, CR alone and LF alone end a line; the last may have none;
    // empty lines are skipped; duplicates are kept in file order.
    const auto printers = good("1|A*0\r\n\r\n2|B*1\r3|C*2\n\n1|A again*0");
    ASSERT_EQ(printers.size(), 4u);
    EXPECT_EQ(printers[0].description, "A");
    EXPECT_EQ(printers[1].description, "B");
    EXPECT_EQ(printers[2].description, "C");
    EXPECT_EQ(printers[3].code, 1);
    EXPECT_EQ(printers[3].description, "A again");
    EXPECT_TRUE(good("").empty());
    EXPECT_TRUE(good("\r\n\r\n").empty());

    std::string forty;
    for (int i = 1; i <= 40; ++i)
        forty += (i == 10 || i == 30) ? "\r\n" : std::to_string(i) + "|P" + std::to_string(i) + "*0\r\n";
    const auto many = good(forty);
    ASSERT_EQ(many.size(), 38u);
    EXPECT_EQ(many.front().code, 1);
    EXPECT_EQ(many[9].code, 11);
    EXPECT_EQ(many.back().code, 40);
}

TEST(PrinterFile, EachLineIsDecodedOnItsOwn)
{
    struct Case {
        std::string line;
        std::string description; // as stored, UTF-8
    } cases[] = {
        { "9|Impresora t\xe9rmica \x80*0", "Impresora t\xc3\xa9rmica \xe2\x82\xac" }, // Windows-1252
        { "9|Impresora t\xc3\xa9rmica*0", "Impresora t\xc3\xa9rmica" }, // UTF-8
        // Not UTF-8 (an overlong form, a surrogate, past U+10FFFF, a cut
        // sequence): read in the Western code page, never stored as is.
        { "9|a\xc0\xaf*0", "a\xc3\x80\xc2\xaf" },
        { "9|a\xed\xa0\x80*0", "a\xc3\xad\xc2\xa0\xe2\x82\xac" },
        { "9|a\xf5\x80\x80\x80*0", "a\xc3\xb5\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac" },
        { "9|a\xc3*0", "a\xc3\x83" },
        // Next to the characters refused: text.
        { "9|\x9fltima \x80*0", "\xc5\xb8ltima \xe2\x82\xac" },
        { "9|Puntos\xe2\x80\xa6*0", "Puntos\xe2\x80\xa6" },
        { "9|Espacio\xc2\xa0 duro\xe2\x80\xaf*0", "Espacio\xc2\xa0 duro\xe2\x80\xaf" },
    };
    for (const auto& c : cases) {
        const auto printers = good(c.line);
        ASSERT_EQ(printers.size(), 1u);
        EXPECT_EQ(printers[0].description, c.description) << c.line;
    }
    // One line in the Western code page leaves the accents of the others be.
    const auto mixed = good("1|Cami\xc3\xb3n*0\r\n2|T\xe9rmica*0\r\n3|Ma\xc3\xb1\x61na*\xc3\xb1");
    ASSERT_EQ(mixed.size(), 3u);
    EXPECT_EQ(mixed[0].description, "Cami\xc3\xb3n");
    EXPECT_EQ(mixed[1].description, "T\xc3\xa9rmica");
    EXPECT_EQ(mixed[2].description, "Ma\xc3\xb1\x61na");
    EXPECT_EQ(mixed[2].type, "\xc3\xb1"); // one character, two bytes

    // A byte-order mark starts the file without being part of line 1.
    const auto marked = good("\xEF\xBB\xBF"
                             "1|Uno*0\r\n");
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(marked[0].code, 1);
    EXPECT_TRUE(good("\xEF\xBB\xBF").empty());
    // Bytes that only begin like one are text.
    EXPECT_EQ(read("\xEF\xBB"
                   "1|Uno*0")
                  .result.result,
        Result::BadLine);
}

TEST(PrinterFile, ABadLineStopsTheReadingWithItsNumberAndReason)
{
    const std::string longest(255, 'x');
    struct Case {
        std::string text;
        int line;
        const char* reasonHas;
    } cases[] = {
        { "1|A*0\r\nsin separadores\r\n", 2, "\"|\"" },
        { "1|A*0\r\n\r\n2|sin asterisco", 3, "\"*\"" },
        { "1|A*0\r\n2|B*0\r\n3|C*0\r4|D*0\n\r\nmal\r\n", 6, "\"|\"" },
        { "3*|al reves", 1, "antes de la barra" },
        { "x|Texto*0", 1, "\"x\"" },
        { "|Sin codigo*0", 1, "no es un número" },
        { "2147483648|Demasiado*0", 1, "no es un número" },
        { "1.5|Decimal*0", 1, "no es un número" },
        { "+-5|Dos signos*0", 1, "\"+-5\"" },
        { " 5|Blanco delante*0", 1, "no es un número" },
        { "5 |Blanco detras*0", 1, "no es un número" },
        { "+|Solo signo*0", 1, "no es un número" },
        { "1|" + longest + "x*0", 1, "256 caracteres" },
        { "1|A*01", 1, "un solo carácter" },
        { std::string("1|A\0B*0", 7), 1, "carácter de control" },
        { "1|Impresora de tickets\x7f*0", 1, "carácter de control" },
        { "1|Impresora de tickets modelo\x1b@*0", 1, "carácter de control" },
        // Bytes of the Western code page that stand for no character.
        { "1|Impresora \x81*0", 1, "carácter de control" },
        { "1|Impresora \x8d*0", 1, "carácter de control" },
        { "1|Impresora \x8f*0", 1, "carácter de control" },
        { "1|Impresora \x90*0", 1, "carácter de control" },
        { "1|Impresora t\xe9rmica \x9d*0", 1, "carácter de control" },
        // In UTF-8: the C1 controls, the line and paragraph separators.
        { "1|Impresora \xc2\x80*0", 1, "carácter de control" },
        { "1|Impresora \xc2\x85 de tickets*0", 1, "carácter de control" },
        { "1|Impresora*\xc2\x9f", 1, "carácter de control" },
        { "1|Impresora\xe2\x80\xa8 tickets*0", 1, "carácter de control" },
        { "1|Impresora\xe2\x80\xa9*0", 1, "carácter de control" },
    };
    for (const auto& c : cases) {
        const Read r = read(c.text);
        EXPECT_EQ(r.result.result, Result::BadLine) << c.text;
        EXPECT_EQ(r.result.line, c.line) << c.text;
        EXPECT_NE(r.result.reason.find(c.reasonHas), std::string::npos) << c.text << " -> " << r.result.reason;
    }
    EXPECT_EQ(good("1|" + longest + "*0").at(0).description.size(), 255u);
    // A tab is text, in a long line as in a short one.
    EXPECT_EQ(good("1|Impresora\tde tickets\t80 mm*0").at(0).description, "Impresora\tde tickets\t80 mm");

    // The lines before the bad one were handed on; nothing after it.
    const Read r = read("1|A*0\r\n2|B*0\r\nmal\r\n4|D*0\r\n");
    EXPECT_EQ(r.printers.size(), 2u);
    EXPECT_EQ(r.result.rows, 2u);

    // A message quotes at most 80 characters of what it finds wrong.
    const Read longCode = read(std::string(1000, '9') + "x|A*0");
    EXPECT_EQ(longCode.result.result, Result::BadLine);
    EXPECT_LT(longCode.result.reason.size(), 140u) << longCode.result.reason;
    EXPECT_NE(longCode.result.reason.find(std::string(80, '9') + "…\""), std::string::npos) << longCode.result.reason;
}

TEST(PrinterFile, ALineBeyondTheBoundIsABadFile)
{
    // A field of megabytes is never read whole, nor quoted.
    const Read r = read("1|" + std::string(20u << 20, 'x') + "*0");
    EXPECT_EQ(r.result.result, Result::BadFile);
    EXPECT_NE(r.result.reason.find("la línea 1 tiene más de 4096 bytes"), std::string::npos) << r.result.reason;
    EXPECT_LT(r.result.reason.size(), 200u);
    EXPECT_TRUE(r.printers.empty());
}

TEST_F(Files, OnlyARegularFileOfBoundedSizeIsRead)
{
    std::filesystem::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "zero");
    std::filesystem::create_symlink(dir / "loop", dir / "loop");
    {
        std::ofstream big(dir / "big", std::ios::binary);
        big.seekp(static_cast<std::streamoff>(kMaxPrinterFileBytes));
        big.put('\n');
    }
    std::ofstream(dir / "good", std::ios::binary) << "1|Uno*0\r\n2|Dos*1";

    struct Case {
        const char* name;
        Result result;
        const char* reasonHas;
    } cases[] = {
        { "missing", Result::Missing, "" },
        { "folder", Result::BadFile, "carpeta" },
        { "fifo", Result::BadFile, "no es un archivo normal" },
        { "zero", Result::BadFile, "no es un archivo normal" },
        { "loop", Result::BadFile, "enlace" },
        { "big", Result::BadFile, "demasiado grande" },
        { "good", Result::Read, "" },
    };
    for (const auto& c : cases) {
        const Read r = readFile(dir / c.name);
        EXPECT_EQ(r.result.result, c.result) << c.name;
        EXPECT_NE(r.result.reason.find(c.reasonHas), std::string::npos) << c.name << " -> " << r.result.reason;
        EXPECT_EQ(r.printers.size(), c.result == Result::Read ? 2u : 0u) << c.name;
    }
}

TEST_F(Files, ReadInPiecesAsWhenReadWhole)
{
    // Lines of every length with CR LF, CR and LF ends, over several reads
    // of the file: line ends and CR LF pairs fall across their edges.
    std::mt19937 random(20261212);
    std::string text;
    std::vector<std::string> descriptions; // of codes 1, 2, ...
    for (std::int32_t code = 1; text.size() < 300 * 1024; ++code) {
        descriptions.emplace_back(random() % 256, static_cast<char>('a' + code % 26));
        text += std::to_string(code) + "|" + descriptions.back() + "*1";
        const char* ends[] = { "\r\n", "\r", "\n", "\r\n\r\n", "\n\r" };
        text += ends[random() % 5];
    }
    std::ofstream(dir / "pieces", std::ios::binary) << text;

    const Read whole = read(text);
    const Read pieces = readFile(dir / "pieces");
    ASSERT_EQ(pieces.result.result, Result::Read) << pieces.result.line << ": " << pieces.result.reason;
    ASSERT_EQ(whole.result.result, Result::Read);
    for (const Read* r : { &whole, &pieces }) {
        ASSERT_EQ(r->printers.size(), descriptions.size());
        for (std::size_t i = 0; i < descriptions.size(); ++i) {
            EXPECT_EQ(r->printers[i].code, static_cast<std::int32_t>(i + 1));
            EXPECT_EQ(r->printers[i].description, descriptions[i]) << i + 1;
            EXPECT_EQ(r->printers[i].type, "1") << i + 1;
        }
    }
}
