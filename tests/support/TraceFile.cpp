/*
 * Reads back a trace file. traced() keeps, in order, the rest of each line after the first " kind
 * " it contains. TraceFile opens the trace on its file for its own lifetime and reads the SQL
 * entries without their leading database word.
 */
#include "support/TraceFile.h"

#include "platform/trace/Trace.h"

#include <fstream>

namespace tpv::test {

std::vector<std::string> traced(const std::filesystem::path& file, const std::string& kind)
{
    const std::string mark = " " + kind + " ";
    std::vector<std::string> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (const auto at = line.find(mark); at != std::string::npos)
            out.push_back(line.substr(at + mark.size()));
    }
    return out;
}

TraceFile::TraceFile(std::filesystem::path file)
    : m_file(std::move(file))
{
    trace::open(m_file.string());
}

TraceFile::~TraceFile()
{
    trace::close();
}

std::vector<std::string> TraceFile::sent() const
{
    std::vector<std::string> out;
    for (const auto& s : statements()) {
        const auto space = s.find(' ');
        // "main SELECT 1" gives "SELECT 1"; an entry with no space is kept whole.
        out.push_back(space == std::string::npos ? s : s.substr(space + 1));
    }
    return out;
}

void TraceFile::clear() const
{
    std::ofstream(m_file, std::ios::trunc).close();
}

} // namespace tpv::test
