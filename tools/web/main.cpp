// warpnav-web's entry point: everything else lives in the web floor.
#include "web/program.h"

int main(int argc, char** argv) {
  return warpnav::webprogram(argc, argv);
}
