#include <cstdio>
int main() {
    std::fputs("ruvocfg: the settings editor is not built yet\n", stderr);
    return 1;
}
