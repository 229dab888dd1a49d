// Stores of resource values, in memory and, in write mode, in the program
// file, so that they become the built-in values of the next run.
//
// The program file is the running executable. Its settings block is found
// by the block's leading signature, which must occur exactly once in the
// file; the block holds no pointers, so its bytes in the file are its bytes
// in memory at start-up. A running executable cannot be written, so the
// values go into a copy beside it (same directory, same mode), which
// replaces the original by a rename when the patching ends: readers see the
// old file or the new one, never a torn one. The copy is removed on every
// way out that can be caught (an error, a break, a signal); one left by a
// writer that was killed outright is removed by the next writer.
#include "settings/program_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/fatal.h"
#include "text/format.h"
#include "platform/platform.h"
#include "text/sjis.h"
#include "settings/program_file_test.h"
#include "settings/replacement_tables.h"
#include "settings/settings.h"

struct ProgramFile {
  int fd;          // the copy being patched, -1 when none is open
  int dir_fd;      // the directory, locked while the copy is open
  off_t base;      // file offset of the settings block
  int users;       // nested write-mode loads share one copy
  bool changed;    // a value has been written into the copy
  pid_t owner;     // the process that opened it
  volatile sig_atomic_t copy_live;  // copy_path names a copy of this process
  char path[PATH_MAX];
  char copy_path[PATH_MAX];
};

namespace {

const char kUnreadable[] = "プログラムを読み込めません\n";
const char kCorrupt[] = "プログラムが異常です\n";
const char kMismatch[] = "プログラムとメモリが一致しません\n";
const char kUnwritable[] = "\nプログラムに書き込めません\n";

ProgramFile open_file = {-1, -1, 0, 0, false, 0, 0, {}, {}};
bool exit_hook_installed = false;

// Reads or writes all n bytes at the offset (pread or pwrite as op).
template <class Op, class Byte>
bool transfer_all(Op op, int fd, Byte* p, size_t n, off_t at) {
  while (n > 0) {
    const ssize_t done = op(fd, p, n, at);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    p += done;
    n -= static_cast<size_t>(done);
    at += done;
  }
  return true;
}

bool write_all(int fd, const unsigned char* p, size_t n, off_t at) { return transfer_all(pwrite, fd, p, n, at); }
bool read_all(int fd, unsigned char* p, size_t n, off_t at) { return transfer_all(pread, fd, p, n, at); }

void unlock(ProgramFile& f) {
  if (f.dir_fd >= 0) close(f.dir_fd);
  f.dir_fd = -1;
}

void discard(ProgramFile& f) {
  if (f.fd >= 0) close(f.fd);
  f.fd = -1;
  f.users = 0;
  unlink(f.copy_path);
  f.copy_live = 0;
  unlock(f);
}

// A break or a signal while the copy exists: the copy goes, the original
// stays as it was. Run in a signal handler.
void remove_copy_on_signal() {
  ProgramFile& f = open_file;
  if (f.copy_live && f.owner == getpid()) unlink(f.copy_path);
}

// Copies beside the program ("." name "." and six characters, as mkostemp
// makes them) that no living writer holds: each writer keeps a lock on its
// copy, which ends with its process. Called with the directory locked, so
// that no writer is between making its copy and locking it.
void remove_leftover_copies(int dir_fd, const char* base) {
  const int list_fd = openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (list_fd < 0) return;
  DIR* dir = fdopendir(list_fd);
  if (dir == nullptr) {
    close(list_fd);
    return;
  }
  const size_t base_len = strlen(base);
  while (const dirent* e = readdir(dir)) {
    const char* name = e->d_name;
    if (name[0] != '.' || strlen(name) != base_len + 8 || strncmp(name + 1, base, base_len) != 0 ||
        name[base_len + 1] != '.') {
      continue;
    }
    const int fd = openat(dir_fd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0) unlinkat(dir_fd, name, 0);
    close(fd);
  }
  closedir(dir);
}

// Ends the patching: a copy holding written values replaces the original,
// an unchanged one is removed. False when the copy could not take the
// original's place; the original is then as it was.
bool commit(ProgramFile& f) {
  if (f.fd < 0) return true;
  if (!f.changed) {
    discard(f);
    return true;
  }
  const int fd = f.fd;
  f.fd = -1;
  f.users = 0;
  const bool synced = fsync(fd) == 0;
  const bool closed = close(fd) == 0;
  if (!synced || !closed || rename(f.copy_path, f.path) != 0) {
    unlink(f.copy_path);
    f.copy_live = 0;
    unlock(f);
    return false;
  }
  f.copy_live = 0;
  // Makes the rename itself durable; a directory that cannot be synced
  // still holds the new file.
  fsync(f.dir_fd);
  unlock(f);
  return true;
}

// A failure while patching: what was written before it stays written.
[[noreturn]] void fail(const char* message) {
  if (!commit(open_file)) fatal(kUnwritable);
  fatal(message);
}

// The program ends while a write-mode load is still open (an error in a
// command word of the resource file, say): its values stay written too.
void commit_at_exit() {
  if (open_file.fd < 0 || open_file.owner != getpid()) return;
  if (!commit(open_file)) warn(kUnwritable);
}

// The file's bytes of a value agree with the memory's when they are equal,
// or when memory holds them as the start-up cut of the replacement tables
// left them: the slot's text ended at its first ','.
bool agrees(const unsigned char* file_bytes, const void* storage, size_t n) {
  if (memcmp(file_bytes, storage, n) == 0) return true;
  if (n < kNameSlot - 1 || !is_replacement_slot(storage)) return false;
  const int cut = slot_cut_position(reinterpret_cast<const char*>(file_bytes));
  if (cut < 0) return false;
  unsigned char as_cut[kTextSlot];
  memcpy(as_cut, file_bytes, n);
  as_cut[cut] = '\0';
  return memcmp(as_cut, storage, n) == 0;
}

// Copies the original into the open copy and finds the settings block in
// it: the offset of the one occurrence of the signature, or -1 when it
// occurs never or more than once.
off_t copy_and_find(int in, int out, bool& read_ok, bool& write_ok) {
  constexpr size_t kSig = sizeof settings.signature;
  static unsigned char buf[kSig - 1 + 65536];
  size_t carry = 0;
  off_t at = 0;  // file offset of buf[carry]
  off_t found = -1;
  int hits = 0;
  read_ok = write_ok = true;
  for (;;) {
    const ssize_t r = read(in, buf + carry, sizeof buf - carry);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      read_ok = false;
      return -1;
    }
    if (r == 0) break;
    if (!write_all(out, buf + carry, static_cast<size_t>(r), at)) {
      write_ok = false;
      return -1;
    }
    const size_t len = carry + static_cast<size_t>(r);
    const unsigned char* p = buf;
    while (const void* hit = memmem(p, len - static_cast<size_t>(p - buf), settings.signature, kSig)) {
      const unsigned char* h = static_cast<const unsigned char*>(hit);
      found = at - static_cast<off_t>(carry) + (h - buf);
      ++hits;
      p = h + 1;
    }
    at += r;
    // Keep the last bytes: a signature may straddle two reads.
    carry = len < kSig - 1 ? len : kSig - 1;
    memmove(buf, buf + len - carry, carry);
  }
  return hits == 1 ? found : -1;
}

}  // namespace

