#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>

namespace tpv::test {

struct Outcome {
    int status; // the exit status; -1 when the program did not exit (a signal)
    std::string output; // standard output and standard error
};

/// Runs the program itself on a drive root of its own.
class Cli : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tpvconf-cli-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        top = pattern;
        root = top;
    }
    void TearDown() override { std::filesystem::remove_all(top); }

    /// The program with the arguments, after a shell prefix (limits, say).
    Outcome tpvconf(const std::string& arguments, const std::string& prefix = {}) const
    {
        const char* binary = std::getenv("TPVCONF_BINARY");
        const std::string command = prefix + " " + std::string(binary ? binary : "tpvconf") + " --drive-root '"
            + root.string() + "' " + arguments + " 2>&1";
        Outcome run { -1, {} };
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            return run;
        std::array<char, 4096> buffer {};
        while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
            run.output.append(buffer.data(), n);
        const int status = pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }

    std::filesystem::path top; // removed at the end
    std::filesystem::path root; // the drive root, top unless a test moves it
};

/// Lays out a database file with the sqlite3 library, as another program would.
inline void sqlite(const std::filesystem::path& file, const char* statements)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, statements, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

inline bool has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

} // namespace tpv::test
