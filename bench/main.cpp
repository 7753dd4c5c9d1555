#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "report_maker.h"
#include "ratio_main.h"
#include "report/report_file.h"

// `--write-report PATH ROOMS` writes a report of ROOMS rooms as the program writes it, for
// bench.sh to measure whole runs of the program on; anything else runs the benchmarks.
int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--write-report") == 0) {
        hestrel::writeReportFile(argv[2], hestrel::generatedReport(std::atoi(argv[3])));
        return 0;
    }
    return hestrel::bench::runWithRatios(argc, argv);
}
