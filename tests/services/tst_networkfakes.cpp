// The network fakes' meta-object code, compiled once for the tests that share them.
#include "tst_networkfakes.h"
