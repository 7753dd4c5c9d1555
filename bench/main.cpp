#include "ratio_main.h"

int main(int argc, char** argv) {
    return hestrel::bench::runWithRatios(argc, argv);
}
