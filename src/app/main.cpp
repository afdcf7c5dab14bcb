#include <cstdio>

int main() {
    std::puts("deadheat: engine not wired yet");
    return 0;
}
