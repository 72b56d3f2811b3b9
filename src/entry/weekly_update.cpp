#include "entry/weekly_update.hpp"

#include <optional>
#include <string>

#include "core/table_edits.hpp"
#include "core/typed_index.hpp"
#include "entry/week_dates.hpp"
#include "ui/ask.hpp"
#include "ui/lists.hpp"

namespace vhq {
namespace {

constexpr int NewWeek = MaxWeeks + 1;

// The week list and its question; the chosen week 1 to 61, or nothing for the main menu.
std::optional<int> AskUpdateWeek(App& app) {
  ClearToBlack(app);
  WeekList(app, UpdateWeekLayout, {13, 1});
  UsePen(app, {14, 3});
  WriteAt(app, 21, 50, " 61  NEW WEEK ");
  return TypedIndex(AskNumber(app, Prompt{.at = {23, 1}, .pen = AnswerPen, .text = "Enter week number: "}), 1, NewWeek);
}

void ShowCalculating(App& app) {
  UsePen(app, AnswerPen);
  WriteAt(app, 23, 1, "Please wait. ");
  BusyNotice(app, 23, 14, " Calculating... ");
  UsePen(app, AnswerPen);
}

// The closing quote of the stock in `slot`, asked inside the frame of the date question.
float AskClosingQuote(App& app, int slot) {
  UsePen(app, {0, 3});
  WriteInField(app, 14, 5, 13, app.data.StockTable[slot]);
  UsePen(app, {14, 3});
  WriteAt(app, 14, 19, "Closing Quote:");
  return AskNumber(app, Prompt{.at = {14, 34}, .pen = {15, 3}});
}

// Under "NO COLOR" the old reply stays, and the next one is typed over it.
void BlankQuoteField(App& app) {
  if (app.config.Monochrome()) return;
  UsePen(app, {15, 3});
  WriteAt(app, 14, 34, std::string(15, ' '));
}

}  // namespace

void WeeklyUpdate(App& app) {
  std::optional<int> week = AskUpdateWeek(app);
  if (!week) return;
  if (*week == NewWeek) {
    ShowCalculating(app);
    RollWeekWindow(app.data);
  }
  // Quitting here keeps a roll-over already made.
  std::optional<std::string> date = AskNewWeekDate(app);
  if (!date) return;
  EnterWeekQuotes(app, *week == NewWeek ? MaxWeeks : *week, *date);
}

void EnterWeekQuotes(App& app, int week, std::string_view date) {
  app.data.WeekDates[week] = std::string(date);
  UsePen(app, {15, 3});
  WriteAt(app, 12, 5, "Updating data for week ending: " + std::string(date) + std::string(16, ' '));
  for (int slot = 1; slot <= MaxSlots; ++slot) {
    const std::string& name = app.data.StockTable[slot];
    // An empty slot holds no stock; whatever its column holds stays, as adding a stock there
    // clears all its quotes first.
    if (name == EmptySlotMark) continue;
    const float quote = name == ReservedSlotMark ? 1.0f : AskClosingQuote(app, slot);
    BlankQuoteField(app);
    if (quote < 0) break;
    app.data.QuoteGrid[slot][week] = quote;
  }
  UsePen(app, {0, 3});
  WriteAt(app, 14, 5, "That concludes this week's entries...");
  PauseSeconds(app, 5);
}

}  // namespace vhq
