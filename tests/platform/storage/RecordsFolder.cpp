/*
 * Reads files whole, forks child processes that compete for a records folder or a record, and sets
 * environment variables for a scope. The children end with _exit, which skips the exit handlers
 * and static destructors copied from the parent, and their exit status carries the result back to
 * the waiting test.
 */
#include "tests/platform/storage/RecordsFolder.h"

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using platform::LocalStorage;

namespace storagetest {

std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

int secondCopy(const fs::path& folder) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The descriptors inherited from the first copy are not this copy's.
        LocalStorage::releaseFolder();
        if (!folder.empty()) {
            fs::current_path(folder);
            LocalStorage::setFolder({});
            LocalStorage::settleFolder();
        }
        std::string why;
        const bool started = LocalStorage::lockFolder(&why);
        ::_exit(started ? 1 : why.find("The game is already running") != std::string::npos ? 0 : 2);
    }
    int status = 0;
    // A failed fork, a failed wait and a child ended by a signal all give -1, apart from the
    // child's own codes 0 to 2.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

pid_t startWriter(const std::string& record, int writer, int flushes) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    LocalStorage::forgetOpenRecords();
    auto r = platform::StorageRecord::open(record);
    // An exit status keeps eight bits, so the count is capped at 255 below; 256 failures would
    // otherwise read as 0, a success.
    int failed = 0;
    for (int i = 0; i < flushes; ++i) {
        r->data()->set("writer", runtime::Dynamic(writer));
        r->data()->set("n", runtime::Dynamic(i));
        if (!r->flush().ok) ++failed;
    }
    ::_exit(failed > 255 ? 255 : failed);
}

EnvSet::EnvSet(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    ::setenv(name, value.c_str(), 1);
}

EnvSet::~EnvSet() {
    if (had_) ::setenv(name_, old_.c_str(), 1);
    else ::unsetenv(name_);
}

}  // namespace storagetest
