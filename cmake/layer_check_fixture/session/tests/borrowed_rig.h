#pragma once
// A session test that borrows another folder's test header: the layer check must refuse it.
#include "keytext/tests/temp_folder.h"
