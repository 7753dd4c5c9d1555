#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ratio_main.h"
#include "report/report_file.h"
#include "report_maker.h"

namespace {

// Runs a whole process, its standard output thrown away, and prints its wall time in
// milliseconds and its peak resident kilobytes: what a user of a command-line mode waits for and
// what the machine must hold.
int measureRun(char** command) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child < 0) return 2;
    if (child == 0) {
        const int nowhere = ::open("/dev/null", O_WRONLY);
        ::dup2(nowhere, STDOUT_FILENO);
        ::execv(command[0], command);
        std::_Exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (::wait4(child, &status, 0, &usage) != child) return 2;
    const std::chrono::duration<double, std::milli> elapsed =
        std::chrono::steady_clock::now() - start;
    std::printf("%.3f %ld\n", elapsed.count(), usage.ru_maxrss);
    return WIFEXITED(status) && WEXITSTATUS(status) < 2 ? 0 : 2;
}

}  // namespace

// `--write-report PATH ROOMS` writes a report of ROOMS rooms as the program writes it, for
// bench.sh to measure whole runs of the program on; `--run PROGRAM ARGS...` measures one such
// run (time and peak memory); anything else runs the benchmarks.
int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--write-report") == 0) {
        hestrel::writeReportFile(argv[2], hestrel::generatedReport(std::atoi(argv[3])));
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "--run") == 0) return measureRun(argv + 2);
    return hestrel::bench::runWithRatios(argc, argv);
}
