/*
 * Builds the raw ESC/POS byte streams sent to receipt printers. Text is turned into single code
 * page 850 bytes through a lookup table, and small helpers put commands and line-ended text into
 * byte arrays. The test ticket selects code page 850 before printing any text, so the bytes
 * toPc850 produces print as the intended letters.
 */
#include "platform/hardware/EscPos.h"

#include <array>
#include <initializer_list>

namespace tpv::hardware::escpos {
namespace {

constexpr char ESC = '\x1b';
constexpr char GS = '\x1d';
constexpr char LF = '\n';

// Code page 850 from 0x80 on, as Unicode.
constexpr std::array<char16_t, 128> kPc850High = {
    u'Ç', u'ü', u'é', u'â', u'ä', u'à', u'å', u'ç', u'ê', u'ë', u'è', u'ï', u'î', u'ì', u'Ä', u'Å', //
    u'É', u'æ', u'Æ', u'ô', u'ö', u'ò', u'û', u'ù', u'ÿ', u'Ö', u'Ü', u'ø', u'£', u'Ø', u'×', u'ƒ', //
    u'á', u'í', u'ó', u'ú', u'ñ', u'Ñ', u'ª', u'º', u'¿', u'®', u'¬', u'½', u'¼', u'¡', u'«', u'»', //
    u'░', u'▒', u'▓', u'│', u'┤', u'Á', u'Â', u'À', u'©', u'╣', u'║', u'╗', u'╝', u'¢', u'¥', u'┐', //
    u'└', u'┴', u'┬', u'├', u'─', u'┼', u'ã', u'Ã', u'╚', u'╔', u'╩', u'╦', u'╠', u'═', u'╬', u'¤', //
    u'ð', u'Ð', u'Ê', u'Ë', u'È', u'ı', u'Í', u'Î', u'Ï', u'┘', u'┌', u'█', u'▄', u'¦', u'Ì', u'▀', //
    u'Ó', u'ß', u'Ô', u'Ò', u'õ', u'Õ', u'µ', u'þ', u'Þ', u'Ú', u'Û', u'Ù', u'ý', u'Ý', u'¯', u'´', //
    u'\u00AD', u'±', u'‗', u'¾', u'¶', u'§', u'÷', u'¸', u'°', u'¨', u'·', u'¹', u'³', u'²', u'■', u'\u00A0', //
};

// Copies exactly the listed bytes, a zero byte included, which a C string would cut short.
QByteArray command(std::initializer_list<char> bytes)
{
    return QByteArray(bytes.begin(), static_cast<qsizetype>(bytes.size()));
}

QByteArray line(const QString& text)
{
    return toPc850(text) + LF;
}

} // namespace

QByteArray toPc850(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // In a surrogate pair u is the high half, which matches no table entry, so the pair
        // becomes the '?' default.
        const char16_t u = text[i].unicode();
        // A character beyond the first plane is two units and one question mark.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        if (u < 0x80) {
            out += static_cast<char>(u);
            continue;
        }
        char byte = '?';
        // A linear search of the 128 entries, where the index found plus 0x80 is the byte. For
        // example, 'ñ' is fifth in the row that starts at index 32, so it becomes 0xA4.
        for (std::size_t k = 0; k < kPc850High.size(); ++k) {
            if (kPc850High[k] == u) {
                byte = static_cast<char>(0x80 + k);
                break;
            }
        }
        out += byte;
    }
    return out;
}

QByteArray testTicket(const TestTicket& ticket)
{
    QByteArray out;
    // Initialising comes first, so no setting from an earlier job reaches the ticket.
    out += command({ ESC, '@' }); // initialise
    out += command({ ESC, 't', 2 }); // code page 850
    out += command({ ESC, 'a', 1 }); // centred
    out += command({ ESC, 'E', 1 }); // bold
    out += line(QStringLiteral("PRUEBA DE IMPRESORA"));
    // Bold and centring are switched off before the details, which print left-aligned in plain
    // type.
    out += command({ ESC, 'E', 0 });
    out += command({ ESC, 'a', 0 }); // left
    out += line(QStringLiteral("Terminal: ") + ticket.terminal);
    out += line(QStringLiteral("Impresora: ") + ticket.printer);
    out += line(QStringLiteral("Puerto: ") + ticket.port);
    out += line(QStringLiteral("Fecha: ") + ticket.when.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    // Each accented letter here prints correctly only if the code page selected above matches what
    // toPc850 produces.
    out += line(QStringLiteral("Cañón, pingüino, acción: áéíóú ÁÉÍÓÚ ñÑ üÜ çÇ ¿¡ ·"));
    out += command({ ESC, 'd', 4 }); // feed four lines
    out += command({ GS, 'V', 1 }); // partial cut
    return out;
}

QByteArray drawerPulse()
{
    // 250 is cast because it is out of range for a signed char, and the braced list would reject
    // it as narrowing.
    return command({ ESC, 'p', 0, 25, static_cast<char>(250) });
}

} // namespace tpv::hardware::escpos
