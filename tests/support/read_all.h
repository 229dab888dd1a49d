// Reads a descriptor to its end (a pipe from a child process, say),
// retrying reads a signal interrupted.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <string>

inline std::string read_all(int fd) {
  std::string all;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR)) {
    if (n > 0) all.append(buf, static_cast<size_t>(n));
  }
  return all;
}
