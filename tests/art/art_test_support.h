// Running the art baker as a subprocess and reading files, for the art tests.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// POSIX leaves this declaration to the program; the baker inherits the test's environment through
// it.
extern char** environ;

namespace arttest {

struct BakeResult {
    int status = -1;        // exit code; -1 when it did not exit normally
    std::string out, err;
};

// Binary mode keeps line endings as they are. A file that cannot be opened reads as an empty
// string.
inline std::string readText(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

inline void writeText(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Runs quoby-artbake with `args` (an argument vector, no shell), output captured in files.
inline BakeResult runBaker(const std::vector<std::string>& args, const std::filesystem::path& scratch) {
    std::filesystem::create_directories(scratch);
    std::string outPath = (scratch / "baker.out").string(), errPath = (scratch / "baker.err").string();
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The child's standard output and error go to files instead of pipes, so a long output cannot
    // block it while the parent waits.
    posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> all = {QUOBY_ARTBAKE_EXE};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of `all`, so it must be complete before this loop and
    // stay unchanged until the spawn. The null at the end marks the end of the arguments.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    BakeResult r;
    // If the spawn fails, status stays -1, the same value as for a child ended by a signal.
    if (posix_spawn(&pid, QUOBY_ARTBAKE_EXE, &fa, nullptr, argv.data(), environ) == 0) {
        int st = 0;
        waitpid(pid, &st, 0);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    posix_spawn_file_actions_destroy(&fa);
    // Read only after waitpid(), when the baker has finished writing.
    r.out = readText(outPath);
    r.err = readText(errPath);
    return r;
}

// A fresh folder for one test.
inline std::filesystem::path scratchDir(const std::string& name) {
    // The process number keeps test programs running side by side apart. Within one process,
    // reusing a name deletes the earlier folder's contents.
    auto p = std::filesystem::path(testing::TempDir()) / ("quoby_art_" + name + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p;
}

inline std::string goodFixture() { return std::string(QUOBY_SOURCE_DIR) + "/tests/fixtures/art/good"; }

}  // namespace arttest
