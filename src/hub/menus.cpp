/*
 * Drives the main menu and its nine boxed sub-menus from a table. Each SubMenus row gives a
 * sub-menu's lit label, its box, up to four choices and where its prompt goes. SubMenu draws one
 * row, reads the answer and runs the matching Choice. Choices that need no data set are tried
 * first, and only then does RequireLoadedDataSet guard the rest. MainMenuTurn wraps one visit so
 * that a std::exception is reported and RunMainMenu loops on. ProgramEnd is no std::exception, so
 * it passes through and ends the program.
 */
#include "hub/menus.hpp"

#include <array>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/stock_summary.hpp"
#include "analysis/weekly_summary.hpp"
#include "dataset/data_disk.hpp"
#include "dataset/loading.hpp"
#include "dataset/saving.hpp"
#include "entry/add_stock.hpp"
#include "entry/delete_stock.hpp"
#include "entry/quote_editor.hpp"
#include "entry/rename_stock.hpp"
#include "entry/split_adjustment.hpp"
#include "entry/week_dates.hpp"
#include "entry/weekly_update.hpp"
#include "graph/stock_graph.hpp"
#include "hub/dos_shell.hpp"
#include "platform/failure.hpp"
#include "ui/ask.hpp"
#include "ui/traps.hpp"

