/*
 * Hands argc and argv to runProgram, whose result becomes the exit status.
 */
#include "app/Program.h"

int main(int argc, char** argv)
{
    return tpv::app::runProgram(argc, argv);
}
