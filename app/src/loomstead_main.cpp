/*
 * Program entry point: loomsteadMain does the work and its result becomes the exit code.
 */
#include "shell/start_up.h"

using suite::loomsteadMain;

int main(int argc, char** argv) { return loomsteadMain(argc, argv); }
