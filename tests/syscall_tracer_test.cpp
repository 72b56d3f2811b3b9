// The tracer that the real program's fault tests start it under must leave the program's end
// and its signals as they are untraced: the tests tell a kill from a clean end by them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace vhq {
namespace {

// Starts `script` in a shell under the tracer; the process that the caller waits for.
pid_t StartTraced(const std::string& script) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execl(FAULTS_TRACER, FAULTS_TRACER, "/bin/sh", "-c", script.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

// The wait status, or nothing when the process did not end or stop within ten seconds.
std::optional<int> WaitFor(pid_t pid, int options = 0) {
  for (int tries = 0; tries < 1000; ++tries) {
    int status = 0;
    if (::waitpid(pid, &status, options | WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::nullopt;
}

TEST(SyscallTracer, TheProgramEndsAsItWouldUntraced) {
  struct Case {
    const char* script;
    bool signaled;
    int code;  // the exit status, or the signal
  };
  // A signal the program handles reaches its handler, as ^Z reaches the program's.
  for (const Case& c :
       {Case{"exit 7", false, 7}, Case{"kill -TERM $$", true, SIGTERM}, Case{"kill -KILL $$", true, SIGKILL},
        Case{"trap 'exit 5' USR1; kill -USR1 $$; sleep 5", false, 5},
        Case{"trap 'exit 6' TSTP; kill -TSTP $$; sleep 5", false, 6}}) {
    SCOPED_TRACE(c.script);
    const std::optional<int> status = WaitFor(StartTraced(c.script));
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(WIFSIGNALED(*status), c.signaled);
    EXPECT_EQ(c.signaled ? WTERMSIG(*status) : WEXITSTATUS(*status), c.code);
  }
}

TEST(SyscallTracer, AStoppedProgramStopsForItsParentAndGoesOnAtSigcont) {
  const pid_t pid = StartTraced("kill -STOP $$; exit 3");
  const std::optional<int> stopped = WaitFor(pid, WUNTRACED);
  ASSERT_TRUE(stopped.has_value());
  ASSERT_TRUE(WIFSTOPPED(*stopped));
  ::kill(pid, SIGCONT);
  const std::optional<int> ended = WaitFor(pid);
  ASSERT_TRUE(ended.has_value());
  EXPECT_TRUE(WIFEXITED(*ended) && WEXITSTATUS(*ended) == 3);
}

TEST(SyscallTracer, AProgramKilledFromOutsideDiesBySigkill) {
  const pid_t pid = StartTraced("exec sleep 5");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ::kill(pid, SIGKILL);
  const std::optional<int> status = WaitFor(pid);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL);
}

}  // namespace
}  // namespace vhq
