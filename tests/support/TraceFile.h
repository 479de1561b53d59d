#pragma once

#include "platform/trace/Trace.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tpv::test {

/// The trace written to a file for the life of the object, to read back
/// what the program sent to its databases.
class TraceFile {
public:
    explicit TraceFile(std::filesystem::path file)
        : m_file(std::move(file))
    {
        trace::open(m_file.string());
    }
    ~TraceFile() { trace::close(); }
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;

    /// The statements sent so far, each as "<database> <statement>".
    std::vector<std::string> statements() const
    {
        std::vector<std::string> out;
        std::ifstream in(m_file);
        for (std::string line; std::getline(in, line);) {
            const auto sql = line.find(" SQL ");
            if (sql != std::string::npos)
                out.push_back(line.substr(sql + 5));
        }
        return out;
    }

    /// The statements sent so far without the database, in order.
    std::vector<std::string> sent() const
    {
        std::vector<std::string> out;
        for (const auto& s : statements()) {
            const auto space = s.find(' ');
            out.push_back(space == std::string::npos ? s : s.substr(space + 1));
        }
        return out;
    }

    /// Forgets what was sent so far.
    void clear() const { std::ofstream(m_file, std::ios::trunc).close(); }

private:
    std::filesystem::path m_file;
};

} // namespace tpv::test
