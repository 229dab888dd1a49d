// The two information words: --help and --version, recognised only as the
// whole first word of the command line, so that no date expression or
// option word changes its meaning.
#pragma once

// Prints the usage summary or the version when argument 1 is exactly
// "--help" (-h) or "--version" (-v, -V) and returns true; returns false
// otherwise and prints nothing.
bool print_information(int argc, char** argv);

// The usage summary as it is printed (Shift-JIS).
const char* help_text();
