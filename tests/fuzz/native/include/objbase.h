// Native stand-in: nothing of COM is needed beyond the OLE automation strings.
#pragma once

#include <oleauto.h>
