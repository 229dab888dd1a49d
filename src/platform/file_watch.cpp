// The watch on one file: an inotify descriptor that raises SIGIO, a watch
// on every directory on the file's way and one on the file itself.
#include "platform/file_watch.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/platform.h"

namespace {

constexpr size_t kNameCap = 1024;  // a name in the locale's encoding
// The directories on the way and the file.
constexpr int kMaxSteps = 32;

// Set by the handler when the descriptor has something to read.
volatile sig_atomic_t reported = 0;

// One place on the way to the file: the directory to start from ("/" or
// "."), the directories after it, and last the file. Each but the first is
// an entry of the one before, named by path[name_at, name_at + name_len).
struct Step {
  int wd;  // -1 for a file that does not exist
  size_t name_at;
  size_t name_len;
};

bool active = false;
int watch_fd = -1;
char watched_path[kNameCap];
Step steps[kMaxSteps];
int step_count = 0;
bool handler_ready = false;

// What may change a directory's entry on the way, or the directory itself.
// Not its attributes: asking for those asks for every entry's, and marking
// every entry the kernel holds of a large directory (such as /tmp) takes
// milliseconds. A file whose directory becomes unreadable while its bytes
// stay the same keeps giving its notes.
constexpr uint32_t kDirectoryEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;
// What may change the file: its bytes (written, truncated), its times and
// attributes, its name.
constexpr uint32_t kFileEvents = IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_DONT_FOLLOW;
// Reports after which the watches no longer cover the way to the file.
constexpr uint32_t kWayChanged = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
constexpr uint32_t kWatchGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT;

void on_report(int) { reported = 1; }

// A child of fork does not get the parent's reports: it looks at the file
// itself. (Commands are run by fork and exec; the descriptor closes on exec.)
void after_fork_in_child() { active = false; }

bool ready_handler() {
  if (handler_ready) return true;
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_handler = on_report;
  sigemptyset(&sa.sa_mask);
  // System calls go on after the handler, as if nothing had happened; the
  // few that return early on any signal (poll, sleeps) are called in loops.
  sa.sa_flags = SA_RESTART;
  if (sigaction(SIGIO, &sa, nullptr) != 0) return false;
  // A mask inherited with SIGIO blocked would hold every report back.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGIO);
  if (sigprocmask(SIG_UNBLOCK, &set, nullptr) != 0) return false;
  if (pthread_atfork(nullptr, nullptr, after_fork_in_child) != 0) return false;
  handler_ready = true;
  return true;
}

// File systems whose every change goes through this kernel, so that it can
// report them. On others (NFS, SMB, FUSE, 9p ...) another machine or a
// user-space server may change files unseen.
bool reports_every_change(const char* path) {
  struct statfs s;
  if (statfs(path, &s) != 0) return false;
  switch (static_cast<unsigned long>(s.f_type) & 0xFFFFFFFFul) {
    case 0xEF53ul:      // ext2, ext3, ext4
    case 0x58465342ul:  // xfs
    case 0x9123683Eul:  // btrfs
    case 0x01021994ul:  // tmpfs
    case 0x858458F6ul:  // ramfs
    case 0xF2F52010ul:  // f2fs
    case 0x2FC12FC1ul:  // zfs
    case 0x794C7630ul:  // overlayfs (its layers may not be changed while it is mounted)
      return true;
    default:
      return false;
  }
}

void close_watch() {
  if (watch_fd >= 0) close(watch_fd);
  watch_fd = -1;
  active = false;
}

// Adds the watch of one step, path naming it. What does not exist is not
// watched (wd -1); the step before it reports its creation.
bool add_step(const char* path, size_t name_at, size_t name_len, bool is_file) {
  if (step_count >= kMaxSteps) return false;
  const int wd = inotify_add_watch(watch_fd, path, is_file ? kFileEvents : kDirectoryEvents);
  if (wd < 0 && errno != ENOENT) return false;
  if (wd >= 0 && !reports_every_change(path)) return false;
  steps[step_count++] = Step{wd, name_at, name_len};
  return true;
}

// Sets up the descriptor and the watches for watched_path. The watch on a
// directory is in place before its entry is looked at, so that a change
// made meanwhile is reported.
bool arm() {
  close_watch();
  step_count = 0;
  const size_t len = strlen(watched_path);
  if (len == 0 || len >= kNameCap || watched_path[len - 1] == '/') return false;
  watch_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watch_fd < 0) return false;
  if (fcntl(watch_fd, F_SETOWN, getpid()) != 0 || fcntl(watch_fd, F_SETFL, O_NONBLOCK | O_ASYNC) != 0) {
    close_watch();
    return false;
  }
  char prefix[kNameCap];
  const bool absolute = watched_path[0] == '/';
  bool ok = add_step(absolute ? "/" : ".", 0, 0, false) && steps[0].wd >= 0;
  // Once a step does not exist, the rest are only named.
  bool missing = false;
  for (size_t i = 0; ok && i < len;) {
    while (i < len && watched_path[i] == '/') ++i;
    const size_t start = i;
    while (i < len && watched_path[i] != '/') ++i;
    const size_t n = i - start;
    // '.' and '..' lead through entries that are not on the way as written.
    if ((n == 1 && watched_path[start] == '.') ||
        (n == 2 && watched_path[start] == '.' && watched_path[start + 1] == '.')) {
      ok = false;
      break;
    }
    memcpy(prefix, watched_path, i);
    prefix[i] = '\0';
    const bool is_file = i == len;
    if (missing) {
      ok = step_count < kMaxSteps;
      if (ok) steps[step_count++] = Step{-1, start, n};
      continue;
    }
    ok = add_step(prefix, start, n, is_file);
    missing = ok && steps[step_count - 1].wd < 0;
    if (ok && is_file && !missing) {
      // A symbolic link would lead to a file whose way is not watched.
      struct stat st;
      ok = lstat(prefix, &st) != 0 || !S_ISLNK(st.st_mode);
    }
  }
  if (!ok) {
    close_watch();
    return false;
  }
  active = true;
  return true;
}

