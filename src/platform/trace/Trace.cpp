#include "platform/trace/Trace.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace tpv::trace {
namespace {

std::FILE* g_file = nullptr;

std::string timestamp()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t secs = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm {};
    gmtime_r(&secs, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
        tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(millis));
    return buf;
}

// A line of the trace is one line: line breaks inside a message are shown
// as the two characters \n.
std::string oneLine(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c != '\r')
            out += c;
    }
    return out;
}

void writeLine(const std::string& line)
{
    if (!g_file)
        return;
    std::fprintf(g_file, "%s %s\n", timestamp().c_str(), line.c_str());
    std::fflush(g_file);
}

} // namespace

bool open(const std::string& path)
{
    close();
    g_file = std::fopen(path.c_str(), "a");
    return g_file != nullptr;
}

void close()
{
    if (g_file)
        std::fclose(g_file);
    g_file = nullptr;
}

bool enabled()
{
    return g_file != nullptr;
}

void sql(std::string_view database, std::string_view statement)
{
    if (g_file)
        writeLine("SQL " + std::string(database) + " " + oneLine(statement));
}

void connection(std::string_view connectionString)
{
    if (g_file)
        writeLine("CON " + maskPasswords(oneLine(connectionString)));
}

void message(std::string_view icon, std::string_view title, std::string_view text)
{
    // A message may quote an error that quotes a connection string.
    if (g_file)
        writeLine("MSG " + std::string(icon) + " " + oneLine(title) + " | " + maskPasswords(oneLine(text)));
}

void end(int status)
{
    if (g_file)
        writeLine("END " + std::to_string(status));
}

std::string maskPasswords(std::string_view text)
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
                    while (j < text.size() && text[j] != ';')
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
