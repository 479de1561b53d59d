#include "platform/trace/Trace.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <regex>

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
    const std::string masked = maskPasswords(line);
    std::fprintf(g_file, "%s %s\n", timestamp().c_str(), masked.c_str());
    std::fflush(g_file);
}

} // namespace

void open(const std::string& path)
{
    close();
    g_file = std::fopen(path.c_str(), "a");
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

void message(std::string_view icon, std::string_view title, std::string_view text)
{
    if (g_file)
        writeLine("MSG " + std::string(icon) + " " + oneLine(title) + " | " + oneLine(text));
}

void end(int status)
{
    if (g_file)
        writeLine("END " + std::to_string(status));
}

std::string maskPasswords(std::string_view text)
{
    static const std::regex password(R"((\b(?:pwd|password)\s*=\s*)(\{(?:[^}]|\}\})*\}|[^;]*))", std::regex::icase);
    return std::regex_replace(std::string(text), password, "$1***");
}

} // namespace tpv::trace
