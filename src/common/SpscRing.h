#pragma once
// The ring is Qt-free and lives in common/, where transmit keying can use it
// too; this name stays for the sound output's code.
#include "common/SpscRing.h"
