// How the database files compare text: the order of ORDER BY and the
// matches of LIKE.
#include "platform/db/backend/Collation.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace tpv::db;

TEST(TextCollation, CaseAndAccentsCountOnlyWhereTheLettersAreTheSame)
{
    // Each text sorts before every text after it.
    const std::vector<std::string> sorted = {
        "",
        " ",
        "10",
        "9",
        "arbol",
        "Arbol",
        "árbol",
        "Árbol",
        "arbola",
        "Banana",
        "cereza",
        "Epson TM-m30",
        "Epson TM-U295",
        "łódź", // a stroke is an accent: ł is l
        "nube",
        "Nube",
        "nz",
        "ñandú", // ñ is a letter of its own, after n
        "Ñandú",
        "oca",
        "Óptima",
        "ozono",
        "Star mC-Print3",
        "Star TSP700II",
        "strasse",
        "straße", // ß right after s
        "strat",
        "zorro",
        "αλφα",
        "Αλφα",
        "άλφα",
        "Άλφα",
        "ωμέγα",
        "елка",
        "Елка",
        "ёлка", // ё is е with an accent
        "Ёлка",
        "жук",
        "ЖУК",
        "\xC3", // bytes that are not UTF-8 come after every character
        "\xFF",
    };
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        EXPECT_EQ(compareText(sorted[i], sorted[i]), 0) << sorted[i];
        for (std::size_t j = i + 1; j < sorted.size(); ++j) {
            EXPECT_LT(compareText(sorted[i], sorted[j]), 0) << sorted[i] << " < " << sorted[j];
            EXPECT_GT(compareText(sorted[j], sorted[i]), 0) << sorted[j] << " > " << sorted[i];
        }
    }
}

TEST(TextCollation, TextsThatDifferOnlyInTheirBytesStillHaveAnOrder)
{
    // é written whole and as e with a combining accent: two texts, one
    // order, the same both ways round.
    const std::string whole = "caf\xC3\xA9", combined = "cafe\xCC\x81";
    const int order = compareText(whole, combined);
    EXPECT_NE(order, 0);
    EXPECT_EQ(compareText(combined, whole), -order);
    // A common start with a character cut short in one of them.
    EXPECT_LT(compareText("a\xC3\xB1", "a\xC3"), 0);
    EXPECT_GT(compareText("a\xC3", "a\xC3\xB1"), 0);
}

TEST(TextCollation, CaseFolding)
{
    const std::vector<std::pair<char32_t, char32_t>> pairs = {
        { U'A', U'a' },
        { U'Z', U'z' },
        { U'Á', U'á' },
        { U'Ñ', U'ñ' },
        { U'Ç', U'ç' },
        { U'Ÿ', U'ÿ' },
        { U'Ł', U'ł' },
        { U'Ž', U'ž' },
        { U'İ', U'i' },
        { U'ẞ', U'ß' },
        { U'µ', U'μ' },
        { U'Σ', U'σ' },
        { U'ς', U'σ' },
        { U'Ώ', U'ώ' },
        { U'Ж', U'ж' },
        { U'Ё', U'ё' },
        { U'Ї', U'ї' },
        { U'Ơ', U'Ơ' }, // beyond the scripts folded
        { U'×', U'×' }, // no letter
        { U'1', U'1' },
        { U'ı', U'ı' },
    };
    for (const auto& [from, to] : pairs)
        EXPECT_EQ(foldCase(from), to) << static_cast<unsigned>(from);
}

TEST(TextLike, PercentUnderscoreAndEscapeOnWholeCharacters)
{
    struct Case {
        const char* pattern;
        const char* text;
        std::optional<char32_t> escape;
        bool matches;
    } cases[] = {
        { "ÁRBOL%", "árbol de tickets", {}, true }, // the help window upper-cases what was typed
        { "árbol%", "ÁRBOL", {}, true },
        { "ARBOL%", "árbol", {}, false }, // accents count
        { "ÑANDÚ%", "ñandú térmica", {}, true },
        { "EPS%", "Epson TM-m30", {}, true },
        { "ñ_ndú", "ÑANDÚ", {}, true }, // "_" is one character, however many bytes
        { "_", "ñ", {}, true },
        { "__", "ñ", {}, false },
        { "%ΣΟΦ%", "φιλοσοφία", {}, true },
        { "%пр%", "ПРИНТЕР", {}, true },
        { "%", "", {}, true },
        { "", "", {}, true },
        { "", "x", {}, false },
        { "x", "", {}, false },
        { "%a%b%", "xxaxxbxx", {}, true },
        { "%a%b", "ab b", {}, true },
        { "%a%b", "ba", {}, false },
        { "a%%", "a", {}, true },
        { "%%a", "ba", {}, true },
        { "100\\%%", "100% algodón", U'\\', true },
        { "100\\%%", "1000", U'\\', false },
        { "a\\_b", "a_b", U'\\', true },
        { "a\\_b", "axb", U'\\', false },
        { "a\\\\b", "a\\b", U'\\', true },
        { "abc\\", "abc", U'\\', false }, // an escape with nothing after it
        { "ñ%ññ", "%Ñ", U'ñ', true }, // any character can be the escape
        { "\xFF%", "\xFFxyz", {}, true },
        { "\xFE%", "\xFFxyz", {}, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(likeMatches(c.pattern, c.text, c.escape), c.matches) << c.pattern << " / " << c.text;
}

TEST(TextLike, TheEscapeIsOneCharacter)
{
    EXPECT_EQ(singleCharacter("\\"), U'\\');
    EXPECT_EQ(singleCharacter("ñ"), U'ñ');
    EXPECT_FALSE(singleCharacter(""));
    EXPECT_FALSE(singleCharacter("ab"));
}
