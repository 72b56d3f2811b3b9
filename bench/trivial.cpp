// The yardstick of start-up: a dynamically linked C++ program that fills an 80 x 25 screen
// through iostream and waits for a key.
#include <unistd.h>

#include <iostream>

int main() {
  for (int row = 1; row < 25; ++row) std::cout << "Row " << row << " of a trivial program's screen\n";
  std::cout << "Press any key to end" << std::flush;
  char key;
  return ::read(0, &key, 1) == 1 ? 0 : 1;
}
