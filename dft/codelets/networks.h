// The networks of every length that has a codelet.
#pragma once

#include "dft/codelets/networks_2_28.h"
