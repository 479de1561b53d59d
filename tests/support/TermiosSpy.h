#pragma once

#include <termios.h>
#include <vector>

namespace tpv::test {

/// The line settings the code of the test program asked for, in order,
/// since the last forgetLineSettings() (tcsetattr is watched for the whole
/// program, the Qt libraries included). A pseudo-terminal does not keep
/// the data bits and parity it is given, so this is where a test sees
/// them. Qt's serial port sets the line when it opens it (the first
/// settings), then its speed, and puts back what it found when it closes it.
std::vector<termios> lineSettings();
void forgetLineSettings();

} // namespace tpv::test
