/*
 * Keeps the week-ending dates in app.data.WeekDates. ShowWeekDates lists them and, on request,
 * runs an entry pass that stores one date per week from a chosen start week, then lists them
 * again. AskNewWeekDate asks a single date for the weekly update. Both check each reply with
 * CheckWeekDate and keep its first five characters once it is accepted. A refused reply gets its
 * message at the column RefusalColumnsOf gives for the broken rule.
 */
#include "entry/week_dates.hpp"

#include "core/number_form.hpp"
#include "core/typed_index.hpp"
#include "core/week_date.hpp"
#include "ui/ask.hpp"
#include "ui/lists.hpp"

namespace vhq {
namespace {

constexpr std::string_view FirstTitle = "These are the existing dates";
constexpr std::string_view FirstQuestion = "Do you want to add new dates (Y/[N])? ";
constexpr std::string_view AgainTitle = "Here are the dates as they exist now";
constexpr std::string_view AgainQuestion = "Do you want to add more dates (Y/[N])? ";

// Only Q or q quit; an empty reply goes on to the date check like any other.
bool IsQuitAnswer(std::string_view reply) { return reply == "Q" || reply == "q"; }

// The date list and its question; true when the user wants to enter dates.
bool ListDatesAndAsk(App& app, std::string_view title, std::string_view question) {
  UsePen(app, {14, 0});
  ClearScreen(app);
  app.screen().WriteLine(title);
  app.screen().WriteLine();
  WeekList(app, DateListLayout, {12, 1});
  UsePen(app, AnswerPen);
  app.screen().WriteLine();
  return AskYesNo(app, question, false);
}

constexpr Item DateEntryFrame[] = {
    Blank{.row = 5, .col = 17, .width = 48},
    Box{.row = 7, .col = 22, .width = 36, .height = 11, .pen = {10, 1}, .shade = Shade::Light},
    Text{9, 27, {14, 1}, "The date format is: 10/20"},
    Text{11, 27, {10, 1}, "Enter [Q] to quit."},
    Text{13, 27, {12, 1}, "WORKING ON WEEK NUMBER:"},
};

void DrawDateEntryScreen(App& app, int week) {
  Draw(app, DateEntryFrame);
  // Week 60 ends the entry, so its screen carries the last-entry banner.
  if (week == MaxWeeks) {
    UsePen(app, AnswerPen);
    WriteAt(app, 5, 26, "THIS IS THE LAST DATE ENTRY");
  }
  UsePen(app, {15, 1});
  WriteAt(app, 13, 50, PlainNumber(static_cast<float>(week)));
  UsePen(app, {11, 1});
  WriteAt(app, 15, 27, "ENTER NEW DATE:");
}

// Asks one date per week from a chosen start week to week 60, storing each as it is accepted.
// True when the date list follows; false for the main menu (a start week out of range).
bool EnterWeekDates(App& app) {
  app.screen().WriteLine();
  std::optional<int> start = TypedIndex(AskNumber(app, "Start at week number: "), 1, MaxWeeks);
  if (!start) return false;
  ClearScreen(app);
  // The week advances only when a date is stored, and a refusal redraws the same week. Starting at
  // 58, say, asks weeks 58, 59 and 60, then the list follows.
  for (int week = *start; week <= MaxWeeks;) {
    DrawDateEntryScreen(app, week);
    const std::string reply = AskText(app, Prompt{.at = {15, 43}, .pen = {15, 1}});
    // Dates stored before Q stay, and the list is shown again with its question for more.
    if (IsQuitAnswer(reply)) return true;
    UsePen(app, AnswerPen);
    if (std::optional<DateRefusal> refusal = CheckWeekDate(reply, true)) {
      WriteAt(app, 5, RefusalColumnsOf(refusal->rule).entry, refusal->message);
      UsePen(app, {14, 1});
      WriteAt(app, 15, 27, "Press any key to continue");
      WaitForAnyKey(app);
      continue;
    }
    app.data.WeekDates[week] = reply.substr(0, 5);
    ++week;
  }
  return true;
}

}  // namespace

RefusalColumns RefusalColumnsOf(DateRule rule) {
  switch (rule) {
    case DateRule::EmptyReply:
      return {25, 0};
    case DateRule::MonthDigits:
    case DateRule::MonthRange:
      // A month fault writes its message from column 20 on the entry screen and from column 10 on
      // the update's question.
      return {20, 10};
    case DateRule::NoSlash:
      return {17, 7};
    case DateRule::DayRange:
    case DateRule::DayDigits:
      return {21, 11};
  }
  // Reached only for a value outside the listed rules.
  return {1, 1};
}

void ShowWeekDates(App& app) {
  if (!ListDatesAndAsk(app, FirstTitle, FirstQuestion)) return;
  // Ends on a start week out of range or when the user wants no more dates.
  while (EnterWeekDates(app) && ListDatesAndAsk(app, AgainTitle, AgainQuestion)) {
  }
}

std::optional<std::string> AskNewWeekDate(App& app) {
  for (;;) {
    ClearScreen(app);
    UsePen(app, BlackPen);
    WriteAt(app, 8, 1, std::string(48, ' '));
    UsePen(app, {11, 3});
    ShadeBox(app, 10, 1, 60, 7, Shade::Light);
    const std::string reply =
        AskText(app, Prompt{.at = {12, 5}, .pen = {15, 3}, .text = "Enter new date in format 10/20 or [Q] to quit: "});
    if (IsQuitAnswer(reply)) return std::nullopt;
    UsePen(app, AnswerPen);
    std::optional<DateRefusal> refusal = CheckWeekDate(reply, false);
    if (!refusal) return reply.substr(0, 5);
    WriteAt(app, 8, RefusalColumnsOf(refusal->rule).update, refusal->message);
    UsePen(app, {14, 3});
    WriteAt(app, 15, 18, "Press any key to continue");
    WaitForAnyKey(app);
    UsePen(app, BlackPen);
  }
}

}  // namespace vhq
