/* The floor of a whole run: a C program that opens the files named on its command line. */
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    int fd = open(argv[i], O_RDONLY);
    if (fd < 0) return 1;
    close(fd);
  }
  return 0;
}
