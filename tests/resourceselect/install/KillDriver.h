#pragma once

// The kill driver (install/driver/download_kill_driver.cpp) as a child
// process with its stdin and stdout on pipes: it prints a marker at each
// step and waits for a line before going on, so that a test can kill it
// there.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace KillDriverTest {

class Driver {
public:
    // Runs the driver with `arguments`, HOME and XDG_DATA_HOME at `home`.
    Driver(const std::vector<std::string>& arguments, const std::filesystem::path& home)
    {
        int toChild[2];
        int fromChild[2];
        EXPECT_EQ(::pipe2(toChild, O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(fromChild, O_CLOEXEC), 0);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(VESKARA_DOWNLOAD_KILL_DRIVER));
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        std::fflush(stdout);
        std::fflush(stderr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(toChild[0], 0);
            ::dup2(fromChild[1], 1);
            ::setenv("HOME", home.c_str(), 1);
            ::setenv("XDG_DATA_HOME", home.c_str(), 1);
            ::execv(VESKARA_DOWNLOAD_KILL_DRIVER, argv.data());
            ::_exit(127);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        input_ = toChild[1];
        output_ = ::fdopen(fromChild[0], "r");
    }
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;
    ~Driver()
    {
        if (input_ >= 0)
            ::close(input_);
        if (output_)
            std::fclose(output_);
        if (pid_ > 0)
            wait();
    }
    // The next line, empty at the end of the output.
    std::string line()
    {
        char buffer[512];
        if (!std::fgets(buffer, sizeof buffer, output_))
            return {};
        std::string text(buffer);
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }
    void goOn() { EXPECT_EQ(::write(input_, "\n", 1), 1); }
    void kill() { ::kill(pid_, SIGKILL); }
    // The raw wait status.
    int wait()
    {
        int status = 0;
        EXPECT_EQ(::waitpid(pid_, &status, 0), pid_);
        pid_ = -1;
        return status;
    }
    // Runs to its end, going on at every marker; its exit code.
    int finish(std::string& lines)
    {
        for (std::string text = line(); !text.empty(); text = line()) {
            lines += text + "\n";
            goOn();
        }
        const int status = wait();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Goes on up to the marker `at` and kills the driver there; true when it
    // died of the kill.
    bool killAt(const std::string& at)
    {
        for (std::string text = line(); !text.empty(); text = line()) {
            if (text == at) {
                kill();
                break;
            }
            goOn();
        }
        const int status = wait();
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    FILE* output_ = nullptr;
};

}  // namespace KillDriverTest
