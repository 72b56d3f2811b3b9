// The yardstick of terminal bytes and memory: a plain ncursesw program that draws a full menu
// frame like the program's main menu (a status line, a shaded frame, nine functions in colour,
// a prompt) and waits for a key.
#include <curses.h>

#include <clocale>

int main() {
  std::setlocale(LC_ALL, "");
  initscr();
  cbreak();
  noecho();
  start_color();
  init_pair(1, COLOR_YELLOW, COLOR_BLACK);
  init_pair(2, COLOR_WHITE, COLOR_BLUE);
  init_pair(3, COLOR_WHITE, COLOR_BLACK);
  attron(COLOR_PAIR(1) | A_BOLD);
  mvaddstr(0, 0, "CURRENTLY USING DATA SET: Please select option 2 and choose a set of data files");
  attrset(COLOR_PAIR(2));
  for (int row = 1; row <= 9; ++row) {
    for (int column = 0; column < 80; ++column) {
      const bool edge = row == 1 || row == 9 || column < 2 || column >= 78;
      mvaddstr(row, column, edge ? "\u2592" : " ");
    }
  }
  attron(A_BOLD);
  const char* functions[] = {"1. Add New Data",          "4. View Stock Data",      "7. Utilities",
                             "2. Load or Edit Data",     "5. Print Stock Data",     "8. Save Data",
                             "3. Perform Weekly Update", "6. View or Print Graphs", "9. Quit"};
  for (int line = 0; line < 3; ++line) {
    for (int column = 0; column < 3; ++column) mvaddstr(3 + 2 * line, 6 + 28 * column, functions[line * 3 + column]);
  }
  attrset(COLOR_PAIR(3));
  mvaddstr(11, 0, "Enter function number: ");
  refresh();
  getch();
  endwin();
  return 0;
}
