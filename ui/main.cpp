/*
 * Entry point: passes the arguments to RunEditor and returns its exit code.
 */
#include "ui/startup.h"

int main(int argc, char** argv) { return RunEditor(argc, argv); }
