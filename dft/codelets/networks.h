// The networks of every length that has a codelet.
#pragma once

#include "dft/codelets/networks_29_45.h"
#include "dft/codelets/networks_2_28.h"
#include "dft/codelets/networks_46_64.h"
