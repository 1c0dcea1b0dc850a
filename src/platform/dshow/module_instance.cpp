// The handle of the module that the base classes serve, apart from its class table so that a program may use a
// property page or a filter without serving classes.
#include "platform/dshow/class_factory.h"

HINSTANCE g_hInst = nullptr;
