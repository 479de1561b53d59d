#include "platform/db/backend/Collation.h"

#include "platform/db/Text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tpv::db {
namespace {

bool isContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The letter without its accent, for the lower-case letters of Latin-1
// (from U+00E0) and of Latin Extended-A (U+0100 to U+017F, both cases);
// "." keeps the letter as it is: a letter of its own (æ, ð, ñ, þ, ı, ĳ,
// ŋ, œ...) or no letter (÷).
constexpr std::string_view kLatin1Bases = "aaaaaa.ceeeeiiii..ooooo.ouuuuy.y";
constexpr std::string_view kLatinABases = "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiii...jjkk.lllllll"
                                          "lllnnnnnn...oooooo..rrrrrrssssssssttttttuuuuuuuuuuuuwwyyyzzzzzzs";

char32_t baseLetter(char32_t lower)
{
    if (lower >= 0xE0 && lower <= 0xFF) {
        const char base = kLatin1Bases[lower - 0xE0];
        return base == '.' ? lower : static_cast<char32_t>(base);
    }
    if (lower >= 0x100 && lower <= 0x17F) {
        const char base = kLatinABases[lower - 0x100];
        return base == '.' ? lower : static_cast<char32_t>(base);
    }
    switch (lower) {
    // Greek vowels with tonos or dialytika.
    case 0x3AC:
        return 0x3B1;
    case 0x3AD:
        return 0x3B5;
    case 0x3AE:
        return 0x3B7;
    case 0x390:
    case 0x3AF:
    case 0x3CA:
        return 0x3B9;
    case 0x3CC:
        return 0x3BF;
    case 0x3B0:
    case 0x3CB:
    case 0x3CD:
        return 0x3C5;
    case 0x3CE:
        return 0x3C9;
    // Cyrillic е with grave or diaeresis (ѐ, ё), и with grave (ѝ).
    case 0x450:
    case 0x451:
        return 0x435;
    case 0x45D:
        return 0x438;
    default:
        return lower;
    }
}

/// What a character weighs at each level of the comparison.
struct Weights {
    std::uint32_t letter; // the letter without accent or case
    char32_t accent; // 0 for the plain letter
    bool capital;
};

Weights weightsOf(char32_t c)
{
    const char32_t lower = foldCase(c);
    const char32_t base = baseLetter(lower);
    // Twice the code point, so that ñ finds room right after n, ß after s.
    std::uint32_t letter = static_cast<std::uint32_t>(base) << 1;
    if (base == 0xF1)
        letter = (std::uint32_t { 'n' } << 1) | 1;
    else if (base == 0xDF)
        letter = (std::uint32_t { 's' } << 1) | 1;
    return { letter, base == lower ? 0 : lower, c != lower };
}

// Compares the texts at one level, character by character.
template <typename Weight> int compareLevel(std::string_view a, std::string_view b, Weight weight)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const auto x = weight(weightsOf(nextCharacter(a, i)));
        const auto y = weight(weightsOf(nextCharacter(b, j)));
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}

} // namespace

