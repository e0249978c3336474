// The engine process: everything happens in the front end.

#include "frontend/WBZorv.h"

int main(int argc, char** argv) { return WBZorv::main(argc, argv); }