ProgramFile* open_program_file_at(const char* name) {
  ProgramFile& f = open_file;
  if (f.fd >= 0) {
    ++f.users;
    return &f;
  }
  if (name == nullptr || realpath(name, f.path) == nullptr) fatal(kUnreadable);
  const char* slash = strrchr(f.path, '/');
  const size_t dir_len = slash ? static_cast<size_t>(slash - f.path) + 1 : 0;

  // One writer at a time: a second run that patches the same program waits,
  // then copies the file as the first one left it.
  char dir[PATH_MAX];
  copy_text(dir, sizeof dir, f.path, dir_len > 1 ? dir_len - 1 : dir_len);
  f.dir_fd = open(dir_len > 0 ? dir : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (f.dir_fd < 0) fatal(kUnreadable);
  while (flock(f.dir_fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  remove_leftover_copies(f.dir_fd, f.path + dir_len);

  const int in = open(f.path, O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (in < 0 || fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (in >= 0) close(in);
    unlock(f);
    fatal(kUnreadable);
  }
  // A program file its user may not write is not replaced either.
  if (faccessat(AT_FDCWD, f.path, W_OK, AT_EACCESS) != 0) {
    close(in);
    unlock(f);
    fatal(kUnwritable);
  }

  // The copy: a hidden name beside the original, made unique by mkostemp.
  static const char kSuffix[] = ".XXXXXX";
  if (strlen(f.path) + 1 + sizeof kSuffix > sizeof f.copy_path) {
    close(in);
    unlock(f);
    fatal(kUnwritable);
  }
  memcpy(f.copy_path, f.path, dir_len);
  f.copy_path[dir_len] = '.';
  strcpy(f.copy_path + dir_len + 1, f.path + dir_len);
  strcat(f.copy_path, kSuffix);
  set_signal_cleanup(remove_copy_on_signal);
  const int out = mkostemp(f.copy_path, O_CLOEXEC);
  if (out < 0) {
    close(in);
    unlock(f);
    fatal(kUnwritable);
  }
  f.owner = getpid();
  f.copy_live = 1;
  // Held while the copy lives, so that later writers can tell it from one
  // whose writer was killed.
  flock(out, LOCK_EX | LOCK_NB);
  f.fd = out;
  f.users = 1;
  f.changed = false;

  bool read_ok, write_ok;
  const off_t base = copy_and_find(in, out, read_ok, write_ok);
  close(in);
  if (!write_ok) {
    discard(f);
    fatal(kUnwritable);
  }
  if (!read_ok || base < 0 || base + static_cast<off_t>(sizeof settings) > st.st_size) {
    discard(f);
    fatal(kUnreadable);
  }
  f.base = base;
  // Owner first: a change of owner may clear the set-id bits of the mode.
  if (st.st_uid != geteuid() || st.st_gid != getegid()) {
    if (fchown(out, st.st_uid, st.st_gid) != 0) {
      // Not permitted: the copy belongs to whoever replaces the file.
    }
  }
  if (fchmod(out, st.st_mode & 07777) != 0) {
    discard(f);
    fatal(kUnwritable);
  }
  if (!exit_hook_installed) {
    exit_hook_installed = true;
    atexit(commit_at_exit);
  }
  return &f;
}

namespace {
bool refused = false;
}  // namespace

void program_file_set_refused(bool r) { refused = r; }

ProgramFile* open_program_file() {
  if (refused) fatal(kUnreadable);
  // The program file by the path it was started from, found at start-up:
  // once a write (this run's or another writer's) has replaced the file,
  // the running program is the old one, deleted, and the system names it
  // by its path with " (deleted)" after it, while the path holds the new
  // one. The file at the path is opened after the lock is taken, so that
  // a writer patches what the one before it left.
  static char program[PATH_MAX];
  if (program[0] == '\0') {
    copy_text(program, sizeof program, self_program_path());
    static const char kDeleted[] = " (deleted)";
    const size_t len = strlen(program);
    if (len > sizeof kDeleted - 1 && strcmp(program + len - (sizeof kDeleted - 1), kDeleted) == 0 &&
        access(program, F_OK) != 0) {
      program[len - (sizeof kDeleted - 1)] = '\0';
    }
    if (program[0] == '\0') fatal(kUnreadable);
  }
  return open_program_file_at(program);
}

void close_program_file(ProgramFile* file) {
  if (file == nullptr || file->fd < 0) return;
  if (--file->users > 0) return;
  if (!commit(*file)) fatal(kUnwritable);
}

void patch_program(ProgramFile* file, void* storage, size_t n, const void* bytes) {
  if (file != nullptr && file->fd >= 0) {
    // Only the settings block lies in the file (bttl, for one, does not).
    const uintptr_t block = reinterpret_cast<uintptr_t>(&settings);
    const uintptr_t at = reinterpret_cast<uintptr_t>(storage);
    if (at < block || at - block >= sizeof settings || n > sizeof settings - (at - block) || n > kTextSlot) {
      fail(kCorrupt);
    }
    const off_t offset = file->base + static_cast<off_t>(at - block);
    unsigned char old[kTextSlot];
    if (!read_all(file->fd, old, n, offset)) fail(kCorrupt);
    // The file may hold what another writer put there since this program
    // started: a value that already is the new one is no conflict.
    if (!agrees(old, storage, n) && memcmp(old, bytes, n) != 0) fail(kMismatch);
    if (memcmp(old, bytes, n) != 0) {
      if (!write_all(file->fd, static_cast<const unsigned char*>(bytes), n, offset)) {
        // Put the old bytes back so that no torn value is kept; a copy that
        // cannot even take those is dropped and the original stays.
        if (!write_all(file->fd, old, n, offset)) {
          discard(*file);
          fatal(kUnwritable);
        }
        fail(kUnwritable);
      }
      file->changed = true;
    }
  }
  memcpy(storage, bytes, n);
  format_changed(static_cast<const char*>(storage));
}
