#pragma once
// A window header that uses the session below it: allowed.
#include "session/reader_session.h"
