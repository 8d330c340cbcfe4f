#pragma once
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

// A stand-in service (fake KWin, fake logind) run as a child process for the
// length of a test. Started with posix_spawn rather than QProcess: QProcess
// starts its child with vfork semantics, and the child's calls before exec
// run on the test thread's memory, which leaves ThreadSanitizer blind to
// that thread's locks for the rest of the run (false reports on data that
// is only touched under a mutex).
class StandInProcess {
public:
    StandInProcess() = default;
    ~StandInProcess() { End(); }
    StandInProcess(const StandInProcess&) = delete;
    StandInProcess& operator=(const StandInProcess&) = delete;

    bool Start(const std::string& program, const std::vector<std::string>& args) {
        std::vector<std::string> all{program};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& arg : all)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        return posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0;
    }

    bool Running() const { return pid_ > 0; }
    void Signal(int signal) const {
        if (pid_ > 0)
            ::kill(pid_, signal);
    }
    // Asks the stand-in to end (SIGTERM, after SIGCONT in case it was stopped)
    // and waits for it.
    void End() {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGCONT);
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};
