// The class table: code of sold goods to class number.
#include "universe/portclass.h"

namespace warpnav {

int classofcode(int code) {
  static constexpr int kClass[8] = {8, 1, 2, 6, 3, 5, 4, 7};
  return kClass[code & 7];
}

int portclass(const _port& port) {
  return classofcode((port.fuelore > 0 ? 4 : 0) + (port.organics > 0 ? 2 : 0) +
                     (port.equipment > 0 ? 1 : 0));
}

}  // namespace warpnav
