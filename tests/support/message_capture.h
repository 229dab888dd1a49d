// Captures the messages the program writes on standard error (warnings and
// the complaints of the resource loader) while it lives, so that a test
// reads the messages it causes instead of letting them reach the test log.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "platform/platform_test.h"
#include "read_all.h"

class MessageCapture {
 public:
  MessageCapture() : file_(tmpfile()), before_(platform_set_err_fd(fileno(file_))) {}
  ~MessageCapture() {
    platform_set_err_fd(before_);
    fclose(file_);
  }
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;

  // The messages written since the last call, bytes as the program wrote
  // them (in the codeset the test set).
  std::string take() {
    lseek(fileno(file_), 0, SEEK_SET);
    std::string text = read_all(fileno(file_));
    if (ftruncate(fileno(file_), 0) != 0) text += "<truncate failed>";
    lseek(fileno(file_), 0, SEEK_SET);
    return text;
  }

 private:
  FILE* file_;
  int before_;
};
