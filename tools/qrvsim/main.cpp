#include <cstdio>
int main() { std::puts("qrvsim: not yet"); return 1; }