int step_of(int wd) {
  for (int k = 0; k < step_count; ++k)
    if (steps[k].wd == wd) return k;
  return -1;
}

// Reads what was reported. changed: something that concerns the file;
// again: the watches must be set up anew.
void read_reports(bool& changed, bool& again) {
  alignas(struct inotify_event) char buf[4096];
  for (;;) {
    const ssize_t got = read(watch_fd, buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      // Nothing more (EAGAIN), or a descriptor that no longer reads.
      if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) changed = again = true;
      return;
    }
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(struct inotify_event)) <= got;) {
      struct inotify_event ev;
      memcpy(&ev, buf + at, sizeof ev);
      const char* name = buf + at + sizeof ev;
      at += static_cast<ssize_t>(sizeof ev + ev.len);
      if ((ev.mask & IN_Q_OVERFLOW) != 0) {
        changed = again = true;
        continue;
      }
      const int k = step_of(ev.wd);
      if (k < 0) continue;  // a watch of an earlier setup
      if ((ev.mask & kWatchGone) != 0) {
        changed = again = true;
      } else if (k == step_count - 1) {
        // The file itself.
        changed = true;
      } else {
        const Step& next = steps[k + 1];
        if (strnlen(name, ev.len) == next.name_len && memcmp(name, watched_path + next.name_at, next.name_len) == 0) {
          changed = true;
          if ((ev.mask & kWayChanged) != 0) again = true;
        }
      }
    }
  }
}

}  // namespace

bool file_watch(const char* sjis_name) {
  close_watch();
  if (!ready_handler()) return false;
  if (strlen(sjis_name) >= kNameCap || !sjis_to_locale(sjis_name, watched_path, sizeof watched_path)) return false;
  return arm();
}

void file_watch_stop() { close_watch(); }

bool file_watch_changed() {
  if (!active) return true;
  if (reported == 0) return false;
  // Reports that come from here on are read by this call or the next.
  reported = 0;
  bool changed = false, again = false;
  read_reports(changed, again);
  if (again && !arm()) return true;
  return changed;
}

bool file_watch_active() { return active; }

bool file_watch_quiet() { return active && reported == 0; }
