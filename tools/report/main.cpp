// warpnav-report's entry point: everything else lives in the report floor.
#include "report/program.h"

int main(int argc, char** argv) {
  return warpnav::reportprogram(argc, argv);
}
