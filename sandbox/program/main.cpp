/*
 * Passes the arguments, without the program name, and the standard streams to RunSandboxProgram,
 * whose result becomes the exit status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "sandbox/program/Program.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return sandbox::RunSandboxProgram(arguments, std::cin, std::cout, std::cerr);
}
