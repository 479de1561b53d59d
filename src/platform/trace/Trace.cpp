#include "platform/trace/Trace.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tpv::trace {
namespace {

int g_fd = -1;
std::string g_buffer; // lines not yet written
int g_held = 0; // open transactions: their statements are written together
std::time_t g_second = -1;
char g_secondText[80] = {}; // "YYYY-MM-DDTHH:MM:SS" of g_second

constexpr std::size_t kBufferLimit = 64 * 1024;

void flushBuffer()
{
    std::size_t written = 0;
    while (written < g_buffer.size()) {
        const ssize_t n = ::write(g_fd, g_buffer.data() + written, g_buffer.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // a trace that cannot be written is no reason to stop
        written += static_cast<std::size_t>(n);
    }
    g_buffer.clear();
}

void appendTimestamp()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    if (now.tv_sec != g_second) {
        std::tm tm {};
        gmtime_r(&now.tv_sec, &tm);
        std::snprintf(g_secondText, sizeof g_secondText, "%04d-%02d-%02dT%02d:%02d:%02d", tm.tm_year + 1900,
            tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
        g_second = now.tv_sec;
    }
    const int millis = static_cast<int>(now.tv_nsec / 1000000);
    const char fraction[] = { '.', static_cast<char>('0' + millis / 100), static_cast<char>('0' + millis / 10 % 10),
        static_cast<char>('0' + millis % 10), 'Z', ' ' };
    g_buffer.append(g_secondText).append(fraction, sizeof fraction);
}

// A line of the trace is one line: line breaks inside a message are shown
// as the two characters \n (and carriage returns dropped).
void appendOneLine(std::string_view text)
{
    if (text.find('\n') == std::string_view::npos && text.find('\r') == std::string_view::npos) {
        g_buffer.append(text); // the usual case, copied whole
        return;
    }
    for (char c : text) {
        if (c == '\n')
            g_buffer += "\\n";
        else if (c != '\r')
            g_buffer += c;
    }
}

/// Ends a line; it is written at once unless statements are being held
/// together (and then when the buffer is full).
void endLine(bool now)
{
    g_buffer += '\n';
    if (now || g_held == 0 || g_buffer.size() >= kBufferLimit)
        flushBuffer();
}

} // namespace

bool open(const std::string& path, std::string* why)
{
    close();
    const auto refuse = [why](const std::string& reason) {
        if (why)
            *why = reason;
        return false;
    };
    // Never blocks: a FIFO with nobody reading it would hold the program
    // before its first line. What is opened is checked for what it is.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    const char* const notAFile = "no es un archivo normal ni un dispositivo; la traza va a un archivo normal o a un "
                                 "dispositivo";
    if (fd < 0) {
        if (errno == ENXIO)
            return refuse("es una tubería (FIFO) que nadie lee; la traza va a un archivo normal o a un dispositivo");
        return refuse(errno == EISDIR ? notAFile : std::strerror(errno));
    }
    struct stat info { };
    if (::fstat(fd, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISCHR(info.st_mode))) {
        ::close(fd);
        return refuse(notAFile);
    }
    // Written from here on as any file is: a full device waits, as it would.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    g_fd = fd;
    g_buffer.reserve(kBufferLimit + 4096);
    return true;
}

void close()
{
    if (g_fd < 0)
        return;
    flushBuffer();
    ::close(g_fd);
    g_fd = -1;
    g_held = 0;
}

bool enabled()
{
    return g_fd >= 0;
}

void sql(std::string_view database, std::string_view statement)
{
    if (g_fd < 0)
        return;
    appendTimestamp();
    g_buffer.append("SQL ").append(database).append(" ");
    appendOneLine(statement);
    endLine(false);
}

void connection(std::string_view connectionString)
{
    if (g_fd < 0)
        return;
    appendTimestamp();
    g_buffer.append("CON ");
    appendOneLine(maskPasswords(connectionString));
    endLine(false);
}

void message(std::string_view icon, std::string_view title, std::string_view text)
{
    if (g_fd < 0)
        return;
    // A message may quote an error that quotes a connection string.
    appendTimestamp();
    g_buffer.append("MSG ").append(icon).append(" ");
    appendOneLine(title);
    g_buffer.append(" | ");
    appendOneLine(maskPasswords(text, Masking::Message));
    endLine(true);
}

void note(std::string_view text)
{
    if (g_fd < 0)
        return;
    appendTimestamp();
    g_buffer.append("NOTE ");
    appendOneLine(maskPasswords(text, Masking::Message));
    endLine(false);
}

void end(int status)
{
    if (g_fd < 0)
        return;
    appendTimestamp();
    g_buffer.append("END ").append(std::to_string(status));
    endLine(true);
}

void holdStatements()
{
    ++g_held;
}

void releaseStatements()
{
    if (g_held > 0)
        --g_held;
    if (g_fd >= 0 && g_held == 0)
        flushBuffer();
}

std::string maskPasswords(std::string_view text, Masking masking)
{
    // One pass over the text: the value of a password key gives way to
    // ***, whether it is braced ({...}, }} for one }) or runs to the next ;.
    const auto isWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    const auto keyAt = [&](std::size_t i) -> std::size_t {
        if (i > 0 && isWord(text[i - 1]))
            return 0;
        for (std::string_view key : { std::string_view("password"), std::string_view("pwd") }) {
            if (text.size() - i >= key.size()
                && std::equal(key.begin(), key.end(), text.begin() + static_cast<std::ptrdiff_t>(i),
                    [](char k, char c) { return k == std::tolower(static_cast<unsigned char>(c)); }))
                return key.size();
        }
        return 0;
    };
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (const std::size_t length = keyAt(i)) {
            std::size_t j = i + length;
            while (j < text.size() && isBlank(text[j]))
                ++j;
            if (j < text.size() && text[j] == '=') {
                ++j;
                while (j < text.size() && isBlank(text[j]))
                    ++j;
                out.append(text.substr(i, j - i));
                out += "***";
                if (j < text.size() && text[j] == '{') {
                    for (++j; j < text.size(); ++j) {
                        if (text[j] != '}')
                            continue;
                        if (j + 1 < text.size() && text[j + 1] == '}') {
                            ++j;
                            continue;
                        }
                        ++j;
                        break;
                    }
                } else {
                    const auto ends = [masking, &isBlank](char c) {
                        return c == ';'
                            || (masking == Masking::Message
                                && (isBlank(c) || c == '\n' || c == '\'' || c == '"' || c == ')' || c == ']'));
                    };
                    while (j < text.size() && !ends(text[j]))
                        ++j;
                }
                i = j;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

} // namespace tpv::trace
