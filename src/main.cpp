// warpnav's entry point: everything else lives in the core library.
#include "shell/startup.h"

int main(int argc, char** argv) {
  return warpnav::program(argc, argv);
}
