#pragma once
// A protocol header that reaches up into the window: the layer check must refuse it.
#include "app/main_window.h"
