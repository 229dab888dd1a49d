// Standard output under the conditions a run meets outside a terminal: the
// reader gone, a full device, a non-blocking pipe, a descriptor not open.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/fatal.h"
#include "platform/platform.h"
#include "platform/platform_test.h"
#include "../support/read_all.h"

namespace {

enum class Out { kPipe, kClosedPipe, kFull, kNonBlockingPipe, kClosedDescriptor };
enum class End { kExit, kFatal };

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

// Writes the text through the platform in a child process and
// ends it as asked; gives back what the reader got and the exit status.
Result run(Out out, End end, const std::string& text) {
  int out_pipe[2] = {-1, -1};
  int err_pipe[2];
  EXPECT_EQ(pipe(err_pipe), 0);
  int out_fd = -1;
  switch (out) {
    case Out::kPipe:
    case Out::kClosedPipe:
    case Out::kNonBlockingPipe:
      EXPECT_EQ(pipe(out_pipe), 0);
      out_fd = out_pipe[1];
      if (out == Out::kClosedPipe) {
        close(out_pipe[0]);
        out_pipe[0] = -1;
      }
      if (out == Out::kNonBlockingPipe) fcntl(out_fd, F_SETFL, fcntl(out_fd, F_GETFL) | O_NONBLOCK);
      break;
    case Out::kFull:
      out_fd = open("/dev/full", O_WRONLY);
      break;
    case Out::kClosedDescriptor:
      out_fd = dup(2);
      close(out_fd);  // a number that names no open file
      break;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    if (out_pipe[0] >= 0) close(out_pipe[0]);
    close(err_pipe[0]);
    platform_init();  // as at start-up: a closed pipe is an error, not a signal
    platform_set_codeset("UTF-8");
    platform_set_fds(out_fd, err_pipe[1]);
    for (size_t at = 0; at < text.size(); at += 1000)
      out_write(text.data() + at, std::min<size_t>(1000, text.size() - at));
    if (end == End::kFatal) fatal("the end %d\n", 7);
    program_exit(0);
  }
  if (out_fd >= 0) close(out_fd);
  close(err_pipe[1]);
  Result r;
  if (out_pipe[0] >= 0) {
    // A slow reader: the writer meets a full pipe again and again.
    char buf[512];
    ssize_t n;
    while ((n = read(out_pipe[0], buf, sizeof buf)) != 0) {
      if (n > 0) r.out.append(buf, static_cast<size_t>(n));
      if (out == Out::kNonBlockingPipe) usleep(50);
    }
    close(out_pipe[0]);
  }
  r.err = read_all(err_pipe[0]);
  close(err_pipe[0]);
  int ws = 0;
  waitpid(pid, &ws, 0);
  r.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
  return r;
}

TEST(StdoutConditions, EachConditionGivesItsBytesMessageAndStatus) {
  std::string text;
  for (int k = 0; text.size() < 200000; ++k) text += "line " + std::to_string(k) + " of the output\n";
  const std::string kFailed = "標準出力に書き込めません: ";
  const size_t kLong = text.size();
  const size_t kShort = 100;
  struct Row {
    const char* name;
    Out out;
    End end;
    size_t bytes;        // how much the run writes
    bool all_bytes;      // the reader gets every byte (else none)
    int status;
    std::string err;     // standard error, exactly
  };
  const Row rows[] = {
      {"pipe", Out::kPipe, End::kExit, kLong, true, 0, ""},
      {"pipe, fatal", Out::kPipe, End::kFatal, kLong, true, 1, "the end 7\n"},
      {"closed pipe", Out::kClosedPipe, End::kExit, kLong, false, 0, ""},
      {"closed pipe, fatal", Out::kClosedPipe, End::kFatal, kShort, false, 1, "the end 7\n"},
      {"full device", Out::kFull, End::kExit, kShort, false, 1, kFailed + strerror(ENOSPC) + "\n"},
      // The failure is found when the buffer first fills: the run ends there.
      {"full device, long", Out::kFull, End::kFatal, kLong, false, 1, kFailed + strerror(ENOSPC) + "\n"},
      // Found when the message flushes the output: both are written.
      {"full device, fatal", Out::kFull, End::kFatal, kShort, false, 1,
       kFailed + strerror(ENOSPC) + "\nthe end 7\n"},
      {"non-blocking pipe", Out::kNonBlockingPipe, End::kExit, kLong, true, 0, ""},
      {"closed descriptor", Out::kClosedDescriptor, End::kExit, kShort, false, 1,
       kFailed + strerror(EBADF) + "\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string written = text.substr(0, row.bytes);
    const Result r = run(row.out, row.end, written);
    EXPECT_EQ(r.status, row.status);
    EXPECT_EQ(r.err, row.err);
    EXPECT_EQ(r.out.size(), row.all_bytes ? written.size() : 0u);
    if (row.all_bytes) {
      EXPECT_TRUE(r.out == written);
    }
  }
}

TEST(StdoutConditions, OutputAfterAMessageFoundTheReaderGoneEndsTheRun) {
  // A warning flushes standard output and finds the pipe closed; the output
  // that follows ends the run quietly instead of being dropped for ever.
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  close(p[0]);
  const pid_t pid = fork();
  if (pid == 0) {
    platform_init();
    platform_set_fds(p[1], open("/dev/null", O_WRONLY));
    out_write("x", 1);
    warn("note\n");
    for (;;) out_write("more\n", 5);
  }
  close(p[1]);
  int ws = 0;
  waitpid(pid, &ws, 0);
  EXPECT_TRUE(WIFEXITED(ws));
  EXPECT_EQ(WEXITSTATUS(ws), 0);
}

TEST(StdoutConditions, AnEndlessWriterStopsAtTheFirstFailure) {
  // Far more than the device could ever take: the first failure ends it.
  const std::string chunk(4096, 'x');
  const pid_t pid = fork();
  if (pid == 0) {
    platform_init();
    platform_set_fds(open("/dev/full", O_WRONLY), open("/dev/null", O_WRONLY));
    for (;;) out_write(chunk.data(), chunk.size());
  }
  int ws = 0;
  waitpid(pid, &ws, 0);
  EXPECT_TRUE(WIFEXITED(ws));
  EXPECT_EQ(WEXITSTATUS(ws), 1);
}

}  // namespace
