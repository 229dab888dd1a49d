#include "driver/driver.h"
#include "platform/platform.h"

int main(int argc, char** argv) { program_exit(run_program(argc, argv)); }
