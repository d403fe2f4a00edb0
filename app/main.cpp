// Quirefold Converter: the program entry. The wizard window is not built yet;
// until it is, the program says so and ends.
#include <cstdio>

int main() {
  std::puts("Quirefold Converter: the conversion wizard is not built yet (see README).");
  return 0;
}
