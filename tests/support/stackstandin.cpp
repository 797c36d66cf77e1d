// SPDX-License-Identifier: GPL-3.0-or-later
// Stands in for a stack's executable where a test needs one that runs: it appends its bundle
// and arguments as one line to $HOME/launches once it is ready, then waits to be ended. With
// Contents/Resources/ignore-sigterm in its bundle it ignores SIGTERM, like a stack that hangs.
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

int main(int argc, char **argv)
{
    char executable[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", executable, sizeof executable - 1);
    if (length <= 0)
        return 1;
    executable[length] = '\0';
    // <bundle>/Contents/MacOS/<name>
    std::string bundle(executable);
    for (int level = 0; level < 3; ++level)
        bundle.resize(bundle.rfind('/'));
    if (::access((bundle + "/Contents/Resources/ignore-sigterm").c_str(), F_OK) == 0)
        std::signal(SIGTERM, SIG_IGN);

    if (const char *home = std::getenv("HOME")) {
        std::string line = bundle;
        for (int index = 1; index < argc; ++index)
            line += std::string(" ") + argv[index];
        line += '\n';
        if (FILE *launches = std::fopen((std::string(home) + "/launches").c_str(), "a")) {
            std::fputs(line.c_str(), launches);
            std::fclose(launches);
        }
    }
    // Bounded, so that a failed test leaves nothing running for long.
    for (int second = 0; second < 120; ++second)
        ::sleep(1);
    return 0;
}
