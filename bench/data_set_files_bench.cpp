// A data set's three files saved and loaded in a scratch folder, the save once as the user
// gets it and once with its flushes to the disk left out, to show what the program itself
// costs beside what the disk does. The folder is made under TMPDIR (else /tmp), so its disk
// is the one TMPDIR names; a save in memory shows the program's part with no disk at all.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "core/data_files.hpp"
#include "fixtures/analysis_fixture.hpp"
#include "platform/posix_files.hpp"
#include "platform/scripted.hpp"
#include "store/data_set_files.hpp"

namespace vhq {
namespace {

// All 30 slots named, all 60 weeks quoted with prices in cents, as typed in a weekly update:
// most of them need all seven digits of the file form.
DataSet FullDataSet() {
  DataSet data;
  testing::FillWeekDates(data);
  std::mt19937 random(12);
  std::uniform_int_distribution<int> cents(100, 99999);
  for (int slot = 1; slot <= MaxSlots; ++slot) {
    testing::PutStock(data, slot, "STOCK" + std::to_string(slot),
                      [&](int) { return static_cast<float>(cents(random)) / 100.0f; });
  }
  data.ActiveDataSet = "1";
  return data;
}

// A folder of its own under the system's temporary folder, removed at the end.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::filesystem::path& under = std::filesystem::temp_directory_path()) {
    std::string pattern = (under / "quotary-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch folder");
    path_ = pattern;
  }
  ~ScratchFolder() { std::filesystem::remove_all(path_); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// The real files, with every flush to the disk left out.
class UnflushedFile : public OutputFile {
 public:
  explicit UnflushedFile(std::unique_ptr<OutputFile> file) : file_(std::move(file)) {}
  void Write(std::string_view bytes) override { file_->Write(bytes); }
  void Flush() override {}
  void Close() override { file_->Close(); }

 private:
  std::unique_ptr<OutputFile> file_;
};

class UnflushedFileSystem : public FileSystem {
 public:
  explicit UnflushedFileSystem(FileSystem& files) : files_(files) {}
  std::string ReadFile(const std::string& name) override { return files_.ReadFile(name); }
  bool Exists(const std::string& name) override { return files_.Exists(name); }
  std::unique_ptr<OutputFile> Create(const std::string& name) override {
    return std::make_unique<UnflushedFile>(files_.Create(name));
  }
  void Rename(const std::string& from, const std::string& to) override { files_.Rename(from, to); }
  void FlushDirectoryOf(const std::string&) override {}
  void Remove(const std::string& name) override { files_.Remove(name); }

 private:
  FileSystem& files_;
};

void BM_SaveDataSet(benchmark::State& state) {
  ScratchFolder folder;
  PosixFileSystem files(folder.Path(), std::nullopt);
  const DataSet data = FullDataSet();
  for (auto _ : state) WriteDataSetFiles(files, 1, data);
}
BENCHMARK(BM_SaveDataSet);

// Saves again and again in a scratch folder under `under`, the flushes left out.
void SaveWithoutFlushesUnder(benchmark::State& state, const std::filesystem::path& under) {
  ScratchFolder folder(under);
  PosixFileSystem disk(folder.Path(), std::nullopt);
  UnflushedFileSystem files(disk);
  const DataSet data = FullDataSet();
  for (auto _ : state) WriteDataSetFiles(files, 1, data);
}

void BM_SaveDataSetWithoutFlushes(benchmark::State& state) {
  SaveWithoutFlushesUnder(state, std::filesystem::temp_directory_path());
}
BENCHMARK(BM_SaveDataSetWithoutFlushes);

// The same in a folder in memory (/dev/shm): on a disk file system such as ext4, a rename over
// a file starts writing the new file's data out, a flush of its own that the save's cost apart
// from its flushes should not count; here every system call of the save is still made.
void BM_SaveDataSetWithoutFlushesInRam(benchmark::State& state) {
  if (!std::filesystem::is_directory("/dev/shm")) {
    state.SkipWithError("no /dev/shm");
    return;
  }
  SaveWithoutFlushesUnder(state, "/dev/shm");
}
BENCHMARK(BM_SaveDataSetWithoutFlushesInRam);

// The program's own part of a save, with files in memory: the bytes of the three files, and the
// steps that make the save all or nothing.
void BM_SaveDataSetInMemory(benchmark::State& state) {
  MemoryFileSystem files;
  const DataSet data = FullDataSet();
  for (auto _ : state) WriteDataSetFiles(files, 1, data);
}
BENCHMARK(BM_SaveDataSetInMemory);

// The largest piece of that: the bytes of the quotes file.
void BM_QuotesFileContent(benchmark::State& state) {
  const DataSet data = FullDataSet();
  for (auto _ : state) benchmark::DoNotOptimize(QuotesFileContent(data.QuoteGrid));
}
BENCHMARK(BM_QuotesFileContent);

void BM_LoadDataSet(benchmark::State& state) {
  ScratchFolder folder;
  PosixFileSystem files(folder.Path(), std::nullopt);
  WriteDataSetFiles(files, 1, FullDataSet());
  DataSet data;
  for (auto _ : state) {
    ReadDataSetFiles(files, 1, data);
    benchmark::DoNotOptimize(data.QuoteGrid[MaxSlots][MaxWeeks]);
  }
}
BENCHMARK(BM_LoadDataSet);

}  // namespace
}  // namespace vhq
