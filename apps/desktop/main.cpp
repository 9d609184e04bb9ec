// quoby: the game in a desktop window.
#include <malloc.h>

#include "desktop_app.h"

int main(int argc, char** argv) {
    // Atlas pictures (megabytes each) come and go with the screens: with a fixed threshold they
    // live in their own mappings and go back to the system when let go, instead of staying in the
    // heap that glibc's growing threshold would put them in.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    return desktop::run(argc, argv);
}
