// Reading the compatible-printer file.
#include "data/PrinterFile.h"

#include <gtest/gtest.h>

using namespace tpv::data;

namespace {

std::vector<PrinterLine> good(const std::string& text)
{
    auto parsed = parsePrinterFile(text);
    if (auto* error = std::get_if<PrinterFileError>(&parsed)) {
        ADD_FAILURE() << "line " << error->line << ": " << error->reason;
        return {};
    }
    return std::get<std::vector<PrinterLine>>(parsed);
}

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
        { " 5 |Blancos*0", 5, "Blancos", "0" }, // blanks around the code are accepted
        { "-2147483648|Min*0", -2147483648, "Min", "0" },
        { "2147483647|Max*", 2147483647, "Max", "" },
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

TEST(PrinterFile, TheWesternCodePageAndUtf8)
{
    const auto latin = good("9|Impresora t\xe9rmica \x80*0"); // Windows-1252
    ASSERT_EQ(latin.size(), 1u);
    EXPECT_EQ(latin[0].description, "Impresora t\xc3\xa9rmica \xe2\x82\xac");
    const auto utf8 = good("9|Impresora t\xc3\xa9rmica*\xc3\xb1");
    ASSERT_EQ(utf8.size(), 1u);
    EXPECT_EQ(utf8[0].description, "Impresora t\xc3\xa9rmica");
    EXPECT_EQ(utf8[0].type, "\xc3\xb1"); // one character, two bytes
}

TEST(PrinterFile, ABadLineFailsTheWholeFileWithItsNumberAndReason)
{
    const std::string longest(255, 'x');
    struct Case {
        std::string text;
        int line;
        const char* reasonHas;
    } cases[] = {
        { "1|A*0\r\nsin separadores\r\n", 2, "\"|\"" },
        { "1|A*0\r\n\r\n2|sin asterisco", 3, "\"*\"" },
        { "3*|al reves", 1, "antes de la barra" },
        { "x|Texto*0", 1, "\"x\"" },
        { "|Sin codigo*0", 1, "no es un número" },
        { "2147483648|Demasiado*0", 1, "no es un número" },
        { "1.5|Decimal*0", 1, "no es un número" },
        { "1|" + longest + "x*0", 1, "256 caracteres" },
        { "1|A*01", 1, "un solo carácter" },
    };
    for (const auto& c : cases) {
        auto parsed = parsePrinterFile(c.text);
        const auto* error = std::get_if<PrinterFileError>(&parsed);
        ASSERT_NE(error, nullptr) << c.text;
        EXPECT_EQ(error->line, c.line) << c.text;
        EXPECT_NE(error->reason.find(c.reasonHas), std::string::npos) << c.text << " -> " << error->reason;
    }
    EXPECT_EQ(good("1|" + longest + "*0").at(0).description.size(), 255u);
}
