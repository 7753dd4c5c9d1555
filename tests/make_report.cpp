// Writes a report as the program makes it, for the scripts that compare the builds of two
// systems byte for byte: make_report FILE ROOMS STOREYS.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "report/report_file.h"
#include "report_maker.h"

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fputs("make_report FILE ROOMS STOREYS\n", stderr);
        return 2;
    }
    using namespace hestrel;
    Calculation calculation;
    ProjectEntries project = loadTestProject();
    project[1] = argv[3];
    fillFromEntries(calculation.JZCS, project);
    WriteProjectHeader(calculation.report, calculation.JZCS, calculation.sheet);
    calculation.entry.projectReady();
    for (int room = 1, rooms = std::atoi(argv[2]); room <= rooms; ++room) {
        computeLoadTestRoom(calculation.entry, room);
        calculation.entry.NextRoom(calculation.report);
    }
    writeReportFile(argv[1], calculation.report.text());
    return 0;
}
