// quoby: the game in a desktop window.
#include "desktop_app.h"

int main(int argc, char** argv) { return desktop::run(argc, argv); }
