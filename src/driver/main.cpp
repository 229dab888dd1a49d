/*
 * Answers an information word if there is one, otherwise runs the program and exits with its
 * status.
 */
#include "driver/driver.h"
#include "driver/help.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  if (print_information(argc, argv)) program_exit(0);
  program_exit(run_program(argc, argv));
}
