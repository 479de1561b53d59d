#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tpv::test {

/// The entries of one kind in a trace file ("SQL", "NOTE", "MSG"...), in
/// order, each as written after its kind.
std::vector<std::string> traced(const std::filesystem::path& file, const std::string& kind);

/// The trace written to a file for the life of the object, to read back
/// what the program sent to its databases.
class TraceFile {
public:
    explicit TraceFile(std::filesystem::path file);
    ~TraceFile();
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;

    /// The statements sent so far, each as "<database> <statement>".
    std::vector<std::string> statements() const { return traced(m_file, "SQL"); }

    /// The statements sent so far without the database, in order.
    std::vector<std::string> sent() const;

    /// Forgets what was sent so far.
    void clear() const;

private:
    std::filesystem::path m_file;
};

} // namespace tpv::test
