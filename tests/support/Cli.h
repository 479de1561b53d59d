#pragma once

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace tpv::test {

struct Outcome {
    int status; // the exit status; -1 when the program did not exit (a signal)
    std::string output; // standard output and standard error
};

/// Runs the program itself on a drive root of its own.
class Cli : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// The program with the arguments, after a shell prefix (limits, say).
    Outcome tpvconf(const std::string& arguments, const std::string& prefix = {}) const;

    std::filesystem::path top; // removed at the end
    std::filesystem::path root; // the drive root, top unless a test moves it
};

/// Lays out a database file with the sqlite3 library, as another program would.
void sqlite(const std::filesystem::path& file, const char* statements);

inline bool has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

} // namespace tpv::test
