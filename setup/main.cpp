// Entry of zsetup. The program is being built; for now it says so and ends.
#include <cstdio>

int main() {
  std::fprintf(stderr, "zsetup: not built yet in this release.\n");
  return 0;
}
