/*
 * Backs the Cli fixture. Each test gets a fresh temporary folder as its drive root, removed
 * afterwards. tpvconf runs the program binary through the shell with that root and collects
 * everything it printed. sqlite writes database files directly with the library.
 */
#include "support/Cli.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>
#include <sys/wait.h>

namespace tpv::test {

void Cli::SetUp()
{
    // mkdtemp replaces the XXXXXX in place, so afterwards pattern holds the name of the folder it
    // created.
    std::string pattern = (std::filesystem::temp_directory_path() / "tpvconf-cli-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    top = pattern;
    root = top;
}

void Cli::TearDown()
{
    std::filesystem::remove_all(top);
}

Outcome Cli::tpvconf(const std::string& arguments, const std::string& prefix) const
{
    const char* binary = std::getenv("TPVCONF_BINARY");
    // TPVCONF_BINARY chooses the binary, or else the shell finds tpvconf on PATH. The root is
    // single-quoted, and 2>&1 folds error output into what is read.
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
    // pclose returns a wait status; a program ended by a signal yields -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

void sqlite(const std::filesystem::path& file, const char* statements)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, statements, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

} // namespace tpv::test
