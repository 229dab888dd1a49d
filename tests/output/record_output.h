// A fixture for the writers of the record formats: what they write is
// caught in `written` instead of going to the output, and the writers
// start and end each test afresh.
#pragma once

#include <cstddef>
#include <string>

#include "output/records.h"
#include "output_capture.h"

namespace output_test {

class RecordOutputTest : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    record_format_reset();
    record_output = catch_bytes;
    written.clear();
  }
  void TearDown() override {
    record_format_reset();
    record_output = out_write_encoded;
    OutputTest::TearDown();
  }
  static inline std::string written;

 private:
  static void catch_bytes(const char* bytes, size_t len) { written.append(bytes, len); }
};

}  // namespace output_test