char32_t foldCase(char32_t c)
{
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + 32 : c;
    if (c < 0x100) {
        if (c == 0xB5) // micro sign: Greek mu
            return 0x3BC;
        return c >= 0xC0 && c <= 0xDE && c != 0xD7 ? c + 32 : c;
    }
    if (c < 0x180) {
        switch (c) {
        case 0x130: // İ
            return 'i';
        case 0x131: // ı, ĸ, ŉ: no other case
        case 0x138:
        case 0x149:
            return c;
        case 0x178: // Ÿ
            return 0xFF;
        case 0x17F: // long s
            return 's';
        default:
            break;
        }
        // Pairs, the capital first: at even code points but for two runs.
        const bool capitalsOdd = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        return (c % 2 == 1) == capitalsOdd ? c + 1 : c;
    }
    if (c >= 0x370 && c < 0x400) { // Greek
        if (c == 0x386)
            return 0x3AC;
        if (c >= 0x388 && c <= 0x38A)
            return c + 37;
        if (c == 0x38C)
            return 0x3CC;
        if (c == 0x38E || c == 0x38F)
            return c + 63;
        if ((c >= 0x391 && c <= 0x3A1) || (c >= 0x3A3 && c <= 0x3AB))
            return c + 32;
        if (c == 0x3C2) // final sigma
            return 0x3C3;
        switch (c) { // the archaic letters and symbols with a case
        case 0x37F:
            return 0x3F3;
        case 0x3CF:
            return 0x3D7;
        case 0x3F4:
            return 0x3B8;
        case 0x3F7:
        case 0x3FA:
            return c + 1;
        case 0x3F9:
            return 0x3F2;
        case 0x3FD:
        case 0x3FE:
        case 0x3FF:
            return c - 0x82;
        default:
            break;
        }
        if ((c >= 0x370 && c <= 0x373) || c == 0x376 || (c >= 0x3D8 && c <= 0x3EF))
            return c % 2 == 0 ? c + 1 : c;
        return c;
    }
    if (c >= 0x400 && c < 0x530) { // Cyrillic
        if (c <= 0x40F)
            return c + 80;
        if (c <= 0x42F)
            return c + 32;
        if (c == 0x4C0)
            return 0x4CF;
        if (c >= 0x4C1 && c <= 0x4CE)
            return c % 2 == 1 ? c + 1 : c;
        if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || c >= 0x4D0)
            return c % 2 == 0 ? c + 1 : c;
        return c;
    }
    if (c >= 0x1E00 && c <= 0x1EFF) { // Latin Extended Additional (Vietnamese...)
        if (c == 0x1E9E) // capital sharp s
            return 0xDF;
        if (c >= 0x1E96 && c <= 0x1E9F)
            return c;
        return c % 2 == 0 ? c + 1 : c;
    }
    return c;
}

int compareText(std::string_view a, std::string_view b)
{
    // Whole characters that both begin with weigh the same at every level:
    // the comparison starts at the first character that differs.
    std::size_t same
        = static_cast<std::size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
    while (same > 0 && ((same < a.size() && isContinuation(a[same])) || (same < b.size() && isContinuation(b[same]))))
        --same;
    const std::string_view x = a.substr(same), y = b.substr(same);
    if (const int letters = compareLevel(x, y, [](const Weights& w) { return w.letter; }))
        return letters;
    if (const int accents = compareLevel(x, y, [](const Weights& w) { return w.accent; }))
        return accents;
    if (const int cases = compareLevel(x, y, [](const Weights& w) { return w.capital; }))
        return cases;
    const int bytes = std::memcmp(x.data(), y.data(), std::min(x.size(), y.size()));
    if (bytes != 0)
        return bytes < 0 ? -1 : 1;
    return x.size() < y.size() ? -1 : x.size() > y.size() ? 1 : 0;
}

bool likeMatches(std::string_view pattern, std::string_view text, std::optional<char32_t> escape)
{
    // The text is read once; after a "%" that does not lead to a match, the
    // pattern goes back to it and the text on by one character.
    std::size_t p = 0, t = 0;
    std::size_t afterPercent = std::string_view::npos, retryAt = 0;
    for (;;) {
        if (p < pattern.size()) {
            std::size_t next = p;
            const char32_t c = nextCharacter(pattern, next);
            if (escape && c == *escape) {
                if (next == pattern.size())
                    return false; // an escape with nothing after it matches nothing
                const char32_t literal = nextCharacter(pattern, next);
                std::size_t after = t;
                if (t < text.size() && foldCase(nextCharacter(text, after)) == foldCase(literal)) {
                    p = next;
                    t = after;
                    continue;
                }
            } else if (c == '%') {
                while (next < pattern.size() && pattern[next] == '%')
                    ++next;
                if (next == pattern.size())
                    return true; // a "%" at the end takes whatever is left
                afterPercent = next;
                retryAt = t;
                p = next;
                continue;
            } else if (t < text.size()) {
                std::size_t after = t;
                const char32_t d = nextCharacter(text, after);
                if (c == '_' || foldCase(c) == foldCase(d)) {
                    p = next;
                    t = after;
                    continue;
                }
            }
        } else if (t == text.size()) {
            return true;
        }
        // No match here: the last "%" takes one more character.
        if (afterPercent == std::string_view::npos || retryAt >= text.size())
            return false;
        nextCharacter(text, retryAt);
        p = afterPercent;
        t = retryAt;
    }
}

std::optional<char32_t> singleCharacter(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    std::size_t i = 0;
    const char32_t c = nextCharacter(text, i);
    if (i != text.size())
        return std::nullopt;
    return c;
}

} // namespace tpv::db
