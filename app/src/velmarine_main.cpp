/*
 * Passes the command line to Scan::velmarineMain and returns its exit code.
 */
#include "scan/velmarine_start_up.h"

int main(int argc, char** argv) { return Scan::velmarineMain(argc, argv); }
