#pragma once
// The messages live with the host, which makes them; the input watch reads them.
#include "host/message.h"
