#pragma once
// The tables of the one data set in memory, and the marks that give names, dates and quotes
// a special meaning. Index 0 of every table exists and is never loaded or saved.
#include <array>
#include <string>
#include <string_view>

namespace vhq {

constexpr int MaxSlots = 30;
constexpr int MaxWeeks = 60;

using StockNames = std::array<std::string, MaxSlots + 1>;
using WeekDateList = std::array<std::string, MaxWeeks + 1>;
using QuoteTable = std::array<std::array<float, MaxWeeks + 1>, MaxSlots + 1>;

inline constexpr std::string_view EmptySlotMark = ".";
inline constexpr std::string_view ReservedSlotMark = "----------";
inline constexpr std::string_view NoDateMark = ".";
inline constexpr std::string_view NotYetNamed = "NOT YET NAMED";
inline constexpr std::string_view NotLoadedNotice = "Please select option 2 and choose a set of data files";
// A data set description that marks the data set as not in use.
inline constexpr std::string_view UnusedDataSetDescription = " (Y/[N])? ";

struct DataSet {
  StockNames StockTable{};
  WeekDateList WeekDates{};
  QuoteTable QuoteGrid{};  // [slot][week]; 0 means no quote
  std::string ActiveDataSet{NotLoadedNotice};

  // The one shared test for "a data set is in memory".
  bool IsLoaded() const { return ActiveDataSet.compare(0, 6, "Please") != 0; }
};

}  // namespace vhq
