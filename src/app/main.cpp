#include <cstdio>

// The windows come next; until then the program says so instead of showing nothing.
int main() {
    std::puts("Hestrel: the calculation core is built; the windows are not built yet.");
    return 0;
}
