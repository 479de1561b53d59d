/*
 * Gives the fuzzers a shared check and a shared test. FUZZ_CHECK prints the file, the line and the
 * failed condition text, then aborts, so a wrong result ends the run the way a crash does.
 * isValidUtf8 walks the text one encoded character at a time and fails on the first bad byte.
 */
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string_view>

// A wrong result stops the fuzzer as a crash does, and it keeps the input.
#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "%s:%d: wrong result: %s\n", __FILE__, __LINE__, #condition);                         \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)

// Decodes each character in full: overlong forms, surrogates and anything
// past U+10FFFF are not UTF-8.
inline bool isValidUtf8(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t length = 0;
        char32_t cp = 0;
        // An ASCII byte stands alone. Otherwise the lead byte gives the length and its low bits
        // start the code point; for example, 0xC3 gives length 2 and cp 0x03.
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            length = 2;
            cp = c & 0x1Fu;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            cp = c & 0x0Fu;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            cp = c & 0x07u;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text fails here, before any byte past the end is
        // read.
        if (i + length > s.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(s[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: 0xC3 0xA9 gives (0x03 << 6) | 0x29 = 0xE9.
            cp = (cp << 6) | (next & 0x3Fu);
        }
        // This is the smallest code point each length may carry, so 0xC0 0x80, which decodes to 0,
        // fails as overlong.
        const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}