namespace vhq {
namespace {

void QuitAtOnce(App& app) { EndProgram(app); }

// One choice of a sub-menu: its key, its label in the box, whether it needs a loaded data set,
// and the activity it starts.
struct Choice {
  std::string_view key;
  std::string_view label;
  // Defaults to true, so a choice is guarded unless its row sets this to false.
  bool needsData = true;
  // A null run marks an unused slot of the four, and FindChoice skips it.
  void (*run)(App&) = nullptr;
};

struct SubMenuRow {
  Text highlight;  // the function's name lit in the main menu
  // Width of a blank strip at row 12, column 1, drawn before the box; 0 draws none. It clears the
  // main menu's question and answer from the part of row 12 left of a box that starts past column
  // 1. For example, the box at column 26 gets 25 blanks.
  int blanksAtRow12 = 0;
  Box box;
  std::array<Choice, 4> choices;
  Text extra = {};
  Place prompt;
};

// The lit function name, and the pens of the three columns of boxes.
constexpr Pen Lit{15, 3};
constexpr Pen OnGreen{15, 2}, OnBrown{15, 6}, OnCyan{15, 3};

// The nine sub-menus, index n - 1. Choices that need no loaded data are tried before the guard.
// clang-format off
constexpr std::array<SubMenuRow, 9> SubMenus = {{
    {.highlight = {.row = 4, .col = 6, .pen = Lit, .text = " 1. Add New Data "},
     .box = {.row = 12, .col = 1, .width = 27, .height = 7, .pen = OnGreen, .shade = Shade::Light, .title = "[ ADD NEW DATA ]"},
     .choices = {{
         {.key = "1", .label = "(1) Add new dates", .run = ShowWeekDates},
         {.key = "2", .label = "(2) Add a new stock", .run = AddStock},
     }},
     .prompt = {.row = 20, .col = 1}},
    {.highlight = {.row = 6, .col = 6, .pen = Lit, .text = " 2. Load or Edit Data "},
     .box = {.row = 12, .col = 1, .width = 28, .height = 7, .pen = OnGreen, .shade = Shade::Light, .title = "[ EDIT EXISTING DATA ]"},
     .choices = {{
         {.key = "1", .label = "(1) Edit data", .run = EditorMenu},
         {.key = "2", .label = "(2) Load data files", .needsData = false, .run = LoadDataFiles},
     }},
     .prompt = {.row = 20, .col = 1}},
    {.highlight = {.row = 8, .col = 6, .pen = Lit, .text = " 3. Perform Weekly Update "},
     .box = {.row = 12, .col = 1, .width = 35, .height = 7, .pen = OnGreen, .shade = Shade::Light, .title = "[ PERFORM WEEKLY UPDATE ]"},
     .choices = {{
         {.key = "1", .label = "(1) Compile one weeks data", .run = WeeklyUpdate},
         {.key = "2", .label = "(2) Adjust for stock splits", .run = AdjustForSplit},
     }},
     .prompt = {.row = 20, .col = 1}},
    {.highlight = {.row = 4, .col = 34, .pen = Lit, .text = " 4. View Stock Data "},
     .blanksAtRow12 = 25,
     .box = {.row = 12, .col = 26, .width = 28, .height = 7, .pen = OnBrown, .shade = Shade::Light, .title = "[ VIEW STOCK DATA ]"},
     .choices = {{
         {.key = "1", .label = "(1) Weekly update", .run = [](App& app) { WeeklySummary(app, Output::Screen); }},
         {.key = "2", .label = "(2) Individual stock", .run = [](App& app) { StockSummary(app, Output::Screen); }},
     }},
     .prompt = {.row = 20, .col = 26}},
    {.highlight = {.row = 6, .col = 34, .pen = Lit, .text = " 5. Print Stock Data "},
     .blanksAtRow12 = 25,
     .box = {.row = 12, .col = 26, .width = 28, .height = 7, .pen = OnBrown, .shade = Shade::Light, .title = "[ PRINT DATA ]"},
     .choices = {{
         {.key = "1", .label = "(1) Weekly update", .run = [](App& app) { WeeklySummary(app, Output::Printer); }},
         {.key = "2", .label = "(2) Individual stock", .run = [](App& app) { StockSummary(app, Output::Printer); }},
     }},
     .prompt = {.row = 20, .col = 26}},
    {.highlight = {.row = 8, .col = 34, .pen = Lit, .text = " 6. View or Print Graphs "},
     .blanksAtRow12 = 22,
     .box = {.row = 12, .col = 24, .width = 33, .height = 7, .pen = OnBrown, .shade = Shade::Light, .title = "[ GRAPHS ]"},
     .choices = {{
         {.key = "1", .label = "(1) View a stock graph", .run = [](App& app) { StockGraph(app, Output::Screen); }},
         {.key = "2", .label = "(2) Print a stock graph", .run = [](App& app) { StockGraph(app, Output::Printer); }},
     }},
     .prompt = {.row = 20, .col = 24}},
    {.highlight = {.row = 4, .col = 62, .pen = Lit, .text = " 7. Utilities "},
     .box = {.row = 12, .col = 1, .width = 28, .height = 11, .pen = OnCyan, .shade = Shade::Light, .title = "[ UTILITIES ]"},
     .choices = {{
         {.key = "1", .label = "(1) Initialize files", .needsData = false, .run = InitialiseFiles},
         {.key = "2", .label = "(2) Delete a stock", .run = DeleteStock},
         {.key = "3", .label = "(3) Rename a stock", .run = RenameStock},
         {.key = "+", .label = "(+) DOS shell", .needsData = false, .run = RunDosShell},
     }},
     .prompt = {.row = 23, .col = 1}},
    {.highlight = {.row = 6, .col = 62, .pen = Lit, .text = " 8. Save Data "},
     .blanksAtRow12 = 20,
     .box = {.row = 12, .col = 21, .width = 38, .height = 10, .pen = OnCyan, .shade = Shade::Light, .title = "[ SAVE DATA ]"},
     .choices = {{
         {.key = "1", .label = "(1) Save data and quit", .run = [](App& app) { SaveDataSet(app, AfterSave::EndProgram); }},
         {.key = "2", .label = "(2) Save data and continue", .run = [](App& app) { SaveDataSet(app, AfterSave::MainMenu); }},
         {.key = "3", .label = "(3) Save data and load another", .run = [](App& app) { SaveDataSet(app, AfterSave::LoadAnotherNotice); }},
     }},
     .extra = {.row = 19, .col = 29, .pen = OnCyan, .text = "data set "},
     .prompt = {.row = 23, .col = 21}},
    {.highlight = {.row = 8, .col = 62, .pen = Lit, .text = " 9. Quit "},
     .blanksAtRow12 = 24,
     .box = {.row = 12, .col = 45, .width = 36, .height = 7, .pen = OnCyan, .shade = Shade::Light, .title = "[ QUIT ]"},
     .choices = {{
         {.key = "1", .label = "(1) Quit and save data", .run = [](App& app) { SaveDataSet(app, AfterSave::EndProgram); }},
         {.key = "2", .label = "(2) Quit without saving data", .needsData = false, .run = QuitAtOnce},
     }},
     .prompt = {.row = 20, .col = 45}},
}};
// clang-format on

constexpr Item MainMenuFrame[] = {
    Box{.row = 2, .col = 1, .width = 80, .height = 9, .pen = {7, 1}, .shade = Shade::Medium},
    Text{4, 7, {15, 1}, "1. Add New Data             4. View Stock Data          7. Utilities"},
    Text{6, 7, {15, 1}, "2. Load or Edit Data        5. Print Stock Data         8. Save Data"},
    Text{8, 7, {15, 1}, "3. Perform Weekly Update    6. View or Print Graphs     9. Quit"},
};

// The box covers rows 12 to 20 and the blanks clear rows 21 to 23, which the taller boxes and the
// lower prompts reach.
constexpr Item GuardNotice[] = {
    Box{.row = 12, .col = 1, .width = 80, .height = 9, .pen = {15, 1}, .shade = Shade::Light},
    Blank{.row = 21, .col = 1, .width = 80},
    Blank{.row = 22, .col = 1, .width = 80},
    Blank{.row = 23, .col = 1, .width = 80},
    Text{14, 21, {15, 1}, "You must first load a set of data files"},
    Text{18, 28, {15, 1}, "Press any key to continue"},
};

// Matches the key and needsData together, so a key is looked up once among the open choices and
// once among the guarded ones. In sub-menu 2, the answer "2" is found in the first pass, while "1"
// is found only in the second pass, after the guard.
const Choice* FindChoice(const SubMenuRow& menu, std::string_view answer, bool needsData) {
  for (const Choice& choice : menu.choices) {
    if (choice.run && choice.key == answer && choice.needsData == needsData) return &choice;
  }
  return nullptr;
}

void DrawStatusLine(App& app) {
  app.screen().SetTitle(WindowTitle(app.data));
  UsePen(app, {11, 0});
  WriteLineAt(app, 1, 1, "CURRENTLY USING DATA SET: ");
  // Any mode other than COLOR or NO COLOR writes the label but leaves the data set's name off the
  // line.
  const std::string& mode = app.config.ColorMode();
  if (mode == "COLOR") {
    // Bright white once a set is loaded, yellow while ActiveDataSet still holds the not-loaded
    // text.
    UsePen(app, Steady(app.data.IsLoaded() ? 15 : 14, 0));
  } else if (mode == "NO COLOR") {
    UsePen(app, AnswerPen);
  } else {
    return;
  }
  WriteAt(app, 1, 27, app.data.ActiveDataSet);
}

// Builds the items in drawing order: the lit name, the optional blank strip, the box, then one
// label every second row from two rows below the box's top, four columns in. The box at row 12
// puts four labels at rows 14, 16, 18 and 20.
void DrawSubMenu(Painter painter, const SubMenuRow& menu) {
  std::vector<Item> items{menu.highlight};
  if (menu.blanksAtRow12 > 0) items.push_back(Blank{.row = 12, .col = 1, .width = menu.blanksAtRow12});
  items.push_back(menu.box);
  int row = menu.box.row + 2;
  for (const Choice& choice : menu.choices) {
    if (choice.label.empty()) break;
    items.push_back(Text{row, menu.box.col + 4, menu.box.pen, choice.label});
    row += 2;
  }
  if (!menu.extra.text.empty()) items.push_back(menu.extra);
  Draw(painter, items);
}

const SubMenuRow& SubMenuOf(int n) { return SubMenus[static_cast<size_t>(n - 1)]; }

}  // namespace

void DrawMainMenu(App& app) {
  ClearToBlack(app);
  DrawStatusLine(app);
  Draw(app, MainMenuFrame);
  UsePen(app, {12, 0});
}

void DrawSubMenu(App& app, int n) { DrawSubMenu(app, SubMenuOf(n)); }

void MainMenu(App& app) {
  DrawMainMenu(app);
  WriteLineAt(app, 12, 1, "Enter function number: ");
  app.MenuAnswer = AskText(app, Prompt{.at = {12, 24}, .pen = AnswerPen});
  const std::string& answer = app.MenuAnswer;
  // Any other answer (empty, "0", "10" or a letter) returns at once, and the next turn draws the
  // main menu again.
  if (answer.size() == 1 && answer[0] >= '1' && answer[0] <= '9') SubMenu(app, answer[0] - '0');
}

void SubMenu(App& app, int n) {
  const SubMenuRow& menu = SubMenuOf(n);
  DrawSubMenu(app, menu);
  app.MenuAnswer = AskText(app, Prompt{.at = menu.prompt, .pen = AnswerPen, .text = "Enter Choice: "});
  const std::string answer = app.MenuAnswer;
  if (answer.empty()) return;
  if (const Choice* open = FindChoice(menu, answer, false)) {
    open->run(app);
    return;
  }
  // Only an answer that matched no open choice gets here. With no data set the notice shows even
  // for a key that matches nothing; with data loaded, an unknown key does nothing.
  if (!RequireLoadedDataSet(app)) return;
  if (const Choice* guarded = FindChoice(menu, answer, true)) guarded->run(app);
}

// The pen is set before the test, so a guarded activity starts in {15, 1}. A refusal waits for a
// key and leaves the black pen set.
bool RequireLoadedDataSet(App& app) {
  // The activity that follows starts in the guard's pen, as it always has.
  UsePen(app, {15, 1});
  if (app.data.IsLoaded()) return true;
  Draw(app, GuardNotice);
  WaitForAnyKey(app);
  UsePen(app, BlackPen);
  return false;
}

// ActiveDataSet is appended only when IsLoaded, so the text it holds before loading never reaches
// the title.
std::string WindowTitle(const DataSet& data) {
  std::string title = "The Varn Holbek Quotary";
  if (data.IsLoaded()) title += " - data set " + data.ActiveDataSet;
  return title;
}

void MainMenuTurn(App& app) {
  try {
    MainMenu(app);
  } catch (const std::bad_alloc&) {
    ReportStrayFailure(app, "out of memory");
  } catch (const std::exception& failure) {
    // Whatever failed, the program goes on with its data in memory, so nothing unsaved is lost.
    ReportStrayFailure(app, failure.what());
  }
}

void RunMainMenu(App& app) {
  // Never returns normally: only ProgramEnd, or another exception that is not a std::exception,
  // leaves this loop.
  for (;;) MainMenuTurn(app);
}

}  // namespace vhq
