// Every test runs with the layers connected as the program connects them at
// start-up: resource and comment command words reach apply_word, era
// listings and co-program lines reach the output.
#include "driver/driver.h"

namespace {

const bool connected = (connect_layers(), true);

}  // namespace
